// The 3-D axis system: the box edge of an axis from its side words, the 3-D
// frame, 3-D series as lines and bars, error bars, and MOVE/DRAW and whole
// plots through the statements.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "devices/device_table.h"
#include "frontend/interpreter.h"
#include "graphics/primitives.h"
#include "test_context.h"
#include "threed/view.h"
#include "xq_page.h"

namespace k7 {
namespace {

using test::expect_segs;
using test::Seg;

// Checks the 3-D drawing routines by comparing the line segments they leave on an in-memory page
// with segments worked out another way. Most tests build a fresh page, set a view and a data box,
// call one routine and read back the segments or messages. Expected positions come from the
// projected box corners held in the context, or from replaying plain moves and draws under the
// same view and box. The later tests instead feed whole statements to the interpreter, with data
// files written to the page's own temporary directory.
struct Page : test::XqPage {
  Page() {
    // Members are constructed before this body runs, so the directory already exists. LOAD:s.dat
    // then finds the file a test has written there.
    c.run.INDIR = dir.path() + "/";
    c.files.LIBDIR = std::string(K7_SOURCE_DIR) + "/lib/";
  }
  void view(int32_t nx, int32_t ny, float a1 = 30.0f, float a2 = 30.0f) {
    const float len[2] = {6.0f, 4.5f};
    K73DVW(c, nx, ny, 10.0f, a1, a2, len, 0, 0);
  }
  // Page position of box corner k (4 ix + 2 iy + iz).
  void corner(int32_t k, float& px, float& py) const {
    // U and V are the projected corners in the view's own units. Subtracting the minimum and
    // scaling puts the lower left of the box picture at the page origin. Corner 5, for example, is
    // ix = 1, iy = 0, iz = 1.
    const View3DState& s = c.v3d;
    px = (s.box.U[static_cast<size_t>(k)] - s.box.UMIN) * s.view.SCALEX;
    py = (s.box.V[static_cast<size_t>(k)] - s.box.VMIN) * s.view.SCALEY;
  }
  void run(const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
      K7STMT(c, l);
  }
  test::TempDir dir;
};

TEST(K7GANG, SideWordsChooseTheEdge) {
  struct Case {
    // The word slots are fixed: top or bottom, then front or back, then left or right. The slot
    // for the axis's own direction stays empty, as X needs no left or right.
    const char* w[3];
    char axis;
    // The edge runs from corner a to corner b. TOP BACK along X fixes iy = 1 and iz = 1, so it
    // goes from corner 3 to corner 7. The side code is both input and output, hence two values.
    int32_t a, b, code_in, code;
    const char* msg;
  };
  const Case cases[] = {
      {{"BOTTOM", "FRONT", ""}, 'X', 0, 4, 0, 4, "SIDE = BOTTOM FRONT\n"}, // the defaults
      {{"BOTTOM", "", "LEFT"}, 'Y', 0, 2, 3, 5, "SIDE = LEFT BOTTOM\n"},
      {{"", "FRONT", "LEFT"}, 'Z', 0, 1, 4, 3, "SIDE = LEFT FRONT\n"},
      {{"TOP", "BACK", ""}, 'X', 3, 7, 0, 5, "SIDE = TOP BACK\n"},
      {{"", "BACK", "RIGHT"}, 'Z', 6, 7, 4, 2, "SIDE = RIGHT BACK\n"},
      {{"CENTER", "", "CENTER"}, 'Y', 0, 1, 3, 3, "K7GANG defaults\n"},
      {{"TOP", "", "RIGHT"}, 'Y', 5, 7, 0, 4, "SIDE = RIGHT TOP\n"},
      {{"BOTTOM", "BACK", ""}, 'X', 2, 6, 1, 4, "SIDE = BOTTOM BACK\n"},
  };
  for (const Case& k : cases) {
    // A new page for each row matters because K7GANG remembers the last edge it found, and
    // messages accumulate.
    Page pg;
    pg.view(64, 64);
    pg.c.dev.IDEBUG = 1;
    const Text<6> side[3] = {Text<6>{k.w[0]}, Text<6>{k.w[1]}, Text<6>{k.w[2]}};
    // A length of -1 can't be a real result, so an output left unset fails the comparison below.
    float sx = -1, sy = -1, angle = -1, length = -1;
    int32_t code = k.code_in;
    K7GANG(pg.c, side, sx, sy, angle, length, code, k.axis);
    float ax, ay, bx, by;
    pg.corner(k.a, ax, ay);
    pg.corner(k.b, bx, by);
    const std::string what = std::string(k.w[0]) + "," + k.w[1] + "," + k.w[2];
    EXPECT_EQ(pg.messages(), k.msg) << what;
    EXPECT_FLOAT_EQ(sx, ax) << what;
    EXPECT_FLOAT_EQ(sy, ay) << what;
    EXPECT_NEAR(length, std::hypot(bx - ax, by - ay), 1e-4f) << what;
    // K7GANG gives degrees and atan2 gives radians; 57.2958 converts. The direction is from a to
    // b, so swapping the two corners in a row would turn the expected angle by 180 degrees.
    EXPECT_NEAR(angle, std::atan2(by - ay, bx - ax) * 57.2958f, 1e-3f) << what;
    EXPECT_EQ(code, k.code) << what;
  }
}

// The order of the calls is the point here: a failed lookup with no history, then a good one, then
// the same failed lookup again, which must now return the good edge.
TEST(K7GANG, WordsNamingNoEdgeKeepThePreviousOne) {
  Page pg;
  pg.view(64, 64);
  const Text<6> none[3] = {Text<6>{"TOP"}, Text<6>{""}, Text<6>{""}};
  float sx = 0, sy = 0, angle = 33, length = -1;
  int32_t code = 1;
  // At program start the previous edge is a point: no angle can be found.
  K7GANG(pg.c, none, sx, sy, angle, length, code, 'X');
  EXPECT_EQ(pg.messages(), "Error: K7GANG Can not determine angle.\n");
  // With no direction to measure, the caller's angle and side code stay as they were, while the
  // length is overwritten with 0.
  EXPECT_EQ(angle, 33.0f);
  EXPECT_EQ(length, 0.0f);
  EXPECT_EQ(code, 1);
  const Text<6> back[3] = {Text<6>{"TOP"}, Text<6>{"BACK"}, Text<6>{""}};
  float bx = 0, by = 0, blen = 0;
  K7GANG(pg.c, back, bx, by, angle, blen, code, 'X');
  K7GANG(pg.c, none, sx, sy, angle, length, code, 'X');
  EXPECT_EQ(sx, bx);
  EXPECT_EQ(sy, by);
  EXPECT_EQ(length, blen);
  const Text<6> odd[3] = {Text<6>{""}, Text<6>{"FRONT"}, Text<6>{"LEFT"}};
  K7GANG(pg.c, odd, sx, sy, angle, length, code, 'Q');
  // A search, not an equality, because the text of the earlier calls is still in the messages.
  EXPECT_NE(pg.messages().find("Unknown axis specification to K7GANG.\n"), std::string::npos);
}

TEST(K7GANG, HorizontalEdgeOfAFrontViewKeepsItsSideCode) {
  struct Case {
    const char* w[3];
    float angle;
  };
  // Seen level from the front: the bottom edges, at the eye's height, run
  // exactly left to right on the page.
  const Case cases[] = {{{"BOTTOM", "FRONT", ""}, 0.0f}, {{"BOTTOM", "BACK", ""}, 0.0f}};
  for (const Case& k : cases) {
    Page pg;
    pg.view(64, 64, 0.0f, 0.0f);
    const Text<6> side[3] = {Text<6>{k.w[0]}, Text<6>{k.w[1]}, Text<6>{k.w[2]}};
    float sx, sy, angle = -1, length;
    int32_t code = 1;
    K7GANG(pg.c, side, sx, sy, angle, length, code, 'X');
    EXPECT_EQ(angle, k.angle) << k.w[0];
    // The code goes in as 1 and must come out as 1, unlike the tilted views above, where BOTTOM
    // BACK along X turns 1 into 4.
    EXPECT_EQ(code, 1) << k.w[0];
  }
  Page pg;
  pg.view(64, 64, 180.0f, 0.0f); // from behind: the edge runs right to left
  const Text<6> side[3] = {Text<6>{"BOTTOM"}, Text<6>{"FRONT"}, Text<6>{""}};
  float sx, sy, angle = -1, length;
  int32_t code = 1;
  K7GANG(pg.c, side, sx, sy, angle, length, code, 'X');
  EXPECT_EQ(angle, 180.0f);
}

TEST(K73DFR, DrawsTheTwelveEdgesInOrder) {
  Page pg;
  pg.view(20, 30);
  K73DFR(pg.c);
  // Each step changes one bit of the corner number, so it follows one box edge. The 16 steps cover
  // the 12 edges and retrace four of them (0-1, 0-2, 4-5 and 3-7), since the pen is not lifted.
  const int32_t path[17] = {0, 1, 0, 2, 0, 4, 5, 1, 3, 2, 6, 4, 5, 7, 3, 7, 6};
  std::vector<Seg> want;
  for (int k = 0; k < 16; ++k) {
    Seg s{};
    pg.corner(path[k], s.x1, s.y1);
    pg.corner(path[k + 1], s.x2, s.y2);
    want.push_back(s);
  }
  expect_segs(pg.segs(), want, "frame");
}

// Segments of K73DP moves and draws in data units, drawn on a fresh page with
// the same view and box: the oracle of the series and error-bar tests.
struct Stroke {
  float x, y, z;
  // In the lists below 13 moves to the point and 12 draws to it, so a move adds no segment of its
  // own.
  int32_t p;
};
// The view uses the default angles, so a test compared with this must also keep them and pass the
// same grid size and box limits.
std::vector<Seg> strokes(int32_t nx, int32_t ny, const BOX3D& b, const std::vector<Stroke>& v) {
  Page pg;
  pg.view(nx, ny);
  K73DBX(pg.c, b.XLO, b.XHI, b.YLO, b.YHI, b.ZLO, b.ZHI);
  for (const Stroke& s : v)
    K73DP(pg.c, s.x, s.y, s.z, s.p);
  return pg.segs();
}

TEST(K7ERY3, HatOfAQuarterInchIsTwoUnitsOnA64Grid) {
  const BOX3D box{0, 63, 0, 63, 0, 10};
  Page pg;
  pg.view(64, 64);
  K73DBX(pg.c, 0, 63, 0, 63, 0, 10);
  // The two amounts are the lower and the upper error: 30 - 4 = 26 and 30 + 6 = 36. The upper bar
  // is drawn first, and each hat reaches 2 units to either side, from 28 to 32.
  K7ERY3(pg.c, 30, 30, 5, 4, 6, 0.25f, 0);
  expect_segs(pg.segs(),
              strokes(64, 64, box,
                      {{30, 30, 5, 13},
                       {30, 36, 5, 12},
                       {28, 36, 5, 13},
                       {32, 36, 5, 12},
                       {30, 30, 5, 13},
                       {30, 26, 5, 12},
                       {28, 26, 5, 13},
                       {32, 26, 5, 12}}),
              "Y error bar");
  // Along X the hat lies along Y; along Z along X.
  Page px;
  px.view(64, 64);
  K73DBX(px.c, 0, 63, 0, 63, 0, 10);
  // An error of 0 leaves out that side altogether, bar and hat. X therefore shows just the bar up
  // to 33, and the Z call after it just the one down to 4.
  K7ERX3(px.c, 30, 30, 5, 0, 3, 0.25f, 0);
  K7ERZ3(px.c, 30, 30, 5, 1, 0, 0.25f, 0);
  expect_segs(px.segs(),
              strokes(64, 64, box,
                      {{30, 30, 5, 13},
                       {33, 30, 5, 12},
                       {33, 28, 5, 13},
                       {33, 32, 5, 12},
                       {30, 30, 5, 13},
                       {30, 30, 4, 12},
                       {28, 30, 4, 13},
                       {32, 30, 4, 12}}),
              "X and Z error bars");
}

TEST(K7ERY3, LogarithmicBarsBeyondTheRangeAreLeftOut) {
  Page pg;
  pg.view(64, 64);
  // The Y limits are base-10 logarithms, as are the Y values passed below, while the errors are in
  // plain units. A Y of 0 stands for 1, so a lower error of 2 would end at -1, which has no
  // logarithm.
  K73DBX(pg.c, 0, 63, -2, 2, 0, 10);
  K7ERY3(pg.c, 30, 39.0f, 5, 1, 1, 0.25f, 1); // 10^39 is beyond a float
  K7ERY3(pg.c, 30, 0.0f, 5, 2, 0, 0.25f, 1);  // 1 - 2 is below zero
  K7ERY3(pg.c, 30, 0.0f, 5, 0, 0, 0.25f, 1);  // nothing either side
  EXPECT_TRUE(pg.segs().empty());
}

TEST(K7CRV3, BarsAreVerticalLinesFromZeroWithoutSymbols) {
  const BOX3D box{0, 10, 0, 10, -5, 5};
  const float x[3] = {1, 4, 8}, y[3] = {2, 5, 9}, z[3] = {3, -2, 4};
  Page pg;
  pg.view(64, 64);
  K73DBX(pg.c, 0, 10, 0, 10, -5, 5);
  // The box floor is at -5, yet bars must start at z = 0, so the point with z = -2 hangs downward.
  // A symbol is passed on purpose to show that it is not drawn.
  K7CRV3(pg.c, x, y, z, 3, 1, "o", 14);
  expect_segs(pg.segs(),
              strokes(64, 64, box,
                      {{1, 2, 0, 13},
                       {1, 2, 3, 12},
                       {4, 5, 0, 13},
                       {4, 5, -2, 12},
                       {8, 9, 0, 13},
                       {8, 9, 4, 12}}),
              "bars");
}

TEST(K7CRV3, LineContinuesFromTheLastPoint) {
  const BOX3D box{0, 10, 0, 10, 0, 10};
  const float x[2] = {1, 2}, y[2] = {1, 3}, z[2] = {1, 4};
  const float x2[1] = {5}, y2[1] = {5}, z2[1] = {5};
  Page pg;
  pg.view(64, 64);
  K73DBX(pg.c, 0, 10, 0, 10, 0, 10);
  K7CRV3(pg.c, x, y, z, 2, 0, "o", 11);
  // The negative pen code joins on to the previous call: no move is made, and the new point is
  // reached by a draw from (2, 3, 4).
  K7CRV3(pg.c, x2, y2, z2, 1, 0, "o", -11);
  expect_segs(pg.segs(),
              strokes(64, 64, box, {{1, 1, 1, 13}, {1, 1, 1, 12}, {2, 3, 4, 12}, {5, 5, 5, 12}}),
              "line");
}

// Values stay within 0 to 9, 0 to 6 and 0 to 4, inside the 0 to 10 axes of the tests that use
// them, so no point is lost for being out of range.
std::string series_file(int32_t n, bool errors) {
  std::ostringstream s;
  for (int32_t i = 0; i < n; ++i) {
    s << (i % 10) << " " << (i % 7) << " " << (i % 5);
    if (errors) s << " 0.5";
    s << "\n";
  }
  return s.str();
}

TEST(Series3D, OnlyTheFirst2048PointsAreDrawn) {
  Page pg;
  pg.dir.write("s.dat", series_file(3000, false));
  pg.run({"STYLE:3", "XAXIS:0,10", "YAXIS:0,10", "ZAXIS:0,10", "LOAD:s.dat"});
  EXPECT_EQ(pg.messages(), "");
  size_t drawn = 0;
  for (const Seg& s : pg.segs())
    drawn += std::hypot(s.x2 - s.x1, s.y2 - s.y1) > 0.005f;
  // Three axes with their ticks, then 2047 joins (points that repeat give
  // segments of no length, which are not counted).
  EXPECT_GT(drawn, 2000u);
  // All 3000 points would make 2999 joins, well over this bound of 2247. The extra 200 leaves room
  // for the axes and ticks.
  EXPECT_LT(drawn, 2047u + 200u);
}

TEST(Series3D, ErrorBarsWithIncrementZeroGoOnEveryPoint) {
  Page pg;
  pg.dir.write("e.dat", series_file(6, true));
  pg.run({"STYLE:3", "XAXIS:0,10", "YAXIS:0,10", "ZAXIS:0,10", "SYMBOL:o,0", "POINT:L"});
  // The increments are set directly in the state, after the setup statements and before LOAD, so
  // that nothing in between can change them.
  pg.c.st.SYMI2 = 0;
  pg.c.st.SYMI1 = 1;
  const size_t before = pg.segs().size();
  pg.run({"LOAD:e.dat,x=#1,y=#2,z=#3,sz=#4"});
  // The start, 5 joins and, for each of the 6 points, two bars with their
  // hats.
  EXPECT_EQ(pg.segs().size() - before, 1u + 5u + 6u * 4u);
}

TEST(Series3D, MoveAndDrawInDataUnitsGoThroughTheProjection) {
  Page pg;
  pg.run({"STYLE:3", "XAXIS:0,10", "YAXIS:0,20", "ZAXIS:0,5"});
  const size_t before = pg.segs().size();
  pg.run({"OFFSET:", "MOVE:1,2,3", "DRAW:4,5,1", "DRAWR:1,1"});
  EXPECT_EQ(pg.messages(), "ERROR: Can not use 3d relative motions.\n");
  // This copy must be taken before the comparison line is drawn on the same page, because that
  // line then becomes the last segment.
  const std::vector<Seg> v = pg.segs();
  ASSERT_EQ(v.size(), before + 1);
  // The same line drawn with the primitive in the axes' data box.
  const InterpState& s = pg.c.st;
  // Scale times length gives the data span of an axis, which serves as the upper limit because all
  // three axes start at 0.
  K73DBX(pg.c, 0, s.X.SCALE * s.X.LENGTH, 0, s.Y.SCALE * s.Y.LENGTH, 0, s.Z.SCALE * s.Z.LENGTH);
  K73DP(pg.c, 1, 2, 3, kPenMoveData);
  K73DP(pg.c, 4, 5, 1, kPenDrawData);
  expect_segs({v.back()}, {pg.segs().back()}, "MOVE/DRAW");
}

TEST(SurfacePlot, GridOrderedDataDrawAHiddenLineMeshWithAxesAndFrame) {
  Page pg;
  std::ostringstream s;
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 20; ++i) {
      // The surface is a bell of height 3 centred on node (10, 10) that falls to almost nothing at
      // the borders, so its peak hides part of the mesh behind it.
      const float x = (i - 10) / 4.0f, y = (j - 10) / 4.0f;
      s << i << " " << j << " " << 3.0f * std::exp(-(x * x + y * y)) << "\n";
    }
  pg.dir.write("g.dat", s.str());
  pg.run({"STYLE:3W", "XAXIS:AUTO", "YAXIS:AUTO", "ZAXIS:AUTO", "LOAD:g.dat", "FRAME:"});
  EXPECT_EQ(pg.messages(), "");
  EXPECT_TRUE(pg.c.st.GRID3D);
  EXPECT_EQ(pg.c.st.NX, 20);
  EXPECT_EQ(pg.c.st.NY, 20);
  const std::vector<Seg> seen = pg.segs();
  Page off;
  off.dir.write("g.dat", s.str());
  off.run(
      {"HIDE:OFF", "STYLE:3W", "XAXIS:AUTO", "YAXIS:AUTO", "ZAXIS:AUTO", "LOAD:g.dat", "FRAME:"});
  EXPECT_LT(seen.size(), off.segs().size());
  // A full 20 x 20 mesh has 2 x 20 x 19 = 760 joins between neighbouring nodes. At least half must
  // survive, so a routine that hides nearly everything fails too.
  EXPECT_GT(seen.size(), 2u * 20u * 19u / 2u);
  // Everything lies inside the picture of the box.
  for (const Seg& g : seen) {
    EXPECT_GT(g.x1, -1.5f);
    EXPECT_LT(g.x1, 7.5f);
    EXPECT_GT(g.y1, -1.5f);
    EXPECT_LT(g.y1, 6.0f);
  }
}

TEST(SurfacePlot, NoPointsAndSmallGrids) {
  Page pg;
  pg.dir.write("one.dat", "0 0 1\n1 0 2\n2 0 3\n");
  // A size of 1 leaves no interval between nodes in that direction, so a step divided by the node
  // count less one would not be finite. The test asks only for finite coordinates and an
  // interpreter that carries on.
  pg.run({"STYLE:3W 1x3", "XAXIS:0,2", "YAXIS:0,1", "ZAXIS:0,3", "LOAD:one.dat"});
  for (const Seg& g : pg.segs())
    EXPECT_TRUE(std::isfinite(g.x1) && std::isfinite(g.y2));
  EXPECT_FALSE(pg.c.stopping());
}

} // namespace
} // namespace k7
