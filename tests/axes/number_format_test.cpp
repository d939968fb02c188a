// The number encoder, the tick label builder and the date names.
#include "axes/number_format.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/interpreter.h"
#include "test_context.h"

namespace k7 {
namespace {

struct EncodeCase {
  float v;
  int32_t kind, digits;
  bool e_letter;
  const char* text;
};

TEST(NumberEncoder, WritesShortLabelsInEachNotation) {
  const EncodeCase cases[] = {
      {0.0f, 0, 5, false, "0"},
      // Fixed notation below 1, enough decimals for five significant digits.
      {0.00123f, 0, 5, false, "0.00123"},
      {0.0123f, 0, 5, false, "0.0123"},
      {0.5f, 0, 5, false, "0.5"},
      {-0.25f, 0, 5, false, "-0.25"},
      {0.123456f, 0, 2, false, "0.12"},
      // General notation from 1 up to 1e5: fixed with the significant digits.
      {1.0f, 0, 5, false, "1"},
      {123.45f, 0, 5, false, "123.45"},
      {-2.5f, 0, 5, false, "-2.5"},
      {99999.0f, 0, 5, false, "99999"},
      {9.999996f, 0, 5, false, "10"},
      // Rounded to the digits the value reaches 10^D: exponent notation.
      {1234.0f, 0, 3, false, "1.234*10\\+3\\|"},
      // From 1e5 on, and at or below 1e-5: a power of ten with a raised exponent.
      {1234567.0f, 0, 5, false, "1.23457*10\\+6\\|"},
      {1234567.0f, 0, 5, true, "1.23457E6"},
      {0.000001f, 0, 5, false, "1*10\\+-6\\|"},
      {-1.5e-20f, 0, 5, true, "-1.5E-20"},
      // FIXED always writes the exponent, also a zero one.
      {1.5f, 1, 5, false, "1.5*10\\+0\\|"},
      {0.5f, 1, 5, true, "5E-1"},
      // COMMA and the date codes write numbers like the automatic format.
      {0.5f, 2, 5, false, "0.5"},
      // Digits outside 1..9 mean 5.
      {123.456f, 0, 0, false, "123.46"},
      {123.456f, 0, 12, false, "123.46"},
      // Nine digits on a small value: the decimals stop at 9.
      {0.0625f, 0, 9, false, "0.0625"},
      // A float holds 7 significant digits: more would only show its noise.
      {0.0123456789f, 0, 9, false, "0.01234568"},
      {0.05f, 0, 9, false, "0.05"},
      {0.05f, 0, 8, false, "0.05"},
      {0.1f, 0, 7, false, "0.1"},
      {0.3f, 0, 9, false, "0.3"},
      {123.456f, 0, 9, false, "123.456"},
      {1234567.0f, 0, 9, false, "1.234567*10\\+6\\|"},
      {1.1f, 1, 9, true, "1.1E0"},
  };
  for (const auto& k : cases) {
    std::string text;
    EXPECT_TRUE(encode_number(k.v, NumberFormat{k.kind, k.digits, k.e_letter}, text)) << k.v;
    EXPECT_EQ(text, k.text) << k.v << " kind " << k.kind << " digits " << k.digits;
  }
}

TEST(NumberEncoder, ValueThatCannotBeWrittenIsReported) {
  test::TestContext t;
  EXPECT_EQ(label_number(t.c, std::nanf("")), "******");
  EXPECT_EQ(label_number(t.c, INFINITY), "******");
  EXPECT_EQ(t.messages(), "Error Encoding Number\nError Encoding Number\n");
}

TEST(NumberEncoder, FollowsTheSetOptions) {
  test::TestContext t;
  K7STMT(t.c, "SET:MANTISSA=3");
  K7STMT(t.c, "SET:EXPONENTS=E");
  EXPECT_EQ(label_number(t.c, 3.14159f), "3.14");
  EXPECT_EQ(label_number(t.c, 2.0e6f), "2E6");
  K7STMT(t.c, "SET:MANTISSA=12"); // ignored without a message
  K7STMT(t.c, "SET:EXPONENTS=N");
  EXPECT_EQ(label_number(t.c, 3.14159f), "3.14");
  EXPECT_EQ(label_number(t.c, 2.0e6f), "2*10\\+6\\|");
  K7STMT(t.c, "SET:TICK_LABELS=FIXED");
  EXPECT_EQ(label_number(t.c, 250.0f), "2.5*10\\+2\\|");
  EXPECT_EQ(t.messages(), "");
}

std::string tick(Context& c, float v) {
  std::string text;
  int32_t len = 0;
  K7TICK(c, v, text, len);
  EXPECT_EQ(len, static_cast<int32_t>(text.size()));
  return text;
}

TEST(K7TICK, DateFormatsNameTheNearestWholeNumber) {
  test::TestContext t;
  K7STMT(t.c, "SET:TICK_LABELS=MONTH");
  EXPECT_EQ(tick(t.c, 1.0f), "Jan");
  EXPECT_EQ(tick(t.c, 11.6f), "Dec");
  EXPECT_EQ(tick(t.c, 13.0f), "Jan");
  EXPECT_EQ(tick(t.c, 26.0f), "Feb");
  K7STMT(t.c, "SET:LABEL_LENGTH=20");
  EXPECT_EQ(tick(t.c, 2.0f), "February");
  EXPECT_EQ(tick(t.c, 9.0f), "September");
  K7STMT(t.c, "SET:TICK_LABELS=DAY");
  EXPECT_EQ(tick(t.c, 8.0f), "Sunday");
  K7STMT(t.c, "SET:LABEL_LENGTH=0"); // ignored: stays 20
  EXPECT_EQ(tick(t.c, 4.0f), "Wednesday");
  K7STMT(t.c, "SET:LABEL_LENGTH=2");
  EXPECT_EQ(tick(t.c, 7.0f), "Sa");
  K7STMT(t.c, "SET:TICK_LABELS=YEAR");
  EXPECT_EQ(tick(t.c, 1995.0f), "'9");
  K7STMT(t.c, "SET:LABEL_LENGTH=3");
  EXPECT_EQ(tick(t.c, 1995.0f), "'95");
  EXPECT_EQ(tick(t.c, 2005.0f), "'05");
  EXPECT_EQ(tick(t.c, 2000.4f), "'00");
  EXPECT_EQ(t.messages(), "");
}

TEST(K7TICK, ImpossibleDatesAreReported) {
  test::TestContext t;
  K7STMT(t.c, "SET:TICK_LABELS=DAY");
  EXPECT_EQ(tick(t.c, 0.0f), "   ");
  K7STMT(t.c, "SET:TICK_LABELS=MONTH");
  EXPECT_EQ(tick(t.c, -3.0f), "   ");
  K7STMT(t.c, "SET:TICK_LABELS=YEAR");
  EXPECT_EQ(tick(t.c, -12.0f), "   ");
  EXPECT_EQ(t.messages().rfind("Error K7DAY\nError K7MNTH value: -3\nError: K7YEAR\nYEAR is: ", 0),
            0u)
      << t.messages();
}

TEST(K7TICK, AddsPrefixAndSuffixWhenTheyFit) {
  test::TestContext t;
  K7STMT(t.c, "SET:LABEL_PREFIX=ab ");
  K7STMT(t.c, "SET:LABEL_SUFFIX= kg");
  EXPECT_EQ(tick(t.c, 2.5f), "ab2.5 kg"); // the prefix is trimmed, the suffix keeps its blank
  K7STMT(t.c, "SET:LABEL_SUFFIX=0123456789abcdefghij");
  EXPECT_EQ(tick(t.c, 2.5f), "2.5");
  EXPECT_EQ(t.messages(), "Error: K7TICK string too short\n");
  K7STMT(t.c, "SET:LABEL_PREFIX=0123456789abcdefghijk"); // 21 characters: ignored
  EXPECT_EQ(t.c.files.PREFIX.str(), "ab");
}

TEST(K7TICK, DollarFormatIsAPrefixThatTheNextPageDrops) {
  test::TestContext t;
  K7STMT(t.c, "SET:TICK_LABELS=DOLLAR");
  EXPECT_EQ(tick(t.c, 1234.0f), "$1234");
  EXPECT_EQ(t.c.dev.NFMT[0], 2);
  K7STMT(t.c, "NAME:");
  EXPECT_EQ(tick(t.c, 1234.0f), "1234");
}

} // namespace
} // namespace k7
