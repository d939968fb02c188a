// Arcs, circles, rectangles, pies and arrows, read back from the XQ device
// (each visible segment as "MOVE:x,y" and "DRAW:x,y" in inches) or from
// HP-GL and DOT output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "devices/device_table.h"
#include "graphics/geometry.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "test_context.h"
#include "xq_segments.h"

namespace k7 {
namespace {

using test::parse_xq;
using test::Seg;

// An XQ page (100 units per inch) with the pen at (3, 3) inches.
struct XqPage : test::TestContext {
  XqPage() {
    K7DEV(c, "XQ");
    K7INIT(c, 1);
    K7PLOT(c, 3.0f, 3.0f, 3);
    // Taken after the pen is placed, so segs() holds only what the test itself draws.
    skip = output().size();
  }
  std::vector<Seg> segs() { return parse_xq(output().substr(skip)); }
  size_t skip = 0;
};

// The pen starts on the arc, not at its centre: with radius 1 and start angle 0 it is the leftmost
// point of a circle about (4, 3). A quarter turn from there ends at the bottom, (4, 2), or 400,200
// in units.
TEST(K7ARC, QuarterTurnEndsBelowAndRight) {
  XqPage t;
  K7ARC(t.c, 1.0f, 0.0f, 90.0f);
  EXPECT_EQ(t.c.dev.IXCUR, 400);
  EXPECT_EQ(t.c.dev.IYCUR, 200);
  const auto s = t.segs();
  ASSERT_EQ(s.size(), 157u); // chords of 0.01 inch over a quarter of a unit circle
  EXPECT_FLOAT_EQ(s.front().x1, 3.0f);
  EXPECT_FLOAT_EQ(s.front().y1, 3.0f);
  for (const Seg& g : s)
    EXPECT_LE(g.y2, 3.0f); // counter-clockwise from the left: downwards
}

TEST(K7ARC, LargerRadiusTakesSmallerAngularSteps) {
  XqPage t;
  // The chord stays 0.01 inch, so the angle step is 0.01 / 2, and 1.5708 / 0.005 gives 314 chords.
  K7ARC(t.c, 2.0f, 0.0f, 90.0f); // step 0.005 radian
  EXPECT_EQ(t.segs().size(), 314u);
}

TEST(K7ARC, NegativeSweepRunsClockwise) {
  XqPage t;
  K7ARC(t.c, 1.0f, 0.0f, -90.0f);
  // The same circle about (4, 3), run the other way, ends at its top, (4, 4).
  EXPECT_EQ(t.c.dev.IXCUR, 400);
  EXPECT_EQ(t.c.dev.IYCUR, 400);
  const auto s = t.segs();
  EXPECT_EQ(s.size(), 157u);
  for (const Seg& g : s)
    EXPECT_GE(g.y2, 3.0f);
}

TEST(K7ARC, NonPositiveRadius) {
  XqPage t;
  K7ARC(t.c, 0.0f, 0.0f, 90.0f);
  K7ARCS(t.c, 0.0f, 0.0f, 90.0f);
  EXPECT_TRUE(t.segs().empty());
  EXPECT_EQ(t.messages(), "ERROR: Non-positive ARC radius.\nERROR: Non-positive ARC radius.\n");
}

TEST(K7ARCS, LeavesThePenWhereItWas) {
  XqPage t;
  K7ARCS(t.c, 1.0f, 0.0f, 180.0f);
  // K7ARC would end at the far end of the arc; here the position is put back after the 314 chords
  // of the half circle.
  EXPECT_EQ(t.c.dev.IXCUR, 300);
  EXPECT_EQ(t.c.dev.IYCUR, 300);
  EXPECT_EQ(t.segs().size(), 314u);
}

TEST(K7CIRC, HpglCircleAndFills) {
  test::TestContext t;
  K7DEV(t.c, "HPGL");
  K7INIT(t.c, 1);
  K7PLOT(t.c, 1.0f, 1.0f, 3);
  const size_t start = t.output().size();
  // The chords lie 0.25 inch above the centre, through it and 0.25 below. The outer ones reach
  // sqrt(0.25 - 0.0625) = 0.433 inch, about 440 units, to each side. Their ends may differ by one
  // unit in Y once they are whole units, and the expected text fixes that.
  K7CIRC(t.c, 0.5f, 0.25f, 0.0f, 'H'); // horizontal chords 0.25 inch apart
  EXPECT_EQ(t.output().substr(start),
            "PU1143,1143;\nCI508,1;\n"
            "PU1582,1397;\nPD704,1396;\nPU1651,1143;\nPD635,1143;\nPU1582,890;\nPD704,889;\n");
  const size_t solid = t.output().size();
  K7CIRC(t.c, 0.05f, 0.0f, 0.0f, 'S'); // vertical chords 0.01 inch apart
  const std::string out = t.output().substr(solid);
  // rfind with position 0 is a prefix test. The radius 0.05 * 1016 = 50.8 goes out with its
  // fraction, not cut to a whole unit.
  EXPECT_EQ(out.rfind("PU1143,1143;\nCI50.8,1;\n", 0), 0u);
  // The 10 added is the length of the CI line with its newline, so reading starts at the first
  // chord.
  std::istringstream lines(out.substr(out.find("CI50.8,1;\n") + 10));
  std::string up, down;
  int chords = 0;
  while (std::getline(lines, up) && std::getline(lines, down)) {
    ++chords;
    // The text between the two command letters and the comma is X; equal values at both ends mean
    // a vertical chord.
    EXPECT_EQ(up.substr(2, up.find(',') - 2), down.substr(2, down.find(',') - 2)) << up;
  }
  EXPECT_EQ(chords, 10); // single-precision steps reach just short of the far edge
  K7CIRC(t.c, 0.5f, 0.25f, 0.0f, 'R');
  K7CIRC(t.c, -1.0f, 0.25f, 0.0f, 'N');
  EXPECT_EQ(t.messages(), "CIRCLE FILL TYPE NOT SUPPORTED\nError: non-positive radius.\n");
}

TEST(K7CIRC, PostscriptSolidFillLinesAreAsWideAsTheirSpacing) {
  // Chords 0.01 inch (7.2 units) apart: drawn thinner than that, paper shows
  // between them. A hatch keeps the line width in force.
  test::TestContext t;
  K7DEV(t.c, "POST");
  K7INIT(t.c, 1);
  K7PLOT(t.c, 1.0f, 1.0f, 3);
  size_t start = t.output().size();
  K7CIRC(t.c, 0.05f, 0.25f, 0.0f, 'H');
  EXPECT_EQ(t.output().find("setlinewidth", start), std::string::npos);
  start = t.output().size();
  K7CIRC(t.c, 0.05f, 0.0f, 0.0f, 'S');
  const std::string out = t.output().substr(start);
  // 9 units cover the 7.2 between chords, where the usual 5 would not.
  const size_t wide = out.find("9 setlinewidth\n");
  ASSERT_NE(wide, std::string::npos) << out;
  EXPECT_NE(out.find(" D\n", wide), std::string::npos);       // the chords follow
  // The last 15 characters are the whole restoring command. Without it, later lines would keep the
  // fill's width.
  EXPECT_EQ(out.substr(out.size() - 15), "5 setlinewidth\n"); // the width before
  EXPECT_EQ(t.c.dev.LHALFW, 2);
}

TEST(K7CIRP, RingOfDotsFromTheLeftmostPoint) {
  test::TestContext t;
  K7DEV(t.c, "DOT");
  K7INIT(t.c, 1);
  K7PLOT(t.c, 3.0f, 3.0f, 3);
  K7CIRP(t.c, 0.5f); // 0.2 degree steps: 1800 dots
  const std::string out = t.output();
  // DOT writes one line per dot and no heading, so the first dot can be looked for at the very
  // start: (3.0 - 0.5) * 100 = 250.
  EXPECT_EQ(out.rfind("  250   300\n", 0), 0u);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1800);
  EXPECT_EQ(t.c.dev.IXCUR, 300); // the pen stays at the centre
  K7CIRP(t.c, 0.0f);
  EXPECT_EQ(t.messages(), "Non-positive radius.\n");
}

TEST(K7RECT, NegativeWidthIsTheSameRectangleFurtherLeft) {
  XqPage a;
  K7RECT(a.c, 0.1f, 45.0f, 'N', -2.0f, 1.0f, 3);
  EXPECT_EQ(a.c.dev.IXCUR, 300); // back where it started
  EXPECT_EQ(a.c.dev.IYCUR, 300);
  // The starting values lie beyond the coordinates drawn, so the first segment replaces them all.
  float lo = 99.0f, hi = -99.0f, bottom = 99.0f, top = -99.0f;
  for (const Seg& s : a.segs()) {
    lo = std::min({lo, s.x1, s.x2});
    hi = std::max({hi, s.x1, s.x2});
    bottom = std::min({bottom, s.y1, s.y2});
    top = std::max({top, s.y1, s.y2});
  }
  EXPECT_EQ(lo, 1.0f);
  EXPECT_EQ(hi, 3.0f);
  EXPECT_EQ(bottom, 3.0f);
  EXPECT_EQ(top, 4.0f);
}

TEST(K7RECT, CrossHatchAtZeroIsHorizontalAndVertical) {
  test::TestContext t;
  K7DEV(t.c, "HPGL");
  K7INIT(t.c, 1);
  const size_t start = t.output().size();
  // Lines are 0.25 inch or 254 units apart, counted from the lower left corner: 127 + 254 = 381,
  // then 635. The horizontal set includes the top edge at 635, while the vertical set stops at
  // 889, short of the right edge at 1143.
  K7RECT(t.c, 0.25f, 0.0f, 'C', 1.0f, 0.5f, 3);
  EXPECT_EQ(t.output().substr(start),
            "PU127,127;\nPD1143,127;\nPD1143,635;\nPD127,635;\nPD127,127;\n" // outline
            "PU127,381;\nPD1143,381;\nPU127,635;\nPD1143,635;\n"             // horizontal
            "PU381,127;\nPD381,635;\nPU635,127;\nPD635,635;\nPU889,127;\nPD889,635;\n");
}

TEST(K7RFIL, PenPlotterFillsWithLinesSpacedInInches) {
  test::TestContext t;
  K7DEV(t.c, "HPGL");
  K7INIT(t.c, 1);
  const size_t start = t.output().size();
  K7RFIL(t.c, 1.0f, 0.5f, 0.25f, 0.0f);
  // At 90 degrees only X = 381 is drawn; the next step, 635, is the right edge of the half-inch
  // width and gets no line.
  K7RFIL(t.c, 0.5f, 1.0f, 0.25f, 90.0f);
  K7RFIL(t.c, 0.5f, 1.0f, 0.25f, 45.0f); // other angles draw nothing
  EXPECT_EQ(t.output().substr(start), "PU127,381;\nPD1143,381;\n"
                                      "PU127,635;\nPD1143,635;\n"
                                      "PU381,127;\nPD381,1143;\n");
}

// The slack of 0.011 inch allows one plotter unit of 0.01 inch plus float error. More than 30
// segments proves that hatching was drawn, as the outline alone has four.
TEST(K7RECT, AngledHatchStaysInsideTheRectangle) {
  for (float ang : {30.0f, 45.0f, 120.0f, -60.0f}) {
    XqPage t;
    K7RECT(t.c, 0.1f, ang, 'C', 2.0f, 1.0f, 3);
    const auto segs = t.segs();
    EXPECT_GT(segs.size(), 30u) << ang;
    for (const Seg& s : segs) {
      for (float x : {s.x1, s.x2}) {
        EXPECT_GE(x, 3.0f - 0.011f) << ang;
        EXPECT_LE(x, 5.0f + 0.011f) << ang;
      }
      for (float y : {s.y1, s.y2}) {
        EXPECT_GE(y, 3.0f - 0.011f) << ang;
        EXPECT_LE(y, 4.0f + 0.011f) << ang;
      }
    }
  }
}

TEST(K7RFLS, SolidFillLinesTouchAtTheLineWidth) {
  XqPage t;
  t.c.dev.LHALFW = 1;
  K7RECT(t.c, 0.1f, 0.0f, 'S', 0.1f, 0.1f, 3);
  std::vector<float> ys;
  const auto segs = t.segs();
  // The first four segments are the outline.
  for (size_t i = 4; i < segs.size(); ++i)
    ys.push_back(segs[i].y1);
  EXPECT_EQ(ys, (std::vector<float>{3.03f, 3.06f, 3.09f}));
}

TEST(K7RFLS, StepBelowOneUnitStillAdvances) {
  XqPage t;
  // A step cut to zero units would never reach the far side. With one unit instead, an inch takes
  // 100 lines.
  K7RFLS(t.c, 1.0f, 1.0f, 0.001f, 0.0f); // 0.1 unit a line: one unit instead
  EXPECT_EQ(t.segs().size(), 100u);
  EXPECT_EQ(t.c.dev.IXCUR, 300);
}

TEST(K7PIE, HatchAngleIsInDegrees) {
  XqPage t;
  K7PIE(t.c, 1.0f, 0.0f, 90.0f, 0.1f, 0.0f, 'N');
  // The same slice without hatch gives the number of outline segments, so in the hatched one the
  // hatch starts at that index.
  const size_t outline = t.segs().size();
  XqPage h;
  K7PIE(h.c, 1.0f, 0.0f, 90.0f, 0.1f, 0.0f, 'H');
  const auto segs = h.segs();
  // Without this check the loops below could pass with no hatch lines to look at.
  ASSERT_GT(segs.size(), outline + 5);
  for (size_t i = outline; i < segs.size(); ++i)
    EXPECT_NEAR(segs[i].y1, segs[i].y2, 0.011f) << i; // horizontal hatch lines
  // The slice from 0 to 90 degrees lies above its centre at y = 3, so no hatch line may go lower,
  // give or take one unit.
  for (size_t i = outline; i < segs.size(); ++i)
    EXPECT_GE(std::min(segs[i].y1, segs[i].y2), 2.99f);
}

TEST(K7PIEC, SlicesFollowTheirShares) {
  XqPage t;
  const float v[] = {1.0f, 1.0f, 2.0f};
  const int32_t col[] = {15, 15, 15};
  const int32_t expl[] = {0, 0, 0};
  // The shares 1, 1 and 2 of a total of 4 turn 90, 90 and 180 degrees, and each slice begins where
  // the last one ended.
  K7PIEC(t.c, 5.0f, 5.0f, 1.0f, v, 3, col, expl, 0.1f, 0.0f, 'N');
  // Each slice starts with its closing radius: from its end angle to the centre.
  std::vector<std::pair<float, float>> ends;
  for (const Seg& s : t.segs())
    if (s.x2 == 5.0f && s.y2 == 5.0f) ends.emplace_back(s.x1, s.y1);
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(ends[0], std::make_pair(5.0f, 6.0f)); // 90 degrees
  EXPECT_EQ(ends[1], std::make_pair(4.0f, 5.0f)); // 180
  EXPECT_EQ(ends[2], std::make_pair(6.0f, 5.0f)); // 360
}

TEST(K7PIEC, NothingToDivideIsReported) {
  XqPage t;
  const float v[] = {1.0f, -1.0f};
  // A zero hatch increment only warns and the work goes on; the total 1 + -1 = 0 is what stops the
  // chart, as no share can be taken of it.
  K7PIEC(t.c, 5.0f, 5.0f, 1.0f, v, 2, nullptr, nullptr, 0.0f, 0.0f, 'N');
  EXPECT_TRUE(t.segs().empty());
  EXPECT_EQ(t.messages(),
            "Warning: K7PIEC hatch increment value.\nError: K7PIEC values add up to zero.\n");
}

TEST(K7AROW, StraightUpWithBarbsDown) {
  XqPage t;
  K7AROW(t.c, 3.0f, 4.0f, 0.2f, 2);
  const auto s = t.segs();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].x2, 3.0f);
  EXPECT_EQ(s[0].y2, 4.0f);
  // 0.2 * cos(45) is 14.14 units, cut to 14, which gives 300 - 14 = 286 and 400 - 14 = 386.
  EXPECT_EQ(s[1].x2, 2.86f); // 0.2 inch at 225 degrees, truncated to units
  EXPECT_EQ(s[1].y2, 3.86f);
  EXPECT_EQ(s[2].x2, 3.14f);
  EXPECT_EQ(s[2].y2, 3.86f);
  // The last position is the tip, not the end of a barb, so a following line goes on from the
  // arrow's point.
  EXPECT_EQ(t.c.dev.IXLAST, 300);
  EXPECT_EQ(t.c.dev.IYLAST, 400);
  K7AROW(t.c, 3.0f, 3.0f, 0.2f, 3);
  EXPECT_EQ(t.messages(), "Warning: Incorrect K7AROW IP parameter.\n");
}

TEST(Figures, HugeFiguresAreRefusedQuickly) {
  test::TestContext t;
  K7DEV(t.c, "DOT");
  K7INIT(t.c, 1);
  // At 0.01 inch a chord this circle would need about 628 million steps, far over the limit. The
  // test relies on the refusal coming before any drawing, or it would run very long.
  K7CIRC(t.c, 1.0e6f, 0.1f, 45.0f, 'N');
  K7ARC(t.c, 1.0e6f, 0.0f, 360.0f);
  const std::string msg = "ERROR: Figure needs more than 10000000 steps; it is not drawn.\n";
  EXPECT_EQ(t.messages(), msg + msg);
}

} // namespace
} // namespace k7
