// Round ticks (SET ROUND_TICKS=ON): the chooser of round limits and steps,
// the tick values on the multiples of the step, the plain labels, and the way
// autoscaling and the automatic ticks of an axis use them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "axes/axis_draw.h"
#include "axes/number_format.h"
#include "data/autoscale.h"
#include "frontend/interpreter.h"
#include "test_context.h"

namespace k7 {
namespace {

// The labels an axis from lo to hi with the given step shows: the multiples
// of the step, as the linear axis computes them, in round-label form.
std::vector<std::string> labels(double lo, double hi, double step) {
  std::vector<std::string> out;
  const TickRun r = tick_run(0.0, step, lo, hi);
  NumberFormat f;
  f.plain = true;
  for (int64_t k = 0; k < r.count; ++k) {
    std::string t;
    encode_number(static_cast<float>(r.value(k)), f, t);
    out.push_back(t);
  }
  return out;
}

TEST(RoundScale, CoversTheDataWithRoundLimitsAndSteps) {
  struct Case {
    double mn, mx;
    double lo, hi, step;
    std::vector<std::string> labels;
  } cases[] = {
      // Yearly data: ticks every 20 years on the multiples, not from 1958.
      {1958, 2023, 1950, 2030, 20, {"1960", "1980", "2000", "2020"}},
      {0, 10, 0, 10, 2, {"0", "2", "4", "6", "8", "10"}},
      {0, 9.3, 0, 10, 2, {"0", "2", "4", "6", "8", "10"}},
      {0, 7.1, 0, 8, 2, {"0", "2", "4", "6", "8"}},
      {3.7, 9.2, 3.5, 9.5, 1, {"4", "5", "6", "7", "8", "9"}},
      {-7, -1, -7, -1, 2, {"-6", "-4", "-2"}},
      {-2.5, 2.5, -2.5, 2.5, 1, {"-2", "-1", "0", "1", "2"}},
      {0.1, 0.7, 0.1, 0.7, 0.2, {"0.2", "0.4", "0.6"}},
      {0.0012, 0.0087, 0.001, 0.009, 0.002, {"0.002", "0.004", "0.006", "0.008"}},
      // Large values stay plain numbers up to 7 digits...
      {120000,
       230000,
       120000,
       230000,
       20000,
       {"120000", "140000", "160000", "180000", "200000", "220000"}},
      {1234560,
       1234571,
       1234560,
       1234571,
       2,
       {"1234560", "1234562", "1234564", "1234566", "1234568", "1234570"}},
      // ... and beyond them become powers of ten.
      {0, 3e7, 0, 3e7, 1e7, {"0", "1*10\\+7\\|", "2*10\\+7\\|", "3*10\\+7\\|"}},
      // Steps of 5 would give 11 labels: the next, 10, gives 6.
      {0.5, 50.5, 0, 55, 10, {"0", "10", "20", "30", "40", "50"}},
      // Data from 315 to 418 get labels every 20, not just 350 and 400.
      {315, 417.7, 310, 420, 20, {"320", "340", "360", "380", "400", "420"}},
  };
  for (const Case& k : cases) {
    RoundScale r;
    ASSERT_TRUE(round_scale(k.mn, k.mx, r)) << k.mn << " " << k.mx;
    EXPECT_NEAR(r.lo, k.lo, 1e-9 * std::fabs(k.lo) + 1e-12) << k.mn << " " << k.mx;
    EXPECT_NEAR(r.hi, k.hi, 1e-9 * std::fabs(k.hi) + 1e-12) << k.mn << " " << k.mx;
    EXPECT_NEAR(r.step, k.step, 1e-9 * k.step) << k.mn << " " << k.mx;
    EXPECT_LE(r.lo, k.mn);
    EXPECT_GE(r.hi, k.mx);
    EXPECT_EQ(labels(r.lo, r.hi, r.step), k.labels) << k.mn << " " << k.mx;
  }
}

TEST(RoundScale, FloatDataOnAMultipleDoNotWidenTheAxis) {
  // 0.3 and 0.7 as single-precision data lie a hair off the tenths.
  RoundScale r;
  ASSERT_TRUE(round_scale(0.3f, 0.7f, r));
  EXPECT_NEAR(r.lo, 0.3, 1e-7);
  EXPECT_NEAR(r.hi, 0.7, 1e-7);
  EXPECT_LE(r.lo, static_cast<double>(0.3f));
  EXPECT_GE(r.hi, static_cast<double>(0.7f));
}

TEST(RoundScale, RejectsAnEmptyOrUnusableRange) {
  RoundScale r;
  EXPECT_FALSE(round_scale(5, 5, r));
  EXPECT_FALSE(round_scale(6, 5, r));
  EXPECT_FALSE(round_scale(0, INFINITY, r));
  EXPECT_FALSE(round_scale(NAN, 1, r));
}

TEST(RoundMinor, IsItselfOneTwoOrFiveTimesAPowerOfTen) {
  EXPECT_DOUBLE_EQ(round_minor(1.0), 0.5);
  EXPECT_DOUBLE_EQ(round_minor(2.0), 1.0);
  EXPECT_DOUBLE_EQ(round_minor(5.0), 1.0);
  EXPECT_DOUBLE_EQ(round_minor(20.0), 10.0);
  EXPECT_DOUBLE_EQ(round_minor(0.05), 0.01);
}

TEST(EncodeNumber, PlainLabelsKeepUpToSevenDigits) {
  struct Case {
    float v;
    const char* plain;
    const char* usual;
  } cases[] = {
      {200000.0f, "200000", "2*10\\+5\\|"},
      {1234567.0f, "1234567", "1.23457*10\\+6\\|"},
      {0.0005f, "0.0005", "0.0005"},
      {0.3f, "0.3", "0.3"},
      {2.5e-5f, "0.000025", "0.000025"},
      {5.0e-6f, "5*10\\+-6\\|", "5*10\\+-6\\|"},
      {-150000.0f, "-150000", "-1.5*10\\+5\\|"},
  };
  for (const Case& k : cases) {
    NumberFormat f;
    std::string t;
    encode_number(k.v, f, t);
    EXPECT_EQ(t, k.usual) << k.v;
    f.plain = true;
    encode_number(k.v, f, t);
    EXPECT_EQ(t, k.plain) << k.v;
    // FIXED keeps its exponent form.
    NumberFormat fixed;
    fixed.kind = 1;
    std::string want;
    encode_number(k.v, fixed, want);
    fixed.plain = true;
    encode_number(k.v, fixed, t);
    EXPECT_EQ(t, want) << k.v;
  }
}

// Years 1958 to 2023 loaded against an autoscaled X axis and Y 0..10.
void load_years(test::TestContext& t, const test::TempDir& dir) {
  dir.write("years.dat", "1958 1\n1990 5\n2023 9\n");
  K7STMT(t.c, "XAXIS:AUTO");
  K7STMT(t.c, "YAXIS:0,10");
  K7STMT(t.c, "LOAD:" + dir.file("years.dat"));
}

TEST(RoundTicks, AutoscaledAxisGetsRoundLimitsAndTicksOnTheMultiples) {
  test::TestContext t;
  test::TempDir dir;
  K7STMT(t.c, "NAME:");
  K7STMT(t.c, "SET:ROUND_TICKS=ON");
  load_years(t, dir);
  const AxisState& x = t.c.st.X;
  EXPECT_FLOAT_EQ(x.MIN, 1950.0f);
  EXPECT_FLOAT_EQ(x.MIN + x.SCALE * t.c.st.XLEN, 2030.0f);
  EXPECT_EQ(x.FIRST, 0.0f);
  EXPECT_EQ(x.LABINT, 20.0f);
  EXPECT_EQ(x.MININT, 10.0f);
  // An axis with its own limits keeps them, and its ticks fall on the
  // multiples of the step too.
  const AxisState& y = t.c.st.Y;
  EXPECT_EQ(y.MIN, 0.0f);
  EXPECT_EQ(y.LABINT, 2.0f);
  K7STMT(t.c, "XAXIS:1955,2025");
  EXPECT_EQ(x.MIN, 1955.0f);
  EXPECT_EQ(x.FIRST, 0.0f);
  EXPECT_EQ(x.LABINT, 20.0f);
  EXPECT_EQ(t.messages(), "");
}

TEST(RoundTicks, OffKeepsTheUsualLimitsAndTicks) {
  test::TestContext t;
  test::TempDir dir;
  K7STMT(t.c, "NAME:");
  K7STMT(t.c, "SET:ROUND_TICKS=ON");
  K7STMT(t.c, "SET:ROUND_TICKS=OFF");
  load_years(t, dir);
  EXPECT_EQ(t.c.st.X.MIN, 1940.0f);
  EXPECT_EQ(t.c.st.X.FIRST, 1940.0f);
  K7STMT(t.c, "SET:ROUND_TICKS=MAYBE");
  EXPECT_EQ(t.messages(), "ERROR: ROUND_TICKS is ON or OFF\n");
}

TEST(RoundTicks, LogAndDateAxesKeepTheirRules) {
  test::TestContext t;
  K7STMT(t.c, "NAME:");
  K7STMT(t.c, "SET:ROUND_TICKS=ON");
  t.c.st.X.TYPE = "LOG";
  EXPECT_FALSE(rounds_axis(t.c, t.c.st.X));
  t.c.st.X.TYPE = "LIN";
  EXPECT_TRUE(rounds_axis(t.c, t.c.st.X));
  K7STMT(t.c, "SET:TICK_LABELS=YEAR");
  EXPECT_FALSE(rounds_axis(t.c, t.c.st.X));
}

} // namespace
} // namespace k7
