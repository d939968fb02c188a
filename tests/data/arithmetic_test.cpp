// Column expressions: wildcard match and the array arithmetic.
#include "data/arithmetic.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "test_context.h"

namespace k7 {
namespace {

TEST(WildcardMatch, QuestionMarkAnyCharDollarEndsWithMatch) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"#?+$    ", "#2+1.5", true},
      {"#?+$    ", "#2+", false}, // no '$' in the shorter
      {"#?+$    ", "#2-1.5", false},
      {"?????*#$", "2.500*#1", true},
      {"?????*#$", "2.5*#1", false},
      {"LOG(#?) ", "LOG(#2)", true},
      {"LOG(#?) ", "LOG(#12)", false},
      {"ABS(#?) ", "ABS(#10)", false},
      {"", "", true},
      {"", "X", false},
      {"NORM(#?)", "NORM(#3)", true},
  };
  for (const Case& k : cases)
    EXPECT_EQ(wildcard_match(k.pattern, k.text), k.match) << k.pattern << " / " << k.text;
}

// The vectors in and out must have equal length, since the check walks out with the size of in. An
// empty message asserts that nothing at all was written.
struct ArithCase {
  const char* expr;
  std::vector<float> in, out;
  const char* message; // the messages written (debug mode off)
};

// A constant in front of the operator must fill five characters, so "2.500*#1" and "  100/#1" work
// while "2.5*#1" is a syntax error. Overflow is decided for the whole block: with "#1*3e38" the
// first product would fit, yet that element keeps its 1 because the second overflows. NORM divides
// by the element of largest magnitude with its sign, so 2 / -4 gives -0.5.
TEST(ArrayArithmetic, AppliesTheMatchedOperation) {
  // Adding 3e38 to -FLT_MAX gives about -4.0e37, which is finite, so a huge operand alone must not
  // count as an overflow.
  const float big = FLT_MAX;
  const ArithCase cases[] = {
      {"LOG(#2)", {100.0f, 0.01f, 0.0f, -5.0f}, {2.0f, -2.0f, 0.0f, 0.0f}, ""},
      {"#1*2.5", {1.0f, -2.0f}, {2.5f, -5.0f}, ""},
      {"#1+1e1", {1.0f}, {11.0f}, ""},
      {"#1-0.5", {1.0f}, {0.5f}, ""},
      {"2.500*#1", {1.0f, 4.0f}, {2.5f, 10.0f}, ""},
      {"100.0-#1", {1.0f}, {99.0f}, ""},
      {"  100/#1", {4.0f, 0.0f}, {25.0f, 0.0f}, ""}, // a zero element stays
      {"abs(#1)", {-3.0f}, {3.0f}, ""},
      {"LN(#1)", {1.0f, -1.0f}, {0.0f, 0.0f}, ""},
      {"INT(#1)", {-2.7f, 3.0e9f, 2.9f}, {-2.0f, 3.0e9f, 2.0f}, ""},
      {"EXP(#1)",
       {0.0f, 1000.0f},
       {0.0f, 1000.0f},
       "ERROR: Math overflow; the values are left as they were.\n"},
      {"EXP(#1)", {0.0f, 1.0f}, {1.0f, 2.7182817f}, ""},
      {"COS(#1)", {0.0f}, {1.0f}, ""},
      {"SQRT(#1)", {9.0f, -4.0f}, {3.0f, 0.0f}, ""},
      {"NORM(#2)", {2.0f, -4.0f, 1.0f}, {-0.5f, 1.0f, -0.25f}, ""},
      {"#1*3e38",
       {1.0f, -3.0e38f},
       {1.0f, -3.0e38f},
       "ERROR: Math overflow; the values are left as they were.\n"},
      {"3.E38/#1",
       {1.0f, 1e-3f},
       {1.0f, 1e-3f},
       "ERROR: Math overflow; the values are left as they were.\n"},
      {"#1+3e38", {-big, 1.0f}, {3e38f - big, 3e38f + 1.0f}, ""},
      {"5.0", {1.0f, 2.0f}, {5.0f, 5.0f}, ""},
      {"5", {1.0f, 2.0f}, {1.0f, 2.0f}, ""}, // two characters or fewer: nothing
      {"#2/0", {1.0f, 2.0f}, {1.0f, 2.0f}, "ERROR: Can not divide by zero.\n"},
      {"NORM(#1)", {0.0f, 0.0f}, {0.0f, 0.0f}, "Normalize: all values are zero.\n"},
      {"2.5*#1",
       {1.0f},
       {1.0f},
       "ERROR: K7GF Internal read. Buffer:\n2.5*#1\nERROR: Math syntax. Buffer was:\n2.5*#1\n"},
      {"ABS(#10)",
       {-1.0f},
       {-1.0f},
       "ERROR: K7GF Internal read. Buffer:\nABS(#10)\nERROR: Math syntax. Buffer was:\nABS(#10)\n"},
      {"#1*x",
       {1.0f},
       {1.0f},
       "ERROR: K7GF Internal read. Buffer:\nX\nERROR: Math syntax. Buffer was:\n#1*X\n"},
  };
  for (const ArithCase& k : cases) {
    // A new context for each case keeps the messages of one expression out of the exact comparison
    // for the next.
    test::TestContext t;
    // The arithmetic works in place, so it gets a copy and the table stays constant.
    std::vector<float> a = k.in;
    array_arithmetic(t.c, a.data(), static_cast<int32_t>(a.size()), k.expr);
    for (size_t i = 0; i < a.size(); ++i)
      EXPECT_FLOAT_EQ(a[i], k.out[i]) << k.expr << " [" << i << "]";
    EXPECT_EQ(t.messages(), k.message) << k.expr;
  }
}

// The expression is given in lower case but the trace shows the upper case pattern. The zero
// element draws its warning only in debug mode: the LOG case in the table above also holds a zero
// and expects no message.
TEST(ArrayArithmetic, DebugTracesNameThePatternAndTheLogWarning) {
  test::TestContext t;
  t.c.run.DEBUGF = true;
  float a[3] = {10.0f, 0.0f, 1.0f};
  array_arithmetic(t.c, a, 3, "log(#2)");
  EXPECT_EQ(t.messages(),
            "Matched: LOG(#?)\nDoing arithmeric\nWarning: Log(#)\nPoint(s) are zero.\n");
}

// With a count of zero, even an expression that divides by zero must neither write a message nor
// touch the element behind the pointer.
TEST(ArrayArithmetic, EmptyBlockIsLeftAlone) {
  test::TestContext t;
  float a[1] = {7.0f};
  array_arithmetic(t.c, a, 0, "#1/0");
  EXPECT_EQ(a[0], 7.0f);
  EXPECT_EQ(t.messages(), "");
}

} // namespace
} // namespace k7
