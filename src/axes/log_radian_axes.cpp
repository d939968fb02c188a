// Logarithmic and radian axes: K7ALOG with its tick stepping and labels,
// K7ARAD with its multiples of pi, and the automatic radian divisions.
//
// Tick positions come from an index (k steps into a decade, j steps along a
// radian axis) rather than from a running sum, so rounding never drifts a
// tick and every loop has a known bound.
#include "axes/log_radian_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "axes/axis_draw.h"
#include "axes/number_format.h"
#include "common/messages.h"
#include "common/numeric.h"
#include "common/records/axis_settings.h"
#include "graphics/primitives.h"
#include "graphics/spacing.h"
#include "text/text.h"

namespace k7 {

namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr float kPi = 3.14159265f;
// Decades by which a tick may lie past the end of a logarithmic axis and
// still be drawn (rounding of the end in single precision), and by which a
// minimum may lie above a power of ten and still start at it.
constexpr double kLogEndTol = 1.0e-4;
constexpr double kLogStartTol = 1.0e-5;
// Exponents beyond these are not numbers a double can hold.
constexpr double kLogFloor = -330.0, kLogCeiling = 310.0;

// The geometry shared by the axis drawers: label side, tick direction.
struct AxisFrame {
  float s, ca, sa, c2, d2;
  bool across;
  AxisFrame(int32_t side, float angle) {
    s = (side & 1) ? -1.0f : 1.0f;
    across = (side & 2) != 0;
    const float a = angle * kPi / 180.0f;
    // The cosine of a right angle in single precision is not quite zero;
    // a vertical axis should not lean by it into the next plotter unit.
    auto snap = [](float v) { return std::fabs(v) < 1.0e-6f ? 0.0f : v; };
    ca = snap(std::cos(a));
    sa = snap(std::sin(a));
    const float ta = a - s * kPi / 2.0f;
    c2 = snap(std::cos(ta));
    d2 = snap(std::sin(ta));
  }
};

// Places and draws one label at the pen (the end of its tick): centred one
// character height beyond the tick, or across the axis beside it.
void draw_label(Context& c, const AxisFrame& g, const std::string& text, float label_angle,
                float& widest) {
  const int32_t n = static_cast<int32_t>(text.size());
  int32_t nctrl = 0;
  float nup = 0.0f, ndown = 0.0f, w = 0.0f;
  K7TWID(c, text, n, nctrl, nup, ndown, w);
  widest = std::max(widest, w);
  if (g.across)
    char_offset(c, label_angle, g.s > 0.0f ? 1.0f : -w - 1.0f, -0.25f);
  else
    char_offset(c, label_angle, -w / 2.0f, -g.s);
  K7TEXT(c, text, n, label_angle);
}

// The title from the axis midpoint, outward past ticks that point to the labels.
void draw_title(Context& c, const AxisFrame& g, float ox, float oy, float length, float angle,
                float ticlen, std::string_view title, int32_t ntitle, float widest,
                float label_angle) {
  K7PENU(c);
  K7PLOT(c, ox + length * g.ca, oy + length * g.sa, kPenMove);
  if (ticlen > 0.0f) K7PLTR(c, ticlen * g.c2, ticlen * g.d2, kPenMove);
  K7PLTR(c, -length / 2.0f * g.ca, -length / 2.0f * g.sa, kPenMove);
  place_axis_title(c, title, ntitle, angle, g.s, g.across, widest, label_angle);
}

// Whole numbers of a fraction: exact digits while a double holds them.
std::string whole_text(Context& c, double v) {
  if (std::fabs(v) < 1.0e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  return label_number(c, static_cast<float>(v));
}

} // namespace

LogTickRun::LogTickRun(double minimum, double end, int32_t nt) : end_(end), nt_(nt) {
  tol_ = 1.0 / (10.0 * nt);
  if (!std::isfinite(minimum) || !std::isfinite(end) || nt < 1) {
    done_ = true;
    return;
  }
  const double start = std::max(minimum, kLogFloor);
  D_ = std::floor(start);
  double r = start - D_;
  if (1.0 - r < kLogStartTol) {
    D_ += 1.0;
    r = 0.0;
  }
  if (r < kLogStartTol) {
    base_ = 0.1; // the power of ten 10^minimum itself
    k_ = 0;
    return;
  }
  // The smallest multiple of 1/nt not below 10^(r-1).
  const double g = std::pow(10.0, r - 1.0);
  base_ = 0.0;
  k_ = static_cast<int64_t>(std::ceil(g * nt - 1.0e-4));
  settle();
}

// After a power of ten the next tick is that power itself.
void LogTickRun::settle() {
  if (1.0 - (base_ + static_cast<double>(k_) / nt_) <= tol_) {
    D_ += 1.0;
    base_ = 0.1;
    k_ = 0;
  }
}

bool LogTickRun::next(LogTick& t) {
  if (done_) return false;
  t.f = base_ + static_cast<double>(k_) / nt_;
  t.D = D_;
  t.L = std::log10(t.f) + D_ + 1.0;
  t.power = std::fabs(t.f - 0.1) < 1.0e-12;
  if (!(t.L <= end_ + kLogEndTol) || D_ > kLogCeiling) {
    done_ = true;
    return false;
  }
  if (++given_ >= kMaxTicks) {
    done_ = true;
    capped_ = t.L + 1.0 / (10.0 * nt_) <= end_;
  }
  ++k_;
  settle();
  return true;
}

std::string log_label(Context& c, const LogTick& t, int32_t nt, bool plain_allowed) {
  const double tol = 1.0 / (10.0 * nt);
  const double r = std::max(10, nt);
  const double fr = std::trunc((t.f + tol / 2.0) * r) / r;
  const double v = fr * std::pow(10.0, t.D + 1.0);
  NumberFormat fmt = label_format(c);
  fmt.kind = 0; // the label format code does not apply to logarithmic labels
  std::string text;
  if (plain_allowed && v >= 1.0e-4 * (1.0 - 1.0e-9) && v <= 11000.0 * (1.0 + 1.0e-9)) {
    if (!encode_number(static_cast<float>(v), fmt, text)) K7MSG(c, "Error Encoding Number");
    return text;
  }
  std::string mant, expo;
  if (!encode_number(static_cast<float>(10.0 * fr), fmt, mant) ||
      !encode_number(static_cast<float>(t.D), fmt, expo))
    K7MSG(c, "Error Encoding Number");
  if (mant == "1") return "10\\+" + expo + "\\|";
  return mant + "*10\\+" + expo + "\\|";
}

void K7ALOG(Context& c, float ox, float oy, std::string_view title, int32_t ntitle, int32_t side,
            float length, float angle, float& minimum, float& scale, int32_t& nt, int32_t& nl,
            float ticlen, char axis) {
  if (nl < 0 || nl > 10) {
    nl = 1;
    K7MSG(c, "K7ALOG ERROR - log axis: number of labels.");
  }
  // No ticks per decade cannot step an axis: the same as a count out of range.
  if (nt < 1 || nt > 20) {
    nt = 10;
    K7MSG(c, "K7ALOG ERROR - log axis: number of ticks.");
  }
  if (!std::isfinite(minimum) || !std::isfinite(scale)) return;
  if (minimum < -306.0f) {
    K7MSG(c, "K7ALOG ERROR - log axis: minimum value.");
    minimum = -306.0f;
  }
  if (minimum + length * scale > 306.0f) {
    K7MSG(c, "K7ALOG ERROR - log axis: maximum value.");
    scale = (306.0f - minimum) / length;
  }
  if (length * scale > 60.0f) {
    K7MSG(c, "K7ALOG ERROR - log axis: too many decades.");
    return;
  }

  const AxisFrame g(side, angle);
  const bool plain = c.dev.NFMT[kFmtKind] == 0;
  K7PLOT(c, ox + length * g.ca, oy + length * g.sa, kPenMove);
  K7PLOT(c, ox, oy, kPenDraw);
  const float saved_angle = c.plot.TANGLE;
  K7TEXT(c, " ", 0, angle);
  const float label_angle = g.across ? angle - 90.0f : angle;
  const float t = ticlen;

  const double mn = minimum;
  LogTickRun run(mn, mn + static_cast<double>(length) * scale, nt);
  const double tol = run.tol();
  float widest = 0.0f;
  LogTick tk;
  while (run.next(tk)) {
    const float p = static_cast<float>((tk.L - mn) / scale);
    const float x = ox + p * g.ca, y = oy + p * g.sa;
    K7PLOT(c, x, y, kPenMove);
    K7PLTR(c, t / 2.0f * g.c2, t / 2.0f * g.d2, kPenDraw);
    const double nf = nl * tk.f;
    const bool labelled = nl > 0 && (std::fabs(nf - std::trunc(nf + tol / 2.0)) <= tol || tk.power);
    if (!labelled) continue;
    const std::string text = log_label(c, tk, nt, plain);
    K7PLTR(c, t / 2.0f * g.c2, t / 2.0f * g.d2, kPenDraw);
    if (t < 0.0f) K7PLOT(c, x, y, kPenMove);
    K7PENU(c);
    draw_label(c, g, text, label_angle, widest);
  }
  if (run.capped()) warn_too_many_ticks(c, axis);
  draw_title(c, g, ox, oy, length, angle, t, title, ntitle, widest, label_angle);
  K7TEXT(c, " ", 0, saved_angle);
}

void radian_fraction(double x, int32_t m, int64_t& num, int64_t& den) {
  const int64_t sign = x < 0.0 ? -1 : 1;
  const int64_t mm = m < 0 ? -static_cast<int64_t>(m) : m;
  // Labels lie far below 2^62 times pi on any axis that can be drawn; the
  // bound only keeps the conversion defined.
  const double whole = std::min(std::nearbyint(static_cast<double>(mm) * std::fabs(x)), 4.0e18);
  num = static_cast<int64_t>(whole);
  den = mm;
  const int64_t g = std::gcd(num, den);
  if (g > 1) {
    num /= g;
    den /= g;
  }
  num *= sign;
}

std::string radian_label(Context& c, double u, int32_t m) {
  int64_t p = 0, q = 1;
  const double x = u / kPiD;
  radian_fraction(x, m, p, q);
  if (p == 0) return "O"; // the letter, as the zero of a radian axis reads
  // Far out on a long axis a label is a whole multiple of pi too large for
  // the fraction's integers: its digits come from the value itself.
  const bool huge = std::fabs(x) * std::abs(static_cast<double>(m)) > 4.0e18;
  if (huge) q = 1;
  std::string text = huge      ? whole_text(c, std::nearbyint(x))
                     : p == 1  ? ""
                     : p == -1 ? "-"
                               : whole_text(c, static_cast<double>(p));
  const char delim = c.files.DELIM;
  text += '\\';
  text += delim;
  text += "pi";
  text += delim;
  if (q != 1) {
    text += '/';
    text += whole_text(c, static_cast<double>(q));
  }
  return text;
}

void radian_auto_ticks(float span, float& divisions, float& labels) {
  const float k = span / (2.0f * kPi);
  if (k != 0.0f) divisions = 8.0f / k;
  if (!(divisions >= 2.0f)) divisions = 2.0f;
  // A very short axis asks for very many divisions per turn; beyond 2^30 an
  // integer count would overflow.
  double n = std::round(static_cast<double>(divisions));
  n = std::min(n, 1073741824.0);
  int64_t in = static_cast<int64_t>(n);
  if (in % 2 != 0) ++in;
  divisions = static_cast<float>(in);
  labels = static_cast<float>(in / 2);
}

void K7ARAD(Context& c, float ox, float oy, std::string_view title, int32_t ntitle, int32_t side,
            float length, float angle, float minimum, float scale, int32_t n, int32_t m,
            float ticlen, char axis) {
  // Hand ticks may give counts below one, which cannot step an axis.
  n = std::max(n, 1);
  m = std::max(m, 1);
  const AxisFrame g(side, angle);
  K7PLOT(c, ox + length * g.ca, oy + length * g.sa, kPenMove);
  K7PLOT(c, ox, oy, kPenDraw);
  const float saved_angle = c.plot.TANGLE;
  K7TEXT(c, " ", 0, angle);
  const float label_angle = g.across ? angle - 90.0f : angle;
  const float t = ticlen;
  float widest = 0.0f;

  const double mn = minimum;
  const double mx = mn + static_cast<double>(length) * scale;
  if (std::isfinite(mn) && std::isfinite(mx) && scale != 0.0f) {
    // Ticks closer than one device unit would land on each other: the ticks
    // are raised to one unit, as the grid lines on them are, and the labels
    // to the first multiple of their step that reaches it, so that each
    // still stands on a multiple of pi.
    const double lstep = 2.0 * kPiD / m;
    const double tr = raise_data_spacing(c, 2.0 * kPiD / n, scale);
    const double lr = raise_data_multiple(c, lstep, scale);
    double t0 = std::trunc(mn / lstep) * lstep;
    if (mn < 0.0) t0 -= lstep;
    auto point = [&](double u, float& x, float& y) {
      const float p = static_cast<float>((u - mn) / scale);
      x = ox + p * g.ca;
      y = oy + p * g.sa;
    };
    const TickRun minor = tick_run(t0, tr, mn, mx);
    for (int64_t k = 0; k < minor.count; ++k) {
      float x = 0.0f, y = 0.0f;
      point(minor.value(k), x, y);
      K7PLOT(c, x, y, kPenMove);
      K7PLTR(c, t / 2.0f * g.c2, t / 2.0f * g.d2, kPenDraw);
    }
    if (minor.capped) warn_too_many_ticks(c, axis);
    const TickRun major = tick_run(t0, lr, mn, mx);
    LabelGap gap(c);
    for (int64_t k = 0; k < major.count; ++k) {
      const double u = major.value(k);
      float x = 0.0f, y = 0.0f;
      point(u, x, y);
      K7PLOT(c, x, y, kPenMove);
      K7PLTR(c, t * g.c2, t * g.d2, kPenDraw);
      if (t < 0.0f) K7PLOT(c, x, y, kPenMove);
      K7PENU(c);
      // A label less than a character cell from the last one kept is left
      // out, so that a long axis draws a readable number of them; labels
      // further apart are all drawn, as they always were.
      const double half = (g.across ? gap.cell_h : gap.cell_w) / 2.0;
      if (!gap.keep((u - mn) / static_cast<double>(scale), half)) continue;
      draw_label(c, g, radian_label(c, u, m), label_angle, widest);
    }
    if (major.capped) warn_too_many_ticks(c, axis);
  }
  draw_title(c, g, ox, oy, length, angle, t, title, ntitle, widest, label_angle);
  K7TEXT(c, " ", 0, saved_angle);
}

} // namespace k7
