// Contour plots: the cell tracer on single cells and saddles, lines through
// nodes on a level, label spacing, the level choice with its bad intervals,
// and whole contour plots loaded in either point order, too large or ragged.
#include "threed/contour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "devices/device_table.h"
#include "frontend/interpreter.h"
#include "graphics/primitives.h"
#include "test_context.h"
#include "xq_page.h"

namespace k7 {
namespace {

using test::expect_segs;
using test::Seg;

// A page on the given device with data units equal to inches from the origin.
struct Page : test::XqPage {
  explicit Page(std::string_view device = "XQ") : XqPage(device, true) {}
};

TEST(K7CNTUR, OneCellAgainstOneLevel) {
  // Corners counter-clockwise from (0, 0) on a one-inch cell.
  struct Case {
    float v1, v2, v3, v4, level;
    std::vector<Seg> want;
  };
  const Case cases[] = {
      {1, 1, 1, 1, 1, {}},                     // all equal the level
      {1, 1, 3, 3, 1, {}},                     // corners at the level count as above it
      {0, 2, 2, 0, 1, {{0.5f, 0, 0.5f, 1}}},   // midpoints of edges 1 and 3
      {0, 2, 2, 0, 0, {}},                     // a level equal to the minimum
      {0, 4, 4, 0, 1, {{0.25f, 0, 0.25f, 1}}}, // interpolated along the edges
      {0, 1, 0, 1, 0.5f, {{0, 0.5f, 0.5f, 1}, {0.5f, 0, 1, 0.5f}}}, // saddle, paired by X
      {0, 1, 1, 0, 1, {{1, 0, 1, 1}}},       // the line along the edge of two corners on it
      {0, 2, 1, 0, 1, {{0.5f, 0, 1, 1}}},    // from an edge to the corner on the level
      {0, 1, 0, 0, 1, {}},                   // touches one corner only
      {1, 0, 1, 0, 1, {}},                   // a saddle touching two corners
      {2, 0, 1, 0, 1, {{0, 0.5f, 0.5f, 0}}}, // a saddle touching one corner
  };
  const float xc[2] = {0, 1}, yc[2] = {0, 1};
  const int32_t icol[1] = {1};
  for (const Case& k : cases) {
    Page pg;
    const float zg[4] = {k.v1, k.v2, k.v4, k.v3}; // X running fastest
    const float lev[1] = {k.level};
    K7CNTUR(pg.c, zg, 2, 2, xc, yc, lev, icol, 1, kPenDrawData, 0, 0);
    std::ostringstream what;
    what << k.v1 << "," << k.v2 << "," << k.v3 << "," << k.v4 << " at " << k.level;
    expect_segs(pg.segs(), k.want, what.str());
  }
}

TEST(K7CNTUR, MissingNodesAndBadSizesDrawNothingOutsideTheArrays) {
  Page pg;
  const float nan = std::nanf("");
  const float zg[6] = {0, 2, nan, 0, 2, 2}; // 3 x 2: the first cell has a missing node
  const float xc[3] = {0, 1, 2}, yc[2] = {0, 1};
  const float lev[2] = {1, 1.5f};
  const int32_t icol[2] = {1, 2};
  K7CNTUR(pg.c, zg, 3, 2, xc, yc, lev, icol, 1, kPenDrawData, 0, 0);
  expect_segs(pg.segs(), {{0.5f, 0, 0.5f, 1}}, "first cell only");
  // Sizes beyond the arrays handed in are refused, not read.
  Page big;
  K7CNTUR(big.c, zg, 30, 20, xc, yc, lev, icol, 5, kPenDrawData, 0, 0);
  EXPECT_TRUE(big.segs().empty());
}

// Segment ends inside the w x h inch rectangle that meet no other end to the
// device's hundredth of an inch: where a contour line is broken.
int32_t free_ends(const std::vector<Seg>& segs, float w, float h) {
  std::vector<std::pair<float, float>> ends;
  for (const Seg& s : segs) {
    ends.emplace_back(s.x1, s.y1);
    ends.emplace_back(s.x2, s.y2);
  }
  auto near = [](float a, float b) { return std::fabs(a - b) < 0.011f; };
  int32_t n = 0;
  for (size_t a = 0; a < ends.size(); ++a) {
    const auto [x, y] = ends[a];
    if (near(x, 0) || near(x, w) || near(y, 0) || near(y, h)) continue;
    bool met = false;
    for (size_t b = 0; b < ends.size() && !met; ++b)
      met = b != a && near(ends[b].first, x) && near(ends[b].second, y);
    n += met ? 0 : 1;
  }
  return n;
}

TEST(K7CNTUR, LinesThroughNodesOnALevelAreWhole) {
  // Grids of 30 x 30 nodes a fifth of an inch apart. Every level strictly
  // between the lowest and highest node draws a line, and no line has an end
  // inside the grid: each is closed or ends on the border.
  constexpr int32_t n = 30;
  auto volcano = [](int32_t i, int32_t j) {
    // Heights in whole multiples of 5 m: many nodes on the 25 m levels.
    const double r = std::hypot(i - 13.5, (j - 15) * 1.2);
    return 5.0f * std::round((95 + 100 * std::exp(-std::pow((r - 6) / 4.5, 2))) / 5);
  };
  struct Case {
    const char* what;
    std::function<float(int32_t, int32_t)> z;
    std::vector<float> levels;
  };
  const Case cases[] = {
      {"a volcano in whole 5 m", volcano, {100, 125, 150, 175}},
      {"the volcano 0.5 m higher, no node on a level",
       [&](int32_t i, int32_t j) { return volcano(i, j) + 0.5f; },
       {100, 125, 150, 175}},
      {"a tilted plane in whole metres, lines ending on the border",
       [](int32_t i, int32_t j) { return static_cast<float>(i + 2 * j); },
       {5, 10, 15, 20, 25, 40, 60, 80}},
      {"a plateau on a level with a peak on it",
       [](int32_t i, int32_t j) {
         const int32_t d = std::max(std::abs(i - 15), std::abs(j - 15));
         return d <= 3 ? 80.0f - 10.0f * static_cast<float>(d) : d <= 8 ? 50.0f : 0.0f;
       },
       {25, 50, 75}},
      {"nodes on the level next to saddles",
       [](int32_t i, int32_t j) { return static_cast<float>((i * i + j) % 4); },
       {1, 2}},
  };
  std::vector<float> zg(n * n), xc(n), yc(n);
  for (int32_t i = 0; i < n; ++i)
    xc[i] = yc[i] = 0.2f * static_cast<float>(i);
  const float side = xc[n - 1];
  const int32_t icol[1] = {1};
  for (const Case& k : cases) {
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i)
        zg[j * n + i] = k.z(i, j);
    const auto [lo, hi] = std::minmax_element(zg.begin(), zg.end());
    for (const float level : k.levels) {
      Page pg;
      const float lev[1] = {level};
      K7CNTUR(pg.c, zg, n, n, xc, yc, lev, icol, 1, kPenDrawData, 0, 0);
      const std::vector<Seg> segs = pg.segs();
      if (*lo < level && level < *hi) {
        EXPECT_FALSE(segs.empty()) << k.what << " at " << level;
      }
      EXPECT_EQ(free_ends(segs, side, side), 0) << k.what << " at " << level;
    }
  }
}

TEST(K7CNTUR, LabelsEveryFourthColumnAndEighthRowOn64By64) {
  // z = column number: level l (1.5 .. 10.5) crosses the cells of column l.
  Page pg("HPGL");
  std::vector<float> zg(64 * 64), xc(64), yc(64);
  for (int32_t j = 0; j < 64; ++j)
    for (int32_t i = 0; i < 64; ++i)
      zg[j * 64 + i] = static_cast<float>(i + 1);
  for (int32_t i = 0; i < 64; ++i)
    xc[i] = yc[i] = 0.1f * static_cast<float>(i);
  std::vector<float> lev(10);
  std::vector<int32_t> icol(10, 1);
  for (int32_t l = 0; l < 10; ++l)
    lev[l] = static_cast<float>(l) + 1.5f;
  K7CNTUR(pg.c, zg, 64, 64, xc, yc, lev, icol, 10, kPenDrawData, 2, 0);
  // Level tags: cells in columns 4 and 8, rows 8, 16 .. 56.
  std::vector<std::string> labels;
  std::istringstream in(pg.out());
  for (std::string l; std::getline(in, l);)
    if (l.rfind("LB", 0) == 0) labels.push_back(l.substr(2, l.find('\x03') - 2));
  std::vector<std::string> want;
  for (int r = 0; r < 7; ++r)
    want.insert(want.end(), {"4", "8"});
  std::sort(labels.begin(), labels.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(labels, want) << pg.out().substr(0, 400);
}

TEST(K7CNTUR, EachLevelInItsOwnColour) {
  Page pg("HPGL");
  const float zg[4] = {0, 3, 0, 3};
  const float xc[2] = {0, 1}, yc[2] = {0, 1};
  const float lev[2] = {1, 2};
  const int32_t icol[2] = {4, 6};
  K7CNTUR(pg.c, zg, 2, 2, xc, yc, lev, icol, 2, kPenDrawData, 1, 0);
  const std::string o = pg.out();
  const size_t sp4 = o.find("SP" + std::to_string(pg.c.col[4]) + ";");
  const size_t sp6 = o.find("SP" + std::to_string(pg.c.col[6]) + ";");
  ASSERT_NE(sp4, std::string::npos) << o;
  ASSERT_NE(sp6, std::string::npos) << o;
  EXPECT_LT(sp4, sp6);
}

TEST(K7CLEV, LevelsFromTheFirstLabelAndInterval) {
  struct Case {
    float lo, hi, first, step;
    std::vector<float> want; // empty: the fallback of 11 levels
    bool message;
  };
  const Case cases[] = {
      {0.5f, 9.7f, 0, 2, {2, 4, 6, 8, 10}, false},
      {0, 10, 0, 5, {0, 5, 10}, false},                          // the minimum is a level
      {-3, 3, 10, 2, {10}, false},                               // first label above the data
      {0, 10, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false},  // no interval: a tenth
      {0, 10, 0, -4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false}, // likewise
      {0, 31, 0, 1, {}, true},                                   // 31 levels needed
      {0, 1000, 0, 1, {}, true},                                 // 1000 levels asked
      {2.0e8f, 2.0e8f + 64, 1.0e8f, 1, {}, true}, // an interval lost in single precision
  };
  for (const Case& k : cases) {
    test::TestContext t;
    float lev[30];
    int32_t icol[30];
    int32_t n = -1;
    K7CLEV(t.c, k.lo, k.hi, k.first, k.step, lev, icol, n, 30);
    std::ostringstream what;
    what << k.lo << ".." << k.hi << " first " << k.first << " step " << k.step;
    EXPECT_EQ(t.messages(), k.message ? "Error: too many contour levels\n" : "") << what.str();
    if (k.want.empty()) {
      ASSERT_EQ(n, 11) << what.str();
      EXPECT_FLOAT_EQ(lev[9], k.hi) << what.str();
    } else {
      ASSERT_EQ(n, static_cast<int32_t>(k.want.size())) << what.str();
      for (int32_t l = 0; l < n; ++l)
        EXPECT_FLOAT_EQ(lev[l], k.want[l]) << what.str() << " level " << l;
    }
  }
}

TEST(K7CLEV, ColoursCycleAndNoIntervalIgnoresThePreviousCall) {
  test::TestContext t;
  float lev[30];
  int32_t icol[30];
  int32_t n = 0;
  K7CLEV(t.c, 0, 20, 0, 1, lev, icol, n, 30);
  ASSERT_EQ(n, 21);
  EXPECT_EQ(icol[0], 1);
  EXPECT_EQ(icol[14], 15);
  EXPECT_EQ(icol[15], 1);
  K7CLEV(t.c, 100, 200, 0, 0, lev, icol, n, 30);
  EXPECT_FLOAT_EQ(lev[0], 100.0f);
  EXPECT_FLOAT_EQ(lev[n - 1], 200.0f);
}

// A contour plot through the statements, with the data in a file.
struct Plot : test::TestContext {
  Plot() {
    c.run.INDIR = dir.path() + "/";
    K7DEV(c, "XQ");
    K7INIT(c, 1);
    c.files.LIBDIR = std::string(K7_SOURCE_DIR) + "/lib/";
  }
  void run(const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
      K7STMT(c, l);
  }
  test::TempDir dir;
};

std::string surface(bool y_fastest) {
  std::ostringstream s;
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      const int i = y_fastest ? a : b, j = y_fastest ? b : a;
      const float x = 0.1f * static_cast<float>(i), y = 0.07f * static_cast<float>(j);
      s << x << " " << y << " " << std::sin(x) * std::cos(y) << "\n";
    }
  return s.str();
}

TEST(ContourPlot, SameSurfaceInEitherPointOrderDrawsTheSameContours) {
  std::vector<Seg> seen[2];
  for (int k = 0; k < 2; ++k) {
    Plot p;
    p.dir.write("s.dat", surface(k == 1));
    p.run({"STYLE:CONTOUR", "XAXIS:AUTO", "YAXIS:AUTO", "LOAD:s.dat"});
    EXPECT_EQ(p.messages(), "");
    seen[k] = test::parse_xq(p.output());
    EXPECT_EQ(p.c.cont.NLEV, 7); // -0.75 .. 0.75 by 0.25
    EXPECT_FLOAT_EQ(p.c.cont.CLFRST, -0.75f);
    EXPECT_FLOAT_EQ(p.c.cont.CLLAST, 0.75f);
  }
  EXPECT_GT(seen[0].size(), 500u);
  expect_segs(seen[1], seen[0], "Y running fastest against X running fastest");
}

TEST(ContourPlot, TooManyPointsDrawNothing) {
  const char* grids[] = {"STYLE:CONTOUR", "STYLE:CONTOUR 10,10"};
  for (const char* style : grids) {
    Plot p;
    std::ostringstream s;
    for (int k = 0; k < 16385; ++k)
      s << k % 5 << " " << k / 5 << " " << (k % 7) << "\n";
    p.dir.write("big.dat", s.str());
    p.run({style, "XAXIS:0,5", "YAXIS:0,4000"});
    const size_t before = p.output().size();
    p.run({"LOAD:big.dat"});
    EXPECT_EQ(p.messages(), "Error: Too many points\n") << style;
    EXPECT_TRUE(test::parse_xq(p.output().substr(before)).empty()) << style;
  }
}

TEST(ContourPlot, GridsOfAnySizeWithTheSetting) {
  // 150 x 150 nodes, beyond the 16384 of the default limit, as a contour map
  // with the grid size found or given and as a surface.
  std::ostringstream s;
  for (int j = 0; j < 150; ++j)
    for (int i = 0; i < 150; ++i)
      s << i << " " << j << " " << std::sin(0.05 * i) * std::cos(0.04 * j) << "\n";
  struct Case {
    std::vector<std::string> plot;
    const char* limited; // the messages without the setting
  };
  const Case cases[] = {
      {{"STYLE:CONTOUR", "XAXIS:0,149", "YAXIS:0,149"}, "Error: Too many points\n"},
      {{"STYLE:CONTOUR 150,150", "XAXIS:0,149", "YAXIS:0,149"}, "Error: Too many points\n"},
      {{"STYLE:3W", "VIEW:30,30,10", "XAXIS:AUTO", "YAXIS:AUTO", "ZAXIS:AUTO"},
       "Error: Too many points\n"},
      {{"STYLE:3W 150,150", "VIEW:30,30,10", "XAXIS:AUTO", "YAXIS:AUTO", "ZAXIS:AUTO"},
       "ERROR: Maximum grid size exceeded.\nError: Too many points\n"},
  };
  for (const Case& k : cases) {
    for (const bool any : {false, true}) {
      Plot p;
      p.dir.write("big.dat", s.str());
      if (any) p.run({"SET:GRID_SIZE=ANY"});
      p.run(k.plot);
      const size_t before = p.output().size();
      p.run({"LOAD:big.dat"});
      EXPECT_EQ(p.messages(), any ? "" : k.limited) << k.plot[0] << " " << any;
      EXPECT_EQ(test::parse_xq(p.output().substr(before)).size() > 1000, any) << k.plot[0];
    }
  }
  // LIMITED puts the limit back; another value is refused.
  Plot p;
  p.run({"SET:GRID_SIZE=ANY", "SET:GRID_SIZE=LIMITED", "STYLE:3W 150,150", "SET:GRID_SIZE=HUGE"});
  EXPECT_EQ(p.messages(),
            "ERROR: Maximum grid size exceeded.\nERROR: GRID_SIZE is ANY or LIMITED\n");
  EXPECT_FALSE(p.c.cont.any_grid_size);
}

TEST(ContourPlot, BadGridsGiveAMessageOrNothing) {
  struct Case {
    const char* style;
    std::string data;
    const char* messages;
    bool drawn;
  };
  auto rows = [](int nx, int, int n, float (*z)(int, int)) {
    std::ostringstream s;
    for (int k = 0; k < n; ++k)
      s << k % nx << " " << k / nx << " " << z(k % nx, k / nx) << "\n";
    return s.str();
  };
  const Case cases[] = {
      {"STYLE:CONTOUR", rows(8, 1, 8, [](int i, int) { return float(i); }), "", false}, // one row
      {"STYLE:CONTOUR", rows(1, 8, 8, [](int, int j) { return float(j); }), "",
       false}, // one column
      {"STYLE:CONTOUR", rows(5, 5, 25, [](int, int) { return 3.0f; }),
       "ERROR: K7SCAL input\nERROR: Plot range\n", false}, // all Z equal
      {"STYLE:CONTOUR", rows(5, 5, 25, [](int i, int j) { return 1e30f * float(i + j); }), "",
       true}, // huge Z
      {"STYLE:CONTOUR 10,10", rows(10, 10, 95, [](int i, int j) { return float(i * j); }),
       "Warning: Fewer points than grid nodes; cells without data are left out.\n", true},
      {"STYLE:CONTOUR 20,20", rows(4, 4, 16, [](int i, int j) { return float(i + j); }),
       "Warning: Fewer points than grid nodes; cells without data are left out.\n", false},
  };
  for (const Case& k : cases) {
    Plot p;
    p.dir.write("g.dat", k.data);
    p.run({k.style, "XAXIS:0,10", "YAXIS:0,10"});
    const size_t before = p.output().size();
    p.run({"LOAD:g.dat"});
    EXPECT_EQ(p.messages(), k.messages) << k.style << "\n" << k.data.substr(0, 60);
    EXPECT_EQ(!test::parse_xq(p.output().substr(before)).empty(), k.drawn) << k.style;
  }
}

TEST(ContourKey, OneLinePerLevelOrAMessage) {
  Plot p;
  p.run({"STYLE:CONTOUR", "SET:CONTOUR=TAGS", "KEY:Levels"});
  EXPECT_EQ(p.messages(), "ERROR: KEY has no contour levels.\n");
  p.dir.write("s.dat", surface(false));
  p.run({"XAXIS:AUTO", "YAXIS:AUTO", "LOAD:s.dat"});
  const size_t before = p.output().size();
  p.run({"MOVE:1,3", "SET:CONTOUR=COLOR", "KEY:Levels"});
  // Seven samples, one per level drawn.
  const std::vector<Seg> drawn = test::parse_xq(p.output().substr(before));
  const auto samples = std::count_if(drawn.begin(), drawn.end(), [](const Seg& s) {
    return s.y1 == s.y2 && std::fabs(s.x2 - s.x1 - 1.0f) < 0.011f;
  });
  EXPECT_EQ(samples, 7);
}

} // namespace
} // namespace k7
