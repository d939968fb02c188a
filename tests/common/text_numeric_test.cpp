// Fixed-width text fields, trimmed lengths, 1-based search, left trim and the
// readable-file test; the number conversions and the saturating sum whose
// exact behaviour shows in the output.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

#include "common/numeric.h"
#include "common/platform.h"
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

TEST(Text, FindFromAndLeftTrim) {
  struct Case {
    std::string_view s;
    char ch;
    int64_t from, to, found;
  };
  const Case cases[] = {
      {"a\"bc\"", '"', 1, 5, 2}, // the first one
      {"a\"bc\"", '"', 3, 5, 5}, // from a later position
      {"a\"bc\"", '"', 3, 4, 0}, // the range ends before the next one
      {"a\"bc\"", '"', 4, 2, 0}, // empty range
      {"ab", ' ', 1, 4, 3},      // past the end reads as a blank
      {"ab", 'x', -1, 9, 0},     // nowhere
  };
  for (const Case& k : cases)
    EXPECT_EQ(find_from(k.s, k.ch, k.from, k.to), k.found) << k.s << " from " << k.from;
  EXPECT_EQ(left_trimmed("  a b "), "a b ");
  EXPECT_EQ(left_trimmed("ab"), "ab");
  EXPECT_EQ(left_trimmed("   "), "");
  EXPECT_EQ(left_trimmed(""), "");
}

TEST(Text, FileExistsOnlyForReadableFiles) {
  PosixPlatform os;
  EXPECT_TRUE(file_exists(os, std::string(K7_SOURCE_DIR) + "/CMakeLists.txt"));
  EXPECT_FALSE(file_exists(os, std::string(K7_SOURCE_DIR) + "/no such file"));
  EXPECT_FALSE(file_exists(os, ""));
}

TEST(Numeric, SaturatingAddHoldsThe32BitRange) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(sat_add(2000, -3000), -1000);
  EXPECT_EQ(sat_add(kMax, 1), kMax);
  EXPECT_EQ(sat_add(kMax - 1, 1), kMax);
  EXPECT_EQ(sat_add(kMin, -1), kMin);
  EXPECT_EQ(sat_add(kMin, kMax), -1);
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

} // namespace
} // namespace k7
