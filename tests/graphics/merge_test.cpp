// Merging a series' line in plotter units: the run of unit points, and the
// series plotter's line on HP-GL (whose pen moves name the units) merged and
// point by point, which must cover the same units.
#include "graphics/merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/text.h"
#include "data/load.h"
#include "data/series.h"
#include "devices/device_table.h"
#include "frontend/statements.h"
#include "graphics/clip.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "hpgl_drawing.h"
#include "test_context.h"

namespace k7 {
namespace {

TEST(UnitRun, HoldsOneStretchOfOneLine) {
  struct Case {
    const char* what;
    std::vector<UnitPoint> draws; // from the start (0, 0)
    size_t taken;                 // draws the run takes before it refuses one
    std::vector<UnitPoint> corners;
    bool rows_only = false;
  } cases[] = {
      {"nothing drawn", {}, 0, {}},
      {"a single point: a dot", {{0, 0}}, 1, {{0, 0}, {0, 0}}},
      {"the same unit again and again", {{0, 0}, {0, 0}, {3, 0}, {3, 0}}, 4, {{0, 0}, {3, 0}}},
      {"horizontal", {{1, 0}, {2, 0}, {7, 0}}, 3, {{0, 0}, {7, 0}}},
      {"vertical, downwards", {{0, -1}, {0, -4}, {0, -9}}, 3, {{0, 0}, {0, -9}}},
      {"diagonal in steps of (3, 2)", {{3, 2}, {6, 4}, {15, 10}}, 3, {{0, 0}, {15, 10}}},
      {"first step longer than the line's step", {{4, 2}, {6, 3}}, 2, {{0, 0}, {6, 3}}},
      {"back on itself, not past the start", {{0, 5}, {0, 2}}, 2, {{0, 0}, {0, 5}, {0, 2}}},
      {"back past the start, ends there", {{0, 5}, {0, -3}}, 2, {{0, 0}, {0, 5}, {0, -3}}},
      {"back and forth, ends inside",
       {{0, 5}, {0, -3}, {0, 8}, {0, 1}},
       4,
       {{0, 0}, {0, -3}, {0, 8}, {0, 1}}},
      {"back and forth, ends at the top", {{0, 5}, {0, -3}, {0, 8}}, 3, {{0, 0}, {0, -3}, {0, 8}}},
      {"back to the start", {{4, 0}, {0, 0}}, 2, {{0, 0}, {4, 0}, {0, 0}}},
      {"a turn", {{2, 0}, {2, 1}}, 1, {{0, 0}, {2, 0}}},
      {"off the line by one unit", {{3, 3}, {5, 6}}, 1, {{0, 0}, {3, 3}}},
      {"beyond the reach of the line test", {{UnitRun::kReach + 1, 0}}, 0, {}},
      {"rows only: a column walked up and down",
       {{0, 0}, {0, 6}, {0, -2}, {0, 3}},
       4,
       {{0, 0}, {0, -2}, {0, 6}, {0, 3}},
       true},
      {"rows only: a row", {{2, 0}, {2, 0}, {9, 0}}, 3, {{0, 0}, {9, 0}}, true},
      {"rows only: a slanting line keeps its points",
       {{3, 2}, {3, 2}, {6, 4}},
       2,
       {{0, 0}, {3, 2}},
       true},
  };
  for (const Case& k : cases) {
    UnitRun r;
    r.start({0, 0}, k.rows_only);
    size_t taken = 0;
    while (taken < k.draws.size() && r.take(k.draws[taken]))
      ++taken;
    EXPECT_EQ(taken, k.taken) << k.what;
    std::array<UnitPoint, 4> got{};
    const size_t n = r.corners(got);
    ASSERT_EQ(n, k.corners.size()) << k.what;
    for (size_t i = 0; i < n; ++i)
      EXPECT_TRUE(got[i] == k.corners[i])
          << k.what << ": corner " << i << " is " << got[i].x << "," << got[i].y;
    if (taken > 0) {
      EXPECT_TRUE(r.end() == k.draws[taken - 1]) << k.what;
    }
  }
}

// An HP-GL page whose data units are plotter units (1016 an inch).
struct Page : test::TestContext {
  Page() {
    K7DEV(c, "HPGL");
    K7INIT(c, 1);
    K7OFFS(c, 0.0f, 1016.0f, 0.0f, 1016.0f);
    K7PLOT(c, 0.0f, 0.0f, 3);
    skip = output().size();
  }
  test::Drawing drawing() { return test::parse_hpgl(output().substr(skip)); }
  size_t skip = 0;
};

constexpr float kGap = std::numeric_limits<float>::quiet_NaN();

// The units the segments cover: every unit point on each of them.
std::set<std::pair<int, int>> covered(const std::vector<test::Segment>& segs) {
  std::set<std::pair<int, int>> units;
  for (const test::Segment& s : segs) {
    const int dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const int g = std::max(std::gcd(dx, dy), 1);
    for (int k = 0; k <= g; ++k)
      units.insert({s.x1 + k * dx / g, s.y1 + k * dy / g});
  }
  return units;
}

struct Series {
  std::vector<float> x, y;
};

// The line (and symbols) of a series drawn with MERGE off and on.
std::pair<test::Drawing, test::Drawing> both_ways(const Series& s, int32_t ltype, int32_t pen,
                                                  int32_t k, bool window = false) {
  std::pair<test::Drawing, test::Drawing> out;
  for (const MergeSetting m : {MergeSetting::Off, MergeSetting::On}) {
    Page pg;
    pg.c.series.merge = m;
    K7LTYP(pg.c, ltype, 0.0f);
    if (window) K7WIND(pg.c, 1.0f, 1.0f, 2.0f, 2.0f, 1); // units 1016 to 2032
    pg.skip = pg.output().size();
    K7CURV(pg.c, s.x.data(), s.y.data(), static_cast<int32_t>(s.x.size()), k, "o", pen);
    (m == MergeSetting::Off ? out.first : out.second) = pg.drawing();
    EXPECT_EQ(pg.messages(), "");
  }
  return out;
}

TEST(LineMerge, SeriesCoverTheSameUnitsInFewerSegments) {
  struct Case {
    const char* what;
    Series s;
    int32_t ltype = 7;
    size_t merged; // segments drawn when merged
    bool window = false;
  } cases[] = {
      {"one point: its dot", {{10}, {10}}, 7, 1},
      {"the same unit, then a step", {{10, 10, 10, 20}, {10, 10, 10, 10}}, 7, 1},
      {"a horizontal run", {{10, 11, 12, 13, 20}, {5, 5, 5, 5, 5}}, 7, 1},
      {"a vertical run", {{7, 7, 7, 7}, {1, 2, 5, 30}}, 7, 1},
      {"a diagonal run", {{0, 2, 4, 10}, {0, 1, 2, 5}}, 7, 1},
      {"a column walked up and down, then on", {{5, 5, 5, 5, 6}, {0, 9, 3, 7, 7}}, 7, 3},
      {"a corner", {{0, 5, 10, 10, 10}, {0, 0, 0, 5, 10}}, 7, 2},
      {"a missing value lifts the pen", {{0, 5, kGap, 6, 9}, {0, 0, kGap, 0, 0}}, 7, 2},
      {"a dashed line: point by point", {{10, 11, 12, 13}, {5, 5, 5, 5}}, 3, 4},
      {"through the window's edge: the parts outside point by point",
       {{900, 1000, 1100, 1200, 1300, 2100, 2200}, {1500, 1500, 1500, 1500, 1500, 1500, 1500}},
       7,
       3,
       true},
  };
  for (const Case& k : cases) {
    const auto [off, on] = both_ways(k.s, k.ltype, 11, 0, k.window);
    EXPECT_EQ(on.segs.size(), k.merged) << k.what;
    EXPECT_EQ(covered(on.segs), covered(off.segs)) << k.what;
    if (k.ltype != 7) {
      // The pattern starts again at every segment on some devices: unchanged.
      ASSERT_EQ(on.segs.size(), off.segs.size()) << k.what;
    }
  }
}

TEST(LineMerge, EverySymbolIsDrawnAndTheLineBetweenMerged) {
  const Series s{{10, 20, 30, 40, 50, 60, 70}, {500, 500, 500, 500, 500, 500, 500}};
  for (const int32_t k : {1, 3}) {
    const auto [off, on] = both_ways(s, 7, 13, k);
    SCOPED_TRACE(k);
    ASSERT_FALSE(off.labels.empty());
    ASSERT_EQ(on.labels.size(), off.labels.size());
    for (size_t i = 0; i < on.labels.size(); ++i)
      EXPECT_EQ(on.labels[i].x, off.labels[i].x);
    // Only the series' line: the symbols here are labels, not strokes.
    EXPECT_EQ(covered(on.segs), covered(off.segs));
    if (k > 1) {
      EXPECT_LT(on.segs.size(), off.segs.size());
    }
  }
}

TEST(LineMerge, AFullBlockLeavesItsRunToTheNext) {
  const std::vector<float> x{0, 10, 20, 30}, y{100, 100, 100, 100}, y2{200, 200};
  {
    Page pg;
    pg.c.series.merge = MergeSetting::On;
    K7CURV(pg.c, x.data(), y.data(), 2, 0, "", 11, true);
    EXPECT_TRUE(pg.drawing().segs.empty()); // held for the next block
    K7CURV(pg.c, x.data() + 2, y.data() + 2, 2, 0, "", -11);
    const test::Drawing d = pg.drawing();
    ASSERT_EQ(d.segs.size(), 1u);
    EXPECT_EQ(d.segs[0].x2 - d.segs[0].x1, 30);
    EXPECT_FALSE(pg.c.series.line_run.held());
  }
  {
    // A data set that did not go on: its run is drawn before the next series.
    Page pg;
    pg.c.series.merge = MergeSetting::On;
    K7CURV(pg.c, x.data(), y.data(), 2, 0, "", 11, true);
    K7CURV(pg.c, x.data(), y2.data(), 2, 0, "", 11);
    const test::Drawing d = pg.drawing();
    ASSERT_EQ(d.segs.size(), 2u);
    EXPECT_EQ(d.segs[0].y1, d.segs[0].y2);
    EXPECT_EQ(d.segs[1].y1 - d.segs[0].y1, 100);
  }
}

TEST(LineMerge, ADataSetOfManyBlocksIsOneSegmentPerRun) {
  test::TempDir dir;
  std::string data;
  for (int i = 0; i < 5000; ++i) // three blocks, all on one row of units
    data += std::to_string(i * 0.001f) + " 0.5\n";
  dir.write("row.dat", data);
  std::set<std::pair<int, int>> point_by_point;
  for (const MergeSetting m : {MergeSetting::Off, MergeSetting::On}) {
    Page pg;
    pg.c.series.merge = m;
    pg.c.run.INDIR = dir.path() + "/";
    pg.c.st.X.MIN = pg.c.st.Y.MIN = 0.0f;
    pg.c.st.X.SCALE = pg.c.st.Y.SCALE = 1.0f;
    int32_t status = -1;
    K7LOAD(pg.c, "row.dat", true, true, plot_series_block, status);
    ASSERT_EQ(status, 0);
    const test::Drawing d = pg.drawing();
    if (m == MergeSetting::Off) {
      EXPECT_EQ(d.segs.size(), 5000u); // a dot at the first point, then 4999 segments
      point_by_point = covered(d.segs);
    } else {
      EXPECT_EQ(d.segs.size(), 1u);
      EXPECT_EQ(covered(d.segs), point_by_point);
    }
  }
}

TEST(SetMerge, OnOffAndTheDeviceDefault) {
  Page pg;
  EXPECT_EQ(merge_mode(pg.c), MergeMode::None); // HP-GL's bytes are kept unless asked
  for (const auto& [stmt, want] :
       {std::pair{"MERGE=ON", MergeMode::Lines}, std::pair{"ME=OFF", MergeMode::None}}) {
    Text<255> buf{stmt};
    stmt_set(pg.c, buf, 0);
    EXPECT_EQ(merge_mode(pg.c), want) << stmt;
  }
  Text<255> bad{"MERGE=YES"};
  stmt_set(pg.c, bad, 0);
  EXPECT_NE(pg.messages().find("ERROR: SET MERGE takes ON or OFF\n"), std::string::npos);
  EXPECT_EQ(merge_mode(pg.c), MergeMode::None);

  // SVG's bytes are nobody's contract, its picture is: rows and columns of
  // units are merged unless asked otherwise, never a dashed line.
  test::TestContext svg;
  K7DEV(svg.c, "SVG");
  K7INIT(svg.c, 1);
  EXPECT_EQ(merge_mode(svg.c), MergeMode::RowsAndColumns);
  K7LTYP(svg.c, 3, 0.0f);
  EXPECT_EQ(merge_mode(svg.c), MergeMode::None);
  K7LTYP(svg.c, 7, 0.0f);
  Text<255> off{"MERGE=OFF"};
  stmt_set(svg.c, off, 0);
  EXPECT_EQ(merge_mode(svg.c), MergeMode::None);
}

} // namespace
} // namespace k7
