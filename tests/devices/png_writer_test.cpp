// The shared PNG writer: what it writes decodes to the same pixels and records
// its resolution; bad sizes and failing sinks are reported, never written as
// a broken file.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "devices/png_writer.h"
#include "test_context.h"

namespace k7 {
namespace {

struct Reader {
  const std::string* bytes;
  size_t at = 0;
};

cairo_status_t read_piece(void* closure, unsigned char* data, unsigned int length) {
  Reader& r = *static_cast<Reader*>(closure);
  if (r.at + length > r.bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r.bytes->data() + r.at, length);
  r.at += length;
  return CAIRO_STATUS_SUCCESS;
}

TEST(write_png_rgb24, DecodesToTheSamePixels) {
  test::TestContext t;
  // 3 x 2 pixels in rows of 4 (the last pixel of each row is padding).
  const std::vector<uint32_t> px = {0xff0000, 0x00ff00, 0x0000ff, 0xdeadbe,
                                    0xffffff, 0x000000, 0x123456, 0xdeadbe};
  std::string png;
  PngSink sink = [&](const unsigned char* d, size_t n) {
    png.append(reinterpret_cast<const char*>(d), n);
    return true;
  };
  ASSERT_TRUE(write_png_rgb24(t.c, sink, 3, 2, px.data(), 4, {150.0, 150.0}));
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  Reader r{&png};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read_piece, &r);
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(s), 3);
  ASSERT_EQ(cairo_image_surface_get_height(s), 2);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      uint32_t v;
      std::memcpy(&v, data + y * stride + x * 4, 4);
      EXPECT_EQ(v & 0xffffffu, px[static_cast<size_t>(y * 4 + x)]) << x << "," << y;
    }
  cairo_surface_destroy(s);
  EXPECT_EQ(t.messages(), "");
}

TEST(write_png_rgb24, RefusesBadSizesAndReportsAFailingSinkAsAFailedRun) {
  const uint32_t px[4] = {};
  PngSink ok = [](const unsigned char*, size_t) { return true; };
  PngSink broken = [](const unsigned char*, size_t) { return false; };
  struct Case {
    int32_t w, h, stride;
    const PngSink* sink;
    const char* msg;
  } cases[] = {
      {0, 1, 1, &ok, "ERROR: PNG page has no valid size; nothing written.\n"},
      {2, -1, 2, &ok, "ERROR: PNG page has no valid size; nothing written.\n"},
      {2, 1, 1, &ok, "ERROR: PNG page has no valid size; nothing written.\n"},
      {40000, 1, 40000, &ok, "ERROR: PNG page has no valid size; nothing written.\n"},
      {2, 2, 2, &broken, " Write error in the PNG writer.\n"},
  };
  for (const Case& k : cases) {
    test::TestContext t;
    EXPECT_FALSE(write_png_rgb24(t.c, *k.sink, k.w, k.h, px, k.stride, {72.0, 72.0})) << k.w;
    EXPECT_EQ(t.messages(), k.msg) << k.w;
    // A page that was not written fails the run (status 1), never passes as 0.
    EXPECT_TRUE(t.c.run.write_failed) << k.w;
  }
}

TEST(png_page_size, BoundsAPageBeforeItIsMade) {
  // Points and resolution in, pixels out: a page past 32000 pixels on a side
  // or 50 million in all is drawn at the highest resolution that fits.
  struct Case {
    double w, h, dpi;
    bool reduced;
    int32_t pw, ph;
  } cases[] = {
      {100, 50, 150, false, 209, 105},
      {756, 576, 600, false, 6300, 4800}, // a whole page at 600 dpi
      {1451, 1277, 600, true, 0, 0},      // huge text past the page's edges
      {1e5, 10, 150, true, 32000, 3},     // a long thin page
      {1e9, 1e9, 600, true, 0, 0},
  };
  for (const Case& k : cases) {
    const PngPageSize s = png_page_size(k.w, k.h, k.dpi);
    EXPECT_EQ(s.reduced, k.reduced) << k.w;
    EXPECT_LE(s.w, kPngMaxSide) << k.w;
    EXPECT_LE(s.h, kPngMaxSide) << k.w;
    EXPECT_LE(static_cast<double>(s.w) * s.h, kPngMaxPixels) << k.w;
    if (k.pw) {
      EXPECT_EQ(s.w, k.pw) << k.w;
      EXPECT_EQ(s.h, k.ph) << k.w;
    }
    if (k.reduced) {
      // As large as the bound lets it be, and as wide for its height as before.
      EXPECT_TRUE(s.w >= kPngMaxSide - 1 || s.h >= kPngMaxSide - 1 ||
                  (s.w + 1.0) * (s.h + 1.0) > kPngMaxPixels)
          << k.w;
      EXPECT_NEAR(static_cast<double>(s.w) / s.h, k.w / k.h, k.w / k.h * (1.0 / s.w + 1.0 / s.h));
      EXPECT_LT(s.dpi, k.dpi) << k.w;
    } else {
      EXPECT_EQ(s.dpi, k.dpi) << k.w;
    }
  }
}

uint32_t be32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i)
    v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// The chunks of a PNG in order: type and data.
std::vector<std::pair<std::string, std::string>> chunks(const std::string& png) {
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t n = be32(png, at);
    out.emplace_back(png.substr(at + 4, 4), png.substr(at + 8, n));
    at += 12 + n;
  }
  return out;
}

TEST(write_png_rgb24, RecordsTheResolutionRightAfterTheHeader) {
  // Pixels per inch in, pixels per metre in the pHYs chunk out (unit 1, the
  // metre); none without a resolution.
  struct Case {
    PngResolution ppi;
    uint32_t x, y;
  } cases[] = {
      {{150.0, 150.0}, 5906, 5906},
      {{300.0, 300.0}, 11811, 11811},
      {{600.0, 600.0}, 23622, 23622},
      {{639 / 10.2, 349 / 7.5}, 2466, 1832},
      {{0.0, 0.0}, 0, 0},
      {{96.0, -1.0}, 0, 0},
  };
  const std::vector<uint32_t> px(64 * 64, 0x336699);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ppi.x);
    test::TestContext t;
    std::string png;
    // Pieces of one byte: the chunk goes in at the same place however the
    // stream is cut.
    PngSink sink = [&](const unsigned char* d, size_t n) {
      for (size_t i = 0; i < n; ++i)
        png.push_back(static_cast<char>(d[i]));
      return true;
    };
    ASSERT_TRUE(write_png_rgb24(t.c, sink, 64, 64, px.data(), 64, k.ppi));
    const auto list = chunks(png);
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list.front().first, "IHDR");
    EXPECT_EQ(list.back().first, "IEND");
    size_t phys = 0;
    for (const auto& ch : list)
      phys += ch.first == "pHYs";
    if (k.x == 0) {
      EXPECT_EQ(phys, 0u);
    } else {
      ASSERT_EQ(phys, 1u);
      ASSERT_EQ(list[1].first, "pHYs");
      ASSERT_EQ(list[1].second.size(), 9u);
      EXPECT_EQ(be32(list[1].second, 0), k.x);
      EXPECT_EQ(be32(list[1].second, 4), k.y);
      EXPECT_EQ(list[1].second[8], 1);
    }
    // A reader still takes the file.
    Reader r{&png};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read_piece, &r);
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
  }
}

} // namespace
} // namespace k7
