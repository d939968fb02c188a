// Arcs, circles, rectangles, pie slices and pie charts with their fills, and
// arrows, built from the pen primitives. Every figure whose size comes from
// the user is checked against a step budget before it is drawn, so that a
// huge radius or a tiny hatch distance cannot run for ever.
#include "graphics/geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "common/budget.h"
#include "common/messages.h"
#include "common/numeric.h"
#include "devices/device_table.h"
#include "graphics/clip.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "graphics/spacing.h"

namespace k7 {

namespace {

constexpr float kTwoPi = 6.28319f;
constexpr float kHalfPi = 1.5708f;
constexpr float kPi = kTwoPi / 2.0f;
constexpr float kDegToRad = kTwoPi / 360.0f;

// Coordinate noise: components below 0.0001 inch are 0.
void tidy(float& x, float& y) {
  // Sines and cosines in single precision seldom give an exact 0, so cos of a quarter turn would
  // otherwise leave a tiny sideways offset.
  if (std::fabs(x) < 0.0001f) x = 0.0f;
  if (std::fabs(y) < 0.0001f) y = 0.0f;
}

// A point (dx, dy) inches from the pen, where K7PLTR would take it.
FillPoint from_pen(const Context& c, float dx, float dy) {
  return {sat_add(to_i32(c.dev.XPU * c.plot.SCALE * dx), c.dev.IXCUR),
          sat_add(to_i32(c.dev.YPU * c.plot.SCALE * dy), c.dev.IYCUR)};
}

// The outline of a pie slice of radius r inches around the pen from angle a1
// over a sweep (radians, counter-clockwise), with the centre as a corner
// unless the slice is a whole circle. The chords stay within a quarter of a
// plotter unit of the true arc.
std::vector<FillPoint> slice_outline(const Context& c, float r, double a1, double sweep) {
  const double rx = static_cast<double>(c.dev.XPU) * c.plot.SCALE * r;
  const double ry = static_cast<double>(c.dev.YPU) * c.plot.SCALE * r;
  const double rmax = std::max(std::fabs(rx), std::fabs(ry));
  const bool whole = sweep >= 2.0 * M_PI;
  if (whole) sweep = 2.0 * M_PI;
  // A chord over angle s strays R * (1 - cos(s / 2)) from its circle, and solving that for 0.25
  // gives this step. With R = 100 units it is about 0.1415 radians, so a whole circle takes 45
  // chords. At 0.25 units or less the formula is left aside, since the argument of acos could fall
  // below -1 and give NaN.
  const double step = rmax > 0.25 ? 2.0 * std::acos(1.0 - 0.25 / rmax) : M_PI / 8.0;
  const int64_t n = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(sweep / step)), 16, 20000);
  std::vector<FillPoint> pts;
  pts.reserve(static_cast<size_t>(n) + 2);
  const double cx = c.dev.IXCUR, cy = c.dev.IYCUR;
  // A partial slice holds the centre and n + 1 arc points, hence the n + 2 reserved above; a whole
  // circle holds only the n arc points.
  if (!whole) pts.push_back({c.dev.IXCUR, c.dev.IYCUR});
  for (int64_t i = 0; i <= n; ++i) {
    if (whole && i == n) break; // the first point closes the ring
    const double a = a1 + sweep * static_cast<double>(i) / static_cast<double>(n);
    pts.push_back(
        {to_i32(std::round(cx + rx * std::cos(a))), to_i32(std::round(cy + ry * std::sin(a)))});
  }
  return pts;
}

bool within_budget(Context& c, double steps) {
  return figure_within_budget(c, steps);
}

// The loops below advance in single precision as the figures are defined;
// this many more iterations than planned means the step stopped advancing.
int64_t loop_limit(double steps) {
  // Call this only after the budget check has passed: the cast needs a finite count, and the check
  // caps it at 1e7.
  return static_cast<int64_t>(steps) + 2;
}

// While a solid fill is drawn as lines `spacing` device units apart on a
// device that strokes lines at its own width, the lines are made at least as
// wide as their spacing, so no stripes of paper show between them; the
// width in force before is sent again afterwards.
class SolidFillWidth {
public:
  SolidFillWidth(Context& c, float spacing) : c_(c), keep_(c.dev.LHALFW) {
    const DeviceEntry& d = device(c);
    if (!d.line_width || !std::isfinite(spacing)) return;
    const int32_t h = to_i32(std::ceil((spacing - 1.0f) / 2.0f));
    if (h <= keep_) return;
    c.dev.LHALFW = h;
    d.line_width(c);
    active_ = true;
  }
  // LHALFW is put back before the device call because line_width gets only the context and has no
  // other argument to take the width from.
  ~SolidFillWidth() {
    if (!active_) return;
    c_.dev.LHALFW = keep_;
    device(c_).line_width(c_);
  }
  SolidFillWidth(const SolidFillWidth&) = delete;
  SolidFillWidth& operator=(const SolidFillWidth&) = delete;

private:
  Context& c_;
  int32_t keep_;
  // Set only once a wider line has been sent, so that an object that changed nothing sends nothing
  // when it goes out of scope.
  bool active_ = false;
};

// A pen plotter's fill of a w by h inch rectangle at the pen: lines s inches
// apart (0: 0.01 inch) at angle 0 or 90, drawn as segments; other angles draw
// nothing.
void stroke_fill(Context& c, float w, float h, float s, float angle) {
  if (s == 0.0f) s = 0.01f / c.plot.SCALE;
  if (!(s > 0.0f) || !std::isfinite(s)) return; // a step that never advances draws nothing
  if ((angle == 0.0f || angle == 90.0f) &&
      !within_budget(c, static_cast<double>(angle == 0.0f ? h : w) / s))
    return;
  if (angle == 0.0f) {
    // The first line lies one step inside, as the callers' outline already covers the edge.
    for (float y = s; y <= h; y += s)
      K7SEG(c, 0.0f, y, w, y, kPenDraw);
  } else if (angle == 90.0f) {
    for (float x = s; x < w; x += s)
      K7SEG(c, x, 0.0f, x, h, kPenDraw);
  }
}

// Results run from -pi/2 to 3 pi/2, not over one symmetric turn: (-1, -1) gives pi/4 + pi = 5
// pi/4. K7ANGIN makes up for this by also trying the angle a full turn either way. The centre
// itself gives -pi/2.
float angle_of(float x, float y) {
  if (x == 0.0f) return y > 0.0f ? kHalfPi : -kHalfPi;
  if (y == 0.0f) return x > 0.0f ? 0.0f : kPi;
  float a = std::atan(y / x);
  if (x < 0.0f) a += kPi;
  return a;
}

float distance(float ax, float ay, float bx, float by) {
  return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

// Crossing of the chord q1-q2 with the radius from the centre to s.
bool chord_radius(float q1x, float q1y, float q2x, float q2y, float sx, float sy, float& x,
                  float& y) {
  // The radius is passed as a segment from (0, 0), so the chord's ends must be offsets from the
  // centre of the slice too.
  float ax1 = q1x, ay1 = q1y, ax2 = q2x, ay2 = q2y, bx1 = 0.0f, by1 = 0.0f, bx2 = sx, by2 = sy;
  bool found = false;
  x = y = 0.0f;
  K7XSEG(ax1, ay1, ax2, ay2, bx1, by1, bx2, by2, x, y, found);
  return found;
}

// One set of parallel hatch lines at angle phi (not axis-parallel) inside a
// w by h rectangle whose lower-left corner is the pen. Returns whether the
// lines were rising.
bool angled_hatch(Context& c, float w, float h, float d, float phi) {
  const float t = std::tan(phi);
  const float as = std::fabs(std::sin(phi)), at = std::fabs(t);
  // The bracket is the rectangle's extent at right angles to the lines, so dividing by their
  // distance d gives the number of lines.
  const double steps = (static_cast<double>(w) * as + h * std::fabs(std::cos(phi))) / d;
  // The direction is returned even when the set is refused, because K7RECT uses it to choose the
  // angle of the crossing set.
  if (!within_budget(c, steps)) return t > 0.0f;
  const int64_t limit = loop_limit(steps);
  if (t > 0.0f) {
    float px = w, py = 0.0f;
    for (int64_t i = 0; i < limit; ++i) {
      // Start points walk left along the bottom edge, d / |sin phi| apart so that the lines
      // themselves are d apart. Past the corner the overshoot is turned into height on the left
      // edge. With w = 2, 45 degrees and d = 0.5 the starts are x = 1.293, 0.586 and then -0.121,
      // which becomes the point (0, 0.121).
      float x1 = px - d / as, y1 = py;
      if (x1 < 0.0f) {
        y1 = -x1 * t + py;
        x1 = 0.0f;
      }
      if (y1 >= h) break;
      px = x1;
      py = y1;
      // This is the height at which the line meets the right edge; if that is above h, the line is
      // cut where it meets the top edge instead.
      const float y = (w - x1) * t + y1;
      if (y > h)
        K7SEG(c, x1, y1, w - (y - h) / at, h, kPenDraw);
      else
        K7SEG(c, x1, y1, w, y, kPenDraw);
    }
    return true;
  }
  float px = 0.0f, py = 0.0f;
  for (int64_t i = 0; i < limit; ++i) {
    // The mirror image of the rising case: starts walk right along the bottom edge and then up the
    // right edge, and each line runs up to the left until it meets the left or the top edge.
    float x1 = px + d / as, y1 = 0.0f;
    if (x1 > w) {
      y1 = (x1 - w) * at + py;
      x1 = w;
    }
    if (y1 >= h) break;
    px = x1;
    py = y1;
    const float y = x1 * at + y1;
    if (y > h)
      K7SEG(c, x1, y1, (y - h) / at, h, kPenDraw);
    else
      K7SEG(c, x1, y1, 0.0f, y, kPenDraw);
  }
  return false;
}

} // namespace

bool figure_within_budget(Context& c, double steps) {
  // NaN and infinity, as from a zero spacing, are refused as well; exactly 1e7 steps still pass.
  if (std::isfinite(steps) && steps <= kMaxFigureSteps) return true;
  K7MSG(c, "ERROR: Figure needs more than 10000000 steps; it is not drawn.");
  return false;
}

void K7ARCC(Context& c, float a0, float r, float t, int32_t ipen) {
  float sx = r * std::cos(a0), sy = r * std::sin(a0);
  tidy(sx, sy);
  // ipen governs only the two radii, here and at the end: a draw code strokes them, a move code
  // leaves the arc open. The chords are drawn either way. Going straight back puts the pen at the
  // centre, from which all chord ends are measured.
  K7PLTR(c, sx, sy, ipen);
  K7PLTR(c, -sx, -sy, kPenMove);
  const float e = a0 + t * kTwoPi;
  if (r > 0.0f && std::isfinite(r)) {
    // The step in radians makes each chord about 0.01 inch long at any radius. For r = 2 it is
    // 0.005, so a quarter turn takes about 314 chords.
    const float s = 0.01f / r;
    const double steps = std::fabs(static_cast<double>(e) - a0) / s;
    if (within_budget(c, steps)) {
      // A negative sweep runs clockwise.
      const bool ccw = t >= 0.0f;
      const int64_t limit = loop_limit(steps);
      float th = ccw ? a0 + s : a0 - s;
      float px = sx, py = sy;
      for (int64_t i = 0; i < limit; ++i) {
        float qx = r * std::cos(th), qy = r * std::sin(th);
        tidy(qx, qy);
        K7SEG(c, px, py, qx, qy, kPenDraw);
        th = ccw ? th + s : th - s;
        px = qx;
        py = qy;
        // The test comes after the drawing, so even a sweep of 0 gives one chord. The negated
        // comparisons also end the loop when an angle is NaN.
        if (ccw ? !(th < e) : !(th > e)) break;
      }
    }
  }
  K7PENU(c);
  float fx = r * std::cos(e), fy = r * std::sin(e);
  tidy(fx, fy);
  K7PLTR(c, fx, fy, ipen);
  K7PLTR(c, -fx, -fy, kPenMove);
}

namespace {

// The arc of K7ARC and K7ARCS up to its chords; false for a bad radius.
bool arc_through_pen(Context& c, float dx, float dy, float deg, float& a0, float& r, float& t) {
  r = std::sqrt(dx * dx + dy * dy);
  if (!(r > 0.0f)) {
    K7MSG(c, "ERROR: Non-positive ARC radius.");
    return false;
  }
  t = deg / 360.0f;
  // The start angle is that of the pen seen from the centre, the direction (-dx, -dy), found by
  // quadrant. For dx = dy = 1 the pen is at the lower left: a = pi/4 and a0 = 3 pi/2 - pi/4 = 5
  // pi/4. The tests for 0 avoid dividing by it.
  const float a = dy == 0.0f ? kHalfPi : std::atan(std::fabs(dx / dy));
  const float b = dx == 0.0f ? kHalfPi : std::atan(std::fabs(dy / dx));
  if (dx > 0.0f && dy > 0.0f)
    a0 = 3.0f * kHalfPi - a;
  else if (dx > 0.0f)
    a0 = kHalfPi + a;
  else if (dy > 0.0f)
    a0 = 3.0f * kHalfPi + a;
  else
    a0 = b;
  // K7ARCC draws around the pen, so the pen must first go to the centre. A bad radius returns
  // before this, with the pen still in place.
  K7PLTR(c, dx, dy, kPenMove);
  K7ARCC(c, a0, r, t, 3);
  return true;
}

} // namespace

void K7ARC(Context& c, float dx, float dy, float deg) {
  float a0 = 0.0f, r = 0.0f, t = 0.0f;
  if (!arc_through_pen(c, dx, dy, deg, a0, r, t)) return;
  // K7ARCC leaves the pen at the centre, so the far end is reached by an offset at the final
  // angle.
  const float e = a0 + t * kTwoPi;
  K7PLTR(c, r * std::cos(e), r * std::sin(e), kPenMove);
}

void K7ARCS(Context& c, float dx, float dy, float deg) {
  const int32_t ix = c.dev.IXCUR, iy = c.dev.IYCUR;
  float a0 = 0.0f, r = 0.0f, t = 0.0f;
  if (!arc_through_pen(c, dx, dy, deg, a0, r, t)) return;
  // The saved plotter units are written back rather than moved back by an offset, which leaves no
  // rounding error in the position.
  c.dev.IXCUR = ix;
  c.dev.IYCUR = iy;
}

void K7CIRC(Context& c, float r, float d, float ang, char fill) {
  if (!(r > 0.0f)) {
    K7MSG(c, "Error: non-positive radius.");
    return;
  }
  K7CIRO(c, r);
  switch (fill) {
  case 'N':
    break;
  case 'S':
    // A spacing of 0 tells K7CHAT to fill solid, so the caller's d has no effect here.
    K7CHAT(c, r, 0.0f, ang);
    break;
  case 'H':
    K7CHAT(c, r, d, ang);
    break;
  case 'C':
    K7CHAT(c, r, d, ang);
    K7CHAT(c, r, d, ang + 90.0f);
    break;
  default:
    K7MSG(c, "CIRCLE FILL TYPE NOT SUPPORTED");
    break;
  }
}

void K7CIRO(Context& c, float r) {
  const DeviceEntry& d = device(c);
  if (!budget_left(c)) return;
  if (d.circle) {
    // The work charged grows with the circumference in plotter units. The cap of 1e15 keeps the
    // cast to 64 bits in range for a huge radius.
    const double around = 2.0 * 3.14159265 * std::fabs(static_cast<double>(r)) * c.dev.XPU;
    if (!charge_work(c, kItemWork + static_cast<int64_t>(std::min(around, 1.0e15)))) return;
    // A device that returns false has not drawn the circle, and it is then made of dots by K7CIRP.
    if (d.circle(c, r)) return;
  }
  K7CIRP(c, r);
}

void K7CIRP(Context& c, float r) {
  const int32_t cx = c.dev.IXCUR, cy = c.dev.IYCUR;
  if (!(r > 0.0f)) {
    K7MSG(c, "Non-positive radius.");
    return;
  }
  // The step is in degrees and shrinks with the radius, so the dots are always about 0.0017 inch
  // apart. A radius of 1 takes 3600 dots.
  const float step = 0.1f / r;
  const double steps = 360.0 / step;
  if (!within_budget(c, steps)) return;
  const int64_t limit = loop_limit(steps);
  float phi = 0.0f;
  for (int64_t i = 0; i < limit && phi < 360.0f; ++i, phi += step) {
    float px = -r * std::cos(phi * kDegToRad), py = -r * std::sin(phi * kDegToRad);
    tidy(px, py);
    K7PLTR(c, px, py, kPenMove);
    K7PEND(c);
    // Resetting the position after each dot makes the next offset start from the exact centre, so
    // rounding does not add up around the circle.
    c.dev.IXCUR = cx;
    c.dev.IYCUR = cy;
  }
}

void K7CHAT(Context& c, float r, float d, float ang) {
  float dd = d, phi = (ang + 90.0f) * kPi / 180.0f;
  if (d <= 0.0f) {
    // A solid fill ignores ang: phi = 0 gives vertical chords.
    dd = 0.01f / c.plot.SCALE;
    phi = 0.0f;
  } else {
    dd = static_cast<float>(raise_spacing(c, d));
  }
  if (!(r > 0.0f)) return;
  const double steps = 2.0 * r / dd;
  if (!within_budget(c, steps)) return;
  // Tried after the budget check, so a circle too large for lines is refused even where the device
  // can fill areas.
  if (d <= 0.0f && fill_area(c, slice_outline(c, r, 0.0, 2.0 * M_PI))) return;
  const int64_t limit = loop_limit(steps);
  // Lines 0.01 inch apart on the paper fill the circle solid.
  std::optional<SolidFillWidth> solid;
  // The optional keeps the wider line in force until the function returns, and only for a solid
  // fill; a hatch keeps the user's width.
  if (d <= 0.0f) solid.emplace(c, 0.01f * std::max(c.dev.XPU, c.dev.YPU));
  float q = r - dd;
  // q is the signed distance of the chord from the centre, and its ends lie at phi - beta and phi
  // + beta. With r = 1 and dd = 0.5 the chords are at 0.5, 0 and -0.5; the one at -1 would be a
  // mere point.
  for (int64_t i = 0; i < limit && q > -r; ++i, q -= dd) {
    // Rounding can push q / r just past 1 or -1, where acos gives NaN.
    const float beta = std::acos(std::clamp(q / r, -1.0f, 1.0f));
    K7SEG(c, r * std::cos(phi - beta), r * std::sin(phi - beta), r * std::cos(phi + beta),
          r * std::sin(phi + beta), kPenDraw);
  }
}

void K7RECT(Context& c, float d, float ang, char fill, float w, float h, int32_t ipen) {
  if (ipen == kPenMoveData) {
    w /= c.plot.XSCALE;
    h /= c.plot.YSCALE;
  }
  float bx = 0.0f, by = 0.0f; // the way back to where the pen was
  if (w == 0.0f || h == 0.0f) {
    K7MSG(c, "ERROR: rectangle coordinates.");
  } else if (w < 0.0f && h > 0.0f) {
    K7PLTR(c, w, 0.0f, kPenDraw);
    bx = -w;
  } else if (w > 0.0f && h < 0.0f) {
    K7PLTR(c, 0.0f, h, kPenDraw);
    by = -h;
  } else if (w < 0.0f && h < 0.0f) {
    K7PLTR(c, w, h, kPenDraw);
    bx = -w;
    by = -h;
  }
  // Everything below takes the pen as the lower-left corner and needs positive sizes. For w = -2
  // and h = 1 the pen has gone 2 inches left, and the last move brings it 2 inches right again.
  w = std::fabs(w);
  h = std::fabs(h);
  if (fill == 'H' || fill == 'C') d = static_cast<float>(raise_spacing(c, d));
  const float dd = fill == 'S' ? 0.0f : d;
  const float phi = ang * kPi / 180.0f;
  K7PLTR(c, w, 0.0f, kPenDraw);
  K7PLTR(c, 0.0f, h, kPenDraw);
  K7PLTR(c, -w, 0.0f, kPenDraw);
  K7PLTR(c, 0.0f, -h, kPenDraw);
  char f = fill;
  if (f == 'S' || f == 'H' || f == 'C') {
    const float sn = std::fabs(std::sin(phi)), cs = std::fabs(std::cos(phi));
    bool done = false;
    // Axis-parallel lines go to K7RFIL, as angled_hatch divides by the sine and the tangent. For a
    // cross-hatch, f turning to 'S' means only that one direction is done and the other must
    // follow. The spacing is still the hatch distance, since dd was chosen from fill and not from
    // f.
    auto horizontal = [&] {
      if (!(sn <= 1.0e-5f || f == 'S')) return;
      K7RFIL(c, w, h, dd, 0.0f);
      if (f == 'H' || f == 'S')
        done = true;
      else
        f = 'S';
    };
    horizontal();
    if (!done && (cs <= 1.0e-5f || f == 'S')) {
      K7RFIL(c, w, h, d, 90.0f);
      if (f == 'H' || f == 'S') {
        done = true;
      } else {
        f = 'S';
        horizontal();
        done = true;
      }
    }
    if (!done && d > 0.0f) {
      const bool rising = angled_hatch(c, w, h, d, phi);
      // Either quarter turn gives the same family of lines, because the tangent repeats every half
      // turn.
      if (f == 'C') angled_hatch(c, w, h, d, rising ? phi - kHalfPi : phi + kHalfPi);
    }
  }
  K7PLTR(c, bx, by, kPenMove);
}

void K7RFIL(Context& c, float w, float h, float s, float a) {
  // Spacing 0 means solid. If the device cannot fill the area, the 0 is passed on, and each line
  // routine below puts its own smallest spacing in its place.
  if (s == 0.0f) {
    const FillPoint lo = from_pen(c, 0.0f, 0.0f), hi = from_pen(c, w, h);
    const FillPoint corners[] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    if (fill_area(c, corners)) return;
  }
  if (device(c).stroke_fills)
    stroke_fill(c, w, h, s, a);
  else
    K7RFLS(c, w, h, s, a);
}

void K7RFLS(Context& c, float w, float h, float s, float a) {
  const int32_t x1 = c.dev.IXCUR, y1 = c.dev.IYCUR;
  // Moving to the opposite corner gives the far edges in plotter units, rounded just as the
  // outline was.
  K7PLTR(c, w, 0.0f, kPenMove);
  K7PLTR(c, 0.0f, h, kPenMove);
  const int32_t x2 = c.dev.IXCUR, y2 = c.dev.IYCUR;
  int32_t k = 0;
  // A solid fill steps by exactly one line width: LHALFW = 2 gives 5 units. Otherwise the spacing
  // is scaled by the side's length in units, so 0.1 inch on a side of 2 inches and 400 units gives
  // 20.
  if (s == 0.0f)
    k = 2 * c.dev.LHALFW + 1;
  else if (a == 0.0f)
    k = to_i32(s / h * static_cast<float>(static_cast<int64_t>(y2) - y1));
  else if (a == 90.0f)
    k = to_i32(s / w * static_cast<float>(static_cast<int64_t>(x2) - x1));
  k = std::max(k, 1); // a step that truncates to nothing would never advance
  const double span = a == 0.0f ? static_cast<double>(y2) - y1 : static_cast<double>(x2) - x1;
  if ((a == 0.0f || a == 90.0f) && within_budget(c, span / k)) {
    if (a == 0.0f) {
      // The counter has 64 bits so that adding k near the top of the 32-bit range cannot overflow.
      for (int64_t y = static_cast<int64_t>(y1) + k; y <= y2; y += k)
        K7GL(c, x1, static_cast<int32_t>(y), x2, static_cast<int32_t>(y));
    } else {
      for (int64_t x = static_cast<int64_t>(x1) + k; x < x2; x += k)
        K7GL(c, static_cast<int32_t>(x), y1, static_cast<int32_t>(x), y2);
    }
  }
  c.dev.IXCUR = x1;
  c.dev.IYCUR = y1;
}

void K7PIE(Context& c, float r, float a1, float a2, float d, float ang, char fill) {
  if (!(r > 0.0f)) K7MSG(c, "ERROR: K7PIE non-positive radius");
  const float ra1 = a1 * kDegToRad, ra2 = a2 * kDegToRad;
  float s1x = r * std::cos(ra1), s1y = r * std::sin(ra1);
  float s2x = r * std::cos(ra2), s2y = r * std::sin(ra2);
  tidy(s1x, s1y);
  tidy(s2x, s2y);
  K7SEG(c, s2x, s2y, 0.0f, 0.0f, kPenDraw);
  K7PLTR(c, s1x, s1y, kPenDraw);
  // The arc needs the pen at its start and the centre as an offset. K7ARCS puts the pen back at
  // that start, so the next move by the same offset returns it to the centre, where the fills
  // expect it.
  K7ARCS(c, -s1x, -s1y, a2 - a1);
  K7PLTR(c, -s1x, -s1y, kPenMove);
  if (fill == 'N') return;
  if (fill == 'H' || fill == 'C') d = static_cast<float>(raise_spacing(c, d));
  const float rang = ang * kDegToRad;
  if (fill == 'S') {
    K7PSOL(c, r, ra1, ra2);
  } else if (fill == 'H') {
    K7HATP(c, r, ra1, ra2, d, rang);
  } else if (fill == 'C') {
    K7HATP(c, r, ra1, ra2, d, rang);
    K7HATP(c, r, ra1, ra2, d, rang + kHalfPi);
  }
  K7PENU(c);
}

void K7PSOL(Context& c, float r, float a1, float a2) {
  // A slice of a positive sweep is filled at once where the device can; one
  // too large for the rows is left to them, which refuse it.
  const bool fits = 2.0 * r * c.dev.XPU <= kMaxFigureSteps;
  if (r > 0.0f && fits && a2 > a1 &&
      fill_area(c, slice_outline(c, r, a1, static_cast<double>(a2) - a1)))
    return;
  if (device(c).stroke_fills)
    K7HATP(c, r, a1, a2, 0.01f / c.plot.SCALE, 0.0f);
  else
    K7HATP(c, r, a1, a2, 1.0f / c.dev.XPU, kHalfPi);
}

void K7HATP(Context& c, float r, float a1, float a2, float d, float ang) {
  if (!(r > 0.0f) || !(d > 0.0f)) return;
  const double steps = 2.0 * r / d;
  if (!within_budget(c, steps)) return;
  const int64_t limit = loop_limit(steps);
  const float s1x = r * std::cos(a1), s1y = r * std::sin(a1);
  const float s2x = r * std::cos(a2), s2y = r * std::sin(a2);
  // The start is shifted by at most one turn towards the range -pi to pi, and hi keeps the sweep:
  // 270 to 300 degrees becomes -90 to -60. This keeps the limits within reach of the full-turn
  // shifts in K7ANGIN.
  float lo = a1;
  if (lo >= kPi)
    lo -= kTwoPi;
  else if (lo < -kPi)
    lo += kTwoPi;
  const float hi = a2 - a1 + lo;
  const float phi = ang + kHalfPi;
  float q = r - d;
  for (int64_t i = 0; i < limit && q > -r; ++i, q -= d) {
    const float beta = std::acos(std::clamp(q / r, -1.0f, 1.0f));
    const float q1x = r * std::cos(phi - beta), q1y = r * std::sin(phi - beta);
    const float q2x = r * std::cos(phi + beta), q2y = r * std::sin(phi + beta);
    float i1x = 0.0f, i1y = 0.0f, i2x = 0.0f, i2y = 0.0f;
    // Each chord is cut by the slice's two straight edges. Which parts are drawn depends on the
    // edges it crosses and on which of its ends lie within the slice's angles.
    const bool f1 = chord_radius(q1x, q1y, q2x, q2y, s1x, s1y, i1x, i1y);
    const bool f2 = chord_radius(q1x, q1y, q2x, q2y, s2x, s2y, i2x, i2y);
    const bool in1 = K7ANGIN(lo, hi, angle_of(q1x, q1y));
    const bool in2 = K7ANGIN(lo, hi, angle_of(q2x, q2y));
    const float d1 = distance(q1x, q1y, i1x, i1y), d2 = distance(q1x, q1y, i2x, i2y);
    auto seg = [&](float ax, float ay, float bx, float by) { K7SEG(c, ax, ay, bx, by, kPenDraw); };
    const int n = (f1 ? 1 : 0) + (f2 ? 1 : 0);
    if (n == 0) {
      // With no edge crossed the chord is wholly inside or wholly outside.
      if (in1 && in2) seg(q1x, q1y, q2x, q2y);
    } else if (n == 1 && f1) {
      if (in1 && !in2)
        seg(q1x, q1y, i1x, i1y);
      else if (in2 && !in1)
        seg(q2x, q2y, i1x, i1y);
      else if (in1 && in2) {
        if (d1 >= d2)
          seg(q1x, q1y, i1x, i1y);
        else
          seg(q2x, q2y, i1x, i1y);
      }
    } else if (n == 1) {
      if (in1 && !in2)
        seg(q1x, q1y, i2x, i2y);
      else if (in2 && !in1)
        seg(q2x, q2y, i2x, i2y);
      else if (in1 && in2) {
        if (d2 >= d1)
          seg(q1x, q1y, i2x, i2y);
        else
          seg(q2x, q2y, i2x, i2y);
      }
    } else if (in1 && in2) {
      // Both ends inside and both edges crossed means that the chord spans the gap of a slice
      // wider than half a turn. Each end is joined to the crossing nearer to it and the middle is
      // left out.
      if (d1 >= d2) {
        seg(q1x, q1y, i2x, i2y);
        seg(q2x, q2y, i1x, i1y);
      } else {
        seg(q1x, q1y, i1x, i1y);
        seg(q2x, q2y, i2x, i2y);
      }
    } else if (i1x == 0.0f && i1y == 0.0f) {
      // Through the centre both crossings coincide, so each inside end is simply joined to the
      // centre.
      if (in1) seg(q1x, q1y, 0.0f, 0.0f);
      if (in2) seg(q2x, q2y, 0.0f, 0.0f);
    } else if (!in1 && !in2) {
      // Both ends lie outside, yet the middle is in the slice: for 0 to 90 degrees, the chord x +
      // y = r / 2 is drawn between the two edges only.
      seg(i1x, i1y, i2x, i2y);
    } else if (in1) {
      if (d1 < d2)
        seg(q1x, q1y, i1x, i1y);
      else
        seg(q1x, q1y, i2x, i2y);
    } else {
      // Both distances are measured from q1, so the crossing nearer to q2 is the one with the
      // larger distance.
      if (d1 >= d2)
        seg(q2x, q2y, i1x, i1y);
      else
        seg(q2x, q2y, i2x, i2y);
    }
  }
}

bool K7ANGIN(float lo, float hi, float a) {
  // The comparisons are strict, so an angle exactly on an edge counts as outside. For limits of
  // -150 and -90 degrees, 240 is inside because 240 - 360 = -120.
  return (lo < a && a < hi) || (lo < a + kTwoPi && a + kTwoPi < hi) ||
         (lo < a - kTwoPi && a - kTwoPi < hi);
}

void K7PIEC(Context& c, float xc, float yc, float r, const float* v, int32_t n, const int32_t* col,
            const int32_t* expl, float d, float ha, char fill) {
  float sum = 0.0f;
  for (int32_t i = 0; i < n; ++i)
    sum += v[i];
  if (d <= 0.0f) {
    d = 0.1f;
    K7MSG(c, "Warning: K7PIEC hatch increment value.");
  }
  if (n <= 0) {
    K7MSG(c, "Error: K7PIEC number of points is nonpositive");
    return;
  }
  // The sum divides every value below, so zero, infinity and NaN must stop here.
  if (sum == 0.0f || !std::isfinite(sum)) {
    K7MSG(c, "Error: K7PIEC values add up to zero.");
    return;
  }
  const float h = 360.0f / static_cast<float>(n + 1);
  K7OFFS(c, 0.0f, 1.0f, 0.0f, 1.0f);
  float a = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    K7PLOT(c, xc, yc, kPenMove);
    // Each slice starts where the last one ended. Values 1, 1 and 2 end at 90, 180 and 360
    // degrees.
    const float b = v[i] * 360.0f / sum + a;
    // col and expl may each be null: no pen is then set here, or no slice is moved out.
    if (col) K7SETP(c, col[i]);
    if (expl && expl[i] == 1) {
      // The slice moves out a quarter of the radius along its bisector. From 0 to 90 degrees with
      // r = 2 that is 0.354 inch each way. K7PIE leaves the pen at the slice's centre, so the
      // opposite move leads back.
      const float m = ((b - a) / 2.0f + a) * kDegToRad;
      const float ox = 0.25f * r * std::cos(m), oy = 0.25f * r * std::sin(m);
      K7PLTR(c, ox, oy, kPenMove);
      K7PIE(c, r, a, b, d, ha, fill);
      K7PLTR(c, -ox, -oy, kPenMove);
    } else {
      K7PIE(c, r, a, b, d, ha, fill);
    }
    a = b;
    // The hatch turns from slice to slice by 360 / (n + 1) degrees, which is 60 for five values.
    ha += h;
  }
}

void K7AROW(Context& c, float x, float y, float head, int32_t ip) {
  const int32_t a = ip < 0 ? -ip : ip;
  if (a == kPenMove || a == kPenMoveData) K7MSG(c, "Warning: Incorrect K7AROW IP parameter.");
  const int32_t keep = c.dev.LTYPE;
  // Shaft and head are drawn in line type 7; the previous type is set again at the end.
  if (keep != 7) K7LTYP(c, 7, c.dev.PATLEN);
  if (c.plot.IPENUP == 1) c.plot.IPENUP = 0;
  if (a == kPenDrawData || a == kPenMoveData) {
    x = (x - c.plot.XMIN) / c.plot.XSCALE;
    y = (y - c.plot.YMIN) / c.plot.YSCALE;
  }
  // The tip is an absolute position from the plot origin, unlike the offsets from the pen that
  // K7PLTR takes.
  const int32_t tx = to_i32(c.dev.XPU * c.plot.SCALE * x + static_cast<float>(c.plot.ORIGX));
  const int32_t ty = to_i32(c.dev.YPU * c.plot.SCALE * y + static_cast<float>(c.plot.ORIGY));
  const int32_t sx = c.dev.IXCUR, sy = c.dev.IYCUR;
  float th = 0.0f;
  // Equal X is handled first to avoid dividing by zero. An arrow of no length also ends here, and
  // its head points down.
  if (tx == sx) {
    th = ty > sy ? kHalfPi : 3.0f * kHalfPi;
  } else if (ty == sy) {
    th = tx > sx ? 0.0f : kPi;
  } else {
    // The difference is taken in 64 bits, as two far-apart 32-bit positions could overflow.
    const float dx = static_cast<float>(static_cast<int64_t>(tx) - sx);
    const float dy = static_cast<float>(static_cast<int64_t>(ty) - sy);
    th = std::atan(dy / dx);
    if (dx < 0.0f) th += kPi;
  }
  K7GL(c, sx, sy, tx, ty);
  // The pen position must be at the tip before the head is drawn, because K7SEG measures from it.
  c.dev.IXCUR = tx;
  c.dev.IYCUR = ty;
  // 2.35619 is 135 degrees, so the barbs point back at 45 degrees to the shaft. For an arrow to
  // the right with head = 0.1 they end at (-0.0707, 0.0707) and (-0.0707, -0.0707).
  for (float b : {th + 2.35619f, th - 2.35619f})
    K7SEG(c, 0.0f, 0.0f, head * std::cos(b), head * std::sin(b), kPenDraw);
  c.dev.IXLAST = tx;
  c.dev.IYLAST = ty;
  if (keep != 7) K7LTYP(c, keep, c.dev.PATLEN);
}

} // namespace k7
