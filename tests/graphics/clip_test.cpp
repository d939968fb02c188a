// Clipping to the window and cutting around the inset, on the XQ device,
// whose output names every visible segment's end points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "devices/device_table.h"
#include "graphics/clip.h"
#include "graphics/primitives.h"
#include "test_context.h"

namespace k7 {
namespace {

// An XQ page with the window (1000, 1000)-(2000, 2000) and no inset; segments
// come out as "MOVE:x,y" and "DRAW:x,y" lines in hundredths of the units.
struct Clip : test::TestContext {
  // Selects the device and initialises the page before writing the window straight into the device
  // state, so the tests don't depend on K7WIND. This setup leaves the captured output empty, which
  // is why the tests can compare the whole of output() with the expected lines.
  Clip() {
    K7DEV(c, "XQ");
    K7INIT(c, 1);
    c.dev.WXMIN = c.dev.WYMIN = 1000;
    c.dev.WXMAX = c.dev.WYMAX = 2000;
  }
  // Switches the inset on with corners in the same device units as the window; (x1, y1) must be
  // the lower-left corner, since the values are stored unsorted.
  void inset(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    c.dev.INSET = true;
    c.dev.IXMIN = x1;
    c.dev.IYMIN = y1;
    c.dev.IXMAX = x2;
    c.dev.IYMAX = y2;
  }
};

// Expected points follow from the slope. "First inside" runs from (1500, 1500) towards (3000,
// 1800) and meets x = 2000 a third of the way along, at y = 1600. "Second inside" meets y = 2000
// two thirds of the way down, at x = 1400. "Passing by a corner" keeps x + y = 1900, so it misses
// the corner (1000, 1000) although neither end rules it out alone.
TEST(K7GL, WindowCases) {
  struct Case {
    const char* what;
    int32_t x1, y1, x2, y2;
    const char* out;
  } cases[] = {
      {"on the left edge", 1000, 1000, 1000, 2000, "MOVE:10.000,10.000\nDRAW:10.000,20.000\n"},
      {"left outside to right outside", 0, 1500, 3000, 1500,
       "MOVE:10.000,15.000\nDRAW:20.000,15.000\n"},
      {"right to left comes out in edge order", 3000, 1500, 0, 1500,
       "MOVE:10.000,15.000\nDRAW:20.000,15.000\n"},
      {"diagonal through two corners", 0, 0, 3000, 3000,
       "MOVE:10.000,10.000\nDRAW:20.000,20.000\n"},
      {"both above", 0, 2500, 3000, 2600, ""},
      {"first inside", 1500, 1500, 3000, 1800, "MOVE:15.000,15.000\nDRAW:20.000,16.000\n"},
      {"second inside, leaving through the top", 1200, 3000, 1500, 1500,
       "MOVE:14.000,20.000\nDRAW:15.000,15.000\n"},
      {"vertical through", 1500, 0, 1500, 3000, "MOVE:15.000,10.000\nDRAW:15.000,20.000\n"},
      {"passing by a corner", 500, 1400, 1400, 500, ""},
  };
  for (const Case& k : cases) {
    // A fresh page for each case, so the output holds that case's segments only.
    Clip t;
    K7GL(t.c, k.x1, k.y1, k.x2, k.y2);
    EXPECT_EQ(t.output(), k.out) << k.what;
    EXPECT_EQ(t.messages(), "") << k.what;
  }
}

// With both ends above y = 2000 the segment must be rejected before the edge intersections are
// tried. The output would be empty either way, so the debug trace is what tells the two paths
// apart.
TEST(K7GL, SegmentAboveIsDroppedWithoutIntersecting) {
  Clip t;
  t.c.dev.IDEBUG = 2;
  K7GL(t.c, 0, 2500, 3000, 2600);
  const std::string m = t.messages();
  EXPECT_NE(m.find("Both points outside window"), std::string::npos);
  EXPECT_EQ(m.find("Checking segments."), std::string::npos);
}

// The inset spans 1400 to 1600 both ways, so a line through it comes out as two pieces ending on
// its edges. A line that only touches an edge stays whole. "Diagonal passing by" crosses the
// inset's range of y but never gets beyond x = 1300, so it must not be cut.
TEST(K7GL, InsetCases) {
  struct Case {
    const char* what;
    int32_t x1, y1, x2, y2;
    const char* out;
  } cases[] = {
      {"horizontal through", 1000, 1500, 2000, 1500,
       "MOVE:10.000,15.000\nDRAW:14.000,15.000\nMOVE:16.000,15.000\nDRAW:20.000,15.000\n"},
      {"horizontal inside", 1450, 1500, 1550, 1500, ""},
      {"touching the left edge", 1000, 1500, 1400, 1500,
       "MOVE:10.000,15.000\nDRAW:14.000,15.000\n"},
      {"ending inside", 1000, 1500, 1500, 1500, "MOVE:10.000,15.000\nDRAW:14.000,15.000\n"},
      {"horizontal below", 1000, 1200, 2000, 1200, "MOVE:10.000,12.000\nDRAW:20.000,12.000\n"},
      {"vertical through", 1500, 1000, 1500, 2000,
       "MOVE:15.000,10.000\nDRAW:15.000,14.000\nMOVE:15.000,16.000\nDRAW:15.000,20.000\n"},
      {"diagonal through", 1300, 1300, 1700, 1700,
       "MOVE:13.000,13.000\nDRAW:14.000,14.000\nMOVE:16.000,16.000\nDRAW:17.000,17.000\n"},
      {"diagonal from inside", 1500, 1500, 1700, 1700, "MOVE:16.000,16.000\nDRAW:17.000,17.000\n"},
      {"diagonal passing by", 1000, 1000, 1300, 1900, "MOVE:10.000,10.000\nDRAW:13.000,19.000\n"},
  };
  for (const Case& k : cases) {
    Clip t;
    t.inset(1400, 1400, 1600, 1600);
    K7GL(t.c, k.x1, k.y1, k.x2, k.y2);
    EXPECT_EQ(t.output(), k.out) << k.what;
  }
}

TEST(K7GL, PointsOnlyLineTypeMarksTheEndPoints) {
  Clip t;
  t.c.dev.LTYPE = 0;
  K7GL(t.c, 1100, 1200, 1900, 1800);
  K7GL(t.c, 0, 0, 1500, 1500); // the dot routine tests the window itself
  EXPECT_EQ(t.output(), "MOVE:11.000,12.000\nPEN:DOWN\nMOVE:19.000,18.000\nPEN:DOWN\n"
                        "MOVE:15.000,15.000\nPEN:DOWN\n");
}

TEST(K7WIND, ModesAndPageBounds) {
  test::TestContext t;
  K7DEV(t.c, "HPGL");
  K7INIT(t.c, 1);
  // Remembers where the start-up output ends, so that the last check sees only the window
  // commands.
  const size_t start = t.output().size();
  // This device has 1016 units to the inch: 2 inches give 2032, while 20 inches would give 20320
  // and stop at the page bound 10300.
  K7WIND(t.c, -1.0f, -1.0f, 20.0f, 2.0f, 1); // lower-left clamped, upper-right bounded
  EXPECT_EQ(t.c.dev.WXMIN, 0);
  EXPECT_EQ(t.c.dev.WYMIN, 0);
  EXPECT_EQ(t.c.dev.WXMAX, 10300);
  EXPECT_EQ(t.c.dev.WYMAX, 2032);
  // Origin 10 at 2 units an inch in x, origin 0 at 4 units an inch in y; x = 12 is therefore (12 -
  // 10) / 2 = 1 inch, or 1016 device units.
  K7OFFS(t.c, 10.0f, 2.0f, 0.0f, 4.0f);
  K7WIND(t.c, 12.0f, 4.0f, 14.0f, 8.0f, 10); // data units: (1, 1) to (2, 2) inches
  EXPECT_EQ(t.c.dev.WXMIN, 1016);
  EXPECT_EQ(t.c.dev.WYMAX, 2032);
  K7WIND(t.c, 0.0f, 0.0f, 1.0f, 1.0f, 5);
  EXPECT_EQ(t.c.dev.WXMIN, 1016); // unchanged
  // At 90 degrees the page bounds trade places, so 10300 now limits y. Mode 0 ignores the zero
  // corners and opens the window to the full page.
  t.c.plot.ROTANG = 90.0f;
  K7WIND(t.c, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  EXPECT_EQ(t.c.dev.WXMAX, 7650);
  EXPECT_EQ(t.c.dev.WYMAX, 10300);
  EXPECT_EQ(t.messages(), "ERROR: ILLEGAL ARG. FOR WINDOW\n");
  // The commands carry an offset of 127 on each coordinate, as in 10300 + 127 = 10427. The
  // rejected mode 5 writes none, and the full page is sent as a bare IW.
  EXPECT_EQ(t.output().substr(start), "IW127,127,10427,2159;\nIW1143,1143,2159,2159;\nIW;\n");
}

// Unlike K7WIND, which keeps the old window on a bad mode, K7INST drops the inset. Both calls pass
// the same corners, so the mode alone makes the difference.
TEST(K7INST, BadModeSwitchesTheInsetOff) {
  test::TestContext t;
  K7DEV(t.c, "NULL");
  K7INIT(t.c, 1);
  K7INST(t.c, 1.0f, 1.0f, 2.0f, 2.0f, 1);
  EXPECT_TRUE(t.c.dev.INSET);
  EXPECT_EQ(t.c.dev.IXMAX, 200);
  K7INST(t.c, 1.0f, 1.0f, 2.0f, 2.0f, 3);
  EXPECT_FALSE(t.c.dev.INSET);
  EXPECT_EQ(t.messages(), "ERROR: ILLEGAL ARG. FOR INSET\n");
}

TEST(K7XSEG, CrossingsAndMisses) {
  auto cross = [](float ax1, float ay1, float ax2, float ay2, float bx1, float by1, float bx2,
                  float by2, float& x, float& y) {
    // Starts false, so a miss is reported even if K7XSEG leaves the flag alone.
    bool found = false;
    K7XSEG(ax1, ay1, ax2, ay2, bx1, by1, bx2, by2, x, y, found);
    return found;
  };
  float x = 0.0f, y = 0.0f;
  EXPECT_TRUE(cross(0, 0, 10, 10, 0, 10, 10, 0, x, y));
  EXPECT_FLOAT_EQ(x, 5.0f);
  EXPECT_FLOAT_EQ(y, 5.0f);
  EXPECT_TRUE(cross(0, 0, 10, 5, 4, -10, 4, 10, x, y)); // a vertical segment
  EXPECT_FLOAT_EQ(x, 4.0f);
  EXPECT_FLOAT_EQ(y, 2.0f);
  EXPECT_FALSE(cross(0, 0, 10, 0, 0, 1, 10, 1, x, y)); // parallel
  // The lines would meet at (5, 5), within segment B but past A's end at (1, 1).
  EXPECT_FALSE(cross(0, 0, 1, 1, 5, 0, 5, 10, x, y));  // crossing beyond segment A
  EXPECT_TRUE(cross(0, 0, 10, 0, 10, 0, 10, 5, x, y)); // touching at an end
}

// Areas are worked out by hand: covering everything leaves 1000 * 1000 - 200 * 200 = 960000. The
// triangle has 500000 and its long side halves the inset, so 20000 goes and 480000 remains.
TEST(clip_area, WindowAndInsetCutAnAreaIntoRingsThatCoverItExactly) {
  // Window (1000, 1000)-(2000, 2000); with the inset (1400, 1400)-(1600, 1600).
  struct Case {
    const char* what;
    bool inset;
    std::vector<FillPoint> area;
    size_t rings;
    double square_units;
  } cases[] = {
      {"inside", false, {{1200, 1200}, {1800, 1200}, {1800, 1800}, {1200, 1800}}, 1, 360000},
      {"across the right edge",
       false,
       {{1500, 1200}, {2500, 1200}, {2500, 1800}, {1500, 1800}},
       1,
       300000},
      {"outside", false, {{2500, 2500}, {3000, 2500}, {3000, 3000}}, 0, 0},
      {"too few corners", false, {{1200, 1200}, {1800, 1800}}, 0, 0},
      {"covering window and inset", true, {{0, 0}, {3000, 0}, {3000, 3000}, {0, 3000}}, 4, 960000},
      // The part right of the inset shrinks to one corner and is left out.
      {"triangle over the inset", true, {{1000, 1000}, {2000, 1000}, {1000, 2000}}, 3, 480000},
      {"beside the inset",
       true,
       {{1100, 1100}, {1300, 1100}, {1300, 1300}, {1100, 1300}},
       1,
       40000},
      {"inside the inset", true, {{1450, 1450}, {1550, 1450}, {1550, 1550}}, 0, 0},
  };
  for (const Case& k : cases) {
    Clip t;
    if (k.inset) t.inset(1400, 1400, 1600, 1600);
    const std::vector<std::vector<FillPoint>> rings = clip_area(t.c, k.area);
    EXPECT_EQ(rings.size(), k.rings) << k.what;
    double total = 0.0;
    for (const std::vector<FillPoint>& r : rings) {
      double a2 = 0.0;
      // Shoelace sum, giving twice the signed area; j starts at the last corner so the closing
      // edge is counted.
      for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
        a2 += double(r[j].x) * r[i].y - double(r[i].x) * r[j].y;
        // Corners on the window's edge are allowed, and below, corners on the inset's edge too;
        // only its interior is forbidden.
        EXPECT_TRUE(r[i].x >= 1000 && r[i].x <= 2000 && r[i].y >= 1000 && r[i].y <= 2000)
            << k.what << ": corner " << r[i].x << "," << r[i].y << " outside the window";
        if (k.inset) {
          EXPECT_FALSE(r[i].x > 1400 && r[i].x < 1600 && r[i].y > 1400 && r[i].y < 1600)
              << k.what << ": corner " << r[i].x << "," << r[i].y << " inside the inset";
        }
      }
      // The input areas run counterclockwise, so a positive sum shows that cutting kept the
      // direction.
      EXPECT_GT(a2, 0.0) << k.what << ": a ring turned over";
      total += std::fabs(a2) / 2.0;
    }
    // Equal areas and no ring reaching into the inset: no gap and no overlap.
    EXPECT_DOUBLE_EQ(total, k.square_units) << k.what;
  }
}

// The square lies wholly inside the window, so the false result cannot come from clipping it away.
// Nothing may be written in that case, or a caller falling back to rows would draw on top of a
// partial fill.
TEST(fill_area, DevicesWithoutTheHookKeepTheirRows) {
  Clip t;
  const FillPoint square[] = {{1200, 1200}, {1800, 1200}, {1800, 1800}, {1200, 1800}};
  EXPECT_FALSE(fill_area(t.c, square));
  EXPECT_EQ(t.output(), "");
}

} // namespace
} // namespace k7
