// The linear axis drawer K7ALIN and the axis title rule.
//
// Tick values are computed from their index (base + k * interval) instead of
// by adding the interval to a running value, so that an axis keeps its last
// label, a zero label is exactly zero and a tiny interval cannot loop for ever.
#include "axes/axis_draw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "axes/number_format.h"
#include "common/messages.h"
#include "graphics/primitives.h"
#include "graphics/spacing.h"
#include "text/text.h"

namespace k7 {

namespace {

constexpr float kPi = 3.14159265f;
// Share of an interval by which a tick may lie outside the axis and still be
// drawn, and below which a value counts as zero.
constexpr double kTickTol = 1.0e-4;

} // namespace

void warn_too_many_ticks(Context& c, char axis) {
  std::string m = "WARNING: more than 100000 ticks on the ";
  m += axis;
  m += " axis; the rest are not drawn.";
  K7MSG(c, m);
}

// A zero offset is no move: K7CMOV would start a new line.
void char_offset(Context& c, float angle, float a, float b) {
  if (a == 0.0f && b == 0.0f) return;
  K7TEXT(c, " ", 0, angle);
  K7CMOV(c, a, b);
}

LabelGap::LabelGap(const Context& c) {
  const double unit = std::max(c.dev.XPU * std::fabs(c.plot.SCALE), 1.0e-30f);
  cell_w = c.dev.ICELLW / unit;
  cell_h = c.dev.ICELLH / unit;
}

bool LabelGap::keep(double along, double half) {
  if (last_half_ >= 0.0 && std::fabs(along - last_at_) < last_half_ + half) return false;
  last_at_ = along;
  last_half_ = half;
  return true;
}

double TickRun::value(int64_t k) const {
  double v = base + (j0 + static_cast<double>(k)) * step;
  if (std::fabs(v) < kTickTol * step) v = 0.0;
  return v;
}

TickRun tick_run(double base, double step, double lo, double hi) {
  TickRun r;
  r.base = base;
  r.step = step;
  if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(base) || !std::isfinite(lo) ||
      !std::isfinite(hi))
    return r;
  const double first = std::ceil((lo - base) / step - kTickTol);
  const double last = std::floor((hi - base) / step + kTickTol);
  if (!(last >= first)) return r;
  const double n = last - first + 1.0;
  r.j0 = first;
  if (n > static_cast<double>(kMaxTicks)) {
    r.count = kMaxTicks;
    r.capped = true;
  } else {
    r.count = static_cast<int64_t>(n);
  }
  return r;
}

void place_axis_title(Context& c, std::string_view title, int32_t ntitle, float angle, float s,
                      bool across, float widest, float label_angle) {
  int32_t nctrl = 0;
  float nup = 0.0f, ndown = 0.0f, w = 0.0f;
  K7TEXT(c, " ", 0, angle);
  K7TWID(c, title, ntitle, nctrl, nup, ndown, w);
  char_offset(c, angle, -w / 2.0f, 0.0f);
  if (across)
    char_offset(c, label_angle, (widest + 2.0f) * s, 0.0f);
  else
    char_offset(c, angle, 0.0f, -2.0f * s);
  if (s > 0.0f && nup > 0.0f)
    char_offset(c, angle, 0.0f, -nup / 2.0f);
  else if (s < 0.0f && ndown > 0.0f)
    char_offset(c, angle, 0.0f, ndown / 2.0f);
  K7TEXT(c, title, ntitle, angle);
}

void K7ALIN(Context& c, float ox, float oy, std::string_view title, int32_t ntitle, int32_t side,
            float length, float angle, float minimum, float scale, float first, float labint,
            float minint, float ticlen, char axis) {
  const float s = (side & 1) ? -1.0f : 1.0f;
  const bool across = (side & 2) != 0;
  const float a = angle * kPi / 180.0f;
  const float ca = std::cos(a), sa = std::sin(a);
  const float ta = a - s * kPi / 2.0f;
  const float c2 = std::cos(ta), d2 = std::sin(ta);
  // Level labels stay horizontal on a slanted axis; a steep axis has them
  // beside its ticks, any other above or below them.
  const bool level = (side & 4) != 0 && ca < 0.9999f;
  const bool steep = level && std::fabs(sa) >= 0.7071f;
  const float t = ticlen;

  // A tick of length len from the pen: across the axis, or in level-label
  // mode straight sideways (steep axis) or straight up or down.
  auto tick = [&](float len, int32_t ipen) {
    if (!level)
      K7PLTR(c, len * c2, len * d2, ipen);
    else if (steep)
      K7PLTR(c, (sa >= 0.0f ? s : -s) * len, 0.0f, ipen);
    else
      K7PLTR(c, 0.0f, (ca >= 0.0f ? -s : s) * len, ipen);
  };

  K7PLOT(c, ox + length * ca, oy + length * sa, kPenMove);
  K7PLOT(c, ox, oy, kPenDraw);
  const float saved_angle = c.plot.TANGLE;
  K7TEXT(c, " ", 0, angle);

  const double mn = minimum;
  const double mx = mn + static_cast<double>(length) * static_cast<double>(scale);
  const bool usable = std::isfinite(mn) && std::isfinite(mx) && scale != 0.0f;
  auto point = [&](double v, float& x, float& y) {
    const float p = static_cast<float>((v - mn) / static_cast<double>(scale));
    x = ox + p * ca;
    y = oy + p * sa;
  };

  if (usable) {
    minint = static_cast<float>(raise_data_spacing(c, minint, scale));
    labint = static_cast<float>(raise_data_spacing(c, labint, scale));
  }
  // The labelled sequence is anchored at the first label; the minor ticks run
  // on from the labelled tick at or below the minimum.
  double anchor = first;
  if (labint > 0.0f && usable) {
    const double l = labint;
    anchor = first + l * std::trunc((mn - first) / l);
    if (first > mn) anchor -= l;
  }

  if (minint > 0.0f && usable) {
    const TickRun r = tick_run(anchor, minint, mn, mx);
    for (int64_t k = 0; k < r.count; ++k) {
      float x = 0.0f, y = 0.0f;
      point(r.value(k), x, y);
      K7PLOT(c, x, y, kPenMove);
      tick(t / 2.0f, 2);
      K7PENU(c);
    }
    if (r.capped) warn_too_many_ticks(c, axis);
  }

  float widest = 0.0f;
  const float label_angle = level ? 0.0f : across ? angle - 90.0f : angle;
  if (labint > 0.0f && usable) {
    // Labelled ticks are first + k * labint; the run finds the k in range.
    const TickRun r = tick_run(first, labint, mn, mx);
    std::string text;
    LabelGap gap(c);
    for (int64_t k = 0; k < r.count; ++k) {
      const double v = r.value(k);
      float x = 0.0f, y = 0.0f;
      point(v, x, y);
      K7PLOT(c, x, y, kPenMove);
      tick(t, 2);
      K7PENU(c);
      if (t < 0.0f) K7PLOT(c, x, y, kPenMove);

      int32_t n = 0;
      K7TICK(c, static_cast<float>(v), text, n, c.axes.round_ticks);
      int32_t nctrl = 0;
      float nup = 0.0f, ndown = 0.0f, w = 0.0f;
      K7TWID(c, text, n, nctrl, nup, ndown, w);
      const double along = static_cast<double>(v - mn) / static_cast<double>(scale);
      if (!gap.keep(along, (across || steep ? gap.cell_h : w * gap.cell_w) / 2.0)) continue;
      widest = std::max(widest, w);

      float dx = 0.0f, dy = 0.0f;
      if (level) {
        if (steep) {
          const bool right = (sa >= 0.0f && s > 0.0f) || (sa < 0.0f && s < 0.0f);
          dx = right ? 1.0f : -w - 1.0f;
          dy = -0.25f;
        } else {
          dy = ca >= 0.0f ? -s : s;
          if (std::fabs(sa) <= 0.1f)
            dx = -w / 2.0f;
          else if (sa > 0.1f)
            dx = s > 0.0f ? 0.0f : -w;
          else
            dx = s > 0.0f ? -w : 0.0f;
        }
      } else if (across) {
        dx = s > 0.0f ? 1.0f : -w - 1.0f;
        dy = -0.25f;
      } else {
        dx = -w / 2.0f;
        dy = -s;
      }
      char_offset(c, label_angle, dx, dy);
      K7TEXT(c, text, n, label_angle);
    }
    if (r.capped) warn_too_many_ticks(c, axis);
  }

  // Title: from the axis midpoint, outward past the ticks when they point to
  // the label side.
  K7PLOT(c, ox + length * ca, oy + length * sa, kPenMove);
  K7PLTR(c, -length / 2.0f * ca, -length / 2.0f * sa, kPenMove);
  if (t > 0.0f) {
    tick(t, 3);
    if (level && !steep) char_offset(c, 0.0f, 0.0f, ca >= 0.0f ? -2.0f : 2.0f);
  }
  // Level labels on a steep axis stand beside the ticks like labels written
  // across it, so the title keeps clear of them the same way.
  place_axis_title(c, title, ntitle, angle, s, level ? steep : across, widest, label_angle);
  K7TEXT(c, " ", 0, saved_angle);
}

} // namespace k7
