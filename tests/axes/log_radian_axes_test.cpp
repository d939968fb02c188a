// Logarithmic and radian axes drawn on HP-GL: decades, ticks per decade,
// plain and power labels, the repair of values given for exponents, the range
// corrections, multiples of pi and their fractions, and bad counts.
#include "axes/log_radian_axes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/interpreter.h"
#include "frontend/statements.h"
#include "hpgl_drawing.h"
#include "test_context.h"

namespace k7 {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Page : test::TestContext {
  Page() {
    os.env["K7LIB"] = K7_SOURCE_DIR "/lib";
    K7STMT(c, "NAME:");
    start = output().size();
  }
  std::string drawn() { return output().substr(start); }
  void run(const std::vector<const char*>& lines) {
    for (const char* l : lines)
      K7STMT(c, l);
  }
  size_t start = 0;
};

struct LogCase {
  std::vector<const char*> lines;
  const char* labels; // label texts one after the other (a raised exponent is its own text)
  size_t segments;    // axis line, half ticks, and the second halves of labelled ticks
  const char* messages;
};

TEST(K7ALOG, DecadesTicksAndLabels) {
  const LogCase cases[] = {
      // 1..9, 10..90, 100..900, 1000: 28 ticks, 4 of them labelled.
      {{"XTYPE:LOG", "XAXIS:0,3"}, "1101001000", 1 + 28 + 4, ""},
      // Powers below 1e-4 are written as ten with a raised exponent.
      {{"YTYPE:LOG", "YAXIS:-6,-2"}, "10-610-50.00010.0010.01", 1 + 37 + 5, ""},
      // Any label format but the automatic one forces the power form.
      {{"SET:TICK_LABELS=FIXED", "XTYPE:LOG", "XAXIS:3,6"}, "103104105106", 1 + 28 + 4, ""},
      // Two labels per decade: the fives too.
      {{"XTYPE:LOG", "XTICKS:10,2", "XAXIS:0,3"}, "1510501005001000", 1 + 28 + 7, ""},
      {{"XTYPE:LOG", "XTICKS:10,2", "XAXIS:5,6"}, "1055*105106", 1 + 10 + 3, ""},
      // From 2.5 (about 316) the first tick is 400; from 2.99 it is 1000.
      {{"XTYPE:LOG", "XAXIS:2.5,4"}, "100010000", 1 + 6 + 9 + 1 + 2, ""},
      {{"XTYPE:LOG", "XAXIS:2.99,3.5"}, "1000", 1 + 3 + 1, ""},
      // No ticks per decade cannot step the axis: ten are used.
      {{"XTYPE:LOG", "XTICKS:0", "XAXIS:0,3"},
       "1101001000",
       1 + 28 + 4,
       "K7ALOG ERROR - log axis: number of ticks.\n"},
      {{"XTYPE:LOG", "XTICKS:25,11", "XAXIS:0,1"},
       "110",
       1 + 10 + 2,
       "K7ALOG ERROR - log axis: number of labels.\n"
       "K7ALOG ERROR - log axis: number of ticks.\n"},
      // Values instead of exponents are repaired.
      {{"YTYPE:LOG", "YAXIS:1,1000"},
       "1101001000",
       1 + 28 + 4,
       "Warning: AXES statement for LOG style.\nUse exponents - attempting to repair.\n"},
      // 100 is a valid exponent: 99 decades are too many and nothing is drawn.
      {{"YTYPE:LOG", "YAXIS:1,100"}, "", 0, "K7ALOG ERROR - log axis: too many decades.\n"},
      {{"XTYPE:LOG", "XAXIS:-300,300"}, "", 0, "K7ALOG ERROR - log axis: too many decades.\n"},
      {{"XTYPE:LOG", "XAXIS:-400,400"},
       "",
       0,
       "Warning: AXES statement for LOG style.\nUse exponents - attempting to repair.\n"
       "ERROR: AXIS statement.\n"},
      // A reversed axis draws its line only, as a reversed linear axis does.
      {{"XTYPE:LOG", "XAXIS:3,0"}, "", 1, ""},
  };
  for (const auto& k : cases) {
    Page p;
    p.run(k.lines);
    const test::Drawing d = test::parse_hpgl(p.drawn());
    EXPECT_EQ(d.label_text(), k.labels) << k.lines.back();
    EXPECT_EQ(d.segs.size(), k.segments) << k.lines.back();
    EXPECT_EQ(p.messages(), k.messages) << k.lines.back();
  }
}

TEST(K7ALOG, RepairedAndCorrectedRangesStayInTheAxis) {
  Page p;
  p.run({"YTYPE:LOG", "YAXIS:1,1000"});
  EXPECT_EQ(p.c.st.Y.MIN, 0.0f);
  EXPECT_EQ(p.c.st.Y.MAX, 3.0f);
  EXPECT_FLOAT_EQ(p.c.st.Y.SCALE, 3.0f / 4.5f);

  // After autoscaling the limits are not repaired, but a minimum below -306
  // is raised, and an end above 306 brought down, with their messages.
  Page q;
  q.run({"YTYPE:LOG", "YAXIS:AUTO"});
  q.c.st.Y.MIN = -400.0f;
  q.c.st.Y.SCALE = 1.0f;
  draw_postponed(q.c);
  EXPECT_EQ(q.messages(), "K7ALOG ERROR - log axis: minimum value.\n");
  EXPECT_EQ(q.c.st.Y.MIN, -306.0f);
  EXPECT_GT(test::parse_hpgl(q.drawn()).segs.size(), 40u);

  Page r;
  r.run({"XTYPE:LOG", "XAXIS:AUTO"});
  r.c.st.X.MIN = 300.0f;
  r.c.st.X.SCALE = 2.0f;
  draw_postponed(r.c);
  EXPECT_EQ(r.messages(), "K7ALOG ERROR - log axis: maximum value.\n");
  EXPECT_FLOAT_EQ(r.c.st.X.SCALE, 6.0f / 6.5f);
}

std::vector<double> log_ticks(double lo, double hi, int32_t nt) {
  std::vector<double> v;
  LogTickRun run(lo, hi, nt);
  LogTick t;
  while (run.next(t))
    v.push_back(std::round(std::pow(10.0, t.L) * 1000.0) / 1000.0);
  return v;
}

TEST(LogTickRun, FirstDecadeOnMultiplesThenStepsFromEachPower) {
  // Five ticks per decade inside the first decade fall on multiples of 1/5;
  // after a power of ten they run 1, 3, 5, 7, 9 times it.
  EXPECT_EQ(log_ticks(0.5, 2.0, 5), (std::vector<double>{4, 6, 8, 10, 30, 50, 70, 90, 100}));
  EXPECT_EQ(log_ticks(std::log10(400.0), 3.0, 10),
            (std::vector<double>{400, 500, 600, 700, 800, 900, 1000}));
  // A minimum a rounding above a power of ten still starts at that power.
  EXPECT_EQ(log_ticks(2.0000001, 2.4, 10), (std::vector<double>{100, 200}));
  // Three ticks per decade do not divide it: 1, 4.33, 7.67 times each power.
  EXPECT_EQ(log_ticks(0.0, 1.0, 3), (std::vector<double>{1, 4.333, 7.667, 10}));
  // A non-finite range gives no ticks.
  EXPECT_TRUE(log_ticks(NAN, 1.0, 10).empty());
}

TEST(K7ARAD, AutomaticDivisions) {
  struct Case {
    float span, div, lab;
  };
  const Case cases[] = {
      {2.0f * float(kPi), 8, 4},
      {4.0f * float(kPi), 4, 2},
      {6.0f * float(kPi), 4, 2},
      {8.0f * float(kPi), 2, 1},
      {1.0e6f * float(kPi), 2, 1},
      {-2.0f * float(kPi), 2, 1},
      // A tiny span asks for very many divisions; the count stays an even int.
      {1.0e-30f, 1073741824.0f, 536870912.0f},
  };
  for (const auto& k : cases) {
    float div = 4.0f, lab = 2.0f;
    radian_auto_ticks(k.span, div, lab);
    EXPECT_EQ(div, k.div) << k.span;
    EXPECT_EQ(lab, k.lab) << k.span;
  }
}

TEST(K7ARAD, FractionsOfPiInLowestTerms) {
  struct Case {
    double x;
    int32_t m;
    int64_t num, den;
  };
  const Case cases[] = {{0.5, 4, 1, 2},  {1.0, 4, 1, 1},     {1.5, 4, 3, 2}, {-1.5, 4, -3, 2},
                        {4.0, 1, 4, 1},  {2.0 / 3, 6, 2, 3}, {0.0, 4, 0, 4}, {12.0, 64, 12, 1},
                        {1.0, -4, 1, 1}, {0.999999, 4, 1, 1}};
  for (const auto& k : cases) {
    int64_t num = 0, den = 0;
    radian_fraction(k.x, k.m, num, den);
    EXPECT_EQ(num, k.num) << k.x << " " << k.m;
    if (k.num != 0) {
      EXPECT_EQ(den, k.den) << k.x << " " << k.m;
    }
  }
  test::TestContext t;
  t.c.files.DELIM = '"';
  EXPECT_EQ(radian_label(t.c, 0.0, 4), "O");
  EXPECT_EQ(radian_label(t.c, kPi / 2, 4), "\\\"pi\"/2");
  EXPECT_EQ(radian_label(t.c, kPi, 4), "\\\"pi\"");
  EXPECT_EQ(radian_label(t.c, 1.5 * kPi, 4), "3\\\"pi\"/2");
  EXPECT_EQ(radian_label(t.c, -kPi, 2), "-\\\"pi\"");
  EXPECT_EQ(radian_label(t.c, 4 * kPi, 1), "4\\\"pi\"");
  // Past the fraction's integers the digits come from the value.
  EXPECT_EQ(radian_label(t.c, 2.0e20 * kPi, 1), "2*10\\+20\\|\\\"pi\"");
}

TEST(K7ARAD, TicksEveryDivisionAndLabelsOnMultiplesOfPi) {
  struct Case {
    std::vector<const char*> lines;
    const char* labels; // the HP-GL label texts (pi itself is drawn in strokes)
    size_t ticks;       // half and full ticks
    const char* messages;
  };
  const Case cases[] = {
      // 0..2 pi: half ticks every pi/4, labels O, pi/2, pi, 3 pi/2, 2 pi.
      {{"XAXIS:0,6.2831853"}, "O/23/22", 9 + 5, ""},
      // 8 pi: labels every 2 pi.
      {{"XAXIS:0,25.132741"}, "O2468", 9 + 5, ""},
      // Hand counts below one are taken as one: a tick and label per turn.
      {{"XTICKS:0,0", "XAXIS:0,12.6"}, "O24", 3 + 3, ""},
      {{"XTICKS:-3,-1", "XAXIS:-6.3,0"}, "-2O", 2 + 2, ""},
      // A negative start is anchored below it.
      {{"XAXIS:-3.1415927,3.1415927"}, "--/2O/2", 9 + 5, ""},
  };
  for (const auto& k : cases) {
    Page p;
    p.c.st.X.TYPE = "RAD";
    p.run(k.lines);
    const test::Drawing d = test::parse_hpgl(p.drawn());
    EXPECT_EQ(d.label_text(), k.labels) << k.lines.back();
    // Ticks rise from the axis line; the strokes of pi lie below it.
    const int axis_y = d.segs.at(0).y1;
    size_t ticks = 0;
    for (const auto& s : d.segs)
      if (s.x1 == s.x2 && std::min(s.y1, s.y2) == axis_y) ++ticks;
    EXPECT_EQ(ticks, k.ticks) << k.lines.back();
    EXPECT_EQ(p.messages(), k.messages) << k.lines.back();
  }
  Page p;
  p.c.st.X.TYPE = "RAD";
  K7STMT(p.c, "XAXIS:0,6.2831853");
  EXPECT_EQ(p.c.st.X.RADDIV, 8.0f);
  EXPECT_EQ(p.c.st.X.RADLAB, 4.0f);
}

TEST(K7ARAD, ALongAxisIsThinnedToOneDeviceUnitWithOneWarning) {
  // Ticks every pi over a range of 1e5 or more would lie far closer than a
  // plotter unit. They are raised to one unit, as on a linear axis; the labels
  // stay on multiples of pi, at least a character cell apart.
  const std::vector<const char*> cases[] = {
      {"XAXIS:0,1E5"},
      {"XAXIS:0,1E30"},
      {"XAXIS:-1E30,1E30"},
      // Hand counts as fine as automatic ones on a long axis.
      {"XTICKS:1000000,2", "XAXIS:0,100"},
  };
  for (const auto& lines : cases) {
    Page p;
    p.c.st.X.TYPE = "RAD";
    p.run(lines);
    const char* what = lines.back();
    EXPECT_EQ(p.messages(), "Warning: spacing below one device unit raised to one unit.\n") << what;
    const test::Drawing d = test::parse_hpgl(p.drawn());
    ASSERT_FALSE(d.segs.empty()) << what;
    const int axis_y = d.segs.at(0).y1;
    std::vector<int> ticks;
    for (const auto& s : d.segs)
      if (s.x1 == s.x2 && std::min(s.y1, s.y2) == axis_y) ticks.push_back(s.x1);
    const double units = p.c.st.XLEN * p.c.dev.XPU;
    // Ticks of both kinds, each kind at most one a plotter unit.
    EXPECT_LE(static_cast<double>(ticks.size()), 2.0 * (units + 2.0)) << what;
    EXPECT_GT(static_cast<double>(ticks.size()), units / 2.0) << what;
    // Labels at least a character cell apart, each of at most 16 characters.
    const double cells = units / p.c.dev.ICELLW;
    EXPECT_LE(static_cast<double>(d.labels.size()), 16.0 * (cells + 1.0)) << what;
    EXPECT_EQ(d.label_text().substr(0, 1), lines.back()[6] == '-' ? "-" : "O") << what;
  }
}

} // namespace
} // namespace k7
