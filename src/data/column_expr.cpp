// Whole column expressions: a recursive-descent parser into postfix steps and
// a small stack machine that evaluates them for one input line.
#include "data/column_expr.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace k7 {

namespace {

constexpr int32_t kMaxColumn = 100000; // far beyond any real file, small enough to index
constexpr int32_t kMaxDepth = 64;      // nesting the parser follows

// The values index kFuncNames: function() stores the position of the matching word as the step's
// func, and eval switches on these names, so both lists must keep the same order.
enum Func : uint8_t { kAbs, kLog, kLn, kInt, kExp, kCos, kSin, kTan, kSqrt };
constexpr std::array<std::string_view, 9> kFuncNames = {"ABS", "LOG", "LN",  "INT", "EXP",
                                                        "COS", "SIN", "TAN", "SQRT"};

// Folds ASCII letters only. Bytes of UTF-8 text pass unchanged, so accented letters in a column
// name must match the header exactly.
char upper_char(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

bool equal_no_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper_char(a[i]) != upper_char(b[i])) return false;
  return true;
}

bool is_name_char(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
         ch == '_' || ch == '.' || static_cast<unsigned char>(ch) >= 0x80;
}

bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}

} // namespace

class ExprParser {
public:
  ExprParser(std::string_view text, ColumnExpr& out, ExprError& err)
      : t_(text), out_(out), err_(err) {}

  // Parses the text, then walks the postfix steps once to find how many stack slots eval will
  // need. A value adds a slot, a sign or function replaces the top, and a binary operator turns
  // two slots into one: (#2+#3)/2 reaches 2, drops to 1 at the plus and reaches 2 again, so depth_
  // is 2.
  bool run() {
    out_.code_.clear();
    skip();
    if (!sum(0)) return false;
    skip();
    if (p_ < t_.size()) return fail(t_[p_] == ')' ? "unmatched ')'" : "operator expected");
    int32_t depth = 0, most = 0;
    for (const auto& s : out_.code_) {
      switch (s.op) {
      case ColumnExpr::Op::Number:
      case ColumnExpr::Op::Column:
        ++depth;
        break;
      case ColumnExpr::Op::Neg:
      case ColumnExpr::Op::Func:
        break;
      default:
        --depth;
      }
      if (depth > most) most = depth;
    }
    out_.depth_ = most;
    return true;
  }

private:
  using Op = ColumnExpr::Op;

  // Takes the position from p_, so a caller that wants the error shown at the start of a word or
  // number moves p_ back first. The result is false so that callers can return it directly.
  bool fail(std::string what) {
    err_.what = std::move(what);
    err_.position = static_cast<int32_t>(p_) + 1;
    return false;
  }
  void skip() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t'))
      ++p_;
  }
  void emit(Op op, double v = 0.0, uint8_t func = 0) {
    ColumnExpr::Step s;
    s.op = op;
    s.value = v;
    s.func = func;
    out_.code_.push_back(std::move(s));
  }

  // sum := product { (+|-) product }
  bool sum(int32_t depth) {
    if (depth > kMaxDepth) return fail("expression nested too deeply");
    if (!product(depth)) return false;
    // Looping instead of recursing makes the operators left-associative: 8-3-2 emits 8 3 - 2 - and
    // gives 3, not 7.
    for (;;) {
      skip();
      if (p_ >= t_.size() || (t_[p_] != '+' && t_[p_] != '-')) return true;
      const char op = t_[p_++];
      if (!product(depth)) return false;
      emit(op == '+' ? Op::Add : Op::Sub);
    }
  }
  // product := unary { (*|/) unary }
  bool product(int32_t depth) {
    if (!unary(depth)) return false;
    for (;;) {
      skip();
      if (p_ >= t_.size() || (t_[p_] != '*' && t_[p_] != '/')) return true;
      const char op = t_[p_++];
      if (!unary(depth)) return false;
      emit(op == '*' ? Op::Mul : Op::Div);
    }
  }
  // unary := (-|+) unary | power   (so -2^2 is -(2^2))
  bool unary(int32_t depth) {
    skip();
    if (p_ < t_.size() && (t_[p_] == '-' || t_[p_] == '+')) {
      const bool neg = t_[p_++] == '-';
      // A run of signs recurses here without passing through sum, so the depth needs its own
      // check.
      if (depth > kMaxDepth) return fail("expression nested too deeply");
      if (!unary(depth + 1)) return false;
      if (neg) emit(Op::Neg);
      return true;
    }
    return power(depth);
  }
  // power := primary [ ^ unary ]   (right-associative)
  bool power(int32_t depth) {
    if (!primary(depth)) return false;
    skip();
    if (p_ < t_.size() && t_[p_] == '^') {
      ++p_;
      // Reading a unary here allows a signed exponent, 2^-1, and groups from the right: 2^3^2 is
      // 2^9, or 512.
      if (!unary(depth + 1)) return false;
      emit(Op::Pow);
    }
    return true;
  }
  bool primary(int32_t depth) {
    skip();
    if (p_ >= t_.size()) return fail("a value is missing at the end");
    const char ch = t_[p_];
    if (ch == '(') {
      ++p_;
      if (!sum(depth + 1)) return false;
      skip();
      if (p_ >= t_.size() || t_[p_] != ')') return fail("')' expected");
      ++p_;
      return true;
    }
    if (ch == '#') return column();
    // Digits and the point are name characters too, so this test must come before the one for a
    // function name.
    if (is_digit(ch) || ch == '.') return number();
    if (is_name_char(ch)) return function(depth);
    return fail(std::string("a value expected, not '") + ch + "'");
  }
  bool number() {
    const size_t start = p_;
    while (p_ < t_.size() && (is_digit(t_[p_]) || t_[p_] == '.'))
      ++p_;
    if (p_ < t_.size() && (t_[p_] == 'E' || t_[p_] == 'e' || t_[p_] == 'D' || t_[p_] == 'd')) {
      size_t q = p_ + 1;
      if (q < t_.size() && (t_[q] == '+' || t_[q] == '-')) ++q;
      if (q < t_.size() && is_digit(t_[q])) {
        while (q < t_.size() && is_digit(t_[q]))
          ++q;
        p_ = q;
      }
    }
    std::string s(t_.substr(start, p_ - start));
    for (char& c : s)
      if (c == 'D' || c == 'd') c = 'e';
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The scan above accepts any mix of digits and points, so the conversion must use up the whole
    // text: 1.2.3 stops at the second point and is refused, as is 1e999, which overflows.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) {
      p_ = start;
      return fail("not a number");
    }
    emit(Op::Number, v);
    return true;
  }
  bool column() {
    const size_t hash = p_++;
    std::string name;
    if (p_ < t_.size() && t_[p_] == '"') {
      const size_t close = t_.find('"', p_ + 1);
      if (close == std::string_view::npos) return fail("closing '\"' of the column name missing");
      name = std::string(t_.substr(p_ + 1, close - p_ - 1));
      p_ = close + 1;
      if (name.empty()) {
        p_ = hash;
        return fail("empty column name");
      }
    } else if (p_ < t_.size() && is_digit(t_[p_])) {
      int32_t n = 0;
      const char* b = t_.data() + p_;
      size_t q = p_;
      while (q < t_.size() && is_digit(t_[q]))
        ++q;
      const auto r = std::from_chars(b, t_.data() + q, n);
      // Digits run straight into letters: a name such as #2nd.
      if (q < t_.size() && is_name_char(t_[q]) && t_[q] != '.') {
        while (q < t_.size() && is_name_char(t_[q]))
          ++q;
        name = std::string(t_.substr(p_, q - p_));
        p_ = q;
      } else {
        // Covers 0, numbers above kMaxColumn and digits too long for an int32_t, which from_chars
        // reports in ec. Column 0 must not get through, since 0 marks a name still unresolved.
        if (r.ec != std::errc() || n < 1 || n > kMaxColumn) return fail("no such column number");
        p_ = q;
        ColumnExpr::Step s;
        s.op = Op::Column;
        s.column = n;
        out_.code_.push_back(std::move(s));
        return true;
      }
    } else {
      const size_t q0 = p_;
      // Operators and blanks end a bare name: #temp-1 is column temp minus 1, and a header name
      // that contains them needs the quoted form.
      while (p_ < t_.size() && is_name_char(t_[p_]))
        ++p_;
      if (p_ == q0) return fail("a column number or name must follow '#'");
      name = std::string(t_.substr(q0, p_ - q0));
    }
    ColumnExpr::Step s;
    s.op = Op::Column;
    s.name = std::move(name);
    out_.code_.push_back(std::move(s));
    return true;
  }
  bool function(int32_t depth) {
    const size_t start = p_;
    while (p_ < t_.size() && is_name_char(t_[p_]))
      ++p_;
    const std::string_view word = t_.substr(start, p_ - start);
    size_t f = 0;
    while (f < kFuncNames.size() && !equal_no_case(word, kFuncNames[f]))
      ++f;
    if (f == kFuncNames.size()) {
      p_ = start;
      return fail("unknown function " + std::string(word));
    }
    skip();
    if (p_ >= t_.size() || t_[p_] != '(') return fail("'(' expected after " + std::string(word));
    ++p_;
    if (!sum(depth + 1)) return false;
    skip();
    if (p_ >= t_.size() || t_[p_] != ')') return fail("')' expected");
    ++p_;
    emit(Op::Func, 0.0, static_cast<uint8_t>(f));
    return true;
  }

  std::string_view t_;
  size_t p_ = 0;
  ColumnExpr& out_;
  ExprError& err_;
};

bool ColumnExpr::parse(std::string_view text, ExprError& error) {
  ExprParser p(text, *this, error);
  if (p.run()) return true;
  code_.clear();
  return false;
}

// Fills in the numbers in place, so eval works by index only. Steps that already have a number are
// skipped, and with duplicate header names the leftmost wins. On failure the names before the
// unknown one keep their numbers.
bool ColumnExpr::resolve(const std::vector<std::string>& header, std::string& unknown) {
  for (Step& s : code_) {
    if (s.op != Op::Column || s.name.empty() || s.column > 0) continue;
    for (size_t i = 0; i < header.size() && s.column == 0; ++i)
      if (equal_no_case(header[i], s.name)) s.column = static_cast<int32_t>(i) + 1;
    if (s.column == 0) {
      unknown = s.name;
      return false;
    }
  }
  return true;
}

bool ColumnExpr::needs_names() const {
  for (const Step& s : code_)
    if (s.op == Op::Column && s.column == 0) return true;
  return false;
}

// Names not yet resolved count as 0, so the result covers named columns only after resolve.
int32_t ColumnExpr::max_column() const {
  int32_t m = 0;
  for (const Step& s : code_)
    if (s.op == Op::Column && s.column > m) m = s.column;
  return m;
}

// Runs the steps over a fixed stack of 136 values; an expression that needs more gives NaN. With
// columns 1, 4 and 6, (#2+#3)/2 pushes 4 and 6, adds them to 10, pushes 2 and leaves 5.
double ColumnExpr::eval(const double* cols, int32_t ncols) const {
  double stack[kMaxDepth * 2 + 8];
  if (depth_ > static_cast<int32_t>(std::size(stack))) return NAN;
  int32_t top = 0;
  for (const Step& s : code_) {
    switch (s.op) {
    case Op::Number:
      stack[top++] = s.value;
      break;
    case Op::Column:
      stack[top++] = s.column >= 1 && s.column <= ncols ? cols[s.column - 1] : NAN;
      break;
    case Op::Neg:
      stack[top - 1] = -stack[top - 1];
      break;
    case Op::Func: {
      double& v = stack[top - 1];
      switch (s.func) {
      case kAbs:
        v = std::fabs(v);
        break;
      case kLog:
        v = v > 0.0 ? std::log10(v) : NAN;
        break;
      case kLn:
        v = v > 0.0 ? std::log(v) : NAN;
        break;
      case kInt:
        v = std::trunc(v);
        break;
      case kExp:
        v = std::exp(v);
        break;
      case kCos:
        v = std::cos(v);
        break;
      case kSin:
        v = std::sin(v);
        break;
      case kTan:
        v = std::tan(v);
        break;
      default:
        v = v >= 0.0 ? std::sqrt(v) : NAN;
      }
      break;
    }
    default: {
      // The right operand was pushed last, so it comes off first; the result overwrites the left
      // one.
      const double b = stack[--top];
      double& a = stack[top - 1];
      switch (s.op) {
      case Op::Add:
        a += b;
        break;
      case Op::Sub:
        a -= b;
        break;
      case Op::Mul:
        a *= b;
        break;
      case Op::Div:
        // Dividing by zero gives NaN at once, since an infinity could vanish in a later step:
        // 1/(1/0) would end as 0.
        a = b == 0.0 ? NAN : a / b;
        break;
      default:
        a = std::pow(a, b);
      }
    }
    }
  }
  // After a failed parse there are no steps, top stays 0 and the result is NaN. An overflow such
  // as EXP(1000) arrives as infinity and also becomes NaN.
  const double r = top == 1 ? stack[0] : NAN;
  return std::isfinite(r) ? r : NAN;
}

} // namespace k7
