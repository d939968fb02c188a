// The clip window and the inset: K7WIND and K7INST set them, K7GL clips each
// segment to the window and cuts it around the inset, K7GLV2 hands the visible
// pieces to the device, K7XSEG intersects two segments, and a solid area is
// cut the same way before a device fills it at once.
#include "graphics/clip.h"
#include "common/numeric.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/budget.h"
#include "common/messages.h"
#include "devices/device_table.h"
#include "graphics/dot.h"
#include "graphics/pens.h"

namespace k7 {

namespace {

// Limits drawing to a rectangular window and keeps it out of an optional inset, with both held in
// device units in c.dev. K7WIND and K7INST turn statement coordinates into those limits, and later
// drawing reads them. A line enters at K7GL, is shortened to the window, goes through cut_inset
// when an inset is on, and reaches the device or the software line routine from K7GLV2. A solid
// area takes its own path through fill_area, which clips it as a polygon against the window minus
// the inset. Work is charged against a budget before the device draws.
struct Box {
  int32_t x1, y1, x2, y2; // inclusive
  bool inside(int32_t x, int32_t y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
};

// Levels 0 and 1 of the DEBUG statement stay silent here; from level 2 on each segment is
// reported.
bool trace(const Context& c) {
  return c.dev.IDEBUG >= 2;
}

void trace_msg(Context& c, std::string_view t) {
  if (trace(c)) K7MSG(c, t);
}

// Corners of a window or inset from statement coordinates, bounded by the page.
bool compute_box(Context& c, float x1, float y1, float x2, float y2, int32_t mode, Box& b) {
  // Mode 10 takes data coordinates and first turns them into plot units: with XMIN 10 and XSCALE
  // 5, an x of 20 becomes 2. Mode 1 is already in plot units. Any other mode fails and leaves b
  // untouched, so callers must test the result unless they pass a fixed mode.
  if (mode == 10) {
    x1 = (x1 - c.plot.XMIN) / c.plot.XSCALE;
    x2 = (x2 - c.plot.XMIN) / c.plot.XSCALE;
    y1 = (y1 - c.plot.YMIN) / c.plot.YSCALE;
    y2 = (y2 - c.plot.YMIN) / c.plot.YSCALE;
  } else if (mode != 1) {
    return false;
  }
  const float xs = c.dev.XPU * c.plot.SCALE, ys = c.dev.YPU * c.plot.SCALE;
  const float ox = static_cast<float>(c.plot.ORIGX), oy = static_cast<float>(c.plot.ORIGY);
  b.x1 = to_i32(xs * x1 + ox);
  b.y1 = to_i32(ys * y1 + oy);
  b.x2 = to_i32(xs * x2 + ox);
  b.y2 = to_i32(ys * y2 + oy);
  // The first corner is bounded only from below and the second only from above, and the two are
  // not put in order. A caller that cannot rely on x1 <= x2 has to sort them, as narrow_window
  // does.
  if (b.x1 < 0) b.x1 = 0;
  if (b.y1 < 0) b.y1 = 0;
  // On a page turned by 90 degrees the horizontal limit is the device's y extent and the other way
  // round; page_box makes the same swap, and the two must agree.
  const bool rot = c.plot.ROTANG == 90.0f;
  const int32_t xlim = rot ? c.dev.IPGY : c.dev.IPGX;
  const int32_t ylim = rot ? c.dev.IPGX : c.dev.IPGY;
  if (b.x2 > xlim) b.x2 = xlim;
  if (b.y2 > ylim) b.y2 = ylim;
  return true;
}

Box page_box(const Context& c) {
  if (c.plot.ROTANG == 90.0f) return {0, 0, c.dev.IPGY, c.dev.IPGX};
  return {0, 0, c.dev.IPGX, c.dev.IPGY};
}

// Moves the outside end (xo, yo) of a segment onto the boundary of the box,
// keeping the inside end (xi, yi).
void clip_end(const Box& w, int32_t xi, int32_t yi, int32_t& xo, int32_t& yo) {
  // Vertical and horizontal segments are settled first because the general case divides by the x
  // difference and by the slope, either of which would be zero here.
  if (xi == xo) {
    if (yo < w.y1)
      yo = w.y1;
    else if (yo > w.y2)
      yo = w.y2;
    return;
  }
  if (yi == yo) {
    if (xo < w.x1)
      xo = w.x1;
    else if (xo > w.x2)
      xo = w.x2;
    return;
  }
  // The differences are taken in 64 bits so that far-off ends cannot overflow the subtraction.
  const float m = static_cast<float>(static_cast<int64_t>(yo) - yi) /
                  static_cast<float>(static_cast<int64_t>(xo) - xi);
  const float b = static_cast<float>(yi) - static_cast<float>(xi) * m;
  auto on_horizontal = [&](int32_t ylim) {
    xo = to_i32((static_cast<float>(ylim) - b) / m);
    yo = ylim;
  };
  // Tries the left or right edge first; if the line meets it above or below the box, it left
  // through the top or bottom instead. In a box 0..100 with inside end (50,50) and outside end
  // (150,250), the slope is 2 and y at x = 100 is 150, so the top edge is used and the end becomes
  // (75,100).
  auto vertical_edge = [&](int32_t xlim) {
    const int32_t y = to_i32(static_cast<float>(xlim) * m + b);
    if (w.y1 <= y && y <= w.y2) {
      xo = xlim;
      yo = y;
    } else if (y > w.y2) {
      on_horizontal(w.y2);
    } else {
      on_horizontal(w.y1);
    }
  };
  if (xo >= w.x2)
    vertical_edge(w.x2);
  else if (xo <= w.x1)
    vertical_edge(w.x1);
  else if (yo > w.y2)
    on_horizontal(w.y2);
  else if (yo < w.y1)
    on_horizontal(w.y1);
}

// Crossings of a segment with the four edges of a box (left, bottom, right,
// top): the first becomes intercept 1, each later one intercept 2.
int edge_crossings(Context& c, const Box& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   int32_t ip[4], const char* const labels[4]) {
  const float ex[4][4] = {
      {float(w.x1), float(w.y1), float(w.x1), float(w.y2)},
      {float(w.x1), float(w.y1), float(w.x2), float(w.y1)},
      {float(w.x2), float(w.y1), float(w.x2), float(w.y2)},
      {float(w.x1), float(w.y2), float(w.x2), float(w.y2)},
  };
  int count = 0;
  for (int e = 0; e < 4; ++e) {
    // K7XSEG takes its coordinates by reference and may set tiny ones to zero, so every round
    // starts from fresh copies.
    float ax1 = float(x1), ay1 = float(y1), ax2 = float(x2), ay2 = float(y2);
    float bx1 = ex[e][0], by1 = ex[e][1], bx2 = ex[e][2], by2 = ex[e][3];
    float x = 0.0f, y = 0.0f;
    bool found = false;
    K7XSEG(ax1, ay1, ax2, ay2, bx1, by1, bx2, by2, x, y, found);
    if (!found) continue;
    trace_msg(c, labels[e]);
    ++count;
    // A line through a corner is found on both edges that meet there, so the count can exceed 2.
    // The diagonal (-50,-50) to (150,150) over a box 0..100 counts 4 and leaves (0,0) and
    // (100,100) as the two intercepts.
    const int slot = count == 1 ? 0 : 2;
    ip[slot] = to_i32(x);
    ip[slot + 1] = to_i32(y);
  }
  return count;
}

// Draws what remains of a segment outside the inset, as none, one or two pieces that end on the
// inset's boundary. It expects a segment already cut to the window, since K7GLV2 does no clipping.
void cut_inset(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const Box in{c.dev.IXMIN, c.dev.IYMIN, c.dev.IXMAX, c.dev.IYMAX};
  if (y1 == y2) {
    const int32_t y = y1, lo = std::min(x1, x2), hi = std::max(x1, x2);
    if (y < in.y1 || y > in.y2 || hi < in.x1 || lo > in.x2) return K7GLV2(c, x1, y1, x2, y2);
    // With an inset from x = 40 to 60, a line from 0 to 100 becomes 0..40 and 60..100. Pieces run
    // from low to high whatever the direction of the original segment.
    if (lo < in.x1) K7GLV2(c, lo, y, in.x1, y);
    if (hi > in.x2) K7GLV2(c, in.x2, y, hi, y);
    return;
  }
  if (x1 == x2) {
    const int32_t x = x1, lo = std::min(y1, y2), hi = std::max(y1, y2);
    if (x < in.x1 || x > in.x2 || hi < in.y1 || lo > in.y2) return K7GLV2(c, x1, y1, x2, y2);
    if (lo < in.y1) K7GLV2(c, x, lo, x, in.y1);
    if (hi > in.y2) K7GLV2(c, x, in.y2, x, hi);
    return;
  }
  const bool i1 = in.inside(x1, y1), i2 = in.inside(x2, y2);
  if (i1 && i2) return;
  if (i1 || i2) {
    // The visible piece runs from the boundary to the outside end, so clip_end works on a copy
    // (cx, cy) and the true outside end is kept for the call.
    int32_t xi = i1 ? x1 : x2, yi = i1 ? y1 : y2;
    const int32_t xo = i1 ? x2 : x1, yo = i1 ? y2 : y1;
    int32_t cx = xo, cy = yo;
    clip_end(in, xi, yi, cx, cy);
    (void)xi, (void)yi;
    return K7GLV2(c, cx, cy, xo, yo);
  }
  // Both ends beyond the same side means the inset cannot be touched, so the segment is drawn
  // whole without looking for crossings.
  if ((x1 < in.x1 && x2 < in.x1) || (x1 > in.x2 && x2 > in.x2) || (y1 < in.y1 && y2 < in.y1) ||
      (y1 > in.y2 && y2 > in.y2))
    return K7GLV2(c, x1, y1, x2, y2);
  trace_msg(c, "Checking segment.");
  static constexpr const char* kLabels[4] = {"Inset Intercept found", "Inset Intercept found",
                                             "Inset Intercept found", "Inset Intercept found"};
  int32_t ip[4] = {0, 0, 0, 0};
  const int n = edge_crossings(c, in, x1, y1, x2, y2, ip, kLabels);
  if (n == 0) {
    trace_msg(c, "No Inset intercepts");
    return K7GLV2(c, x1, y1, x2, y2);
  }
  if (n == 1 || n > 4) {
    K7MSG(c, "Error in K7GL for the inset region");
    return;
  }
  trace_msg(c, "Replace segment");
  auto dist2 = [&](int32_t x, int32_t y) {
    const double dx = double(x) - x1, dy = double(y) - y1;
    return dx * dx + dy * dy;
  };
  // Intercepts come in edge order, not in order along the segment. Comparing distances from the
  // first end joins each end to the crossing on its own side; mixing them up would draw across the
  // inset.
  int near = 0, far = 2;
  if (dist2(ip[2], ip[3]) < dist2(ip[0], ip[1])) std::swap(near, far);
  K7GLV2(c, x1, y1, ip[near], ip[near + 1]);
  K7GLV2(c, ip[far], ip[far + 1], x2, y2);
}

// The part of a closed ring inside a box (one edge after another, the ring
// kept in its order). New corners lie exactly on the box's edges, so the
// pieces of one area cut by neighbouring boxes meet without a gap.
std::vector<FillPoint> clip_ring(std::vector<FillPoint> ring, const Box& b) {
  enum Edge { Left, Right, Bottom, Top };
  auto inside = [&](const FillPoint& p, Edge e) {
    switch (e) {
    case Left:
      return p.x >= b.x1;
    case Right:
      return p.x <= b.x2;
    case Bottom:
      return p.y >= b.y1;
    default:
      return p.y <= b.y2;
    }
  };
  // Where p-q crosses the edge's line; the other coordinate rounded.
  auto cross = [&](const FillPoint& p, const FillPoint& q, Edge e) {
    const bool vertical = e == Left || e == Right;
    const int32_t at = e == Left ? b.x1 : e == Right ? b.x2 : e == Bottom ? b.y1 : b.y2;
    // Called only when p and q lie on different sides of the edge, so qa - pa is never zero. For p
    // (0,0), q (10,5) and a right edge at 4, the fraction is 0.4 and the new corner is (4,2).
    const double pa = vertical ? p.x : p.y, qa = vertical ? q.x : q.y;
    const double pb = vertical ? p.y : p.x, qb = vertical ? q.y : q.x;
    const int32_t other = to_i32(std::round(pb + (qb - pb) * ((at - pa) / (qa - pa))));
    return vertical ? FillPoint{at, other} : FillPoint{other, at};
  };
  for (Edge e : {Left, Right, Bottom, Top}) {
    if (ring.empty()) break;
    std::vector<FillPoint> out;
    out.reserve(ring.size() + 4);
    // Starting from the last point makes the closing side of the ring be clipped like the others.
    FillPoint prev = ring.back();
    bool prev_in = inside(prev, e);
    for (const FillPoint& p : ring) {
      const bool in = inside(p, e);
      // The crossing must go in before p: on the way in it precedes the first kept point, and on
      // the way out it ends the kept stretch.
      if (in != prev_in) out.push_back(cross(prev, p, e));
      if (in) out.push_back(p);
      prev = p;
      prev_in = in;
    }
    ring = std::move(out);
  }
  return ring;
}

// Twice the signed area of a ring.
double ring_area2(const std::vector<FillPoint>& ring) {
  // The sign follows the direction of the ring, and clip_area only tests for zero. The square
  // (0,0), (10,0), (10,10), (0,10) gives 200. For an empty ring the loop does not run, so the
  // wrapped start value of j is never used.
  double a = 0.0;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    a += static_cast<double>(ring[j].x) * ring[i].y - static_cast<double>(ring[i].x) * ring[j].y;
  return a;
}

} // namespace

// Returns one ring for each box in which the area has a visible part; the result is empty when
// nothing shows.
std::vector<std::vector<FillPoint>> clip_area(const Context& c, std::span<const FillPoint> area) {
  const Box w{c.dev.WXMIN, c.dev.WYMIN, c.dev.WXMAX, c.dev.WYMAX};
  std::vector<Box> boxes{w};
  const Box in{c.dev.IXMIN, c.dev.IYMIN, c.dev.IXMAX, c.dev.IYMAX};
  if (c.dev.INSET && in.x1 <= w.x2 && in.x2 >= w.x1 && in.y1 <= w.y2 && in.y2 >= w.y1) {
    // The window without the inset: the bands below and above it, and the
    // pieces left and right of it between them.
    boxes.clear();
    // For a window 0..100 and an inset 40..60 both ways, the boxes are y 0..40 and y 60..100 over
    // the full width, then x 0..40 and x 60..100 between them. Boxes without width or height are
    // dropped, so an inset covering the whole window leaves none.
    const int32_t ylo = std::max(in.y1, w.y1), yhi = std::min(in.y2, w.y2);
    for (const Box& b :
         {Box{w.x1, w.y1, w.x2, ylo}, Box{w.x1, yhi, w.x2, w.y2},
          Box{w.x1, ylo, std::max(in.x1, w.x1), yhi}, Box{std::min(in.x2, w.x2), ylo, w.x2, yhi}})
      if (b.x1 < b.x2 && b.y1 < b.y2) boxes.push_back(b);
  }
  std::vector<std::vector<FillPoint>> rings;
  if (area.size() < 3) return rings;
  const std::vector<FillPoint> whole(area.begin(), area.end());
  for (const Box& b : boxes) {
    std::vector<FillPoint> r = clip_ring(whole, b);
    // An area that only touches a box collapses to a point or a line there; such rings have no
    // surface to fill.
    if (r.size() >= 3 && ring_area2(r) != 0.0) rings.push_back(std::move(r));
  }
  return rings;
}

// False means the area was not filled, as on a device without a solid fill, and the caller may
// draw it another way.
bool fill_area(Context& c, std::span<const FillPoint> area) {
  const DeviceEntry& d = device(c);
  if (!d.solid_fill) return false;
  const std::vector<std::vector<FillPoint>> rings = clip_area(c, area);
  // A fill costs a drawn item a corner, and an eighth for every 8 units of
  // its extent (filling is quicker than stroking the same dots).
  int64_t work = 0;
  for (const std::vector<FillPoint>& r : rings) {
    if (r.empty()) continue;
    int64_t x1 = r[0].x, x2 = r[0].x, y1 = r[0].y, y2 = r[0].y;
    for (const FillPoint& p : r) {
      x1 = std::min<int64_t>(x1, p.x);
      x2 = std::max<int64_t>(x2, p.x);
      y1 = std::min<int64_t>(y1, p.y);
      y2 = std::max<int64_t>(y2, p.y);
    }
    // The extent is the ring's bounding box, not its true surface: 4 corners spanning 0..79 by
    // 0..9 cost 4 * kItemWork + 100.
    work += kItemWork * static_cast<int64_t>(r.size()) + (x2 - x1 + 1) * (y2 - y1 + 1) / 8;
  }
  // Spent: the fill counts as drawn, so that it is not drawn as lines instead.
  if (!charge_work(c, work)) return true;
  return d.solid_fill(c, rings);
}

// Mode 0 opens the window to the whole page. An unknown mode reports an error and keeps the window
// in force.
void K7WIND(Context& c, float x1, float y1, float x2, float y2, int32_t mode) {
  Box b{};
  if (mode == 0) {
    b = page_box(c);
  } else if (!compute_box(c, x1, y1, x2, y2, mode, b)) {
    K7MSG(c, "ERROR: ILLEGAL ARG. FOR WINDOW");
    return;
  }
  c.dev.WXMIN = b.x1;
  c.dev.WYMIN = b.y1;
  c.dev.WXMAX = b.x2;
  c.dev.WYMAX = b.y2;
  const DeviceEntry& d = device(c);
  // The device is given only the mode, so the new limits must already stand in c.dev.
  if (d.window) d.window(c, mode);
}

// The limits are kept in device units, so restoring them does not depend on the origin or scale in
// force by then.
SavedWindow saved_window(const Context& c) {
  return {c.dev.WXMIN, c.dev.WYMIN, c.dev.WXMAX, c.dev.WYMAX};
}

void narrow_window(Context& c, float x1, float y1, float x2, float y2) {
  Box b{};
  // Mode 1 cannot fail, so the result is not tested.
  compute_box(c, x1, y1, x2, y2, 1, b);
  // Only the part of the window in force that lies inside the box; when the
  // two do not meet, the window shrinks to a line of the box's edge.
  c.dev.WXMIN = std::max(c.dev.WXMIN, std::min(b.x1, b.x2));
  c.dev.WYMIN = std::max(c.dev.WYMIN, std::min(b.y1, b.y2));
  // The upper limits are worked out after the lower ones because they may not fall below them. A
  // window 0..100 narrowed to 120..200 gets 120 for both.
  c.dev.WXMAX = std::max(c.dev.WXMIN, std::min(c.dev.WXMAX, std::max(b.x1, b.x2)));
  c.dev.WYMAX = std::max(c.dev.WYMIN, std::min(c.dev.WYMAX, std::max(b.y1, b.y2)));
  const DeviceEntry& d = device(c);
  if (d.window) d.window(c, 1);
}

void restore_window(Context& c, const SavedWindow& w) {
  c.dev.WXMIN = w.x1;
  c.dev.WYMIN = w.y1;
  c.dev.WXMAX = w.x2;
  c.dev.WYMAX = w.y2;
  const Box p = page_box(c);
  // The device is told mode 0 when the limits equal the page and mode 1 otherwise, because the
  // saved window does not record the mode it was set with.
  const bool whole = w.x1 == p.x1 && w.y1 == p.y1 && w.x2 == p.x2 && w.y2 == p.y2;
  const DeviceEntry& d = device(c);
  if (d.window) d.window(c, whole ? 0 : 1);
}

void K7INST(Context& c, float x1, float y1, float x2, float y2, int32_t mode) {
  if (mode == 0) {
    c.dev.INSET = false;
    return;
  }
  Box b{};
  if (!compute_box(c, x1, y1, x2, y2, mode, b)) {
    K7MSG(c, "ERROR: ILLEGAL ARG. FOR INSET");
    // Unlike K7WIND, a bad mode does not keep the earlier setting: the inset is switched off.
    c.dev.INSET = false;
    return;
  }
  c.dev.IXMIN = b.x1;
  c.dev.IYMIN = b.y1;
  c.dev.IXMAX = b.x2;
  c.dev.IYMAX = b.y2;
  c.dev.INSET = true;
}

void K7GL(Context& c, int32_t ix1, int32_t iy1, int32_t ix2, int32_t iy2) {
  trace_msg(c, "Entered K7GL");
  // With line type 0 only the two end points are drawn, and they go to K7DOT before any window
  // test here.
  if (c.dev.LTYPE == 0) {
    K7DOT(c, ix1, iy1);
    K7DOT(c, ix2, iy2);
    return;
  }
  const Box w{c.dev.WXMIN, c.dev.WYMIN, c.dev.WXMAX, c.dev.WYMAX};
  const bool in1 = w.inside(ix1, iy1), in2 = w.inside(ix2, iy2);
  if (trace(c)) {
    K7MSGI(c, "IX1 = ", ix1);
    K7MSGI(c, "IY1 = ", iy1);
    K7MSGI(c, "IX2 = ", ix2);
    K7MSGI(c, "IY2 = ", iy2);
    K7MSG(c, "Current clip window");
    K7MSGI(c, "IHPX1 = ", w.x1);
    K7MSGI(c, "IHPY1 = ", w.y1);
    K7MSGI(c, "IHPX2 = ", w.x2);
    K7MSGI(c, "IHPY2 = ", w.y2);
  }
  int32_t x1 = ix1, y1 = iy1, x2 = ix2, y2 = iy2;
  if (in1 && in2) {
    trace_msg(c, "Both inside window");
  } else if (in1) {
    trace_msg(c, "First point inside window");
    // clip_end moves its last two arguments, so the inside end has to be passed first; the call
    // for the second point swaps the pairs for that reason.
    clip_end(w, x1, y1, x2, y2);
  } else if (in2) {
    trace_msg(c, "Second point inside window");
    clip_end(w, x2, y2, x1, y1);
  } else {
    trace_msg(c, "Both points outside window");
    // This only rules out segments with both ends beyond one side. Others may still miss the
    // window past a corner, which the crossings below decide.
    if ((x1 < w.x1 && x2 < w.x1) || (x1 > w.x2 && x2 > w.x2) || (y1 < w.y1 && y2 < w.y1) ||
        (y1 > w.y2 && y2 > w.y2))
      return;
    trace_msg(c, "Checking segments.");
    static constexpr const char* kLabels[4] = {"Left intercept found", "Bottom intercept found",
                                               "Right intercept found", "Top intercept found"};
    int32_t ip[4] = {0, 0, 0, 0};
    const int n = edge_crossings(c, w, x1, y1, x2, y2, ip, kLabels);
    if (n == 0) {
      trace_msg(c, "No intercepts");
      return;
    }
    if (n == 1 || n > 4) {
      K7MSG(c, "Error in K7GL for the clip region");
      if (trace(c)) {
        K7MSGI(c, "Number of intercepts is: ", n);
        K7MSGI(c, "IHPX1 is: ", w.x1);
        K7MSGI(c, "IHPY1 is: ", w.y1);
        K7MSGI(c, "IHPX2 is: ", w.x2);
        K7MSGI(c, "IHPY2 is: ", w.y2);
      }
      return;
    }
    trace_msg(c, "Replace segment");
    // The replacement follows the order of the edges, so its direction can turn round: (150,0) to
    // (-50,100) over a window 0..100 becomes (0,75) to (100,25).
    x1 = ip[0];
    y1 = ip[1];
    x2 = ip[2];
    y2 = ip[3];
  }
  if (c.dev.INSET)
    cut_inset(c, x1, y1, x2, y2);
  else
    K7GLV2(c, x1, y1, x2, y2);
}

void K7GLV2(Context& c, int32_t ix1, int32_t iy1, int32_t ix2, int32_t iy2) {
  trace_msg(c, "Entered K7GLV2");
  if (!budget_left(c)) return;
  if (c.dev.LTYPE == 0) {
    K7DOT(c, ix1, iy1);
    K7DOT(c, ix2, iy2);
    return;
  }
  const DeviceEntry& d = device(c);
  // A device that draws only solid lines gets the segment just for line type 7; other types go to
  // the software line. When the budget refuses the charge, the segment is dropped and not handed
  // to the software line.
  if (d.segment && (!d.solid_only || c.dev.LTYPE == 7)) {
    if (charge_segment(c, ix1, iy1, ix2, iy2, d.raster_pixels)) d.segment(c, ix1, iy1, ix2, iy2);
    return;
  }
  draw_software_line(c, ix1, iy1, ix2, iy2);
}

// Works on the caller's variables and may zero tiny values in them. When found is false, x and y
// carry no usable point and may not have been set.
void K7XSEG(float& ax1, float& ay1, float& ax2, float& ay2, float& bx1, float& by1, float& bx2,
            float& by2, float& x, float& y, bool& found) {
  constexpr float kTiny = 1.0e-6f;
  auto zap = [](float& v) {
    if (std::fabs(v) < kTiny) v = 0.0f;
  };
  for (float* v : {&ax1, &ay1, &ax2, &ay2, &bx1, &by1, &bx2, &by2})
    zap(*v);
  float adx = ax2 - ax1, ady = ay2 - ay1, bdx = bx2 - bx1, bdy = by2 - by1;
  zap(adx);
  zap(ady);
  zap(bdx);
  zap(bdy);
  found = false;
  const bool avert = adx == 0.0f, bvert = bdx == 0.0f;
  // Parallel segments, even overlapping ones, count as not crossing; this also keeps the divisions
  // below away from zero.
  if (avert && bvert) return;
  if (avert) {
    const float mb = bdy / bdx;
    x = ax1;
    y = by1 + (x - bx1) * mb;
  } else if (bvert) {
    const float ma = ady / adx;
    x = bx1;
    y = ay1 + (x - ax1) * ma;
  } else {
    const float ma = ady / adx, mb = bdy / bdx;
    if (ma == mb) return;
    const float ca = ay1 - ma * ax1, cb = by1 - mb * bx1;
    x = (cb - ca) / (ma - mb);
    y = mb * x + cb; // from B, so that a horizontal edge gives its own y exactly
  }
  zap(x);
  zap(y);
  // The limits are inclusive, so touching at an end point counts as a crossing. All four tests are
  // needed because x and y come from the unbounded lines.
  auto within = [](float v, float a, float b) {
    return std::min(a, b) <= v && v <= std::max(a, b);
  };
  found = within(x, ax1, ax2) && within(y, ay1, ay2) && within(x, bx1, bx2) && within(y, by1, by2);
}

} // namespace k7
