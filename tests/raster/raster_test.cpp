// The raster printers: the empty pages byte for byte, the PCL region store and
// its queue, the Epson bands, the gray-to-dot mapping, and the dot and span
// routines that feed them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "devices/device_table.h"
#include "devices/page.h"
#include "graphics/dot.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "raster/raster.h"
#include "test_context.h"

namespace k7 {
namespace {

using Dots = std::set<std::pair<int, int>>; // (row, dot within the row)

void start_page(Context& c, std::string_view device) {
  K7LIBD(c, " ");
  K7DEV(c, device);
  K7INIT(c, 0);
}

std::string end_page(test::TestContext& t) {
  int32_t pause = 0;
  K7ENDP(t.c, pause);
  return t.output();
}

// Decodes a whole PCL page as this program writes it; fails the test on any
// byte out of place.
Dots decode_pcl(const std::string& s, int res) {
  Dots dots;
  const std::string esc(1, '\x1b');
  const std::string head = esc + "*t" + std::to_string(res) + "R" + esc + "*rA";
  EXPECT_EQ(s.substr(0, head.size()), head);
  const std::string row = esc + "*b" + std::to_string(res / 75 * 76) + "W";
  const size_t len = static_cast<size_t>(res / 75 * 76);
  size_t p = head.size();
  int r = 0;
  while (s.compare(p, row.size(), row) == 0 && p + row.size() + len <= s.size()) {
    p += row.size();
    for (size_t i = 0; i < len; ++i)
      for (int b = 0; b < 8; ++b)
        if (static_cast<unsigned char>(s[p + i]) & (0x80 >> b))
          dots.insert({r, static_cast<int>(i) * 8 + b});
    p += len;
    ++r;
  }
  EXPECT_EQ(r, res / 75 * 752);
  EXPECT_EQ(s.substr(p), esc + "*rB");
  return dots;
}

// Decodes an Epson page into (raster row, column) dots.
Dots decode_epson(const std::string& s) {
  Dots dots;
  EXPECT_EQ(s.size(), 43566u);
  if (s.size() != 43566u) return dots;
  EXPECT_EQ(s.substr(0, 3), std::string("\x1b"
                                        "A\x08",
                                        3));
  for (int b = 0; b < 90; ++b) {
    const size_t p = 3 + static_cast<size_t>(b) * 484;
    EXPECT_EQ(s.substr(p, 4), std::string("\x1bK\xe0\x01", 4));
    for (int col = 0; col < 480; ++col)
      for (int bit = 0; bit < 8; ++bit)
        if (static_cast<unsigned char>(s[p + 4 + col]) & (0x80 >> bit))
          dots.insert({b * 8 + bit, col});
  }
  EXPECT_EQ(s.substr(s.size() - 3), std::string("\x0c\x1b@", 3));
  return dots;
}

TEST(RasterPage, EmptyPagesAreExact) {
  const std::string esc(1, '\x1b');
  struct Case {
    const char* device;
    size_t size;
    std::string head;
    std::string row; // the first row, as sent
  };
  const Case cases[] = {
      {"PCL75", 61678, esc + "*t75R" + esc + "*rA", esc + "*b76W" + std::string(76, '\0')},
      {"PCL150", 239151, esc + "*t150R" + esc + "*rA", esc + "*b152W" + std::string(152, '\0')},
      {"PCL", 935503, esc + "*t300R" + esc + "*rA", esc + "*b304W" + std::string(304, '\0')},
      {"EPSON", 43566, esc + "A\x08", esc + "K\xe0\x01" + std::string(480, '\0')},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.device);
    test::TestContext t;
    start_page(t.c, k.device);
    const std::string out = end_page(t);
    ASSERT_EQ(out.size(), k.size);
    // Every row is the same: header and zero bytes, repeated to the trailer.
    const std::string tail =
        k.row.substr(0, 2) == esc + "K" ? std::string("\x0c\x1b@", 3) : esc + "*rB";
    EXPECT_EQ(out.substr(0, k.head.size()), k.head);
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    const size_t rows = (k.size - k.head.size() - tail.size()) / k.row.size();
    EXPECT_EQ(k.head.size() + rows * k.row.size() + tail.size(), k.size);
    for (size_t i = 0; i < rows; ++i)
      ASSERT_EQ(out.compare(k.head.size() + i * k.row.size(), k.row.size(), k.row), 0)
          << "row " << i;
    EXPECT_EQ(t.messages(), "");
  }
}

TEST(RasterPage, FirstDotsOfARowAndOfAColumn) {
  // PCL: RY 0 is the top bit of the first data byte, RY 15 the low bit of the second.
  test::TestContext t;
  start_page(t.c, "PCL75");
  K7PCLD(t.c, 0, 0, 1);
  K7PCLD(t.c, 0, 15, 1);
  const std::string out = end_page(t);
  const size_t data = 6 + 4 + 6;
  EXPECT_EQ(static_cast<unsigned char>(out[data]), 128);
  EXPECT_EQ(static_cast<unsigned char>(out[data + 1]), 1);
  EXPECT_EQ(decode_pcl(out, 75), (Dots{{0, 0}, {0, 15}}));

  // Epson: RX 0 is 128 of its column byte, RX 7 is 1, RX 8 lies in band 2.
  test::TestContext e;
  start_page(e.c, "EPSON");
  K7EPSD(e.c, 0, 3, 1);
  K7EPSD(e.c, 7, 4, 1);
  K7EPSD(e.c, 8, 5, 1);
  const std::string eo = end_page(e);
  EXPECT_EQ(static_cast<unsigned char>(eo[3 + 4 + 3]), 128);
  EXPECT_EQ(static_cast<unsigned char>(eo[3 + 4 + 4]), 1);
  EXPECT_EQ(static_cast<unsigned char>(eo[3 + 484 + 4 + 5]), 128);
  EXPECT_EQ(decode_epson(eo), (Dots{{0, 3}, {7, 4}, {8, 5}}));
}

TEST(RasterPage, Pcl300RegionBoundaryAndPageEdge) {
  test::TestContext t;
  start_page(t.c, "PCL");
  t.c.dev.IDEBUG = 2;
  const PCLSTATE& s = t.c.raster.pcl;
  K7PCLD(t.c, 187, 5, 1); // row 188 of region 1, in memory
  EXPECT_EQ(s.NPTQ, 0);
  EXPECT_EQ(t.c.raster.regions[187 * 152], 1u << 10);
  K7PCLD(t.c, 188, 6, 1); // row 1 of region 2: queued
  EXPECT_EQ(s.NPTQ, 1);
  EXPECT_EQ(s.IREGF[1], 1);
  EXPECT_EQ(t.c.raster.queue.IPTROW[0], 189);
  K7PCLD(t.c, 3007, 2431, 1); // the last dot of the page
  EXPECT_EQ(s.NPTQ, 2);
  K7PCLD(t.c, 3008, 0, 1);
  K7PCLD(t.c, 0, 2432, 1);
  K7PCLD(t.c, -1, 0, 1);
  EXPECT_EQ(s.NPTQ, 2);
  EXPECT_EQ(t.messages(), "WRITE POINT INTO CURRENT BUFFER\nSTORING POINT\nSTORING POINT\n"
                          "IX value off page\nIY value off page\nIX value off page\n");
  t.c.dev.IDEBUG = 0;
  EXPECT_EQ(decode_pcl(end_page(t), 300), (Dots{{187, 5}, {188, 6}, {3007, 2431}}));
}

TEST(RasterPage, The128thQueuedDotFlushesIntoItsRegion) {
  test::TestContext t;
  start_page(t.c, "PCL150");
  const PCLSTATE& s = t.c.raster.pcl;
  K7PCLD(t.c, 10, 10, 1); // region 1, in memory
  Dots want{{10, 10}};
  for (int i = 0; i < 127; ++i) {
    K7PCLD(t.c, 752 + i, i, 1); // region 3
    want.insert({752 + i, i});
  }
  EXPECT_EQ(s.NPTQ, 127);
  EXPECT_EQ(s.ICURR, 1);
  t.c.dev.IDEBUG = 1;
  K7PCLD(t.c, 900, 1000, 1);
  want.insert({900, 1000});
  EXPECT_EQ(t.messages(), "Point buffer filled.\n");
  EXPECT_EQ(s.NPTQ, 0);
  EXPECT_EQ(s.ICURR, 3);
  for (int k = 0; k < 16; ++k)
    EXPECT_EQ(s.IREGF[k], 0) << k;
  // Region 3 holds all 128 dots; region 1 keeps its own.
  const auto& region3 = t.c.raster.regions.data() + 2 * kRegionWords;
  EXPECT_EQ(region3[(752 - 752) * 76], 0x8000u);
  EXPECT_EQ(region3[(900 - 752) * 76 + 1000 / 16], 1u << (15 - 1000 % 16));
  EXPECT_EQ(t.c.raster.regions[10 * 76], 1u << 5);
  // A dot for region 1 now queues, and the page end flushes it.
  K7PCLD(t.c, 11, 11, 1);
  want.insert({11, 11});
  EXPECT_EQ(s.NPTQ, 1);
  t.c.dev.IDEBUG = 0;
  EXPECT_EQ(decode_pcl(end_page(t), 150), want);
}

TEST(RasterPage, LaterDotWinsAcrossQueueAndFlush) {
  // A queued set then a queued clear of the same dot leaves it clear.
  test::TestContext t;
  start_page(t.c, "PCL");
  K7PCLD(t.c, 2000, 7, 1);
  K7PCLD(t.c, 2000, 8, 1);
  K7PCLD(t.c, 2000, 7, 0);
  EXPECT_EQ(decode_pcl(end_page(t), 300), (Dots{{2000, 8}}));
}

TEST(RasterPage, RunAcrossTheRegionsComesAfterTheDotsQueuedThere) {
  // A run along a whole page row crosses every region of the 300-dpi store;
  // its dots go into the regions directly, except where dots wait in the
  // queue, which they must not overtake. Black sets all dots of the row;
  // gray 50 sets the even ones of an even row and clears the others.
  struct Case {
    int32_t gray, y;
    int32_t queued_x, queued_value; // a dot queued for region 11 before the run
  } cases[] = {{0, 7, 2000, 0}, {0, 7, 2001, 1}, {50, 8, 2001, 1}, {50, 8, 2002, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.gray) + " " + std::to_string(k.queued_x));
    test::TestContext t;
    start_page(t.c, "PCL");
    K7PCLD(t.c, k.queued_x, k.y, 1 - k.queued_value);
    K7PCLD(t.c, k.queued_x, k.y, k.queued_value);
    ASSERT_NE(t.c.raster.pcl.ICURR, 11);
    t.c.dev.ICOLOR = k.gray;
    dot_run(t.c, 0, 3007, k.y);
    Dots want;
    for (int x = 0; x <= 3007; ++x)
      if (k.gray == 0 || x % 2 == 0) want.insert({x, k.y});
    EXPECT_EQ(decode_pcl(end_page(t), 300), want);
  }
}

TEST(RasterDot, GrayLevelsOnTheGrayScalePrinters) {
  EXPECT_EQ(gray_dot_value(100, 0, 0), 0);
  EXPECT_EQ(gray_dot_value(0, 1, 1), 1);
  EXPECT_EQ(gray_dot_value(-1, 1, 1), 1); // XOR sets
  EXPECT_EQ(gray_dot_value(49, 3, 5), 1);
  EXPECT_EQ(gray_dot_value(50, 2, 4), 1);
  EXPECT_EQ(gray_dot_value(99, 2, 3), 0);
  EXPECT_EQ(gray_dot_value(50, 3, 4), 0);

  // Gray 50 over an earlier black line clears its odd dots.
  test::TestContext t;
  start_page(t.c, "PCL");
  auto line = [&](int32_t gray) {
    t.c.dev.ICOLOR = gray;
    for (int32_t x = 10; x <= 11; ++x)
      for (int32_t y = 0; y < 6; ++y)
        K7DOT(t.c, x, y);
  };
  line(0);
  line(50);
  t.c.dev.ICOLOR = -1;
  K7DOT(t.c, 20, 21);
  EXPECT_EQ(decode_pcl(end_page(t), 300), (Dots{{10, 0}, {10, 2}, {10, 4}, {20, 21}}));
}

TEST(RasterDot, WindowEdgesDrawAndInsetEdgesDoNot) {
  test::TestContext t;
  start_page(t.c, "PCL75");
  t.c.dev.ICOLOR = 1;
  t.c.dev.WXMIN = 10;
  t.c.dev.WXMAX = 20;
  t.c.dev.WYMIN = 30;
  t.c.dev.WYMAX = 40;
  t.c.dev.INSET = true;
  t.c.dev.IXMIN = 14;
  t.c.dev.IXMAX = 16;
  t.c.dev.IYMIN = 34;
  t.c.dev.IYMAX = 36;
  for (auto [x, y] : {std::pair{10, 30},
                      {20, 40},
                      {9, 35},
                      {21, 35},
                      {15, 29},
                      {15, 41},
                      {14, 35},
                      {16, 36},
                      {13, 35},
                      {15, 37},
                      {1000000000, 35}})
    K7DOT(t.c, x, y);
  EXPECT_EQ(decode_pcl(end_page(t), 75), (Dots{{10, 30}, {20, 40}, {13, 35}, {15, 37}}));
}

TEST(RasterDot, TurnedPageUsesTheOtherAxisForRows) {
  test::TestContext t;
  start_page(t.c, "EPSON");
  t.c.plot.ROTANG = 90.0f;
  t.c.dev.ICOLOR = 1;
  t.c.dev.WXMAX = 479;
  t.c.dev.WYMAX = 719;
  K7DOT(t.c, 470, 5); // RX = 5, RY = 479 - 470
  t.c.plot.ROTANG = 0.0f;
  EXPECT_EQ(decode_epson(end_page(t)), (Dots{{5, 9}}));
}

TEST(RasterDot, SpanRowsAndWidth) {
  test::TestContext t;
  start_page(t.c, "PCL75");
  t.c.dev.ICOLOR = 1;
  t.c.dev.LHALFW = 2;
  K7SPAN(t.c, 5, 4, 100); // nothing
  K7SPAN(t.c, 50, 51, 100);
  Dots want;
  for (int y = 98; y <= 102; ++y)
    want.insert({50, y}), want.insert({51, y});
  // A half-width far beyond the page is bounded by the window.
  t.c.dev.LHALFW = 1000000000;
  K7SPAN(t.c, 700, 700, 0);
  for (int y = 0; y < 608; ++y)
    want.insert({700, y});
  EXPECT_EQ(decode_pcl(end_page(t), 75), want);
}

// Runs of dots (wide steep lines, spans) take a shorter path into the PCL
// region in memory; the page must be the one the dots make one by one.
TEST(RasterDot, RunsDrawWhatTheirDotsDraw) {
  for (const char* device : {"PCL150", "PCL"})
    for (float angle : {0.0f, 90.0f})
      for (int32_t gray : {0, 60}) {
        SCOPED_TRACE(std::string(device) + " angle " + std::to_string(angle) + " gray " +
                     std::to_string(gray));
        std::string pages[2];
        for (int by_dot = 0; by_dot < 2; ++by_dot) {
          test::TestContext t;
          start_page(t.c, device);
          t.c.plot.ROTANG = angle;
          t.c.dev.ICOLOR = gray;
          t.c.dev.INSET = 1;
          t.c.dev.IXMIN = 300, t.c.dev.IXMAX = 320, t.c.dev.IYMIN = 0, t.c.dev.IYMAX = 40;
          t.c.dev.IDEBUG = by_dot ? 3 : 0; // traces on: dot by dot
          // Runs across region boundaries, through the inset, off the page.
          for (int32_t y = -2; y < 30; ++y)
            dot_run(t.c, 150 + 7 * y, 420 + 9 * y, y);
          dot_run(t.c, -5, 5000, 700);
          t.c.dev.LHALFW = 2;
          K7SPAN(t.c, 180, 200, 1000);
          t.c.plot.ROTANG = 0.0f;
          t.c.dev.IDEBUG = 0;
          pages[by_dot] = end_page(t);
        }
        EXPECT_EQ(pages[0], pages[1]);
      }
}

// Steep wide lines hand the device all their runs at once; the page must be
// the one their dots make one by one (traces on), whatever the runs cross.
TEST(RasterDot, WideLinesDrawWhatTheirDotsDraw) {
  struct Line {
    int32_t x1, y1, x2, y2;
  };
  const Line lines[] = {
      {150, 0, 260, 600},      // across a region boundary, more dots than the queue holds
      {1000, 2000, 990, 1400}, // upwards, more runs than one batch
      {298, -50, 306, 90},     // off the page and across the inset
      {2990, 100, 3020, 400},  // past the page's last row
      {500, 2400, 520, 2500},  // past the dots of a row
      {700, 10, 900, 20},      // shallow: dot by dot
  };
  for (const char* device : {"PCL150", "PCL"})
    for (float angle : {0.0f, 90.0f})
      for (int32_t gray : {0, 60, 100})
        for (int32_t lt : {7, 2}) {
          SCOPED_TRACE(std::string(device) + " angle " + std::to_string(angle) + " gray " +
                       std::to_string(gray) + " type " + std::to_string(lt));
          std::string pages[2];
          for (int by_dot = 0; by_dot < 2; ++by_dot) {
            test::TestContext t;
            start_page(t.c, device);
            t.c.dev.IDEBUG = by_dot ? 3 : 0; // traces on: dot by dot
            t.c.dev.LTYPE = 7;
            t.c.dev.LHALFW = 2;
            // Black dots wait in the queue for the second region; a later
            // line from the first region into the second must still win.
            t.c.dev.ICOLOR = 0;
            for (int32_t y = 500; y <= 520; ++y)
              K7DOT(t.c, 188, y);
            t.c.dev.ICOLOR = gray;
            draw_software_line(t.c, 186, 490, 186, 530);
            // Black under the white and gray lines, so that clearing shows.
            t.c.dev.IDEBUG = 0;
            t.c.dev.ICOLOR = 0;
            t.c.dev.LHALFW = 6;
            for (int32_t x = 100; x < 3008; x += 400)
              draw_software_line(t.c, x, 0, x + 50, 2431);
            t.c.plot.ROTANG = angle;
            t.c.dev.ICOLOR = gray;
            t.c.dev.LHALFW = 2;
            t.c.dev.LTYPE = lt;
            t.c.dev.INSET = 1;
            t.c.dev.IXMIN = 300, t.c.dev.IXMAX = 304, t.c.dev.IYMIN = 0, t.c.dev.IYMAX = 40;
            t.c.dev.IDEBUG = by_dot ? 3 : 0; // traces on: dot by dot
            for (const Line& l : lines)
              draw_software_line(t.c, l.x1, l.y1, l.x2, l.y2);
            // A window smaller than the page cuts the runs too.
            t.c.dev.WXMIN = 1200, t.c.dev.WXMAX = 1210, t.c.dev.WYMIN = 50, t.c.dev.WYMAX = 60;
            draw_software_line(t.c, 1195, 0, 1215, 100);
            t.c.plot.ROTANG = 0.0f;
            t.c.dev.IDEBUG = 0;
            pages[by_dot] = end_page(t);
          }
          EXPECT_EQ(pages[0], pages[1]);
        }
}

// Lines reach every raster device as blocks of dots, set whole words at a
// time; the page must be the one their dots make one by one (traces on).
TEST(RasterDot, BlocksDrawWhatTheirDotsDraw) {
  // Ends in thousandths of the page's width (x) and height (y).
  struct Line {
    int32_t x1, y1, x2, y2;
  };
  const Line lines[] = {
      {100, 100, 100, 900},   // vertical
      {300, 950, 312, 50},    // steep, downwards, a few steps
      {50, 200, 950, 263},    // shallow
      {900, 700, 120, 689},   // shallow, leftwards
      {100, 800, 900, 800},   // horizontal
      {400, 400, 600, 600},   // diagonal, through the inset
      {500, 300, 500, 300},   // one dot
      {-50, 300, 40, 1100},   // past the first row and column
      {990, -20, 1010, 1020}, // past the last row and column
      {-200, 990, 1200, 1005} // shallow, past both ends and the top
  };
  for (const char* device : {"PCL75", "PCL150", "PCL", "EPSON", "EGA", "VGA"})
    for (float angle : {0.0f, 90.0f})
      for (int32_t colour : {0, 60, 100})
        for (int32_t h : {0, 1, 3})
          for (int32_t lt : {7, 2, 5}) { // solid, dashes of a set length, a pattern of cells
            SCOPED_TRACE(std::string(device) + " angle " + std::to_string(angle) + " colour " +
                         std::to_string(colour) + " half-width " + std::to_string(h) + " type " +
                         std::to_string(lt));
            std::string pages[2];
            for (int by_dot = 0; by_dot < 2; ++by_dot) {
              test::TestContext t;
              // The display's pages would go to files; its planes are compared.
              const bool display = std::string(device) == "EGA" || std::string(device) == "VGA";
              test::TempDir dir;
              t.os.env["K7_DISPLAY"] = "png";
              t.os.env["K7_DISPLAY_DIR"] = dir.path();
              start_page(t.c, device);
              const int32_t px = t.c.dev.IPGX, py = t.c.dev.IPGY;
              const auto at = [](int32_t page, int32_t k) { return page * k / 1000; };
              // Bands drawn under the lines, so that clearing shows: black on
              // the gray-scale printers (gray 0), colour 1 on the others.
              t.c.dev.ICOLOR = std::string(device) != "PCL150" && std::string(device) != "PCL";
              t.c.dev.LHALFW = at(px, 40);
              for (int32_t k = 50; k < 1000; k += 200)
                draw_software_line(t.c, at(px, k), 0, at(px, k), py);
              // The turned page's plotter units reach past the upright page.
              t.c.plot.ROTANG = angle;
              t.c.dev.WXMAX = t.c.dev.WYMAX = std::max(px, py);
              t.c.dev.ICOLOR = colour;
              t.c.dev.LHALFW = h;
              t.c.dev.LTYPE = lt;
              t.c.dev.INSET = 1;
              t.c.dev.IXMIN = at(px, 450), t.c.dev.IXMAX = at(px, 550);
              t.c.dev.IYMIN = at(py, 450), t.c.dev.IYMAX = at(py, 550);
              t.c.dev.IDEBUG = by_dot ? 3 : 0; // traces on: dot by dot
              for (const Line& l : lines)
                draw_software_line(t.c, at(px, l.x1), at(py, l.y1), at(px, l.x2), at(py, l.y2));
              // A window smaller than the page cuts the lines at its edges.
              t.c.dev.INSET = 0;
              t.c.dev.WXMIN = at(px, 250), t.c.dev.WXMAX = at(px, 750);
              t.c.dev.WYMIN = at(py, 250), t.c.dev.WYMAX = at(py, 750);
              for (const Line& l : lines)
                draw_software_line(t.c, at(px, l.y1), at(py, l.x1), at(px, l.y2), at(py, l.x2));
              t.c.plot.ROTANG = 0.0f;
              t.c.dev.IDEBUG = 0;
              if (display)
                pages[by_dot].assign(t.c.disp.planes.begin(), t.c.disp.planes.end());
              else
                pages[by_dot] = end_page(t);
            }
            ASSERT_EQ(pages[0], pages[1]);
          }
}

TEST(RasterDot, StrayDotsNeverLeaveTheStores) {
  test::TestContext t;
  t.c.dev.IPGX = 3008;
  t.c.dev.IPGY = 2432;
  K7PCLD(t.c, 5, 5, 1); // no page yet
  EXPECT_EQ(t.messages(), "ERROR: K7PCL unknown resolution\n");
  K7EPSD(t.c, 5, 5, 1); // no page yet: dropped
  test::TestContext e;
  start_page(e.c, "EPSON");
  for (auto [x, y] : {std::pair{720, 0}, {-1, 0}, {0, 480}, {0, -1}, {1000000000, 1000000000}})
    K7EPSD(e.c, x, y, 1);
  K7EPSD(e.c, 719, 479, 1);
  EXPECT_EQ(decode_epson(end_page(e)), (Dots{{719, 479}}));
}

TEST(RasterPage, LastRegionOfACoarserEarlierPageIsIgnored) {
  // The end-of-page flush uses the region of the last dot of the run; one
  // from a 300 dpi page beyond the regions of a 150 dpi page is not used.
  test::TestContext t;
  start_page(t.c, "PCL");
  K7PCLD(t.c, 3000, 1, 1);
  std::string first = end_page(t);
  EXPECT_EQ(t.c.raster.last_region, 16);
  K7PCLP(t.c, 1, 150);
  t.c.dev.IPGX = 1504;
  t.c.dev.IPGY = 1216;
  K7PCLP(t.c, 2, 150);
  EXPECT_EQ(t.output().size(), first.size() + 239151u);
}

} // namespace
} // namespace k7
