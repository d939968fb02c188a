// Grid lines across the plot and the polar grid.
//
// Line positions come from their index, with the tolerance and the bound of
// the axis tick loops, so an interval of zero, a tiny interval or a huge
// range can neither loop for ever nor drop the line at the end of the axis.
#include "axes/grid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "axes/axis_draw.h"
#include "axes/log_radian_axes.h"
#include "common/messages.h"
#include "common/numeric.h"
#include "common/records/axis_settings.h"
#include "graphics/geometry.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "graphics/spacing.h"
#include "text/text.h"

namespace k7 {

namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr float kPi = 3.14159265f;
// Most spokes between two rings: more would fill the disc.
constexpr int64_t kMaxSpokes = 4096;
// Chords of a circle of radius r inches, as the arc routine draws it.
constexpr double kChordsPerInch = 2.0 * kPiD / 0.01;

// The cosine of a right angle in single precision is not quite zero; a
// vertical line should not lean by it into the next plotter unit.
float snap(float v) {
  return std::fabs(v) < 1.0e-6f ? 0.0f : v;
}

void warn_too_many_lines(Context& c, char axis) {
  std::string m = "WARNING: more than 100000 grid lines on the ";
  m += axis;
  m += " axis; the rest are not drawn.";
  K7MSG(c, m);
}

} // namespace

void K7GRID(Context& c, float ox, float oy, const GridAxis& a, float oangle, float olength,
            int32_t ltype, float patlen, char axis) {
  if (c.run.DEBUGF) {
    K7MSG(c, "Drawing GRID lines for type: ");
    K7MSG(c, a.type);
  }
  if (ltype == 0) K7LTYP(c, 7, 0.0f);
  const float an = a.angle * kPi / 180.0f, on = oangle * kPi / 180.0f;
  const float ca = snap(std::cos(an)), sa = snap(std::sin(an));
  const float c2 = snap(std::cos(on)), d2 = snap(std::sin(on));
  const double mn = a.minimum;
  const double end = mn + static_cast<double>(a.length) * a.scale;
  const bool usable = std::isfinite(mn) && std::isfinite(end) && a.scale != 0.0f;

  auto line = [&](double v) {
    const float p = static_cast<float>((v - mn) / a.scale);
    K7PENU(c);
    K7PLOT(c, ox + p * ca, oy + p * sa, kPenMove);
    K7PLTR(c, olength * c2, olength * d2, kPenDraw);
  };
  auto run_lines = [&](const TickRun& r) {
    for (int64_t k = 0; k < r.count; ++k)
      line(r.value(k));
    if (r.capped) warn_too_many_lines(c, axis);
  };

  if (a.type == "LOG") {
    int32_t nt = to_i32(a.logtic);
    if (nt < 1 || nt > 20) {
      K7MSG(c, "Error in log grid routine: NTPD value");
      nt = 10;
    }
    if (usable) {
      LogTickRun run(mn, end, nt);
      LogTick tk;
      while (run.next(tk))
        line(tk.L);
      if (run.capped()) warn_too_many_lines(c, axis);
    }
  } else if (a.type == "RAD") {
    const int32_t n = std::max(to_i32(a.raddiv), 1), m = std::max(to_i32(a.radlab), 1);
    if (usable) {
      const double lr = 2.0 * kPiD / m, tr = raise_data_spacing(c, 2.0 * kPiD / n, a.scale);
      double t0 = std::trunc(mn / lr) * lr;
      if (mn < 0.0) t0 -= lr;
      run_lines(tick_run(t0, tr, mn, end));
    }
  } else {
    // Lines on the minor ticks, anchored like the labels of the axis.
    const double l = a.labint;
    double anchor = a.first;
    if (l > 0.0 && usable) {
      anchor = a.first + l * std::trunc((mn - a.first) / l);
      if (a.first > mn) anchor -= l;
    }
    const double step = raise_data_spacing(c, a.minint > 0.0f ? a.minint : l, a.scale);
    if (!(step > 0.0)) {
      K7MSG(c, "Warning: GRID interval not positive.");
    } else if (usable) {
      run_lines(tick_run(anchor, step, mn, end));
    }
  }
  K7PENU(c);
  K7LTYP(c, ltype, patlen);
}

void K7PLIN(Context& c, float xc, float yc, float r, float a0, float a1, float scale, float dv,
            int32_t n, int32_t ilab, int32_t ityp, float ticlen) {
  const float th0 = a0 * kPi / 180.0f, th1 = a1 * kPi / 180.0f;
  const double delta = raise_spacing(c, static_cast<double>(dv) / scale);
  if (!(scale > 0.0f) || !(dv > 0.0f) || !(delta > 0.0) || !std::isfinite(delta)) {
    K7MSG(c, "Error in K7PLIN: dv is non-positive");
    return;
  }
  if (!(r > 0.0f) || !std::isfinite(r) || !std::isfinite(th0) || !std::isfinite(th1)) return;
  const float turns = (a1 - a0) / 360.0f;
  n = std::min<int32_t>(n, kMaxSpokes);

  // The first ring lies at delta; rings follow while the next one fits inside
  // the radius (within a ten-thousandth of the ring interval).
  const double fits = std::floor(r / delta + 1.0e-4);
  const double rings = n > 0 ? std::max(1.0, fits) : 0.0;
  // The work the whole grid takes: the chords of its circles and its spokes.
  const double steps = kChordsPerInch * (delta * rings * (rings + 1.0) / 2.0 + r) +
                       rings * static_cast<double>(kMaxSpokes + 1);
  if (!figure_within_budget(c, rings > static_cast<double>(kMaxGridLines) ? HUGE_VAL : steps))
    return;

  const float saved_angle = c.plot.TANGLE;
  float inner = 0.0f;
  int64_t k = n;
  for (int64_t j = 0; j < static_cast<int64_t>(rings); ++j) {
    const float ring = static_cast<float>(static_cast<double>(j + 1) * delta);
    K7PLOT(c, xc, yc, kPenMove);
    if (ring <= r + 1.0e-4f * static_cast<float>(delta)) K7ARCC(c, th0, ring, turns, 3);
    K7PLOT(c, xc, yc, kPenMove);
    // Spokes from this ring out to the radius, one step past the end angle.
    const double s = 2.0 * kPiD / static_cast<double>(k);
    const double last = (static_cast<double>(th1) + s) / s + 1.0e-4;
    for (int64_t i = 1; static_cast<double>(i) <= last; ++i) {
      const float th = static_cast<float>(static_cast<double>(i) * s);
      const float cs = std::cos(th), sn = std::sin(th);
      K7SEG(c, inner * cs, inner * sn, r * cs, r * sn, kPenDraw);
    }
    K7PENU(c);
    inner = ring;
    k = std::min(2 * k, kMaxSpokes);
  }
  if (rings == 0.0) K7PLOT(c, xc, yc, kPenMove);
  if (ilab == 0) return;

  // The rim, then the labels of the quarter directions the range covers.
  K7PLOT(c, xc, yc, kPenMove);
  K7ARCC(c, th0, r, turns, 3);
  if (ityp == 1) K7TEXT(c, " ", 0, 0.0f);
  const float t = ticlen;
  const float d = t > 0.0f ? t + 0.15f : 0.15f;
  const std::string pi = std::string("\\") + c.files.DELIM + "pi" + c.files.DELIM;
  struct Quarter {
    float deg;
    const char* rad_head; // text before pi, or the whole text at 0 degrees
    const char* rad_tail;
    const char* degrees;
    float angle0, dx0, dy0; // text angle and offset along the circle
    float dx1, dy1;         // offset of level labels (as width multiples and heights)
  };
  // Offsets in character units; a dx of -0.5 or -1 is a multiple of the
  // label width.
  static constexpr Quarter kQuarters[4] = {
      {0.0f, "0", nullptr, "0\\+o\\|", 270.0f, -0.33f, 0.0f, 0.0f, -0.25f},
      {90.0f, "", "/2", "90\\+o\\|", 0.0f, -0.5f, 0.0f, -0.5f, 0.0f},
      {180.0f, "", "", "180\\+o\\|", 90.0f, -0.5f, 0.0f, -1.0f, -0.25f},
      {270.0f, "3", "/2", "270\\+o\\|", 180.0f, -0.5f, 0.0f, -0.5f, -0.5f},
  };
  for (int q = 0; q < 4; ++q) {
    const Quarter& Q = kQuarters[q];
    if (!(a0 <= Q.deg && a1 >= Q.deg + 90.0f)) continue;
    const float th = Q.deg * kPi / 180.0f;
    const float ux = snap(std::cos(th)), uy = snap(std::sin(th));
    K7PLOT(c, xc + r * ux, yc + r * uy, kPenMove);
    K7PLTR(c, t * ux, t * uy, kPenDraw);
    K7PLOT(c, xc + (r + d) * ux, yc + (r + d) * uy, kPenMove);
    K7PENU(c);
    std::string text;
    if (ilab == 2)
      text = Q.degrees;
    else if (Q.rad_tail == nullptr)
      text = Q.rad_head;
    else
      text = std::string(Q.rad_head) + pi + Q.rad_tail;
    const int32_t len = static_cast<int32_t>(text.size());
    int32_t nctrl = 0;
    float nup = 0.0f, ndown = 0.0f, w = 0.0f;
    K7TWID(c, text, len, nctrl, nup, ndown, w);
    // The 0-degree label along the circle sits by a fixed offset; the others
    // are centred or right-aligned by their width.
    float angle = 0.0f, dx = 0.0f, dy = 0.0f;
    if (ityp == 1) {
      dx = Q.dx1 * w;
      dy = Q.dy1;
    } else {
      angle = Q.angle0;
      dx = q == 0 ? Q.dx0 : Q.dx0 * w;
      dy = Q.dy0;
    }
    char_offset(c, angle, dx, dy);
    K7TEXT(c, text, len, angle);
  }
  K7TEXT(c, " ", 0, saved_angle);
}

void draw_axis_grid(Context& c, AxisId axis, int32_t ltype) {
  InterpState& st = c.st;
  const AxisState& a = st.axis(axis);
  const AxisState& o = st.axis(axis == kAxisX ? kAxisY : kAxisX);
  GridAxis g;
  g.length = axis == kAxisX ? st.XLEN : st.YLEN;
  g.angle = a.ANGLE;
  g.minimum = a.MIN;
  g.scale = a.SCALE;
  g.first = a.FIRST;
  g.labint = a.LABINT;
  g.minint = a.MININT;
  g.logtic = a.LOGTIC;
  g.loglab = a.LOGLAB;
  g.raddiv = a.RADDIV;
  g.radlab = a.RADLAB;
  g.type = a.TYPE.view();
  // A grid left for after LOAD keeps the line type of its own statement.
  if (ltype != 0 && ltype != c.dev.LTYPE) K7LTYP(c, ltype, st.PATLEN);
  K7GRID(c, 0.0f, 0.0f, g, o.ANGLE, axis == kAxisX ? st.YLEN : st.XLEN, ltype, st.PATLEN,
         axis == kAxisX ? 'X' : 'Y');
  if (ltype != st.LTYPE) K7LTYP(c, st.LTYPE, st.PATLEN);
}

void draw_polar_grid(Context& c) {
  const InterpState& st = c.st;
  const float half = st.YLEN / 2.0f;
  K7PLIN(c, half, half, half, 0.0f, 360.0f, st.Y.SCALE, st.Y.MININT, to_i32(st.X.RADDIV), st.IPOLLB,
         st.IPOLTY, c.axes.TICLEN);
}

} // namespace k7
