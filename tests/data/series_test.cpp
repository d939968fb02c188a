// Drawing a data set: the series plotter (line, symbols, increment, blocks),
// error bars, vertical and horizontal bars with their stacked base, the pie
// and the dispatch of the other styles, and the SET options of error bars.
#include "data/series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/text.h"
#include "data/load.h"
#include "devices/device_table.h"
#include "frontend/statements.h"
#include "graphics/primitives.h"
#include "test_context.h"
#include "xq_segments.h"

namespace k7 {
namespace {

using test::Seg;

// A page on the given device with data units equal to inches.
struct Page : test::TestContext {
  explicit Page(std::string_view device = "XQ") {
    K7DEV(c, device);
    K7INIT(c, 1);
    K7OFFS(c, 0.0f, 1.0f, 0.0f, 1.0f);
    K7PLOT(c, 0.0f, 0.0f, 3);
    skip = output().size();
  }
  std::string out() { return output().substr(skip); }
  // Visible segments of an XQ page, in inches.
  std::vector<Seg> segs() { return test::parse_xq(out()); }
  // X plotter units of the labels (symbols) of an HP-GL page, in order.
  std::vector<int> label_x() {
    std::vector<int> v;
    std::istringstream in(out());
    std::string l;
    int x = 0, y = 0;
    while (std::getline(in, l)) {
      if (std::sscanf(l.c_str(), "PU;PA%d,%d;", &x, &y) == 2) continue;
      if (l.rfind("LB", 0) == 0) v.push_back(x);
    }
    return v;
  }
  size_t count(std::string_view what) {
    const std::string o = out();
    size_t n = 0;
    for (size_t p = o.find(what); p != std::string::npos; p = o.find(what, p + 1))
      ++n;
    return n;
  }
  void points(std::vector<float> x, std::vector<float> y, std::vector<float> sy = {}) {
    DataState& d = c.data;
    for (size_t i = 0; i < x.size(); ++i) {
      d.X[i] = x[i];
      d.Y[i] = y[i];
      d.SY[i] = i < sy.size() ? sy[i] : 0.0f;
    }
    d.YERR = !sy.empty();
  }
  size_t skip = 0;
};

// Which points (1-based) carry a symbol, from the label positions of points
// one inch apart.
std::vector<int> symbol_points(Page& p) {
  std::vector<int> idx;
  const std::vector<int> xs = p.label_x();
  if (xs.empty()) return idx;
  for (int x : xs)
    idx.push_back(1 + static_cast<int>(std::lround((x - xs.front()) / 1016.0)));
  return idx;
}

TEST(K7CURV, SymbolsFollowPointStyleAndIncrement) {
  struct Case {
    int32_t p, k;
    std::vector<int> split; // points per call; later calls continue the series
    std::vector<int> expected;
  };
  const Case cases[] = {
      {13, 1, {3}, {1, 2, 3}},    {13, 3, {7}, {1, 4, 7}}, {12, 3, {7}, {1, 4, 7}},
      {11, 1, {3}, {}},           {13, 0, {7}, {}}, // increment 0: a line without symbols
      {13, 3, {5, 2}, {1, 4, 7}},                   // the countdown runs on into the next block
  };
  for (const Case& t : cases) {
    Page pg("HPGL");
    std::vector<float> x(7), y(7, 1.0f);
    for (int i = 0; i < 7; ++i)
      x[static_cast<size_t>(i)] = 1.0f + static_cast<float>(i);
    int from = 0;
    for (size_t call = 0; call < t.split.size(); ++call) {
      const int32_t p = call == 0 ? t.p : -t.p;
      K7CURV(pg.c, x.data() + from, y.data() + from, t.split[call], t.k, "o", p);
      from += t.split[call];
    }
    SCOPED_TRACE(testing::Message() << "P " << t.p << " K " << t.k);
    const std::vector<int> got = symbol_points(pg);
    if (t.expected.empty()) {
      EXPECT_TRUE(got.empty());
    } else {
      ASSERT_EQ(got.size(), t.expected.size());
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i] - got[0] + 1, t.expected[i]);
    }
    // The line, when drawn, draws to every point, the first one included.
    EXPECT_EQ(pg.count("PD"), t.p == 12 ? 0u : static_cast<size_t>(from));
  }
}

TEST(K7CURV, FiveThousandPointsAreOneUnbrokenLine) {
  test::TempDir dir;
  std::string data;
  for (int i = 0; i < 5000; ++i)
    data += std::to_string(i * 0.001f) + " " + std::to_string(i % 2) + "\n";
  dir.write("zig.dat", data);
  Page pg("HPGL");
  pg.c.run.INDIR = dir.path() + "/";
  pg.c.st.X.MIN = 0.0f;
  pg.c.st.X.SCALE = 1.0f;
  pg.c.st.Y.MIN = 0.0f;
  pg.c.st.Y.SCALE = 1.0f;
  int32_t status = -1;
  K7LOAD(pg.c, "zig.dat", true, true, plot_series_block, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(pg.count("PD"), 5000u); // a dot at the first point, then 4999 segments
  EXPECT_EQ(pg.count("PU"), 1u);    // the one move to the first point
}

TEST(K7ERRV, EndsAndHats) {
  struct Case {
    const char* name;
    float y, low, high;
    int32_t log;
    float top, bottom; // expected ends; top > bottom unless nothing is drawn
    int hats;
  };
  const Case cases[] = {
      {"both halves", 2.0f, 0.5f, 1.0f, 0, 3.0f, 1.5f, 2},
      {"high half", 2.0f, 0.0f, 1.0f, 0, 3.0f, 2.0f, 1},
      {"low half", 2.0f, 1.0f, 0.0f, 0, 2.0f, 1.0f, 1},
      {"log exponent 2, 50", 2.0f, 50.0f, 50.0f, 1, std::log10(150.0f), std::log10(50.0f), 2},
      {"nothing to draw", 2.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 0},
      {"log reaching zero", 1.0f, 10.0f, 1.0f, 1, 0.0f, 0.0f, 0},
      {"log beyond 38", 39.0f, 1.0f, 1.0f, 1, 0.0f, 0.0f, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    Page pg;
    K7ERRV(pg.c, 1.0f, t.y, t.low, t.high, 0.2f, t.log);
    const auto s = pg.segs();
    if (t.hats == 0) {
      EXPECT_TRUE(s.empty());
      continue;
    }
    ASSERT_EQ(s.size(), static_cast<size_t>(1 + t.hats));
    int hats = 0;
    for (const Seg& g : s) {
      if (g.x1 == g.x2) { // the bar
        EXPECT_NEAR(std::max(g.y1, g.y2), t.top, 0.011f);
        EXPECT_NEAR(std::min(g.y1, g.y2), t.bottom, 0.011f);
      } else {
        ++hats;
        EXPECT_NEAR(std::fabs(g.x2 - g.x1), 0.2f, 0.011f);
        EXPECT_NEAR(g.x1 + g.x2, 2.0f, 0.011f); // centred on the point
      }
    }
    EXPECT_EQ(hats, t.hats);
  }
}

TEST(K7ERRH, RunsAlongXWithUprightHats) {
  Page pg;
  K7ERRH(pg.c, 2.0f, 1.0f, 0.5f, 1.0f, 0.2f, 0);
  const auto s = pg.segs();
  ASSERT_EQ(s.size(), 3u);
  const Seg& bar = s[1];
  EXPECT_NEAR(std::max(bar.x1, bar.x2), 3.0f, 0.006f);
  EXPECT_NEAR(std::min(bar.x1, bar.x2), 1.5f, 0.006f);
  EXPECT_FLOAT_EQ(s[0].x1, s[0].x2);
  EXPECT_FLOAT_EQ(s[2].x1, s[2].x2);
}

TEST(PlotBlock, ErrorBarSideAndIncrementZero) {
  // SET:ERROR_BAR=HIGH: only upper halves with their hats.
  {
    Page pg;
    Text<255> set{"ERROR_BAR=HIGH"};
    stmt_set(pg.c, set, 0);
    EXPECT_EQ(pg.c.series.IERRSD, 1);
    pg.points({1, 2, 3}, {1, 1, 1}, {0.5f, 0.5f, 0.5f});
    pg.skip = pg.output().size();
    plotter_for_style(pg.c.st)(pg.c, 3, true);
    int up = 0, down = 0;
    for (const Seg& g : pg.segs())
      if (g.x1 == g.x2 && g.y1 != g.y2) {
        if (std::max(g.y1, g.y2) > 1.4f) ++up;
        if (std::min(g.y1, g.y2) < 0.9f) ++down;
      }
    EXPECT_EQ(up, 3);
    EXPECT_EQ(down, 0);
  }
  // A symbol increment of 0 draws no symbols but an error bar at every point.
  {
    Page pg("HPGL");
    pg.c.st.POINT = 'B';
    pg.c.st.SYMI2 = 0;
    pg.points({1, 2, 3, 4}, {1, 2, 1, 2}, {0.5f, 0.5f, 0.5f, 0.5f});
    plotter_for_style(pg.c.st)(pg.c, 4, true);
    EXPECT_EQ(pg.count("LB"), 0u);
    EXPECT_EQ(pg.count("PD"), 4u + 4u * 3u); // the line, then bar and two hats per point
  }
  // Error bars only while the symbol flag is on.
  {
    Page pg("HPGL");
    pg.c.st.SYMI1 = 0;
    pg.points({1, 2}, {1, 2}, {0.5f, 0.5f});
    plotter_for_style(pg.c.st)(pg.c, 2, true);
    EXPECT_EQ(pg.count("PD"), 2u);
  }
}

// Lowest Y of each bar drawn, in order of drawing (bars one inch apart in X).
std::vector<float> bar_bottoms(Page& pg, int n) {
  std::vector<float> low(static_cast<size_t>(n), 1e9f);
  for (const Seg& g : pg.segs()) {
    const int i = static_cast<int>(std::lround((g.x1 + g.x2) / 2.0f)) - 1;
    if (i >= 0 && i < n)
      low[static_cast<size_t>(i)] = std::min({low[static_cast<size_t>(i)], g.y1, g.y2});
  }
  return low;
}

TEST(PlotBlock, SecondDataSetStandsOnTheBaseByBarType) {
  struct Case {
    const char* type;
    bool first_drawn;
    float second_base[2];
  };
  const Case cases[] = {
      {"BAR", true, {0.0f, 0.0f}},
      {"STA", true, {1.0f, 2.0f}},  // on top of the first set
      {"RAN", false, {1.0f, 2.0f}}, // the first set only supplies the bases
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.type);
    Page pg;
    pg.c.st.X.TYPE = t.type;
    pg.c.st.X.MININT = 0.5f;
    pg.c.series.BASE.fill(7.0f);
    pg.c.run.NEWFIL = true;
    series_load_start(pg.c); // a new command file with a bar axis clears the base
    pg.points({1, 2}, {1, 2});
    plotter_for_style(pg.c.st)(pg.c, 2, true);
    EXPECT_EQ(pg.segs().empty(), !t.first_drawn);
    pg.c.run.NEWFIL = false;
    series_load_start(pg.c);
    pg.points({1, 2}, {0.5f, 0.5f});
    pg.skip = pg.output().size();
    plotter_for_style(pg.c.st)(pg.c, 2, true);
    const auto low = bar_bottoms(pg, 2);
    EXPECT_NEAR(low[0], t.second_base[0], 0.006f);
    EXPECT_NEAR(low[1], t.second_base[1], 0.006f);
  }
}

TEST(PlotBlock, BarShapesWidthAndOverflow) {
  // Vertical bars: width the X minor interval, centred on X; a zero bar draws nothing.
  {
    Page pg;
    pg.c.st.X.TYPE = "BAR";
    pg.c.st.X.MININT = 0.5f;
    pg.points({1, 2}, {2, 0});
    plotter_for_style(pg.c.st)(pg.c, 2, true);
    float xmin = 9, xmax = -9, ymax = -9;
    for (const Seg& g : pg.segs()) {
      xmin = std::min({xmin, g.x1, g.x2});
      xmax = std::max({xmax, g.x1, g.x2});
      ymax = std::max({ymax, g.y1, g.y2});
    }
    EXPECT_NEAR(xmin, 0.75f, 0.006f);
    EXPECT_NEAR(xmax, 1.25f, 0.006f);
    EXPECT_NEAR(ymax, 2.0f, 0.006f);
  }
  // Horizontal bars: from the base along X, thickness the Y minor interval.
  {
    Page pg;
    pg.c.st.Y.TYPE = "BAR";
    pg.c.st.Y.MININT = 0.5f;
    pg.points({3}, {1});
    plotter_for_style(pg.c.st)(pg.c, 1, true);
    float xmax = -9, ymin = 9, ymax = -9;
    for (const Seg& g : pg.segs()) {
      xmax = std::max({xmax, g.x1, g.x2});
      ymin = std::min({ymin, g.y1, g.y2});
      ymax = std::max({ymax, g.y1, g.y2});
    }
    EXPECT_NEAR(xmax, 3.0f, 0.006f);
    EXPECT_NEAR(ymin, 0.75f, 0.006f);
    EXPECT_NEAR(ymax, 1.25f, 0.006f);
  }
  // Autoscaled with many bars: the width narrows to the axis length per bar, and stays.
  {
    Page pg;
    pg.c.st.X.TYPE = "BAR";
    pg.c.st.X.AUTO = true;
    pg.c.st.X.MININT = 2.0f;
    pg.c.run.NEWFIL = true;
    series_load_start(pg.c);
    std::vector<float> x(13), y(13, 1.0f);
    for (size_t i = 0; i < x.size(); ++i)
      x[i] = static_cast<float>(i);
    pg.points(x, y);
    plotter_for_style(pg.c.st)(pg.c, 13, true);
    EXPECT_FLOAT_EQ(pg.c.st.X.MININT, 6.5f / 13.0f);
  }
  // A data set beyond one block has no stacked base.
  {
    Page pg;
    pg.c.st.X.TYPE = "STA";
    pg.c.st.X.MININT = 0.5f;
    ASSERT_TRUE(pg.c.data.scratch.open(pg.c.os.temp_file()));
    pg.points({1, 2}, {1, 1});
    plotter_for_style(pg.c.st)(pg.c, 2, true);
    EXPECT_EQ(pg.messages(), "Stacked bar buffer exceeded.\nStacked bar buffer exceeded.\n");
    EXPECT_EQ(pg.c.series.BASE[0], 0.0f);
  }
}

// Segment ends in hundredths of an inch, each segment from its lower end, in
// order: a drawing compared with another one regardless of stroke direction.
std::vector<std::array<long, 4>> segment_set(const std::vector<Seg>& segs, bool swap_xy) {
  std::vector<std::array<long, 4>> r;
  for (const Seg& g : segs) {
    std::array<long, 2> a{std::lround(g.x1 * 100), std::lround(g.y1 * 100)};
    std::array<long, 2> b{std::lround(g.x2 * 100), std::lround(g.y2 * 100)};
    if (swap_xy) {
      std::swap(a[0], a[1]);
      std::swap(b[0], b[1]);
    }
    if (b < a) std::swap(a, b);
    r.push_back({a[0], a[1], b[0], b[1]});
  }
  std::sort(r.begin(), r.end());
  return r;
}

TEST(PlotBlock, HorizontalBarsAreVerticalBarsMirrored) {
  // Two data sets as bars on X, then the same with every X and Y role swapped:
  // the second drawing is the first one mirrored in the diagonal, with the
  // base of the second set and the width narrowed for the bar axis alone.
  for (const char* type : {"BAR", "STA", "RAN"}) {
    SCOPED_TRACE(type);
    std::vector<std::array<long, 4>> drawn[2];
    for (const bool vertical : {true, false}) {
      Page pg;
      InterpState& s = pg.c.st;
      AxisState& bar = vertical ? s.X : s.Y;
      (vertical ? s.XLEN : s.YLEN) = 6.0f;
      (vertical ? s.YLEN : s.XLEN) = 3.0f;
      bar.TYPE = type;
      bar.AUTO = true;
      bar.MININT = 2.0f;
      pg.c.run.NEWFIL = true;
      series_load_start(pg.c);
      std::vector<float> where(12), first(12), second(12, 1.0f);
      for (size_t i = 0; i < where.size(); ++i) {
        where[i] = 0.5f * static_cast<float>(i + 1);
        first[i] = static_cast<float>(i % 3); // a zero bar draws nothing
      }
      if (vertical)
        pg.points(where, first);
      else
        pg.points(first, where);
      plotter_for_style(pg.c.st)(pg.c, 12, true);
      EXPECT_FLOAT_EQ(bar.MININT, 0.5f); // 6 inches for 12 bars
      pg.c.run.NEWFIL = false;
      series_load_start(pg.c);
      if (vertical)
        pg.points(where, second);
      else
        pg.points(second, where);
      plotter_for_style(pg.c.st)(pg.c, 12, true);
      drawn[vertical ? 0 : 1] = segment_set(pg.segs(), !vertical);
    }
    EXPECT_FALSE(drawn[0].empty());
    EXPECT_EQ(drawn[0], drawn[1]);
  }
}

TEST(PlotBlock, PieIsCentredOnThePlot) {
  Page pg;
  pg.c.st.STYLE = 1;
  pg.c.data.X[0] = 1.0f;
  pg.c.data.X[1] = 2.0f;
  pg.c.data.X[2] = 3.0f;
  const float x0 = static_cast<float>(pg.c.dev.IXCUR) / pg.c.dev.XPU;
  const float y0 = static_cast<float>(pg.c.dev.IYCUR) / pg.c.dev.YPU;
  plotter_for_style(pg.c.st)(pg.c, 3, true);
  float xmin = 99, xmax = -99, ymin = 99, ymax = -99;
  for (const Seg& g : pg.segs()) {
    xmin = std::min({xmin, g.x1, g.x2});
    xmax = std::max({xmax, g.x1, g.x2});
    ymin = std::min({ymin, g.y1, g.y2});
    ymax = std::max({ymax, g.y1, g.y2});
  }
  EXPECT_NEAR((xmin + xmax) / 2.0f - x0, 3.25f, 0.02f);
  EXPECT_NEAR((ymin + ymax) / 2.0f - y0, 2.25f, 0.02f);
  EXPECT_NEAR(xmax - xmin, 4.5f, 0.03f);
  EXPECT_NEAR(ymax - ymin, 4.5f, 0.03f);
}

TEST(PlotBlock, ThreeDimensionalStylesDrawTheFirstBlockOnly) {
  Page pg;
  pg.c.st.STYLE = 6;
  pg.c.st.Z.SCALE = 1.0f;
  DataState& d = pg.c.data;
  for (int32_t i = 0; i < 3; ++i) {
    d.X[static_cast<size_t>(i)] = static_cast<float>(i);
    d.Y[static_cast<size_t>(i)] = 1.0f + static_cast<float>(i);
    d.Z[static_cast<size_t>(i)] = static_cast<float>(i);
  }
  d.NPTS = 3;
  plotter_for_style(pg.c.st)(pg.c, 3, true);
  const size_t first = pg.segs().size();
  plotter_for_style(pg.c.st)(pg.c, 3, false);
  EXPECT_EQ(pg.messages(), "");
  EXPECT_GE(first, 2u);
  EXPECT_EQ(pg.segs().size(), first);
}

TEST(SetErrorOptions, SideAndHat) {
  test::TestContext t;
  const std::pair<const char*, int32_t> sides[] = {
      {"ERROR_BAR=HIGH", 1}, {"ERROR_BAR=low", -1}, {"ERROR_BAR=BOTH", 0}, {"ERROR_BAR=HI", 0}};
  for (const auto& [stmt, side] : sides) {
    Text<255> buf{stmt};
    stmt_set(t.c, buf, 0);
    EXPECT_EQ(t.c.series.IERRSD, side) << stmt;
  }
  Text<255> hat{"ERROR_HAT=0.1"};
  stmt_set(t.c, hat, 0);
  EXPECT_FLOAT_EQ(t.c.series.ERRHAT, 0.1f);
  Text<255> bad{"E=x"};
  stmt_set(t.c, bad, 0);
  EXPECT_FLOAT_EQ(t.c.series.ERRHAT, 0.1f);
  EXPECT_NE(t.messages().find("ERROR: SET command\n"), std::string::npos);
}

} // namespace
} // namespace k7
