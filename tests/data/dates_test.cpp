// Dates in data columns: the ISO 8601 and format readers (leap years, zones,
// texts that are no date), and the date axis's encoding, ticks and limits.
#include "data/dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace k7 {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ParseIsoDate, ReadsDatesTimesAndZones) {
  struct Case {
    const char* text;
    double seconds; // NaN: not a date
  } cases[] = {
      {"1970-01-01", 0},
      {"2012-01-31", 1327968000},
      {"2012-01-31 13:45", 1328017500},
      {"2012-01-31T13:45:07Z", 1328017507},
      {"2012-01-31t13:45:07z", 1328017507},
      {"2012-01-31T13:45:07.25", 1328017507.25},
      {"2012-01-31T15:45:07+02:00", 1328017507},
      {"2012-01-31T15:45:07+0200", 1328017507},
      {"2012-01-31T08:45:07-05", 1328017507},
      {"  2012-01-31  ", 1327968000},
      {"2012-02-29", 1330473600}, // a leap year
      {"2000-02-29", 951782400},  // a century divisible by 400
      {"1969-12-31T23:59:59Z", -1},
      {"1900-03-01", -2203891200},
      {"2011-02-29", kNaN}, // not a leap year
      {"1900-02-29", kNaN}, // a century not divisible by 400
      {"2012-13-01", kNaN},
      {"2012-04-31", kNaN},
      {"2012-01-00", kNaN},
      {"2012-1-31", kNaN},
      {"12-01-31", kNaN},
      {"2012-01-31T24:00", kNaN},
      {"2012-01-31T13:60", kNaN},
      {"2012-01-31T13", kNaN},
      {"2012-01-31T13:45+25:00", kNaN},
      {"2012-01-31x", kNaN},
      {"2012-01-31 13:45 UTC", kNaN},
      {"1327968000", kNaN},
      {"", kNaN},
  };
  for (const Case& k : cases) {
    double s = 12345.0;
    const bool ok = parse_iso_date(k.text, s);
    EXPECT_EQ(ok, !std::isnan(k.seconds)) << k.text;
    if (ok && !std::isnan(k.seconds)) {
      EXPECT_DOUBLE_EQ(s, k.seconds) << k.text;
    }
  }
}

TEST(ParseDateFormat, ReadsByTheFormat) {
  struct Case {
    const char* text;
    const char* format;
    double seconds; // NaN: not a date for the format
  } cases[] = {
      {"31/01/2012", "%d/%m/%Y", 1327968000},
      {"1/2/2012", "%d/%m/%Y", 1328054400},
      {"Jan 31 2012", "%b %d %Y", 1327968000},
      {"jan  31   2012", "%b %d %Y", 1327968000},
      {"January 31 2012", "%B %d %Y", 1327968000},
      {"31-Jan-12", "%d-%b-%y", 1327968000},
      {"31-Jan-69", "%d-%b-%y", -28944000},
      {"2012.031", "%Y.%j", 1327968000},
      {"2012.366", "%Y.%j", 1356912000}, // the last day of a leap year
      {"2012-01-31 13:45:07", "%Y-%m-%d %H:%M:%S", 1328017507},
      {"20120131T134507.5", "%Y%m%dT%H%M%S", 1328017507.5},
      {"2012-01-31 15:45 +02:00", "%Y-%m-%d %H:%M %z", 1328017500},
      {"100% 2012", "100%% %Y", 1325376000},
      {"29/02/2011", "%d/%m/%Y", kNaN},
      {"2011.366", "%Y.%j", kNaN},
      {"31/13/2012", "%d/%m/%Y", kNaN},
      {"Jam 31 2012", "%b %d %Y", kNaN},
      {"31/01/2012 extra", "%d/%m/%Y", kNaN},
      {"31.01.2012", "%d/%m/%Y", kNaN},
      {"", "%d/%m/%Y", kNaN},
  };
  for (const Case& k : cases) {
    double s = 12345.0;
    const bool ok = parse_date_format(k.text, k.format, s);
    EXPECT_EQ(ok, !std::isnan(k.seconds)) << k.text << " / " << k.format;
    if (ok && !std::isnan(k.seconds)) {
      EXPECT_DOUBLE_EQ(s, k.seconds) << k.text;
    }
  }
}

TEST(ParseDateFormat, NamesAConversionItDoesNotKnow) {
  std::string why;
  EXPECT_TRUE(check_date_format("%d/%m/%Y %H:%M:%S", why));
  EXPECT_FALSE(check_date_format("%d/%q/%Y", why));
  EXPECT_NE(why.find("%q"), std::string::npos) << why;
  EXPECT_FALSE(check_date_format("%Y%", why));
}

TEST(CivilDays, RoundTripsOverCenturiesAndLeapDays) {
  for (int64_t day = -800000; day <= 800000; day += 997) {
    int64_t y = 0;
    int32_t m = 0, d = 0;
    civil_from_days(day, y, m, d);
    EXPECT_EQ(days_from_civil(y, m, d), day);
  }
  int64_t y = 0;
  int32_t m = 0, d = 0;
  civil_from_days(days_from_civil(2000, 2, 29) + 1, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20000301);
}

// The encoding the date labels read right from: DAY 1 is a Sunday, MONTH 1 is
// January, YEAR counts within the century.
TEST(DateAxis, EncodesSoThatTheLabelsReadRight) {
  double jan31 = 0, feb3 = 0, dec = 0, y2030 = 0;
  ASSERT_TRUE(parse_iso_date("2012-01-31", jan31)); // a Tuesday
  ASSERT_TRUE(parse_iso_date("2012-02-03T12:00", feb3));
  ASSERT_TRUE(parse_iso_date("2012-12-31", dec));
  ASSERT_TRUE(parse_iso_date("2030-07-02T12:00", y2030));

  const DateAxis days = date_axis_for(jan31, feb3);
  EXPECT_EQ(days.unit, kDateDay);
  EXPECT_DOUBLE_EQ(date_to_axis(days, jan31), 3.0); // Sunday 29th is 1, Tuesday 3
  EXPECT_DOUBLE_EQ(date_to_axis(days, feb3), 6.5);

  const DateAxis months = date_axis_for(jan31, dec);
  EXPECT_EQ(months.unit, kDateMonth);
  EXPECT_DOUBLE_EQ(date_to_axis(months, jan31), 1.0 + 30.0 / 31.0);
  EXPECT_DOUBLE_EQ(date_to_axis(months, dec), 12.0 + 30.0 / 31.0);

  const DateAxis years = date_axis_for(jan31, y2030);
  EXPECT_EQ(years.unit, kDateYear);
  EXPECT_DOUBLE_EQ(date_to_axis(years, jan31), 12.0 + 30.0 / 366.0);
  EXPECT_NEAR(date_to_axis(years, y2030), 30.5, 1e-9);

  for (const DateAxis& a : {days, months, years})
    for (double t : {jan31, feb3, dec, y2030})
      EXPECT_NEAR(axis_to_date(a, date_to_axis(a, t)), t, 1e-3) << a.unit;
}

// One second apart is one second apart in the encoded value relative to the
// axis start, a hundred years on and at 1e9 seconds.
TEST(DateAxis, ResolvesOneSecondFarFromTheEpoch) {
  double t = 0;
  ASSERT_TRUE(parse_iso_date("2112-06-30T23:59:58Z", t));
  double t1 = 0;
  ASSERT_TRUE(parse_iso_date("2112-06-30T23:59:59Z", t1));
  EXPECT_DOUBLE_EQ(t1 - t, 1.0);
  const DateAxis a = date_axis_for(t, t + 3600.0);
  const float v0 = static_cast<float>(date_to_axis(a, t));
  const float v1 = static_cast<float>(date_to_axis(a, t1));
  EXPECT_NEAR((v1 - v0) * 86400.0, 1.0, 0.05);
}

TEST(DateAxis, TicksAndLimitsOnWholeUnits) {
  struct Case {
    int32_t unit;
    double lo, hi;
    double min, max, step;
  } cases[] = {
      {kDateDay, 3.2, 5.9, 3, 6, 1},      // days
      {kDateDay, 2.0, 30.0, 1, 36, 7},    // weeks from a Sunday
      {kDateMonth, 1.0, 12.97, 1, 13, 2}, // a year: every other month
      {kDateMonth, 3.5, 20.0, 1, 22, 3},  // quarters
      {kDateYear, 12.4, 14.2, 12, 15, 1}, // years
      {kDateYear, 3.0, 87.0, 0, 100, 20}, // decades
  };
  for (const Case& k : cases) {
    const DateAxis a{k.unit, 0.0};
    double mn = 0, mx = 0;
    date_limits(a, k.lo, k.hi, mn, mx);
    EXPECT_DOUBLE_EQ(mn, k.min) << k.unit << " " << k.lo;
    EXPECT_DOUBLE_EQ(mx, k.max) << k.unit << " " << k.lo;
    double first = 0, step = 0, minor = 0;
    date_ticks(a, mn, mx - mn, first, step, minor);
    EXPECT_DOUBLE_EQ(step, k.step) << k.unit << " " << k.lo;
    EXPECT_DOUBLE_EQ(first, mn);
    EXPECT_GT(minor, 0.0);
  }
  // A minimum between steps has its first label at the next whole step.
  double first = 0, step = 0, minor = 0;
  date_ticks(DateAxis{kDateMonth, 0.0}, 2.5, 5.0, first, step, minor);
  EXPECT_DOUBLE_EQ(first, 3.0);
}

} // namespace
} // namespace k7
