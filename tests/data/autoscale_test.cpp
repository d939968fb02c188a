// Step chooser, two-digit ceiling, K7SCAL, range comparison and the autoscale
// phase of LOAD.
#include "data/autoscale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_context.h"

namespace k7 {
namespace {

// The ranges in the table hold between two and five steps. A range of 10 takes step 2, which is
// five steps; 11 would need more than five of those and moves on to step 5, which is 2.2 steps.
TEST(ChooseStep, GivesOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    float range, step;
  } cases[] = {{1.5f, 0.5f},  {3.0f, 1.0f}, {10.0f, 2.0f}, {11.0f, 5.0f},    {0.2f, 0.1f},
               {0.1f, 0.05f}, {1.0f, 0.2f}, {5.5f, 2.0f},  {250.0f, 100.0f}, {0.003f, 0.001f}};
  // One context serves all cases, so the single check after the loop proves that none of them
  // wrote a message.
  test::TestContext t;
  for (const Case& k : cases)
    EXPECT_FLOAT_EQ(choose_step(t.c, k.range), k.step) << k.range;
  EXPECT_EQ(t.messages(), "");
}

// A rejected range still yields a usable, nonzero step of 1 next to the message.
TEST(ChooseStep, RejectsARangeThatIsNotPositive) {
  test::TestContext t;
  EXPECT_EQ(choose_step(t.c, 0.0f), 1.0f);
  EXPECT_EQ(t.messages(), "ERROR: Plot range\n");
}

// Rounding goes towards plus infinity, so -3.14 becomes -3.0 and not -3.2. A value that already
// has two digits must stay: 3.7f is stored slightly above 3.7 and still may not climb to 3.8.
TEST(TwoDigitCeiling, RoundsUpToTwoSignificantDigits) {
  struct Case {
    float v, want;
  } cases[] = {{3.14159f, 3.2f}, {3.1f, 3.1f}, {-3.14f, -3.0f}, {0.0237f, 0.024f},
               {0.0f, 0.0f},     {3.7f, 3.7f}, {-1.0f, -1.0f},  {12345.0f, 13000.0f}};
  // The tolerance is relative to the expected value; the small absolute part keeps it above zero
  // for the case that expects 0.
  for (const Case& k : cases)
    EXPECT_NEAR(two_digit_ceiling(k.v), k.want, 1e-5f * std::fabs(k.want) + 1e-9f) << k.v;
}

// The scale is in data units per inch of axis, so the upper end of the axis is not stored but
// follows from the minimum, the scale and the length.
struct Fit {
  float minimum, scale;
  float maximum(float length) const { return minimum + scale * length; }
};

// Runs K7SCAL on just the two extremes. Both results start at -99, so an output that was never
// written stands out in the comparisons.
Fit fit(test::TestContext& t, float lo, float hi, float length) {
  Fit f{-99.0f, -99.0f};
  const float v[2] = {lo, hi};
  K7SCAL(t.c, v, length, 2, f.minimum, f.scale);
  return f;
}

// For 0..9.3 the step is 2 and the round limit 10 leaves 0.7 of 10 empty, so it is kept. For
// 0..7.1 the round limit 8 would leave 0.9 of 8 empty, more than a tenth, so the axis ends at 7.1.
// The lower limit is a multiple of the step: 3.7 goes down to 2.
TEST(K7SCAL, PicksRoundLimitsOrEndsAtTheData) {
  struct Case {
    float lo, hi, length, minimum, maximum;
  } cases[] = {
      {0.0f, 10.0f, 5.0f, 0.0f, 10.0f}, // step 2, exact
      {0.0f, 9.3f, 6.5f, 0.0f, 10.0f},  // the round step leaves little empty
      {0.0f, 7.1f, 6.5f, 0.0f, 7.1f},   // more than a tenth would stay empty
      {3.7f, 9.2f, 6.5f, 2.0f, 9.2f},
      {0.5f, 9.0f, 6.5f, 0.0f, 9.0f},    // the minimum drops to zero
      {-7.0f, -1.0f, 4.5f, -8.0f, 0.0f}, // all negative, close to zero
      {-9.2f, -3.7f, 4.5f, -10.0f, -3.7f},
      {-2.0f, 2.0f, 4.5f, -2.0f, 2.0f},
      {-5.0f, 0.0f, 4.5f, -5.0f, 0.0f},
  };
  for (const Case& k : cases) {
    test::TestContext t;
    const Fit f = fit(t, k.lo, k.hi, k.length);
    EXPECT_NEAR(f.minimum, k.minimum, 1e-5f) << k.lo << ".." << k.hi;
    EXPECT_NEAR(f.maximum(k.length), k.maximum, 1e-4f) << k.lo << ".." << k.hi;
    EXPECT_EQ(t.messages(), "");
  }
  test::TestContext t;
  // Ten units over five inches give two units per inch.
  EXPECT_FLOAT_EQ(fit(t, 0.0f, 10.0f, 5.0f).scale, 2.0f);
}

// The chosen axis must contain every data value, whatever the signs: this
// sweep found the all-negative ranges whose axis stopped short of the data.
TEST(K7SCAL, AxisAlwaysContainsTheData) {
  test::TestContext t;
  int checked = 0;
  for (int a = -200; a <= 200; a += 3) {
    // Starting b at a + 1 keeps every range positive, so K7SCAL has no reason to reject one and
    // the message check at the end can demand silence.
    for (int b = a + 1; b <= 200; b += 7) {
      for (float unit : {0.013f, 1.0f, 37.0f}) {
        const float lo = a * unit, hi = b * unit;
        const Fit f = fit(t, lo, hi, 4.5f);
        // The allowed error grows with the span, because single precision rounding does too; a
        // fixed tolerance would not suit both the 0.013 and the 37 unit.
        const float span = hi - lo;
        ASSERT_LE(f.minimum, lo + 1e-5f * span) << lo << ".." << hi;
        ASSERT_GE(f.maximum(4.5f), hi - 1e-5f * span) << lo << ".." << hi;
        ++checked;
      }
    }
  }
  // Guards against loop bounds being changed so that the sweep passes while testing next to
  // nothing.
  EXPECT_GT(checked, 1000);
  EXPECT_EQ(t.messages(), "");
}

// Two equal values and a single value both have no extent to scale. The outputs are references to
// the caller's axis, so a rejection must leave their earlier values in place.
TEST(K7SCAL, RejectedInputLeavesTheAxisAlone) {
  test::TestContext t;
  float minimum = 1.5f, scale = 2.5f;
  const float same[2] = {3.0f, 3.0f};
  K7SCAL(t.c, same, 6.5f, 2, minimum, scale);
  const float one[1] = {3.0f};
  K7SCAL(t.c, one, 6.5f, 1, minimum, scale);
  EXPECT_EQ(minimum, 1.5f);
  EXPECT_EQ(scale, 2.5f);
  EXPECT_EQ(t.messages(), "ERROR: K7SCAL input\nERROR: K7SCAL input\n");
}

// A length of zero cannot be divided by, so the scale falls back to 1; the minimum is still set
// from the data.
TEST(K7SCAL, AxisLengthNotPositiveGivesScaleOne) {
  test::TestContext t;
  const Fit f = fit(t, 0.0f, 10.0f, 0.0f);
  EXPECT_EQ(f.minimum, 0.0f);
  EXPECT_EQ(f.scale, 1.0f);
  EXPECT_EQ(t.messages(), "Scaling Error\n");
}

// The span of 6e38 exceeds the largest single precision value, about 3.4e38, although both ends
// are valid floats.
TEST(K7SCAL, HugeRangeStaysFinite) {
  test::TestContext t;
  const Fit f = fit(t, -3.0e38f, 3.0e38f, 4.5f);
  EXPECT_TRUE(std::isfinite(f.minimum));
  EXPECT_TRUE(std::isfinite(f.scale));
}

// Puts n points into the point buffer.
void fill(test::TestContext& t, std::initializer_list<std::array<float, 3>> pts) {
  // Writing starts at index 0 each time and overwrites earlier points. No count is stored, so the
  // caller passes the number of points to compare_ranges itself.
  int32_t i = 0;
  for (const auto& p : pts) {
    t.c.data.X[i] = p[0];
    t.c.data.Y[i] = p[1];
    t.c.data.Z[i] = p[2];
    ++i;
  }
}

TEST(CompareRanges, CountsOnlyPointsInsideTheOtherAxis) {
  // X axis 0..6.5 (the defaults), Y axis 0..4.5.
  test::TestContext t;
  // The x values 1 and 6.5 lie on the axis, the end included, while 7 and -1 do not. Only y values
  // 5 and 2 are therefore gathered, and the 50 and -50 would show at once if an outside point
  // slipped in.
  fill(t, {{1.0f, 5.0f, 0.0f}, {7.0f, 50.0f, 0.0f}, {-1.0f, -50.0f, 0.0f}, {6.5f, 2.0f, 0.0f}});
  t.c.st.Y.AUTO = true;
  compare_ranges(t.c, 4);
  EXPECT_EQ(t.c.data.NINSID, 2);
  EXPECT_EQ(t.c.data.R[kY].LOW, 2.0f);
  EXPECT_EQ(t.c.data.R[kY].HIGH, 5.0f);
  EXPECT_EQ(t.c.data.R[kX].LOW, kRangeLow); // X is not gathered in this mode

  // The roles are swapped: the fixed Y axis now selects. Only y = 4 lies within 0..4.5, so both
  // ends of the X range come from the single x = -1.
  test::TestContext u;
  fill(u, {{1.0f, 5.0f, 0.0f}, {7.0f, 50.0f, 0.0f}, {-1.0f, 4.0f, 0.0f}});
  u.c.st.X.AUTO = true;
  compare_ranges(u.c, 3);
  EXPECT_EQ(u.c.data.NINSID, 1);
  EXPECT_EQ(u.c.data.R[kX].LOW, -1.0f);
  EXPECT_EQ(u.c.data.R[kX].HIGH, -1.0f);
}

TEST(CompareRanges, PointAtTheMaximumTheAxisStatementGaveIsInside) {
  // Minimum + scale x 6.5 inches lands just below these maxima in single
  // precision; points exactly at the maximum still count.
  for (float hi : {1.9f, 3.3f, 3.8f, 6.6f, 7.6f}) {
    SCOPED_TRACE(hi);
    test::TestContext t;
    t.c.st.X.MIN = 0.0f;
    t.c.st.X.MAX = hi;
    t.c.st.X.SCALE = hi / t.c.st.XLEN;
    t.c.st.Y.AUTO = true;
    // The third point lies a thousandth beyond the maximum and must stay out, which limits how
    // generous the tolerance may be; its y of 50 would show up in HIGH.
    fill(t, {{hi, 3.0f, 0.0f}, {hi, 8.0f, 0.0f}, {hi * 1.001f, 50.0f, 0.0f}});
    compare_ranges(t.c, 3);
    EXPECT_EQ(t.c.data.NINSID, 2);
    EXPECT_EQ(t.c.data.R[kY].LOW, 3.0f);
    EXPECT_EQ(t.c.data.R[kY].HIGH, 8.0f);
  }
}

// With both axes autoscaled there is no fixed axis to select by, so x = -100 counts too.
TEST(CompareRanges, BothAxesAutoscaledCountEveryPointAndRangesAccumulate) {
  test::TestContext t;
  t.c.st.X.AUTO = t.c.st.Y.AUTO = true;
  fill(t, {{-100.0f, 5.0f, 1.0f}, {7.0f, 50.0f, 2.0f}});
  compare_ranges(t.c, 2);
  // This overwrites the first point in the buffer, so the -100 expected below can only come from
  // the range kept since the first call.
  fill(t, {{3.0f, -8.0f, 0.5f}});
  compare_ranges(t.c, 1);
  EXPECT_EQ(t.c.data.R[kX].LOW, -100.0f);
  EXPECT_EQ(t.c.data.R[kX].HIGH, 7.0f);
  EXPECT_EQ(t.c.data.R[kY].LOW, -8.0f);
  EXPECT_EQ(t.c.data.R[kZ].LOW, 0.5f);
  EXPECT_EQ(t.c.data.R[kZ].HIGH, 2.0f);
}

// Style 4 gathers Z even though neither axis is autoscaled. The point at x = 9 is beyond 6.5, so
// its 99 must not become the upper Z limit.
TEST(CompareRanges, ContourWithoutAutoscaledAxesGathersZInsideTheAxes) {
  test::TestContext t;
  t.c.st.STYLE = 4;
  fill(t, {{1.0f, 1.0f, 10.0f}, {9.0f, 1.0f, 99.0f}, {2.0f, 2.0f, -3.0f}});
  compare_ranges(t.c, 3);
  EXPECT_EQ(t.c.data.NINSID, 2);
  EXPECT_EQ(t.c.data.R[kZ].LOW, -3.0f);
  EXPECT_EQ(t.c.data.R[kZ].HIGH, 10.0f);
  EXPECT_EQ(t.c.data.R[kX].LOW, kRangeLow);
}

// The Y range -2..2 fits its round limits, so the scale is 4 / 4.5 = 0.8889. Afterwards the X and
// Y ranges return to their start values, X even though it was not autoscaled, so that the next
// data begin afresh.
TEST(AutoscalePhase, ScalesAutoscaledAxesAndResetsTheirRanges) {
  test::TestContext t;
  t.c.run.DEBUGF = true;
  t.c.st.Y.AUTO = true;
  t.c.data.R[kY] = RangePair{-2.0f, 2.0f};
  t.c.data.R[kX] = RangePair{0.0f, 3.0f};
  t.c.data.R[kZ] = RangePair{1.0f, 4.0f};
  EXPECT_EQ(autoscale_phase(t.c), 0);
  EXPECT_EQ(t.c.st.Y.MIN, -2.0f);
  EXPECT_FLOAT_EQ(t.c.st.Y.SCALE, 0.8888889f);
  EXPECT_EQ(t.c.st.X.MIN, 0.0f); // not autoscaled: untouched
  EXPECT_EQ(t.c.st.X.SCALE, 1.0f);
  EXPECT_EQ(t.c.data.R[kX].LOW, kRangeLow);
  EXPECT_EQ(t.c.data.R[kY].HIGH, kRangeHigh);
  EXPECT_EQ(t.c.data.R[kZ].LOW, 1.0f); // Z waits for the end of the plot phase
  const std::string m = t.messages();
  // Searched for as one piece, because debug mode writes more than these lines and only their
  // wording and order matter here.
  EXPECT_NE(m.find("Autoscaling y-axis.\nwith:              -2\nand:               2\n"
                   "Picked lower limit:              -2\n"
                   "Picked scale factor:       0.8888889\n"),
            std::string::npos)
      << m;
  EXPECT_NE(m.find("Reset x-lower autoscale value:           1E+37"), std::string::npos) << m;
}

// The Y range still holds its start values, which K7SCAL rejects. The phase reports that but
// returns 0 all the same.
TEST(AutoscalePhase, NoCountedPointLeavesTheAxisAsItWas) {
  test::TestContext t;
  t.c.st.Y.AUTO = true;
  t.c.st.Y.MIN = 3.0f;
  t.c.st.Y.SCALE = 7.0f;
  EXPECT_EQ(autoscale_phase(t.c), 0);
  EXPECT_EQ(t.c.st.Y.MIN, 3.0f);
  EXPECT_EQ(t.c.st.Y.SCALE, 7.0f);
  EXPECT_EQ(t.messages(), "ERROR: K7SCAL input\n");
}

TEST(AutoscalePhase, PolarRadiusRangeIsSymmetric) {
  test::TestContext t;
  t.c.st.STYLE = 5;
  t.c.st.Y.AUTO = true;
  t.c.data.R[kY] = RangePair{0.2f, 3.0f};
  autoscale_phase(t.c);
  // -3..3 over 4.5 inches: step 2, lower limit -4, the upper one ends at 3.
  EXPECT_EQ(t.c.st.Y.MIN, -4.0f);
  // A round upper limit of 4 would leave 1 of 8 units empty, more than a tenth, so the axis ends
  // at the data.
  EXPECT_NEAR(t.c.st.Y.MIN + t.c.st.Y.SCALE * 4.5f, 3.0f, 1e-5f);
}

} // namespace
} // namespace k7
