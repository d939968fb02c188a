// The Epson-style dot-matrix printer: the page, 90 bands of 8 raster rows by
// 480 columns, is held whole in the raster buffer and sent at the page end as
// single-density 8-dot graphics, one band per line.
#include "raster/raster.h"

#include <algorithm>
#include <string>

#include "common/messages.h"
#include "devices/device_rows.h"
#include "devices/output.h"

namespace k7 {

namespace {

constexpr int32_t kBands = 90;
constexpr int32_t kColumns = 480;
constexpr int32_t kBandWords = kColumns / 2;

} // namespace

void K7EPSD(Context& c, int32_t rx, int32_t ry, int32_t value) {
  // The window keeps dots on the page; a dot that is not is dropped here, so
  // nothing is ever stored outside the page.
  if (rx < 0 || rx >= kBands * 8) {
    if (c.dev.IDEBUG >= 2) K7MSG(c, "IX value off page");
    return;
  }
  if (ry < 0 || ry >= kColumns) {
    if (c.dev.IDEBUG >= 2) K7MSG(c, "IY value off page");
    return;
  }
  if (c.raster.RASTBUF.size() != static_cast<size_t>(kRegionWords)) return; // no page started
  uint16_t& w = c.raster.RASTBUF[static_cast<size_t>(rx / 8) * kBandWords + ry / 2];
  const uint16_t bit = static_cast<uint16_t>(1u << (7 - rx % 8 + (ry % 2 == 0 ? 8 : 0)));
  if (value != 0)
    w |= bit;
  else
    w &= static_cast<uint16_t>(~bit);
}

void K7EPSP(Context& c, int32_t mode) {
  if (mode == 1) {
    c.raster.RASTBUF.assign(kRegionWords, 0);
    return;
  }
  if (c.raster.RASTBUF.size() != static_cast<size_t>(kRegionWords))
    c.raster.RASTBUF.assign(kRegionWords, 0);
  K7OUT(c, std::string{27, 'A', 8});
  // Columns 0 to 239 after the band's header, then 240 to 479: two columns
  // are a word, the even one its high byte. Written as they are: standard
  // output is a binary stream here, so a byte 26 needs no substitute and the
  // page is the same as in a file.
  const std::string header{27, 'K', static_cast<char>(224), 1};
  std::string first = header + std::string(kColumns / 2, '\0');
  std::string second(kColumns / 2, '\0');
  for (int32_t b = 0; b < kBands; ++b) {
    const uint16_t* band = c.raster.RASTBUF.data() + static_cast<size_t>(b) * kBandWords;
    put_row_bytes(band, kBandWords / 2, first.data() + header.size());
    put_row_bytes(band + kBandWords / 2, kBandWords / 2, second.data());
    K7OUT(c, first);
    K7OUT(c, second);
  }
  K7OUT(c, std::string{12, 27, '@'});
}

namespace {

void epson_page(Context& c, int32_t mode) {
  K7EPSP(c, mode);
}

void epson_dot(Context& c, int32_t ix, int32_t iy) {
  int32_t rx = 0, ry = 0;
  printer_raster_point(c, ix, iy, rx, ry);
  K7EPSD(c, rx, ry, c.dev.ICOLOR);
}

// A block of dots. In each band it crosses, the block's rows are bits of one
// byte per column; two columns share a word, so whole words take both bytes
// at once. Dots off the page are dropped, as K7EPSD drops them.
void epson_block(Context& c, int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
  if (c.raster.RASTBUF.size() != static_cast<size_t>(kRegionWords)) return; // no page started
  RasterRect r = printer_raster_rect(c, x1, x2, y1, y2);
  r.r1 = std::max<int64_t>(r.r1, 0);
  r.r2 = std::min<int64_t>(r.r2, kBands * 8 - 1);
  r.d1 = std::max<int64_t>(r.d1, 0);
  r.d2 = std::min<int64_t>(r.d2, kColumns - 1);
  if (r.r1 > r.r2 || r.d1 > r.d2) return;
  const bool set = c.dev.ICOLOR != 0;
  for (int64_t b = r.r1 / 8; b <= r.r2 / 8; ++b) {
    // The bits of the block's rows within band b.
    const int64_t lo = std::max(r.r1, b * 8) % 8, hi = std::min(r.r2, b * 8 + 7) % 8;
    const auto bits = static_cast<uint16_t>((0xFFu >> lo) & (0xFFu << (7 - hi)) & 0xFFu);
    uint16_t* band = c.raster.RASTBUF.data() + b * kBandWords;
    const auto put = [set](uint16_t& w, uint16_t mask) {
      w = set ? static_cast<uint16_t>(w | mask) : static_cast<uint16_t>(w & ~mask);
    };
    int64_t col = r.d1;
    if (col % 2 == 1) put(band[col++ / 2], bits); // an odd column: the low byte
    const auto both = static_cast<uint16_t>(bits << 8 | bits);
    for (; col + 1 <= r.d2; col += 2)
      put(band[col / 2], both);
    if (col == r.d2) put(band[col / 2], static_cast<uint16_t>(bits << 8)); // an even one: the high
  }
}

} // namespace

// A band arrives in two calls (header and columns 0 to 239, then 240 to 479)
// and leaves as one.
const DeviceEntry kEpsonDevice{
    .name = "EPSON",
    .code = 11,
    .setfil = "k7eps.set",
    .params = DeviceParams{.ipgx = 719, .ipgy = 479, .xpu = 72.0f, .ypu = 60.0f, .iomode = 1},
    .output = OutputGroup::Lines,
    .pair_from = 240,
    .redirectable = true,
    .end_resets_output = true,
    .page = epson_page,
    .dot = epson_dot,
    .dot_block = epson_block};

} // namespace k7
