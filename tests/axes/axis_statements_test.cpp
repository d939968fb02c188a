// The axis statements and handler, titles, tick statements, the axes drawn
// after LOAD and the SET options of the labels.
#include "axes/axis_statements.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/interpreter.h"
#include "frontend/statements.h"
#include "test_context.h"

namespace k7 {
namespace {

// Each stroke in these tests lowers the pen once, so the number of "PD" commands stands for the
// number of lines drawn. A major tick counts as a second stroke on top of the minor tick at the
// same place, which is why the expected totals below are sums of line, ticks and labelled ticks.
int count_pen_downs(const std::string& out) {
  int n = 0;
  for (size_t p = out.find("PD"); p != std::string::npos; p = out.find("PD", p + 1))
    ++n;
  return n;
}

// A started HP-GL page.
struct Page : test::TestContext {
  // K7LIB has to be set before the first statement runs. The mark is taken after NAME: so that the
  // page's start-up output never enters a stroke count.
  Page() {
    os.env["K7LIB"] = K7_SOURCE_DIR "/lib";
    K7STMT(c, "NAME:");
    start = output().size();
  }
  // Returns everything since the page was started, across all statements run so far. Tests that
  // look at one later statement take their own mark of the output size instead.
  std::string drawn() { return output().substr(start); }
  size_t start = 0;
};

TEST(XAXIS, RangeSetsMinimumMaximumAndScale) {
  Page p;
  K7STMT(p.c, "XAXIS:-1,12");
  EXPECT_EQ(p.c.st.X.MIN, -1.0f);
  EXPECT_EQ(p.c.st.X.MAX, 12.0f);
  // The scale is data units per inch: the span of 13 over the 6.5 inch X axis gives 2. The Y axis
  // below divides by its own length of 4.5 inches.
  EXPECT_FLOAT_EQ(p.c.st.X.SCALE, 13.0f / 6.5f);
  EXPECT_EQ(p.c.st.X.LABINT, 5.0f); // automatic ticks
  EXPECT_EQ(p.c.st.X.MININT, 2.5f);
  EXPECT_EQ(p.c.st.X.FIRST, -1.0f);
  K7STMT(p.c, "YAXIS:0,1e3");
  EXPECT_FLOAT_EQ(p.c.st.Y.SCALE, 1000.0f / 4.5f);
  // A bar axis keeps a quarter of the label interval as the bar width.
  K7STMT(p.c, "XTYPE:BAR");
  K7STMT(p.c, "XAXIS:0,10");
  // The automatic label interval for 0 to 10 is 2, and a quarter of it is 0.5.
  EXPECT_EQ(p.c.st.X.MININT, 0.5f);
  EXPECT_EQ(p.messages(), "");
}

TEST(XAXIS, BadRangesChangeNothingAndDrawNothing) {
  // The last range has two limits that each fit a float, but their span of 6e38 is beyond the
  // largest float (about 3.4e38), so it is refused like an empty range.
  const std::pair<const char*, const char*> cases[] = {
      {"XAXIS:5,5", "ERROR: AXIS statement.\n"},
      {"XAXIS:7", "ERROR: AXIS statement.\n"},
      {"XAXIS:abc,1", "ERROR: K7GF Internal read. Buffer:\nabc\nERROR: AXIS statement.\n"},
      {"XAXIS:1,", "ERROR: K7GF Buffer length for read.\nERROR: AXIS statement.\n"},
      {"XAXIS:-3e38,3e38", "ERROR: AXIS statement.\n"},
  };
  for (const auto& [line, messages] : cases) {
    Page p;
    // A valid axis comes first, so that the checks can tell an untouched state from one reset to
    // defaults.
    K7STMT(p.c, "XAXIS:0,10");
    const size_t before = p.output().size();
    K7STMT(p.c, line);
    EXPECT_EQ(p.messages(), messages) << line;
    EXPECT_EQ(p.output().size(), before) << line;
    EXPECT_EQ(p.c.st.X.MIN, 0.0f) << line;
    EXPECT_EQ(p.c.st.X.MAX, 10.0f) << line;
    EXPECT_FLOAT_EQ(p.c.st.X.SCALE, 10.0f / 6.5f) << line;
  }
}

TEST(XAXIS, ZeroLengthIsRejected) {
  Page p;
  p.c.st.XLEN = 0.0f;
  K7STMT(p.c, "XAXIS:0,10");
  EXPECT_EQ(p.messages(), "Error: zero axis length\n");
  // A scale of 1 shows that the span was not divided by the zero length.
  EXPECT_EQ(p.c.st.X.SCALE, 1.0f);
}

TEST(XAXIS, AutoOnlySetsTheFlagAndARangeClearsIt) {
  Page p;
  for (const char* line : {"XAXIS:AUTO", "XAXIS:auto", "XAXIS: Auto"}) {
    // The explicit range clears the flag left by the previous spelling, so each pass proves that
    // its own line sets it.
    K7STMT(p.c, "XAXIS:0,10");
    EXPECT_FALSE(p.c.st.X.AUTO);
    const size_t before = p.output().size();
    K7STMT(p.c, line);
    EXPECT_TRUE(p.c.st.X.AUTO) << line;
    EXPECT_EQ(p.output().size(), before) << line;
  }
  EXPECT_EQ(p.messages(), "");
}

TEST(XAXIS, PolarTypeTakesARadius) {
  Page p;
  K7STMT(p.c, "XTYPE:POL");
  K7STMT(p.c, "XAXIS:2.5");
  // One number r is taken as the range -r to r.
  EXPECT_EQ(p.c.st.X.MIN, -2.5f);
  EXPECT_EQ(p.c.st.X.MAX, 2.5f);
  EXPECT_EQ(p.c.st.X.LABINT, 1.0f); // ticks chosen, nothing drawn
  EXPECT_EQ(count_pen_downs(p.drawn()), 0);
  EXPECT_EQ(p.messages(), "");
}

TEST(RAXIS, GivesBothAxesTheRadiusAndDrawsNothing) {
  Page p;
  K7STMT(p.c, "RAXIS:3");
  for (const AxisState* a : {&p.c.st.X, &p.c.st.Y}) {
    EXPECT_EQ(a->MIN, -3.0f);
    EXPECT_EQ(a->MAX, 3.0f);
    EXPECT_EQ(a->TYPE.str(), "LIN"); // the polar type is the R axis's own
  }
  EXPECT_FLOAT_EQ(p.c.st.Y.SCALE, 6.0f / 4.5f);
  EXPECT_EQ(count_pen_downs(p.drawn()), 0);
  K7STMT(p.c, "RAXIS:AUTO");
  EXPECT_TRUE(p.c.st.X.AUTO && p.c.st.Y.AUTO);
}

TEST(XAXIS, LogAndRadianTypesDrawTheirOwnAxes) {
  Page p;
  K7STMT(p.c, "YTYPE:LOG");
  K7STMT(p.c, "YAXIS:0,3");
  // The limits of a log axis are exponents: 0 to 3 is three decades of nine ticks each plus the
  // closing one, 28 in all, with labels at the four whole exponents.
  EXPECT_EQ(count_pen_downs(p.drawn()), 1 + 28 + 4); // line, ticks, labelled ticks' second halves
  K7STMT(p.c, "STYLE:POLAR");
  const size_t before = p.output().size();
  K7STMT(p.c, "XAXIS:0,6.283");
  // The Y range set before the change of style must survive both that change and the new X axis.
  EXPECT_EQ(p.c.st.Y.MAX, 3.0f);
  EXPECT_EQ(p.c.st.X.MAX, 6.283f);
  // Just short of 2 pi: the ticks at 2 pi are not drawn.
  EXPECT_EQ(count_pen_downs(p.output().substr(before)), 1 + 8 + 4);
  EXPECT_EQ(p.messages(), "");
}

TEST(XAXIS, DrawsInTheSolidLineTypeAndGivesTheUsersBack) {
  // Every type, also those that draw nothing here, sets the solid line type
  // and gives the user's back.
  for (const char* type : {"LIN", "LOG", "RAD", "BAR", "POL", "FOO"}) {
    SCOPED_TRACE(type);
    Page p;
    K7STMT(p.c, "LTYPE:3");
    K7STMT(p.c, std::string("XTYPE:") + type);
    // The mark is taken after the LTYPE statement, so its own line type command is not mistaken
    // for the restored one.
    const size_t start = p.output().size();
    // The polar type reads a single radius, so it gets a line of its own.
    K7STMT(p.c, std::string(type) == "POL" ? "XAXIS:10" : "XAXIS:1,10");
    const std::string out = p.output().substr(start);
    const size_t solid = out.find("LT;");
    ASSERT_NE(solid, std::string::npos) << out;
    // For a type that draws nothing, find returns npos, the largest size_t, and the comparison
    // still holds.
    EXPECT_LT(solid, out.find("PD"));
    EXPECT_GT(out.rfind("LT3"), solid);
    // The guard is needed because rfind gives npos when nothing was drawn, and no position is
    // greater than that.
    if (out.find("PD") != std::string::npos) {
      EXPECT_GT(out.rfind("LT3"), out.rfind("PD"));
    }
    EXPECT_EQ(p.c.dev.LTYPE, 3);
  }
}

TEST(XLABEL, TitlesTheAxis) {
  Page p;
  // Trailing blanks are dropped from a title, while the backslash sequences of the next one are
  // stored as typed.
  K7STMT(p.c, "XLABEL:Time (s)   ");
  K7STMT(p.c, "YLABEL:V\\-out\\|");
  K7STMT(p.c, "ZLABEL:Height");
  EXPECT_EQ(p.c.st.X.TITLE.str(), "Time (s)");
  EXPECT_EQ(p.c.st.Y.TITLE.str(), "V\\-out\\|");
  EXPECT_EQ(p.c.st.Z.TITLE.str(), "Height");
  K7STMT(p.c, "XLABEL:");
  EXPECT_TRUE(p.c.st.X.TITLE.blank());
}

// One TICKS statement and the axis state expected after it. A refused line leaves the starting
// values 0, 10, 5 and automatic ticks.
struct TickCase {
  const char* type;
  const char* line;
  float first, labint, minint;
  bool autotk;
  const char* messages;
};

TEST(XTICKS, SetsTheSpacingByHand) {
  // Without a third number the minor interval is half the label interval (2 gives 1). A negative
  // interval zeroes all three values and still turns automatic ticks off. The polar type needs two
  // numbers too, but only its automatic flag changes.
  const TickCase cases[] = {
      {"LIN", "XTICKS:0,2", 0.0f, 2.0f, 1.0f, false, ""},
      {"LIN", "XTICKS:1,2,0.5", 1.0f, 2.0f, 0.5f, false, ""},
      {"LIN", "XTICKS:1,2,", 1.0f, 2.0f, 1.0f, false, ""},
      {"BAR", "XTICKS:0,4", 0.0f, 4.0f, 2.0f, false, ""},
      {"LIN", "XTICKS:0,-1", 0.0f, 0.0f, 0.0f, false, "WARNING: negative tick intervals.\n"},
      {"LIN", "XTICKS:0,2,-1", 0.0f, 0.0f, 0.0f, false, "WARNING: negative tick intervals.\n"},
      {"LIN", "XTICKS:5", 0.0f, 10.0f, 5.0f, true, "ERROR IN TICK STATEMENT.\n"},
      // An unreadable number: the ones after it are not read; ticks are by hand.
      {"LIN", "XTICKS:3,x,7", 3.0f, 10.0f, 5.0f, false,
       "ERROR: K7GF Internal read. Buffer:\nx\nERROR: Axis TICK statement.\n"},
      {"POL", "XTICKS:1,2", 0.0f, 10.0f, 5.0f, false, ""},
      {"POL", "XTICKS:1", 0.0f, 10.0f, 5.0f, true, "ERROR IN TICK STATEMENT.\n"},
  };
  for (const auto& k : cases) {
    // A fresh context per case keeps the starting values known, since several cases expect them
    // unchanged.
    test::TestContext t;
    t.c.st.X.TYPE = k.type;
    K7STMT(t.c, k.line);
    const AxisState& a = t.c.st.X;
    EXPECT_EQ(a.FIRST, k.first) << k.line;
    EXPECT_EQ(a.LABINT, k.labint) << k.line;
    EXPECT_EQ(a.MININT, k.minint) << k.line;
    EXPECT_EQ(a.AUTOTK, k.autotk) << k.line;
    EXPECT_EQ(t.messages(), k.messages) << k.line;
  }
}

TEST(XTICKS, LogAndRadianAxesTakeCountsPerDecadeAndTurn) {
  test::TestContext t;
  t.c.st.Y.TYPE = "LOG";
  K7STMT(t.c, "YTICKS:5");
  EXPECT_EQ(t.c.st.Y.LOGTIC, 5.0f);
  EXPECT_EQ(t.c.st.Y.LOGLAB, 1.0f);
  EXPECT_FALSE(t.c.st.Y.AUTOTK);
  K7STMT(t.c, "YTICKS:20,2");
  EXPECT_EQ(t.c.st.Y.LOGLAB, 2.0f);
  t.c.st.X.TYPE = "RAD";
  K7STMT(t.c, "TTICKS:5");
  EXPECT_EQ(t.c.st.X.RADDIV, 5.0f);
  // With no second number the label count is half the division count, 5 / 2 = 2.5. On the log axis
  // above, it is 1 instead.
  EXPECT_EQ(t.c.st.X.RADLAB, 2.5f);
  K7STMT(t.c, "XTICKS:q");
  // An unreadable first number leaves automatic ticks on, unlike the linear case 3,x,7, where the
  // first number had already been read.
  EXPECT_TRUE(t.c.st.X.AUTOTK);
  EXPECT_EQ(t.messages(), "ERROR: K7GF Internal read. Buffer:\nq\nERROR IN TICK STATEMENT.\n");
  K7STMT(t.c, "ZTICKS:0,0.25");
  EXPECT_EQ(t.c.st.Z.LABINT, 0.25f);
}

TEST(XTICKS, HandTicksDriveTheNextAxis) {
  Page p;
  K7STMT(p.c, "XTICKS:0,2,0.5");
  K7STMT(p.c, "XAXIS:0,10");
  // The axis line, 21 minor ticks (0 to 10 by 0.5) and 6 major ticks (0 to 10 by 2).
  EXPECT_EQ(count_pen_downs(p.drawn()), 28);
  EXPECT_EQ(p.c.st.X.LABINT, 2.0f); // not replaced by automatic ticks
}

TEST(PostponedAxes, AutoscaledAxisIsDrawnWithItsNewScaleOnce) {
  Page p;
  K7STMT(p.c, "XAXIS:0,10");
  K7STMT(p.c, "YAXIS:AUTO");
  const size_t before = p.output().size();
  // What the autoscale phase of LOAD leaves: minimum and scale.
  p.c.st.Y.MIN = -2.0f;
  p.c.st.Y.SCALE = 2.0f;
  draw_postponed(p.c);
  const std::string out = p.output().substr(before);
  // The maximum is derived from the other two: -2 + 2 * 4.5 inches = 7.
  EXPECT_EQ(p.c.st.Y.MAX, 7.0f);
  EXPECT_FALSE(p.c.st.Y.AUTO);
  EXPECT_EQ(count_pen_downs(out), 1 + 10 + 5); // -2 .. 7: labels every 2, minor ticks every 1
  const size_t again = p.output().size();
  // The first call cleared the AUTO flag, so a second one finds nothing left to draw.
  draw_postponed(p.c);
  EXPECT_EQ(p.output().size(), again);
  EXPECT_EQ(p.messages(), "");
}

TEST(PostponedAxes, DrawnInThePenOfTheirOwnStatement) {
  Page p;
  // The message checked at the end is written only with debugging on.
  p.c.run.DEBUGF = true;
  K7STMT(p.c, "PEN:2");
  K7STMT(p.c, "XAXIS:AUTO");
  K7STMT(p.c, "PEN:3");
  const size_t before = p.output().size();
  draw_postponed(p.c);
  const std::string out = p.output().substr(before);
  // The pen number of the statement goes through the colour table, so the selected plotter pen is
  // looked up here and not assumed to be 2 or 3.
  const size_t sp2 = out.find("SP" + std::to_string(p.c.col[2]) + ";");
  const size_t sp3 = out.find("SP" + std::to_string(p.c.col[3]) + ";");
  ASSERT_NE(sp2, std::string::npos);
  ASSERT_NE(sp3, std::string::npos);
  EXPECT_LT(sp2, out.find("PD"));
  // The first selection of pen 3 comes after the last stroke: the axis is drawn wholly in pen 2,
  // and then the current pen is put back.
  EXPECT_GT(sp3, out.rfind("PD"));
  EXPECT_NE(p.messages().find("Drawing autoscaled x-axis.\n"), std::string::npos);
}

TEST(SET, TickLengthAndLabelOptions) {
  test::TestContext t;
  K7STMT(t.c, "SET:TICK=0.1");
  EXPECT_EQ(t.c.axes.TICLEN, 0.1f);
  K7STMT(t.c, "SET:TICKS=x");
  EXPECT_EQ(t.c.axes.TICLEN, 0.1f);
  // OTHER comes last, after a kind of 5, so its 0 proves that an unknown word resets the kind.
  const std::pair<const char*, int32_t> kinds[] = {{"FIXED", 1},  {"comma", 2}, {"YEARS", 3},
                                                   {"MONTHS", 4}, {"DAYS", 5},  {"OTHER", 0}};
  for (const auto& [word, kind] : kinds) {
    K7STMT(t.c, std::string("SET:TICK_LABELS=") + word);
    EXPECT_EQ(t.c.dev.NFMT[0], kind) << word;
  }
  K7STMT(t.c, "SET:MANTISSA=7");
  // A zero is ignored without a message, and the 7 stays.
  K7STMT(t.c, "SET:MANTISSA=0");
  EXPECT_EQ(t.c.dev.NFMT[2], 7);
  K7STMT(t.c, "SET:EXPONENTS=e");
  EXPECT_EQ(t.c.dev.NFMT[3], 1);
  K7STMT(t.c, "SET:LABEL_LENGTH=4");
  EXPECT_EQ(t.c.dev.NFMT[1], 4);
  K7STMT(t.c, "SET:LABEL_PREFIX=Mean ");
  EXPECT_EQ(t.c.files.PREFIX.str(), "Mean");
  // The messages of the whole test are compared at once, so only the unreadable tick length may
  // complain. The text is echoed in capitals although it was given as a small x.
  EXPECT_EQ(t.messages(), "ERROR: K7GF Internal read. Buffer:\nX\nERROR: SET command\n"
                          "A value is required for:\nTICKS=X\n");
}

} // namespace
} // namespace k7
