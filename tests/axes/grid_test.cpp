// Grid lines of linear, logarithmic and radian axes, grids left for after
// LOAD, and the polar grid, drawn on HP-GL.
#include "axes/grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "frontend/interpreter.h"
#include "frontend/statements.h"
#include "hpgl_drawing.h"
#include "test_context.h"

namespace k7 {
namespace {

constexpr int kUnits = 1016; // HP-GL plotter units per inch

struct Page : test::TestContext {
  Page() {
    os.env["K7LIB"] = K7_SOURCE_DIR "/lib";
    K7STMT(c, "NAME:");
    mark();
  }
  void mark() { start = output().size(); }
  std::string drawn() { return output().substr(start); }
  void run(const std::vector<const char*>& lines) {
    for (const char* l : lines)
      K7STMT(c, l);
  }
  size_t start = 0;
};

struct GridCase {
  std::vector<const char*> setup; // statements before the grid
  const char* grid;
  size_t lines;
  int length; // of every line, plotter units
  const char* messages;
};

TEST(K7GRID, LinesOnTheMinorTicksAcrossThePlot) {
  const GridCase cases[] = {
      // 0, 0.5, ..., 10: 21 lines as long as the Y axis.
      {{"XTICKS:0,2,0.5", "XAXIS:0,10"}, "GRID:X", 21, 4572, ""},
      {{"YTICKS:0,1,0.5", "YAXIS:-1,1"}, "GRID:Y", 5, 6604, ""},
      // No minor interval: the lines step by the label interval.
      {{"XTICKS:0,2,0", "XAXIS:0,10"}, "GRID:X", 6, 4572, ""},
      // No label interval: the lines are anchored at the first label.
      {{"XTICKS:0.25,0,1", "XAXIS:0,3"}, "GRID:X", 3, 4572, ""},
      // Neither: no lines, and the grid ends.
      {{"YTICKS:0,-1", "YAXIS:0,4"},
       "GRID:Y",
       0,
       0,
       "WARNING: negative tick intervals.\nWarning: GRID interval not positive.\n"},
      // Logarithmic 0..2: 1..9, 10..90, 100.
      {{"XTYPE:LOG", "XAXIS:0,2"}, "GRID:X", 19, 4572, ""},
      // Five ticks per decade from each power: 1, 3, 5, 7, 9, 10, ... 100.
      {{"XTYPE:LOG", "XTICKS:5", "XAXIS:0,2"}, "GRID:X", 11, 4572, ""},
      {{"XTYPE:LOG", "XTICKS:0", "XAXIS:0,2"},
       "GRID:X",
       19,
       4572,
       "K7ALOG ERROR - log axis: number of ticks.\nError in log grid routine: NTPD value\n"},
      // Radian 0..2 pi: every pi/4.
      {{"XTYPE:RAD", "XAXIS:0,6.2831853"}, "GRID:X", 9, 4572, ""},
      // Radian counts below one are taken as one: a line per turn.
      {{"XTYPE:RAD", "XTICKS:0,0", "XAXIS:0,12.6"}, "GRID:X", 3, 4572, ""},
      // A grid on an axis that was never drawn uses the axis fields as they are.
      {{}, "GRID:X", 14, 4572, ""},
      // A reversed axis has no lines between its ends in stepping order.
      {{"XAXIS:10,0"}, "GRID:X", 0, 0, ""},
  };
  for (const auto& k : cases) {
    Page p;
    p.run(k.setup);
    p.mark();
    K7STMT(p.c, k.grid);
    const test::Drawing d = test::parse_hpgl(p.drawn());
    const char* what = k.setup.empty() ? k.grid : k.setup.back();
    EXPECT_EQ(d.segs.size(), k.lines) << what;
    for (const auto& s : d.segs)
      EXPECT_NEAR(s.length(), k.length, 1.0) << what;
    EXPECT_EQ(p.messages(), k.messages) << what;
  }
}

TEST(K7GRID, XLinesAreVerticalAndStartOnTheAxis) {
  Page p;
  p.run({"XTICKS:0,2,0.5", "XAXIS:0,10", "YAXIS:0,1"});
  p.mark();
  K7STMT(p.c, "GRID:");
  const test::Drawing d = test::parse_hpgl(p.drawn());
  ASSERT_EQ(d.segs.size(), 21u + 11u); // X lines, then Y lines every 0.1
  const int ox = d.segs[0].x1, oy = d.segs[0].y1;
  EXPECT_EQ(d.segs[20].x1 - ox, 6604); // the last X line at the end of the axis
  for (size_t i = 0; i < 21; ++i) {
    EXPECT_EQ(d.segs[i].y1, oy);
    EXPECT_EQ(d.segs[i].x2, d.segs[i].x1);
  }
  for (size_t i = 21; i < d.segs.size(); ++i) {
    EXPECT_EQ(d.segs[i].x1, ox);
    EXPECT_EQ(d.segs[i].y2, d.segs[i].y1);
  }
}

TEST(K7GRID, TooSmallAnIntervalIsRaisedToOneDeviceUnit) {
  Page p;
  p.c.st.X.MIN = 0.0f;
  p.c.st.X.SCALE = 1.0f;
  p.c.st.X.FIRST = 0.0f;
  p.c.st.X.LABINT = 1.0e-6f;
  p.c.st.X.MININT = 1.0e-6f;
  K7STMT(p.c, "GRID:X");
  EXPECT_EQ(p.messages(), "Warning: spacing below one device unit raised to one unit.\n");
  // One line per plotter unit along the axis.
  const double units = p.c.st.XLEN * p.c.dev.XPU;
  EXPECT_NEAR(static_cast<double>(test::parse_hpgl(p.drawn()).segs.size()), units, 3.0);
}

TEST(K7GRID, DrawnInItsLineTypeThenTheUsersIsBack) {
  Page p;
  p.run({"XAXIS:0,10", "LTYPE:2"});
  p.mark();
  K7STMT(p.c, "GRID:X");
  const std::string out = p.drawn();
  EXPECT_EQ(out.substr(0, out.find("PD")).find("LT"), std::string::npos); // LT2 stays in force
  EXPECT_EQ(p.c.dev.LTYPE, 2);
  // A grid left for after LOAD keeps the line type of its statement.
  Page q;
  q.run({"XAXIS:AUTO", "LTYPE:3", "GRID:X", "LTYPE:5"});
  q.mark();
  q.c.st.X.MIN = 0.0f;
  q.c.st.X.SCALE = 1.0f;
  draw_postponed(q.c);
  const std::string later = q.drawn();
  const size_t grid_pd = later.rfind("PD");
  EXPECT_LT(later.rfind("LT3", grid_pd), grid_pd);
  EXPECT_GT(later.rfind("LT5"), grid_pd);
}

TEST(GRID, OnAnAutoscaledAxisWaitsForTheData) {
  Page p;
  p.c.run.DEBUGF = true;
  p.run({"YAXIS:0,4", "XTICKS:0,2,0.5", "XAXIS:AUTO"});
  p.mark();
  K7STMT(p.c, "GRID:X");
  EXPECT_TRUE(p.c.st.XGRIDP);
  EXPECT_EQ(test::parse_hpgl(p.drawn()).segs.size(), 0u);
  // What the autoscale phase of LOAD leaves: 0 .. 13 over 6.5 inches.
  p.c.st.X.MIN = 0.0f;
  p.c.st.X.SCALE = 2.0f;
  p.mark();
  draw_postponed(p.c);
  const test::Drawing d = test::parse_hpgl(p.drawn());
  size_t grid = 0;
  for (const auto& s : d.segs)
    if (s.x1 == s.x2 && std::fabs(s.length() - 4572) <= 1) ++grid; // as long as the Y axis
  EXPECT_EQ(grid, 27u);                                            // 0, 0.5, ..., 13
  EXPECT_FALSE(p.c.st.XGRIDP);
  EXPECT_NE(p.messages().find("Drawing delayed x-grid.\nDrawing GRID lines for type:"),
            std::string::npos);
  EXPECT_NE(p.messages().find("\nLIN\n"), std::string::npos);
}

// The polar grid's pieces: spokes (segments longer than 0.3 inch) by length,
// and the distances from the centre of the chord ends of its circles.
struct Polar {
  std::map<int, int> spokes;  // length in hundredths of an inch -> count
  std::map<int, int> circles; // radius in hundredths of an inch -> chords
  test::Drawing d;
};

// The centre is where the first spoke starts: the first N spokes run from it.
Polar polar(const std::string& out) {
  Polar p;
  p.d = test::parse_hpgl(out);
  int cx = 0, cy = 0;
  bool centre = false;
  for (const auto& s : p.d.segs) {
    const int len = static_cast<int>(std::lround(s.length() * 100.0 / kUnits));
    if (len > 30) {
      ++p.spokes[len];
      if (!centre) {
        cx = s.x1;
        cy = s.y1;
        centre = true;
      }
    }
  }
  for (const auto& s : p.d.segs) {
    if (s.length() * 100.0 / kUnits > 2.5) continue;
    const double r = std::hypot(double(s.x1 - cx), double(s.y1 - cy)) * 100.0 / kUnits;
    ++p.circles[static_cast<int>(std::lround(r))];
  }
  return p;
}

TEST(K7PLIN, RingsDoublingSpokesRimAndLabels) {
  Page p;
  K7PLIN(p.c, 2.25f, 2.25f, 2.25f, 0.0f, 360.0f, 1.0f, 0.5f, 4, 1, 0, 0.1f);
  const Polar g = polar(p.drawn());
  // Each ring's spokes run one step past the end angle: 4 + 1 from the
  // centre, 8 + 1 from the first ring, 16 + 1 and 32 + 1 from the next ones.
  EXPECT_EQ(g.spokes, (std::map<int, int>{{225, 5}, {175, 9}, {125, 17}, {75, 33}}));
  std::vector<int> radii;
  for (const auto& [r, n] : g.circles)
    if (n > 100) radii.push_back(r);
  EXPECT_EQ(radii, (std::vector<int>{50, 100, 150, 200, 225}));
  EXPECT_EQ(g.d.labels.size(), 4u + 2u); // 0, /2, 3 and /2 around the drawn pi
  EXPECT_EQ(p.messages(), "");

  // Without labels: rings and spokes only.
  Page q;
  K7PLIN(q.c, 2.25f, 2.25f, 2.25f, 0.0f, 360.0f, 1.0f, 0.5f, 4, 0, 0, 0.1f);
  const Polar h = polar(q.drawn());
  EXPECT_EQ(h.spokes, g.spokes);
  EXPECT_EQ(h.circles.count(225), 0u);
  EXPECT_TRUE(h.d.labels.empty());
}

TEST(K7PLIN, DegreeLabelsAndLevelLabels) {
  Page p;
  K7PLIN(p.c, 2.0f, 2.0f, 2.0f, 0.0f, 360.0f, 1.0f, 1.0f, 4, 2, 1, -0.1f);
  std::string texts = test::parse_hpgl(p.drawn()).label_text();
  EXPECT_EQ(texts, "0o90o180o270o");
  // Only the quarters the angle range covers are labelled.
  Page q;
  K7PLIN(q.c, 2.0f, 2.0f, 2.0f, 0.0f, 180.0f, 1.0f, 1.0f, 4, 2, 0, -0.1f);
  EXPECT_EQ(test::parse_hpgl(q.drawn()).label_text(), "0o90o");
}

TEST(K7PLIN, BadIntervalsAndHugeGridsDrawNothing) {
  struct Case {
    float r, scale, dv;
    int32_t n;
    const char* messages;
  };
  const Case cases[] = {
      {2.25f, 1.0f, 0.0f, 4, "Error in K7PLIN: dv is non-positive\n"},
      {2.25f, 1.0f, -0.5f, 4, "Error in K7PLIN: dv is non-positive\n"},
      {2.25f, 0.0f, 0.5f, 4, "Error in K7PLIN: dv is non-positive\n"},
      {1.0e6f, 1.0f, 0.5f, 4, "ERROR: Figure needs more than 10000000 steps; it is not drawn.\n"},
      {1.0e6f, 1.0f, 1.0e5f, 4, "ERROR: Figure needs more than 10000000 steps; it is not drawn.\n"},
  };
  for (const auto& k : cases) {
    Page p;
    K7PLIN(p.c, 0.0f, 0.0f, k.r, 0.0f, 360.0f, k.scale, k.dv, k.n, 1, 0, 0.1f);
    EXPECT_EQ(p.messages(), k.messages) << k.r << " " << k.dv;
    EXPECT_TRUE(test::parse_hpgl(p.drawn()).segs.empty()) << k.r << " " << k.dv;
  }
}

TEST(K7PLIN, SpokesStopDoublingAt4096) {
  // Thirty rings would double 4 spokes past the range of an integer.
  Page p;
  K7PLIN(p.c, 3.0f, 3.0f, 3.0f, 0.0f, 360.0f, 1.0f, 0.1f, 4, 0, 0, 0.1f);
  std::map<int, int> spokes;
  for (const auto& s : test::parse_hpgl(p.drawn()).segs)
    if (s.length() > 0.05 * kUnits)
      ++spokes[static_cast<int>(std::lround(s.length() * 100.0 / kUnits))];
  EXPECT_EQ(spokes[300], 5);
  EXPECT_EQ(spokes[10], 4097); // the last ring's spokes, from 2.9 to 3.0 inches
  EXPECT_EQ(p.messages(), "");
}

TEST(GRID, PolarStyleDrawsThePolarGrid) {
  Page p;
  p.run({"STYLE:POLAR", "YTICKS:0,1,0.5", "YAXIS:0,4.5"});
  p.mark();
  K7STMT(p.c, "GRID:");
  const Polar g = polar(p.drawn());
  EXPECT_EQ(g.spokes, (std::map<int, int>{{225, 5}, {175, 9}, {125, 17}, {75, 33}}));
  EXPECT_EQ(p.messages(), "");
}

TEST(GRID, PolarSettingsChooseTheLabels) {
  const std::pair<const char*, const char*> cases[] = {
      {"SET:POLAR_LABELS=DEGREES", "0o90o180o270o"},
      {"SET:POLAR_LABELS=NONE", ""},
  };
  for (const auto& [set, labels] : cases) {
    Page p;
    p.run({"STYLE:POLAR", "YTICKS:0,1,0.5", "YAXIS:0,4.5", set});
    EXPECT_EQ(p.c.st.IPOLTY, 0);
    p.mark();
    K7STMT(p.c, "GRID:");
    EXPECT_EQ(test::parse_hpgl(p.drawn()).label_text(), labels) << set;
    EXPECT_EQ(p.messages(), "") << set;
  }
  test::TestContext t;
  K7STMT(t.c, "SET:POLAR_TYPE=LEVEL");
  EXPECT_EQ(t.c.st.IPOLTY, 1);
  K7STMT(t.c, "SET:POLAR_TYPE=INLINE");
  EXPECT_EQ(t.c.st.IPOLTY, 0);
  K7STMT(t.c, "SET:POLAR_LABELS=PI");
  EXPECT_EQ(t.c.st.IPOLLB, 1);
}

} // namespace
} // namespace k7
