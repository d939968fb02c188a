// Autoscaling: step chooser, two-digit ceiling, K7SCAL, range comparison and
// the autoscale phase of LOAD (with the grid-shape detection of gridded data).
#include "data/autoscale.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "common/messages.h"
#include "data/dates.h"

namespace k7 {

namespace {

// The step chooser on a positive range.
double step_for(double r) {
  // Powers of ten are built by repeated multiplication in double precision,
  // so ranges that are exact powers (10, 0.1) fall into the same interval as
  // they always have.
  double p = 1.0e-37;
  double step = p / 2.0;
  for (;;) {
    p *= 10.0;
    if (r > 2.0 * p) step = p;
    if (r > 5.0 * p) step = 2.0 * p;
    if (r > 10.0 * p) {
      step = 5.0 * p;
      if (p < 1.0e35) continue;
    }
    break;
  }
  return step;
}

} // namespace

float choose_step(Context& c, float range) {
  if (!(std::fabs(range) > 0.0f)) {
    K7MSG(c, "ERROR: Plot range");
    return 1.0f;
  }
  return static_cast<float>(step_for(range));
}

namespace {

// At most this many labels on a round axis: the smallest step that keeps to
// it is taken, which leaves 3 to 6 labels.
constexpr double kMaxRoundLabels = 6.0;
// A value within a millionth of a step of a multiple counts as on it, so that
// float data such as 0.3 do not widen the axis by a whole step.
constexpr double kOn = 1.0e-6;

// The leading digit of a step of 1, 2 or 5 x 10^n (rounded, so that 4.9999
// is 5), and its power of ten.
long leading_digit(double step, double& power) {
  power = std::pow(10.0, std::floor(std::log10(step)));
  return std::lround(step / power);
}

// The next step of the 1, 2, 5 sequence.
double next_round_step(double step) {
  double p = 0.0;
  const long d = leading_digit(step, p);
  return d >= 5 ? 10.0 * p : d >= 2 ? 5.0 * p : 2.0 * p;
}

// Multiples of the step from lo to hi.
double multiples(double lo, double hi, double step) {
  return std::floor(hi / step + kOn) - std::ceil(lo / step - kOn) + 1.0;
}

} // namespace

double round_minor(double step) {
  if (!(step > 0.0) || !std::isfinite(step)) return step;
  double p = 0.0;
  return leading_digit(step, p) >= 5 ? step / 5.0 : step / 2.0;
}

double round_step(double lo, double hi) {
  if (hi < lo) std::swap(lo, hi);
  if (!(hi > lo) || !std::isfinite(hi - lo)) return 1.0;
  double step = step_for(hi - lo) / 10.0;
  for (int k = 0; k < 12 && multiples(lo, hi, step) > kMaxRoundLabels; ++k)
    step = next_round_step(step);
  return step;
}

bool round_scale(double mn, double mx, RoundScale& out) {
  if (!(mx > mn) || !std::isfinite(mn) || !std::isfinite(mx) || !std::isfinite(mx - mn))
    return false;
  // From a tenth of the usual step up, the first step whose limits (the
  // multiples of its minor step just outside the data) carry few enough labels.
  double step = step_for(mx - mn) / 10.0;
  RoundScale r;
  for (int k = 0; k < 12; ++k) {
    const double m = round_minor(step);
    r.lo = std::floor(mn / m + kOn) * m;
    r.hi = std::ceil(mx / m - kOn) * m;
    // A limit a hair inside the data is the data value itself.
    if (r.lo > mn) r.lo = mn;
    if (r.hi < mx) r.hi = mx;
    r.step = step;
    r.minor = m;
    if (multiples(r.lo, r.hi, step) <= kMaxRoundLabels) break;
    step = next_round_step(step);
  }
  if (!(r.hi > r.lo) || !std::isfinite(r.hi - r.lo)) return false;
  out = r;
  return true;
}

bool rounds_axis(const Context& c, const AxisState& a) {
  if (!c.axes.round_ticks || a.TYPE != "LIN") return false;
  const int32_t kind = c.dev.NFMT[kFmtKind];
  if (kind >= 3 && kind <= 5) return false; // years, months and days keep their rules
  return c.st.STYLE != kStylePolar && c.st.STYLE != kStyleCylinder;
}

float two_digit_ceiling(float v) {
  if (v == 0.0f) return 0.0f;
  const float l = std::log10(std::fabs(v));
  float e = std::trunc(l);
  if (l < 0.0f) e -= 1.0f;
  const float p = std::pow(10.0f, e);
  const float d = v / p;
  float t = std::trunc(d * 10.0f) / 10.0f;
  if (std::fabs((t - d) / d) > 1.0e-5f) t += 0.1f;
  return t * p;
}

namespace {

// The upper limit from the maximum: a multiple of the step at or above it, or
// the maximum itself when that multiple would leave more than a tenth of the
// range empty. The loop makes sure the limit is never below the data, also
// where float rounding or a step that is small beside the value would leave
// one raise short.
float upper_limit(float hi, float mx, float s, float r) {
  for (int k = 0; hi < mx && k < 8; ++k)
    hi += s;
  if (hi < mx) hi = mx;
  if (hi - mx > 0.1f * r) hi = mx;
  return hi;
}

// A multiple of the step at or below the minimum.
float lower_limit(float lo, float mn, float s) {
  if (lo > mn) lo -= s;
  if (lo > mn) lo = mn;
  return lo;
}

} // namespace

void K7SCAL(Context& c, const float* values, float length, int32_t n, float& minimum,
            float& scale) {
  if (n < 1) {
    K7MSG(c, "ERROR: K7SCAL input");
    return;
  }
  float mx = values[0], mn = values[0];
  for (int32_t i = 1; i < n; ++i) {
    if (values[i] > mx) mx = values[i];
    if (values[i] < mn) mn = values[i];
  }
  if (n < 2 || mx == mn) {
    K7MSG(c, "ERROR: K7SCAL input");
    return;
  }
  const float r = std::fabs(mx - mn);
  const float s = choose_step(c, r);
  float lo = 0.0f, hi = 0.0f;
  if (mn == 0.0f) {
    lo = 0.0f;
    hi = upper_limit(s * std::trunc(mx / s), mx, s, r);
  } else if (mx == 0.0f) {
    hi = 0.0f;
    lo = lower_limit(s * std::trunc(mn / s), mn, s);
  } else if (mn < 0.0f && mx > 0.0f) {
    lo = lower_limit(s * std::trunc(mn / s), mn, s);
    hi = upper_limit(s * std::trunc(mx / s), mx, s, r);
  } else if (mn > 0.0f) {
    lo = two_digit_ceiling(mn);
    if (lo - s <= 0.0f)
      lo = 0.0f;
    else
      lo = lower_limit(s * std::round(mn / s), mn, s);
    hi = upper_limit(s * std::trunc(mx / s), mx, s, r);
  } else if (mx < 0.0f) {
    hi = two_digit_ceiling(mx);
    if (hi + s >= 0.0f) {
      hi = 0.0f;
      lo = lower_limit(s * std::trunc(mn / s), mn, s);
    } else {
      lo = lower_limit(s * std::round(mn / s), mn, s);
      hi = upper_limit(lo + s * std::trunc(r / s), mx, s, r);
    }
  } else {
    K7MSG(c, "K7SCAL internal error.");
    return;
  }
  minimum = lo;
  if (length > 0.0f && hi != lo && std::isfinite((hi - lo) / length)) {
    scale = (hi - lo) / length;
  } else {
    K7MSG(c, "Scaling Error");
    scale = 1.0f;
  }
}

namespace {

// The upper limit an axis covers over the given length. Minimum + scale x
// length gives back the maximum the axis statement stored only to within
// rounding (0 .. 1.9 on 6.5 inches ends at 1.8999999), which would leave a
// point at the maximum out; that stored maximum is used whenever the two agree
// to within the rounding of the computation. Otherwise (the maximum left from
// other limits, at start or after autoscaling) the computed value holds.
float axis_top(const AxisState& a, float length) {
  const float span = a.SCALE * length;
  const float top = a.MIN + span;
  const float slack = 4.0f * FLT_EPSILON * (std::fabs(a.MIN) + std::fabs(span));
  return std::fabs(a.MAX - top) <= slack ? a.MAX : top;
}

} // namespace

void compare_ranges(Context& c, int32_t n) {
  DataState& d = c.data;
  const InterpState& s = c.st;
  const bool ax = s.X.AUTO, ay = s.Y.AUTO, az = s.Z.AUTO;
  const bool three = s.STYLE == kStyle3D || s.STYLE == kStyleCylinder;
  const bool contour = s.STYLE == kStyleContour;
  const float xmin = s.X.MIN, xmax = axis_top(s.X, three ? s.X.LENGTH : s.XLEN);
  const float ymin = s.Y.MIN, ymax = axis_top(s.Y, three ? s.Y.LENGTH : s.YLEN);
  auto in_x = [&](float x) { return xmin <= x && x <= xmax; };
  auto in_y = [&](float y) { return ymin <= y && y <= ymax; };
  // An empty range (low above high) takes its first value as both ends, so
  // data beyond the start values cannot leave a start value in the range.
  auto add = [](RangePair& r, float v) {
    if (std::isnan(v)) return; // a missing value counts toward no range
    if (r.LOW > r.HIGH) {
      r.LOW = r.HIGH = v;
      return;
    }
    if (v > r.HIGH) r.HIGH = v;
    if (v < r.LOW) r.LOW = v;
  };
  RangePair& rx = d.R[kX];
  RangePair& ry = d.R[kY];
  RangePair& rz = d.R[kZ];
  int32_t count = 0;
  if (ay && !ax && !az) {
    debug_msg(c, "Comparing points to X-range.");
    for (int32_t i = 0; i < n; ++i) {
      if (!in_x(d.X[i])) continue;
      add(ry, d.Y[i]);
      if (contour) add(rz, d.Z[i]);
      ++count;
    }
  } else if (ax && !ay && !az) {
    debug_msg(c, "Comparing points to Y-range.");
    for (int32_t i = 0; i < n; ++i) {
      if (!in_y(d.Y[i])) continue;
      add(rx, d.X[i]);
      if (contour) add(rz, d.Z[i]);
      ++count;
    }
  } else if (az && !ax && !ay) {
    debug_msg(c, "Comparing to X&Y-ranges.");
    for (int32_t i = 0; i < n; ++i) {
      if (!in_x(d.X[i]) || !in_y(d.Y[i])) continue;
      add(rz, d.Z[i]);
      ++count;
    }
  } else if (contour && !(ax && ay)) {
    for (int32_t i = 0; i < n; ++i) {
      if (!in_x(d.X[i]) || !in_y(d.Y[i])) continue;
      add(rz, d.Z[i]);
      ++count;
    }
  } else {
    // A point with a missing coordinate is not drawn and counts toward no axis.
    for (int32_t i = 0; i < n; ++i) {
      if (std::isnan(d.X[i]) || std::isnan(d.Y[i])) continue;
      add(rx, d.X[i]);
      add(ry, d.Y[i]);
      add(rz, d.Z[i]);
      ++count;
    }
  }
  d.NINSID = count;
  if (c.run.DEBUGF) {
    if (count == 0)
      K7MSG(c, "WARNING: no points inside the range.");
    else
      K7MSGI(c, "Number of points inside the range: ", count);
  }
}

namespace {

int32_t nearest_root(int32_t n) {
  return static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(n))));
}

// Finds the grid size of gridded data from the order of the points. Returns
// true for the square guess made when neither X= nor Y= was given.
bool grid_shape(Context& c) {
  DataState& d = c.data;
  InterpState& s = c.st;
  const int32_t n = d.NOFF;
  bool square_default = false;
  if (d.ICOL[kX] == -1 && d.ICOL[kY] == -1) {
    s.NX = s.NY = nearest_root(n);
    if (c.run.DEBUGF) K7MSGI(c, "Square array: ", s.NX);
    square_default = true;
  } else if (d.EQX && !d.EQY) {
    s.NX = d.NEWMX;
    s.NY = n / s.NX;
  } else if (d.EQY && !d.EQX) {
    s.NY = d.NEWMY;
    s.NX = n / s.NY;
  } else if (!d.EQX && !d.EQY) {
    s.NX = s.NY = nearest_root(n);
    if (c.run.DEBUGF) K7MSGI(c, "Square array: ", s.NX);
  } else {
    K7MSG(c, "Warning: unsorted data.");
  }
  if (s.STYLE == kStyle3D) {
    if (c.run.DEBUGF) {
      K7MSGI(c, "Array is: ", s.NX);
      K7MSGI(c, "      by: ", s.NY);
    }
    s.IGRID3 = 1;
  }
  return square_default;
}

// Fits one autoscaled axis to its range pair: round limits when the axis is
// ticked by the round rules, otherwise K7SCAL.
void fit_axis(Context& c, const RangePair& r, float length, AxisState& a) {
  a.RSTEP = 0.0f;
  RoundScale round;
  if (r.LOW > r.HIGH) {
    // No point was counted: there is nothing to fit, the axis stays as it was.
    K7MSG(c, "ERROR: K7SCAL input");
  } else if (rounds_axis(c, a) && length > 0.0f && round_scale(r.LOW, r.HIGH, round) &&
             std::isfinite(static_cast<float>((round.hi - round.lo) / length))) {
    a.MIN = static_cast<float>(round.lo);
    a.SCALE = static_cast<float>((round.hi - round.lo) / length);
    a.RSTEP = static_cast<float>(round.step);
  } else {
    const float v[2] = {r.LOW, r.HIGH};
    K7SCAL(c, v, length, 2, a.MIN, a.SCALE);
  }
}

void picked_traces(Context& c, const AxisState& a) {
  if (c.run.DEBUGF) {
    K7MSGR(c, "Picked lower limit: ", a.MIN);
    K7MSGR(c, "Picked scale factor: ", a.SCALE);
  }
}

// Fits one autoscaled axis to its range pair, with the debug traces.
void scale_axis(Context& c, RangePair& r, float length, AxisState& a) {
  if (c.run.DEBUGF) {
    K7MSGR(c, "with: ", r.LOW);
    K7MSGR(c, "and: ", r.HIGH);
  }
  fit_axis(c, r, length, a);
  picked_traces(c, a);
}

// Fits a date axis to its range pair: limits on whole steps of its ticks.
void scale_date_axis(Context& c, RangePair& r, float length, AxisState& a) {
  if (r.LOW > r.HIGH || !(length > 0.0f)) {
    K7MSG(c, "ERROR: K7SCAL input");
    return;
  }
  double lo = 0.0, hi = 0.0;
  date_limits(DateAxis{a.DATEU, a.DATE0}, r.LOW, r.HIGH, lo, hi);
  a.MIN = static_cast<float>(lo);
  a.SCALE = static_cast<float>((hi - lo) / length);
  if (c.run.DEBUGF) {
    K7MSGR(c, "Picked lower limit: ", a.MIN);
    K7MSGR(c, "Picked scale factor: ", a.SCALE);
  }
}

} // namespace

void reset_range(Context& c, int32_t slot) {
  RangePair& r = c.data.R[slot];
  r.reset();
  if (c.run.DEBUGF) {
    const char axis = "xyz"[slot];
    K7MSGR(c, std::string("Reset ") + axis + "-lower autoscale value: ", r.LOW);
    K7MSGR(c, std::string("Reset ") + axis + "-upper autoscale value: ", r.HIGH);
  }
}

int32_t autoscale_phase(Context& c, void (*grid_ready)(Context&)) {
  DataState& d = c.data;
  InterpState& s = c.st;
  const int32_t style = s.STYLE;

  if (style == kStyleContour && d.NOFF > 0) {
    // Contour data: the grid size is found from the data unless STYLE gave one.
    const bool square = s.CGRID ? false : grid_shape(c);
    if (s.CGRID || square) {
      AxisState* axes[2] = {&s.X, &s.Y};
      const float sizes[2] = {static_cast<float>(s.NX), static_cast<float>(s.NY)};
      const float lens[2] = {s.XLEN, s.YLEN};
      for (int k = 0; k < 2; ++k) {
        if (axes[k]->AUTO) {
          d.R[k].LOW = 0.0f;
          d.R[k].HIGH = sizes[k];
        } else if (s.CGRID) {
          d.R[k].LOW = axes[k]->MIN;
          d.R[k].HIGH = axes[k]->MIN + axes[k]->SCALE * lens[k];
        }
      }
    }
  }

  if (style == kStyle3D) {
    if (!s.GRID3D) {
      if (d.NOFF > 0) grid_shape(c);
      if (grid_ready) grid_ready(c);
      AxisState* axes[3] = {&s.X, &s.Y, &s.Z};
      for (int k = 0; k < 3; ++k) {
        AxisState& a = *axes[k];
        if (a.AUTO) {
          scale_axis(c, d.R[k], a.LENGTH, a);
        } else if (a.LENGTH > 0.0f) {
          a.SCALE = (a.MAX - a.MIN) / a.LENGTH;
        } else {
          K7MSG(c, "Scaling error.");
          return 2;
        }
      }
    }
  } else {
    if (s.X.AUTO) {
      debug_msg(c, style == kStylePolar || style == kStyleCylinder
                       ? "Polar angle autoscaling not supported."
                       : "Autoscaling x-axis.");
      if (s.X.DATEU != 0 && style == kStyle2D)
        scale_date_axis(c, d.R[kX], s.XLEN, s.X);
      else
        scale_axis(c, d.R[kX], s.XLEN, s.X);
    }
  }
  reset_range(c, kX);

  if (style != kStyle3D) {
    if (s.Y.AUTO) {
      RangePair& r = d.R[kY];
      if (style == kStylePolar || style == kStyleCylinder) {
        // A polar radius axis runs symmetric about the centre.
        if (r.LOW <= r.HIGH) {
          r.HIGH = std::fmax(std::fabs(r.LOW), std::fabs(r.HIGH));
          r.LOW = -r.HIGH;
        }
        debug_msg(c, "Autoscaling radius.");
      } else {
        debug_msg(c, "Autoscaling y-axis.");
      }
      scale_axis(c, r, s.YLEN, s.Y);
    }
  }
  reset_range(c, kY);

  if (s.Z.AUTO) {
    debug_msg(c, "Autoscaling z-axis.");
    if (c.run.DEBUGF) {
      K7MSGR(c, "with: ", d.R[kZ].LOW);
      K7MSGR(c, "and: ", d.R[kZ].HIGH);
    }
    if (s.GRID3D) {
      fit_axis(c, d.R[kZ], s.Z.LENGTH, s.Z);
      picked_traces(c, s.Z);
    }
  }
  return 0;
}

} // namespace k7
