// Fixed-width number fields.
#include "common/numeric.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace k7 {

namespace {
Field fit(std::string s, int w) {
  if (w <= 0) return {std::move(s), false};
  if (static_cast<int>(s.size()) > w) return {std::string(static_cast<size_t>(w), '*'), true};
  return {std::string(static_cast<size_t>(w) - s.size(), ' ') + s, false};
}
} // namespace

Field fmt_int(int64_t v, int w) {
  // Device commands format several numbers per segment: no printf, and a
  // field short enough for the string's inline storage allocates nothing.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  const size_t n = static_cast<size_t>(r.ptr - buf);
  Field f;
  if (w <= 0) {
    f.text.assign(buf, n);
  } else if (n > static_cast<size_t>(w)) {
    f.text.assign(static_cast<size_t>(w), '*');
    f.overflow = true;
  } else {
    f.text.assign(static_cast<size_t>(w) - n, ' ');
    f.text.append(buf, n);
  }
  return f;
}

Field fmt_fix(double v, int w, int d) {
  if (!std::isfinite(v)) return {std::string(static_cast<size_t>(w > 0 ? w : 1), '*'), true};
  if (d < 0) d = 0;
  if (d > 30) d = 30;
  char buf[400];
  int n = std::snprintf(buf, sizeof buf, "%.*f", d, v);
  if (n < 0 || n >= static_cast<int>(sizeof buf))
    return {std::string(static_cast<size_t>(w > 0 ? w : 1), '*'), true};
  std::string s(buf);
  if (s == "-0" || (s.starts_with("-0.") && s.find_first_not_of("0.", 1) == std::string::npos))
    s.erase(0, 1); // no negative zero in a field
  if (w > 0 && static_cast<int>(s.size()) == w + 1) {
    if (s.starts_with("0."))
      s.erase(0, 1);
    else if (s.starts_with("-0."))
      s.erase(1, 1);
  }
  return fit(std::move(s), w);
}

} // namespace k7
