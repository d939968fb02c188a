// Column expressions beyond the fixed pattern table: a whole arithmetic
// expression over the columns of one input line (`(#2+#3)/2`, `#12`,
// `-log(#"temp max")`), with columns named by number or by header name, read
// once per LOAD and evaluated per point in double precision.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

// Why a text is no expression: what is wrong and where (1-based position in
// the text; one past its end when something is missing at the end).
struct ExprError {
  std::string what;
  int32_t position = 0;
};

class ColumnExpr {
public:
  // Parses the text: numbers, column references `#n`, `#name` and `#"name"`,
  // + - * / ^ with the usual precedence, unary minus and plus, parentheses and
  // the functions ABS, LOG (base 10), LN, INT, EXP, COS, SIN, TAN and SQRT
  // (letter case does not matter). False with the reason in error.
  bool parse(std::string_view text, ExprError& error);

  // Gives every column named by a name its number: the header name that
  // equals it, ignoring letter case. False with the first unknown name.
  bool resolve(const std::vector<std::string>& header, std::string& unknown);

  // True while a named column has no number yet.
  bool needs_names() const;
  // The largest column number used (0: none).
  int32_t max_column() const;
  // Whether the expression is one plain column reference.
  bool is_plain_column() const { return code_.size() == 1 && code_[0].op == Op::Column; }

  // The value for one line's columns (cols[0] is column 1; a column past
  // ncols, or one holding NaN, is missing). A missing column, a result out of
  // a function's domain or a result that is not finite gives NaN.
  double eval(const double* cols, int32_t ncols) const;

private:
  enum class Op : uint8_t { Number, Column, Neg, Add, Sub, Mul, Div, Pow, Func };
  struct Step {
    Op op = Op::Number;
    uint8_t func = 0;
    int32_t column = 0; // 1-based; 0 while a name waits for its number
    double value = 0.0;
    std::string name; // the name of a named column
  };
  std::vector<Step> code_; // postfix order
  int32_t depth_ = 0;      // stack depth the evaluation needs
  friend class ExprParser;
};

} // namespace k7
