// The full-screen display: the register-level writes on the four planes, the
// page start with its background, SET BACK, headless PNG pages, the window
// path through the platform, and pixels far off the screen.
#include <gtest/gtest.h>

#include <cairo.h>
#include <string>
#include <sys/stat.h>

#include "devices/device_table.h"
#include "devices/page.h"
#include "frontend/interpreter.h"
#include "graphics/dot.h"
#include "graphics/primitives.h"
#include "raster/display.h"
#include "test_context.h"

namespace k7 {
namespace {

uint8_t plane_byte(const DisplayState& s, int plane, int32_t offset) {
  return s.planes[static_cast<size_t>(plane) * kPlaneBytes + static_cast<size_t>(offset)];
}

DisplayState fresh_screen() {
  DisplayState s;
  s.planes.assign(4u * kPlaneBytes, 0);
  return s;
}

// Number of pixels of each colour on the first rows of the screen.
std::vector<int> histogram(const DisplayState& s, int32_t rows) {
  std::vector<int> h(16, 0);
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < 640; ++x)
      ++h[static_cast<size_t>(display_colour(s, x, y))];
  return h;
}

TEST(K7VIOP, PixelReachesItsByteAndBitInTheColoursPlanes) {
  struct Case {
    int32_t colour, column, row, offset;
    uint8_t mask;
  };
  const Case cases[] = {
      {15, 0, 0, 0, 0x80},         // the first pixel: all four planes
      {15, 639, 479, 38399, 0x01}, // the last pixel of the VGA screen
      {5, 9, 2, 161, 0x40},        // planes 0 and 2 only
      {-1, 7, 0, 0, 0x01},         // the XOR colour keeps its low four bits: all planes
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.colour);
    DisplayState s = fresh_screen();
    K7VIOP(s, k.colour, k.column, k.row);
    for (int p = 0; p < 4; ++p)
      EXPECT_EQ(plane_byte(s, p, k.offset), (k.colour & (1 << p)) ? k.mask : 0) << "plane " << p;
    // The registers are left as a full write expects them.
    EXPECT_EQ(s.map_mask, 0x0F);
    EXPECT_EQ(s.bit_mask, 0xFF);
    EXPECT_EQ(display_colour(s, k.column, k.row), k.colour & 0x0F);
  }
}

TEST(K7VIOP, ColoursCombineByOrAndColourZeroDrawsNothing) {
  DisplayState s = fresh_screen();
  K7VIOP(s, 1, 10, 10);
  K7VIOP(s, 2, 10, 10);
  EXPECT_EQ(display_colour(s, 10, 10), 3);
  K7VIOP(s, 0, 10, 10);
  EXPECT_EQ(display_colour(s, 10, 10), 3);
  // The neighbours in the same byte keep their colour.
  K7VIOP(s, 4, 11, 10);
  EXPECT_EQ(display_colour(s, 10, 10), 3);
  EXPECT_EQ(display_colour(s, 11, 10), 4);
  K7VIOP(s, 0, 12, 10);
  EXPECT_EQ(histogram(s, 480)[0], 640 * 480 - 2);
}

TEST(K7VION, SetResetOverwritesEveryPlaneAndTheEgaFillStopsAtItsScreen) {
  DisplayState s = fresh_screen();
  K7VIOP(s, 15, 3, 3);
  K7VION(s, 6);
  EXPECT_EQ(histogram(s, 480)[6], 640 * 480); // the pixel of colour 15 is gone
  K7VIOQ(s, 9);
  EXPECT_EQ(histogram(s, 350)[9], 640 * 350);
  EXPECT_EQ(display_colour(s, 0, 350), 6); // below the EGA screen nothing changed
  EXPECT_EQ(s.enable_set_reset, 0);
}

TEST(K7VIOK, OnePlaneWriteAndThePlaneAReadReturns) {
  DisplayState s = fresh_screen();
  K7VIOK(s, 2);
  display_write(s, 100, 0xA5);
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(plane_byte(s, p, 100), p == 2 ? 0xA5 : 0) << "plane " << p;
  K7VIOR(s, 2);
  EXPECT_EQ(display_read(s, 100), 0xA5);
  K7VIOR(s, 1);
  EXPECT_EQ(display_read(s, 100), 0);
}

// A display page in a fresh context whose pages go to PNG files in dir.
void start_display(test::TestContext& t, const std::string& device, const std::string& dir) {
  t.os.env["K7_DISPLAY"] = "png";
  t.os.env["K7_DISPLAY_DIR"] = dir;
  K7LIBD(t.c, " ");
  K7DEV(t.c, device);
  K7INIT(t.c, 0);
}

// Size of a PNG file and the colour of one of its pixels (0xRRGGBB).
struct Png {
  int width = 0, height = 0;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  std::vector<uint32_t> pixels;
};

Png read_png(const std::string& path) {
  Png png;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    png.width = cairo_image_surface_get_width(s);
    png.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x)
        png.pixels.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return png;
}

TEST(DisplayPage, HeadlessPagesAreNumberedPngsOfTheScreen) {
  // The file records the screen's resolution, the 10.2 x 7.5-inch page over
  // its pixels (pixels per metre across and down; EGA pixels are tall).
  struct Case {
    const char* device;
    int height;
    std::string phys;
  };
  for (const Case& k : {Case{"VGA", 480, std::string("pHYs\0\0\x09\xa2\0\0\x09\xd2\x01", 13)},
                        Case{"EGA", 350, std::string("pHYs\0\0\x09\xa2\0\0\x07\x28\x01", 13)}}) {
    SCOPED_TRACE(k.device);
    test::TempDir dir;
    test::TestContext t;
    t.os.terminal = true; // a file page waits for no one, even with a terminal there
    start_display(t, k.device, dir.path());
    t.c.dev.ICOLOR = 12;
    K7DOT(t.c, 0, t.c.dev.IPGY); // top left corner
    K7DOT(t.c, 639, 0);          // bottom right corner
    int32_t pause = -2;
    K7ENDP(t.c, pause);
    EXPECT_EQ(t.messages(), "");
    EXPECT_FALSE(t.c.stopping());
    // The second page starts cleared.
    K7INIT(t.c, 0);
    K7ENDP(t.c, pause);
    Png first = read_png(dir.file("page001.png"));
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, k.height);
    EXPECT_EQ(first.at(0, 0), 0xFF5555u);
    EXPECT_EQ(first.at(639, k.height - 1), 0xFF5555u);
    EXPECT_EQ(first.at(1, 0), 0u);
    EXPECT_EQ(dir.read("page001.png").substr(37, 13), k.phys);
    Png second = read_png(dir.file("page002.png"));
    ASSERT_EQ(second.height, k.height);
    EXPECT_EQ(second.at(0, 0), 0u);
    EXPECT_TRUE(t.os.keys.empty());
  }
}

TEST(DisplayPage, BackgroundAtPageStartAndBySetBack) {
  // EGA sets the background only for values 1 to 7, VGA for any value.
  struct Case {
    const char* device;
    int32_t background;
    int32_t expected;
  };
  const Case cases[] = {{"EGA", 0, 0}, {"EGA", 3, 3}, {"EGA", 7, 7},
                        {"EGA", 8, 0}, {"VGA", 8, 8}, {"VGA", 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.device) + " " + std::to_string(k.background));
    test::TempDir dir;
    test::TestContext t;
    t.os.env["K7_DISPLAY"] = "png";
    t.os.env["K7_DISPLAY_DIR"] = dir.path();
    K7LIBD(t.c, " ");
    K7DEV(t.c, k.device);
    K7SGRA(t.c, t.c.dev.IDEV);
    t.c.col[0] = k.background;
    K7SETM(t.c, 1);
    const int32_t rows = display_rows(t.c.disp);
    EXPECT_EQ(histogram(t.c.disp, rows)[static_cast<size_t>(k.expected)], 640 * rows);
  }
  // SET BACK fills the whole screen at once, over the plot.
  test::TempDir dir;
  test::TestContext t;
  start_display(t, "VGA", dir.path());
  K7STMT(t.c, "MOVE:1,1");
  K7STMT(t.c, "DRAW:5,5");
  EXPECT_GT(640 * 480 - histogram(t.c.disp, 480)[0], 100);
  K7STMT(t.c, "SET:BACK=1");
  EXPECT_EQ(histogram(t.c.disp, 480)[1], 640 * 480);
}

TEST(DisplayPage, TextModeBeforeAnyGraphicsPageOnlyWarns) {
  test::TestContext t;
  K7VSEL(t.c, 3);
  EXPECT_EQ(t.messages(), " Warning: can not set text mode\n");
  EXPECT_FALSE(t.c.stopping());
  EXPECT_TRUE(t.c.disp.planes.empty());
}

TEST(DisplayPage, WindowShowsThePage) {
  // A display server: the page opens a window the size of the screen, shows
  // it, lets it look at its events while drawing, and closes it.
  test::TestContext t;
  t.os.server = true;
  K7LIBD(t.c, " ");
  K7DEV(t.c, "EGA");
  K7INIT(t.c, 0);
  ASSERT_EQ(t.os.window_sizes.size(), 1u);
  EXPECT_EQ(t.os.window_sizes[0], std::make_pair(640, 350));
  EXPECT_FALSE(t.os.shown_rows.empty());
  for (int i = 0; i < 3; ++i)
    K7SPAN(t.c, 0, 639, 100 + i * 10 + t.c.dev.LHALFW); // 1920 pixels
  K7STMT(t.c, "SET:LINE_WIDTH=40");
  K7SPAN(t.c, 0, 639, 200);
  EXPECT_GT(t.os.pumps, 0);
  int32_t pause = 0;
  K7ENDP(t.c, pause);
  EXPECT_EQ(t.os.closes, 1);
  EXPECT_FALSE(t.c.stopping());
  EXPECT_EQ(t.messages(), "");
}

TEST(DisplayPage, WindowThatCannotBeShownFallsBackToFilesUnlessAskedFor) {
  // Where the pages go when no window opens: PNG files with one warning that
  // says why, or, when K7_DISPLAY=window asked for the window alone, the
  // display's failure and status 1. A page in a file waits for no one.
  struct Case {
    const char* want;    // K7_DISPLAY
    bool server;         // a display server is named in the environment
    int32_t window_code; // what opening the window answers
    const char* message; // before the directory, for a warning
    bool stops;
  } cases[] = {
      {"", true, 2, " Warning: no window for the display (the display server cannot be reached)",
       false},
      {"", true, 3, " Warning: no window for the display (the display server refused the window)",
       false},
      {"", true, 1,
       " Warning: no window for the display (this program was built without window support)",
       false},
      {"", false, 0, "", false},
      {"png", true, 0, "", false},
      {"window", true, 2, " FATAL ERROR: VioSetMode code 2\n", true},
      {"window", false, 3, " FATAL ERROR: VioSetMode code 3\n", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.want) + " " + std::to_string(k.window_code));
    test::TempDir dir;
    test::TestContext t;
    t.os.env["K7_DISPLAY"] = k.want;
    t.os.env["K7_DISPLAY_DIR"] = dir.path();
    t.os.server = k.server;
    t.os.window_code = k.window_code;
    t.os.terminal = true;
    K7LIBD(t.c, " ");
    K7DEV(t.c, "VGA");
    K7INIT(t.c, 0);
    if (k.stops) {
      EXPECT_EQ(t.messages(), k.message);
      EXPECT_EQ(t.c.run.stop, 1);
      EXPECT_FALSE(dir.exists("page001.png"));
      continue;
    }
    K7STMT(t.c, "MOVE:1,1");
    K7STMT(t.c, "DRAW:5,5");
    int32_t pause = -2;
    K7ENDP(t.c, pause);
    const std::string warning = *k.message ? std::string(k.message) +
                                                 "; its pages are written as PNG files in " +
                                                 dir.path() + "/\n"
                                           : "";
    EXPECT_EQ(t.messages(), warning);
    EXPECT_FALSE(t.c.stopping());
    EXPECT_TRUE(t.os.stdin_keys.empty()); // nothing waited
    EXPECT_EQ(read_png(dir.file("page001.png")).width, 640);
    // The next page goes the same way without a word.
    K7INIT(t.c, 0);
    K7ENDP(t.c, pause);
    EXPECT_EQ(t.messages(), warning);
    EXPECT_TRUE(dir.exists("page002.png"));
  }
}

TEST(DisplayPage, PageDirectoryThatIsNoneStopsTheRun) {
  test::TempDir dir;
  dir.write("plain", "not a directory");
  for (const std::string& pages : {dir.file("missing"), dir.file("plain")}) {
    SCOPED_TRACE(pages);
    test::TestContext t;
    start_display(t, "VGA", pages);
    EXPECT_NE(t.messages().find(" FATAL ERROR: can not write the display pages in " + pages),
              std::string::npos)
        << t.messages();
    EXPECT_EQ(t.c.run.stop, 1);
  }
  EXPECT_EQ(dir.read("plain"), "not a directory");
}

TEST(DisplayPage, PageFileThatCannotBeWrittenLeavesNothingBehind) {
  // The directory goes away between the page start and its end.
  test::TempDir dir;
  const std::string pages = dir.file("pages");
  ASSERT_EQ(::mkdir(pages.c_str(), 0755), 0);
  test::TestContext t;
  start_display(t, "VGA", pages);
  ASSERT_EQ(::rmdir(pages.c_str()), 0);
  int32_t pause = 0;
  K7ENDP(t.c, pause);
  EXPECT_NE(t.messages().find(" FATAL ERROR: can not write the display page " + pages),
            std::string::npos)
      << t.messages();
  EXPECT_EQ(t.c.run.stop, 1);
}

TEST(K7SPAN, PixelsFarOffEveryEdgeAreDroppedNotMirrored) {
  for (const char* name : {"EGA", "VGA"}) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    test::TestContext t;
    start_display(t, name, dir.path());
    t.c.dev.ICOLOR = 15;
    const int32_t top = t.c.dev.IPGY;
    const DeviceEntry& d = device(t.c);
    // Dots straight to the device, past the window test.
    const int32_t far[] = {INT32_MIN, -100000, -1, 640, 100000, INT32_MAX};
    for (int32_t v : far) {
      d.dot(t.c, v, 10);
      d.dot(t.c, 10, v);
    }
    d.dot(t.c, 10, top + 5); // above the top: not row 5
    // Spans above, below and across the screen, and an enormous width.
    K7SPAN(t.c, INT32_MIN, INT32_MAX, top + 20);
    K7SPAN(t.c, -50, 700, -3);
    K7SPAN(t.c, 700, 900, 10);
    if (d.span) {
      d.span(t.c, -50, 5, INT32_MIN, -1);
      d.span(t.c, -50, 5, top + 1, INT32_MAX);
    }
    const int32_t rows = display_rows(t.c.disp);
    EXPECT_EQ(histogram(t.c.disp, rows)[0], 640 * rows);
    // A line of huge width fills exactly the screen.
    t.c.dev.LHALFW = INT32_MAX;
    K7SPAN(t.c, -5, 5000, 100);
    EXPECT_EQ(histogram(t.c.disp, rows)[15], 640 * rows);
  }
}

} // namespace
} // namespace k7
