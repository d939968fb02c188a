// Logarithmic and radian axes: the tick stepping of a logarithmic axis (shared
// with its grid), the drawers K7ALOG and K7ARAD, the label texts of both, and
// the reduction of a multiple of pi to a fraction.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/context.h"

namespace k7 {

// One tick of a logarithmic axis: the value is f * 10^(D+1), so f runs from
// 0.1 up to (not reaching) 1 within a decade; L is the value's logarithm.
struct LogTick {
  double f = 0.1;
  double D = 0.0;
  double L = 0.0;
  bool power = false; // the tick is a power of ten
};

// The ticks of a logarithmic axis from `minimum` up to `end` (exponents),
// `nt` steps per decade (1..20). The first decade of an axis that starts
// inside a decade has its ticks on the multiples of 1/nt; after every power of
// ten the ticks go on from that power in steps of 1/nt (for nt = 5 the ticks
// 1, 3, 5, 7, 9 times a power of ten). At most kMaxTicks ticks are given;
// `capped` then tells that more lay on the axis.
class LogTickRun {
public:
  LogTickRun(double minimum, double end, int32_t nt);
  // The next tick, false at the end of the axis.
  bool next(LogTick& t);
  double tol() const { return tol_; }
  bool capped() const { return capped_; }

private:
  void settle();
  double end_, tol_;
  int32_t nt_;
  double D_ = 0.0, base_ = 0.0;
  int64_t k_ = 0, given_ = 0;
  bool done_ = false, capped_ = false;
};

// Label text of a labelled logarithmic tick (NT ticks per decade): the plain
// number from 1e-4 to 11000 when `plain_allowed`, else the power of ten with a
// raised exponent, a mantissa other than 1 written in front ("5*10" ...).
std::string log_label(Context& c, const LogTick& t, int32_t nt, bool plain_allowed);

// Draws a logarithmic axis (limits are exponents, scale in decades per inch).
// A minimum below -306 or an end above 306 is corrected in place (minimum,
// scale) with a message; NT and NL out of range are corrected too; an axis
// over more than 60 decades is refused and nothing is drawn.
void K7ALOG(Context& c, float ox, float oy, std::string_view title, int32_t ntitle, int32_t side,
            float length, float angle, float& minimum, float& scale, int32_t& nt, int32_t& nl,
            float ticlen, char axis = 'X');

// u / pi as the fraction num/den in lowest terms, for a label at a multiple of
// 2 pi / m (x = u / pi).
void radian_fraction(double x, int32_t m, int64_t& num, int64_t& den);

// Label text of the radian value u (labels every 2 pi / m): "O" at zero,
// otherwise a multiple of the named symbol pi, "3 pi/2" style.
std::string radian_label(Context& c, double u, int32_t m);

// Draws a radian axis (limits in radians, scale in radians per inch): half
// ticks every 2 pi / n, full ticks and labels every 2 pi / m. n and m below 1
// are taken as 1.
void K7ARAD(Context& c, float ox, float oy, std::string_view title, int32_t ntitle, int32_t side,
            float length, float angle, float minimum, float scale, int32_t n, int32_t m,
            float ticlen, char axis = 'X');

// The automatic divisions of a radian axis spanning `span` radians: about
// eight ticks over the axis, an even count per turn of at least 2; labels on
// every second tick.
void radian_auto_ticks(float span, float& divisions, float& labels);

} // namespace k7
