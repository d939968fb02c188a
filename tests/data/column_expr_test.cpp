// Whole column expressions: precedence, functions, columns by number and by
// name, missing values, and the position of what cannot be parsed.
#include "data/column_expr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace k7 {
namespace {

// Powers group from the right, so 2^3^2 is 2^9 = 512, and bind tighter than the sign, so -2^2 is
// -4. The case #4-999999999 needs double precision: in single precision 999999999 rounds to 1e9
// and the result would be 0.
TEST(ColumnExpr, EvaluatesWithTheUsualPrecedence) {
  // Column numbers start at 1, so #10 reads cols[9], which is 10, and LOG(#10)*2 gives 2.
  const double cols[12] = {2, 3, 4, 1e9, 0, -1, 7, 8, 9, 10, 11, 12};
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"#2-#3", -1},
      {"(#2+#3)/2", 3.5},
      {"-#1", -2},
      {"#1+#2*#3", 14},
      {"(#1+#2)*#3", 20},
      {"2^3^2", 512},
      {"-2^2", -4},
      {"#12", 12},
      {"LOG(#10)*2", 2},
      {"sqrt(#3)+abs(#6)", 3},
      {"ln(exp(1.5))", 1.5},
      {"int(-2.7)", -2},
      {"#4-999999999", 1},
      {"1.5E1 + 2d0", 17},
      {"  #1 * ( #2 )  ", 6},
  };
  for (const Case& k : cases) {
    ColumnExpr e;
    ExprError err;
    ASSERT_TRUE(e.parse(k.text, err)) << k.text << ": " << err.what;
    EXPECT_DOUBLE_EQ(e.eval(cols, 12), k.value) << k.text;
  }
}

// All these texts parse; the trouble shows only in eval. #4 lies past the three columns given, and
// a division by zero or an overflowing exp must give NaN too, not infinity.
TEST(ColumnExpr, MissingValuesAndDomainsGiveNaN) {
  const double cols[3] = {4, NAN, 0};
  for (const char* text : {"#2+1", "#4", "#1/#3", "log(#3)", "sqrt(-#1)", "ln(-1)", "exp(1000)"}) {
    ColumnExpr e;
    ExprError err;
    ASSERT_TRUE(e.parse(text, err)) << text;
    EXPECT_TRUE(std::isnan(e.eval(cols, 3))) << text;
  }
}

// Positions count from 1. What is missing at the end is reported one past the last character, so
// the three characters of "#2-" give 4; a bad column reference points just behind its '#'.
TEST(ColumnExpr, ReportsWhatIsWrongAndWhere) {
  struct Case {
    const char* text;
    const char* what;
    int32_t position;
  } cases[] = {
      {"#2-", "a value is missing at the end", 4},
      {"(#1+#2", "')' expected", 7},
      {"#1)", "unmatched ')'", 3},
      {"#1 #2", "operator expected", 4},
      {"sqr(#2)", "unknown function sqr", 1},
      {"#", "a column number or name must follow '#'", 2},
      {"#0", "no such column number", 2},
      {"#\"temp max", "closing '\"' of the column name missing", 2},
      {"2*$", "a value expected, not '$'", 3},
  };
  for (const Case& k : cases) {
    ColumnExpr e;
    ExprError err;
    EXPECT_FALSE(e.parse(k.text, err)) << k.text;
    EXPECT_EQ(err.what, k.what) << k.text;
    EXPECT_EQ(err.position, k.position) << k.text;
  }
  // Nesting is bounded, not a stack overflow.
  ColumnExpr e;
  ExprError err;
  // Parentheses and repeated signs are two separate ways to nest deeply, so both must run into the
  // bound.
  EXPECT_FALSE(e.parse(std::string(5000, '(') + "1" + std::string(5000, ')'), err));
  EXPECT_FALSE(e.parse(std::string(5000, '-') + "1", err));
}

// Names have to be resolved against the header before eval. #2nd is a name and not column 2
// followed by text, which is why max_column rises to 4. The value is Price 12 minus temp max 5
// plus 1 * 0, that is 7.
TEST(ColumnExpr, NamesFindTheirColumnIgnoringCase) {
  const std::vector<std::string> header = {"date", "temp max", "Price", "2nd"};
  ColumnExpr e;
  ExprError err;
  ASSERT_TRUE(e.parse("#PRICE-#\"Temp Max\"+#2nd*0", err)) << err.what;
  EXPECT_TRUE(e.needs_names());
  EXPECT_EQ(e.max_column(), 0);
  std::string unknown;
  ASSERT_TRUE(e.resolve(header, unknown));
  EXPECT_FALSE(e.needs_names());
  EXPECT_EQ(e.max_column(), 4);
  const double cols[4] = {0, 5, 12, 1};
  EXPECT_DOUBLE_EQ(e.eval(cols, 4), 7);
  ColumnExpr f;
  ASSERT_TRUE(f.parse("#volume", err));
  // A name that the header lacks makes resolve fail and is handed back without its '#'.
  EXPECT_FALSE(f.resolve(header, unknown));
  EXPECT_EQ(unknown, "volume");
}

} // namespace
} // namespace k7
