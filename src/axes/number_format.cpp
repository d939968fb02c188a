// The number encoder, the tick label builder and the day, month and year
// names of date labels.
//
// The encoder writes what a fixed 20-column numeric field would hold and then
// shortens it: fixed notation with d decimals for small values, exponent
// notation with one digit before the point and D after it, or the general
// notation that chooses between the two by the value rounded to D significant
// digits (fixed notation then shows D significant digits).
#include "axes/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/messages.h"
#include "common/numeric.h"
#include "common/records/axis_settings.h"

namespace k7 {

namespace {

constexpr int32_t kLabelMax = 20;
// Significant decimal digits a single-precision value holds.
constexpr int32_t kFloatDigits = 7;

// Drops trailing zeros behind a decimal point, then a bare point.
void strip_fraction(std::string& s) {
  if (s.find('.') == std::string::npos) return;
  while (!s.empty() && s.back() == '0')
    s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
}

std::string fixed_text(double x, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  return buf;
}

std::string exponent_text(double x, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", decimals, x);
  return buf;
}

// The decimal exponent of x once rounded to `digits` significant digits.
int rounded_exponent(double x, int digits) {
  const std::string s = exponent_text(x, digits - 1);
  const size_t e = s.find('E');
  return std::atoi(s.c_str() + e + 1);
}

} // namespace

bool encode_number(float v, const NumberFormat& f, std::string& text) {
  // A single-precision value holds about 7 significant decimal digits; more
  // would only show the noise of its binary form (0.05 as 0.050000001).
  int32_t d_sig = (f.digits >= 1 && f.digits <= 9) ? f.digits : 5;
  d_sig = std::min(d_sig, kFloatDigits);
  if (v == 0.0f) {
    text.assign(1, '0');
    return true;
  }
  if (!std::isfinite(v)) {
    text = "******";
    return false;
  }
  const bool fixed = f.kind == 1;
  const float a = std::fabs(v);
  // Every notation below writes the value as rounded to 7 decimal digits, so
  // extra decimals can only be zeros, which are dropped.
  const double x = std::strtod(exponent_text(v, kFloatDigits - 1).c_str(), nullptr);
  std::string s;
  const double ax = std::fabs(x);
  if (f.plain && !fixed && ax > 1.0e-5 && ax < 1.0e7) {
    // As many decimals as 7 significant digits take; the zeros go below.
    const int e = rounded_exponent(x, kFloatDigits);
    s = fixed_text(x, std::max(0, kFloatDigits - 1 - e));
  } else if (f.plain && !fixed) {
    s = exponent_text(x, kFloatDigits - 1);
  } else if (a > 1.0e-5f && a < 1.0f && !fixed) {
    // Enough decimals for the significant digits; at most 9, which still
    // shows a value near the 1e-5 limit with its leading digits.
    int32_t d = to_i32(static_cast<float>(d_sig) - std::log10(a));
    if (d > 9) d = 9;
    if (d < 0) d = 0;
    s = fixed_text(x, d);
  } else if (a >= 1.0e5f || fixed) {
    s = exponent_text(x, std::min(d_sig, kFloatDigits - 1));
  } else {
    const int e = rounded_exponent(x, d_sig);
    if (e >= -1 && e <= d_sig - 1)
      s = fixed_text(x, d_sig - (e + 1));
    else
      s = exponent_text(x, std::min(d_sig, kFloatDigits - 1));
  }

  const size_t epos = s.find('E');
  if (epos == std::string::npos) {
    strip_fraction(s);
    text = s;
    return true;
  }
  std::string mant = s.substr(0, epos);
  strip_fraction(mant);
  std::string exp = s.substr(epos + 1);
  std::string sign;
  if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
    if (exp[0] == '-') sign = "-";
    exp.erase(0, 1);
  }
  // An exponent of zero keeps its one digit.
  while (exp.size() > 1 && exp[0] == '0')
    exp.erase(0, 1);
  exp = sign + exp;
  if (f.e_letter)
    text = mant + "E" + exp;
  else
    text = mant + "*10\\+" + exp + "\\|";
  return true;
}

NumberFormat label_format(const Context& c) {
  NumberFormat f;
  f.kind = c.dev.NFMT[kFmtKind];
  f.digits = c.dev.NFMT[kFmtDigits];
  f.e_letter = c.dev.NFMT[kFmtExpE] != 0;
  return f;
}

std::string label_number(Context& c, float v) {
  std::string t;
  if (!encode_number(v, label_format(c), t)) K7MSG(c, "Error Encoding Number");
  return t;
}

void K7DAY(Context& c, int32_t n, std::string& text, int32_t& len) {
  static constexpr const char* kDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
  if (n <= 0) {
    K7MSG(c, "Error K7DAY");
    text = std::string(6, ' ');
    len = 6;
    return;
  }
  if (n > 7) n = n - 7 * ((n - 1) / 7);
  text = kDays[n - 1];
  len = static_cast<int32_t>(text.size());
}

void K7MNTH(Context& c, int32_t n, std::string& text, int32_t& len) {
  static constexpr const char* kMonths[12] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
  if (n <= 0) {
    K7MSGI(c, "Error K7MNTH value:", n);
    text = std::string(7, ' ');
    len = 7;
    return;
  }
  if (n > 12) n = n - 12 * ((n - 1) / 12);
  text = kMonths[n - 1];
  len = static_cast<int32_t>(text.size());
}

void K7YEAR(Context& c, int32_t n, std::string& text, int32_t& len) {
  if (n >= 100) n = n - 100 * (n / 100);
  const std::string t = label_number(c, static_cast<float>(n));
  len = 3;
  if (t.size() == 1) {
    text = "'0" + t;
  } else if (t.size() == 2) {
    text = "'" + t;
  } else {
    // A negative year has no two-digit form: the label stays blank, like an
    // impossible day or month.
    K7MSG(c, "Error: K7YEAR");
    K7MSGR(c, "YEAR is: ", static_cast<float>(n));
    text = std::string(3, ' ');
  }
}

void K7TICK(Context& c, float value, std::string& text, int32_t& len, bool plain) {
  const int32_t n = to_i32(std::round(static_cast<double>(value)));
  const int32_t kind = c.dev.NFMT[kFmtKind];
  if (kind == 5) {
    K7DAY(c, n, text, len);
  } else if (kind == 4) {
    K7MNTH(c, n, text, len);
  } else if (kind == 3) {
    K7YEAR(c, n, text, len);
  } else if (plain) {
    NumberFormat f = label_format(c);
    f.plain = true;
    if (!encode_number(value, f, text)) K7MSG(c, "Error Encoding Number");
    len = static_cast<int32_t>(text.size());
  } else {
    text = label_number(c, value);
    len = static_cast<int32_t>(text.size());
  }
  const int32_t cut = c.dev.NFMT[kFmtDateLen];
  if (kind >= 3 && kind <= 5 && cut > 0 && cut < len) {
    text.resize(static_cast<size_t>(cut));
    len = cut;
  }
  const std::string_view pre = c.files.PREFIX.str(), suf = c.files.SUFFIX.str();
  if (pre.empty() && suf.empty()) return;
  if (static_cast<int32_t>(pre.size() + suf.size()) + len > kLabelMax) {
    K7MSG(c, "Error: K7TICK string too short");
    return;
  }
  text = std::string(pre) + text + std::string(suf);
  len = static_cast<int32_t>(text.size());
}

} // namespace k7
