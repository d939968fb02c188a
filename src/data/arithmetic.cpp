// Column expressions: pattern table, wildcard match and the operations.
#include "data/arithmetic.h"

#include <cfloat>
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

// Overflow to infinity becomes the largest float of that sign: the point
// buffer never holds a value that cannot be compared or converted.
float finite(float v) {
  if (std::isinf(v)) return std::copysign(FLT_MAX, v);
  if (std::isnan(v)) return 0.0f;
  return v;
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
    for (int32_t i = 0; i < n; ++i)
      a[i] = finite(a[i] / k);
    return;
  case 8:
    for (int32_t i = 0; i < n; ++i) {
      if (a[i] == 0.0f)
        flagged = true;
      else
        a[i] = finite(k / a[i]);
    }
    if (flagged) debug_msg(c, "Warning: point(s) are nonpositive.");
    return;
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
  for (int32_t i = 0; i < n; ++i) {
    float& v = a[i];
    switch (op) {
    case 1:
      v = finite(v + k);
      break;
    case 2:
      v = finite(v - k);
      break;
    case 3:
      v = finite(v * k);
      break;
    case 5:
      v = finite(k + v);
      break;
    case 6:
      v = finite(k - v);
      break;
    case 7:
      v = finite(k * v);
      break;
    case 9:
      v = std::fabs(v);
      break;
    // Truncation toward zero; a value beyond the 32-bit range is already whole.
    case 12:
      v = std::trunc(v);
      break;
    case 13:
      v = finite(std::exp(v));
      break;
    case 14:
      v = std::cos(v);
      break;
    case 15:
      v = std::sin(v);
      break;
    case 16:
      v = finite(std::tan(v));
      break;
    // The square root of a negative element reads 0, as the logarithms do.
    case 18:
      v = v < 0.0f ? 0.0f : std::sqrt(v);
      break;
    case 19:
      v = k;
      break;
    default:
      return;
    }
  }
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
