// Column expressions: pattern table, wildcard match and the operations.
#include "data/arithmetic.h"

#include <cmath>
#include <string>

#include "common/messages.h"

namespace k7 {

namespace {

// The expression forms, tried in this order; the number is the operation.
constexpr std::string_view kPatterns[18] = {
    "#?+$    ", "#?-$    ",  "#?*$    ", "#?/$    ", "?????+#$", "????\?-#$",
    "?????*#$", "????\?/#$", "ABS(#?) ", "LOG(#?) ", "LN(#?)  ", "INT(#?) ",
    "EXP(#?) ", "COS(#?) ",  "SIN(#?) ", "TAN(#?) ", "NORM(#?)", "SQRT(#?)",
};

// The value of one element after operation op with constant k (the
// operations that need no check of the whole array first).
float element(int32_t op, float v, float k) {
  switch (op) {
  case 1:
    return v + k;
  case 2:
    return v - k;
  case 3:
    return v * k;
  case 4:
    return v / k;
  case 5:
    return k + v;
  case 6:
    return k - v;
  case 7:
    return k * v;
  // An element equal to 0 stays as it is.
  case 8:
    return v == 0.0f ? v : k / v;
  case 9:
    return std::fabs(v);
  // Truncation toward zero; a value beyond the 32-bit range is already whole.
  case 12:
    return std::trunc(v);
  case 13:
    return std::exp(v);
  case 14:
    return std::cos(v);
  case 15:
    return std::sin(v);
  case 16:
    return std::tan(v);
  // The square root of a negative element reads 0, as the logarithms do.
  case 18:
    return v < 0.0f ? 0.0f : std::sqrt(v);
  default:
    return k;
  }
}

void math_syntax(Context& c, std::string_view expr) {
  K7MSG(c, "ERROR: Math syntax. Buffer was: ");
  K7MSG(c, expr);
}

} // namespace

bool wildcard_match(std::string_view pattern, std::string_view text) {
  const int32_t p = K7LEN(pattern);
  const int32_t t = K7LEN(text);
  if (p == 0 || t == 0) return p == 0 && t == 0;
  const int32_t n = p < t ? p : t;
  if (p != t) {
    std::string_view shorter =
        p < t ? pattern.substr(0, static_cast<size_t>(p)) : text.substr(0, static_cast<size_t>(t));
    if (shorter.find('$') == std::string_view::npos) return false;
  }
  for (int32_t i = 1; i <= n; ++i) {
    const char a = at(pattern, i), b = at(text, i);
    if (a == '$' || b == '$') return true;
    if (a == '?' || b == '?') continue;
    if (a != b) return false;
  }
  return true;
}

void apply_operation(Context& c, float* a, int32_t n, int32_t op, float k) {
  if (n < 1) return;
  debug_msg(c, "Doing arithmeric");
  bool flagged = false;
  switch (op) {
  case 4:
    if (k == 0.0f) {
      K7MSG(c, "ERROR: Can not divide by zero.");
      return;
    }
    break;
  case 8:
    for (int32_t i = 0; i < n && !flagged; ++i)
      flagged = a[i] == 0.0f;
    if (flagged) debug_msg(c, "Warning: point(s) are nonpositive.");
    break;
  case 10:
  case 11:
    for (int32_t i = 0; i < n; ++i) {
      if (a[i] <= 0.0f) {
        a[i] = 0.0f;
        flagged = true;
      } else {
        a[i] = op == 10 ? std::log10(a[i]) : std::log(a[i]);
      }
    }
    if (flagged) {
      debug_msg(c, "Warning: Log(#)");
      debug_msg(c, "Point(s) are zero.");
    }
    return;
  case 17: {
    float m = 0.0f;
    for (int32_t i = 0; i < n; ++i)
      if (std::fabs(a[i]) > std::fabs(m)) m = a[i];
    if (m == 0.0f) {
      K7MSG(c, "Normalize: all values are zero.");
      return;
    }
    for (int32_t i = 0; i < n; ++i)
      a[i] = a[i] / m;
    return;
  }
  default:
    break;
  }
  if (op < 1 || op > 19) return;
  // A result too large for a real leaves the array as it was: the point
  // buffer never holds a value that cannot be compared or scaled.
  for (int32_t i = 0; i < n; ++i) {
    // A missing value (NaN) stays missing and is no overflow.
    if (!std::isnan(a[i]) && !std::isfinite(element(op, a[i], k))) {
      K7MSG(c, "ERROR: Math overflow; the values are left as they were.");
      return;
    }
  }
  for (int32_t i = 0; i < n; ++i)
    a[i] = element(op, a[i], k);
}

bool arithmetic_accepts(std::string_view expr_in) {
  if (K7LEN(expr_in) <= 2) return true;
  const std::string expr = upper(trimmed(expr_in.substr(0, 40)));
  const int32_t len = static_cast<int32_t>(expr.size());
  float k = 0.0f;
  for (int32_t p = 1; p <= 18; ++p) {
    if (!wildcard_match(kPatterns[p - 1], expr)) continue;
    if (p <= 4) return gf_value(sub(expr, 4, len), len - 3, k);
    if (p <= 8) {
      const int64_t h = static_cast<int64_t>(expr.find('#')) + 1;
      return gf_value(sub(expr, 1, h - 2), static_cast<int32_t>(h - 2), k);
    }
    return true;
  }
  return gf_value(expr, len, k);
}

void array_arithmetic(Context& c, float* a, int32_t n, std::string_view expr_in) {
  if (K7LEN(expr_in) <= 2) return;
  const std::string expr = upper(trimmed(expr_in.substr(0, 40)));
  const int32_t len = static_cast<int32_t>(expr.size());
  float k = 0.0f;
  for (int32_t p = 1; p <= 18; ++p) {
    const std::string_view pat = kPatterns[p - 1];
    if (!wildcard_match(pat, expr)) continue;
    if (c.run.DEBUGF) K7MSG(c, std::string("Matched: ") + std::string(trimmed(pat)));
    int32_t st = 0;
    if (p <= 4) {
      K7GF(c, sub(expr, 4, len), len - 3, st, k);
    } else if (p <= 8) {
      const int64_t h = static_cast<int64_t>(expr.find('#')) + 1;
      K7GF(c, sub(expr, 1, h - 2), static_cast<int32_t>(h - 2), st, k);
    }
    if (st != 0) {
      math_syntax(c, expr);
      return;
    }
    apply_operation(c, a, n, p, k);
    return;
  }
  int32_t st = 0;
  K7GF(c, expr, len, st, k);
  if (st != 0) {
    math_syntax(c, expr);
    return;
  }
  if (c.run.DEBUGF) K7MSGR(c, "Set array to a constant: ", k);
  apply_operation(c, a, n, 19, k);
}

} // namespace k7
