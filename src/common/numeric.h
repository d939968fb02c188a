// Number conversions whose exact behaviour shows in the output: float to
// plotter units (truncate toward zero, saturate at the 32-bit range) and the
// fixed-width number fields of device commands and messages; sums of plotter
// positions saturate the same way.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace k7 {

// Truncates toward zero; values beyond the 32-bit range saturate, NaN gives 0.
// Inline: the software lines convert every dot they draw.
namespace detail {
template <typename T> inline int32_t trunc_sat(T v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<T>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<T>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v); // in range: the cast truncates toward zero
}
} // namespace detail
inline int32_t to_i32(float v) {
  return detail::trunc_sat(v);
}
inline int32_t to_i32(double v) {
  return detail::trunc_sat(v);
}

// a + b held to the 32-bit range: plotter positions never wrap around.
inline int32_t sat_add(int32_t a, int32_t b) {
  const int64_t s = static_cast<int64_t>(a) + b;
  if (s > INT32_MAX) return INT32_MAX;
  if (s < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(s);
}

// A fixed-width field: the text is exactly w characters, all '*' on overflow.
struct Field {
  std::string text;
  bool overflow = false;
};

// Integer right-aligned in w columns (w <= 0: as many as needed).
Field fmt_int(int64_t v, int w);
// Real with d decimals right-aligned in w columns; a leading zero is dropped
// when that is what makes the number fit (".500" in 4 columns).
Field fmt_fix(double v, int w, int d);

} // namespace k7
