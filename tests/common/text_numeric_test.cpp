// Fixed-width text fields, trimmed lengths, and the number conversions whose
// exact behaviour shows in the output.
#include <gtest/gtest.h>

#include <limits>

#include "common/numeric.h"
#include "common/text.h"

namespace k7 {
namespace {

TEST(K7LEN, IgnoresTrailingBlanksAndNuls) {
  EXPECT_EQ(K7LEN(std::string_view("ab\0  ", 5)), 2);
  EXPECT_EQ(K7LEN("    "), 0);
  EXPECT_EQ(K7LEN(""), 0);
  EXPECT_EQ(K7LEN(" a "), 2);
}

TEST(Text, AssignTruncatesAndPadsAndReadsBlankOutside) {
  Text<4> t{"abcdef"};
  EXPECT_EQ(t.view(), "abcd");
  t = "x";
  EXPECT_EQ(t.view(), "x   ");
  EXPECT_EQ(t(1), 'x');
  EXPECT_EQ(t(0), ' ');
  EXPECT_EQ(t(99), ' ');
  EXPECT_EQ(t.len(), 1);
}

TEST(Numeric, TruncatesAndSaturates) {
  EXPECT_EQ(to_i32(0.9999f), 0);
  EXPECT_EQ(to_i32(-0.5f), 0);
  EXPECT_EQ(to_i32(-1.7f), -1);
  EXPECT_EQ(to_i32(1e20f), 2147483647);
  EXPECT_EQ(to_i32(-1e20f), -2147483647 - 1);
  EXPECT_EQ(to_i32(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Numeric, FixedWidthFieldsReportOverflow) {
  EXPECT_EQ(fmt_int(127, 6).text, "   127");
  EXPECT_TRUE(fmt_int(1234567, 6).overflow);
  EXPECT_EQ(fmt_int(1234567, 6).text, "******");
  EXPECT_EQ(fmt_fix(4.0, 8, 3).text, "   4.000");
  EXPECT_EQ(fmt_fix(0.5, 4, 3).text, ".500");
  EXPECT_EQ(fmt_fix(-0.0001, 8, 3).text, "   0.000");
  EXPECT_TRUE(fmt_fix(123456.0, 8, 3).overflow);
}

}  // namespace
}  // namespace k7
