// The 3-D axis system around the view: the view set-up of the statements,
// the placing of an axis on a box edge (K7GANG), the 3-D frame (K73DFR), the
// 3-D data series (K7CRV3) and its error bars, and MOVE/DRAW in data units.
#include <algorithm>
#include <array>
#include <cmath>

#include "common/messages.h"
#include "data/series.h"
#include "graphics/primitives.h"
#include "text/text.h"
#include "threed/view.h"

namespace k7 {

namespace {

// Page position, inches from the origin, of box corner k.
void corner(const Context& c, int32_t k, float& px, float& py) {
  // A corner with U = UMIN lands on x = 0 and one with V = VMIN on y = 0. The view must have been
  // computed first, as setup_3d_view does with K73DVW.
  const View3DState& s = c.v3d;
  px = (s.box.U[static_cast<size_t>(k)] - s.box.UMIN) * s.view.SCALEX;
  py = (s.box.V[static_cast<size_t>(k)] - s.box.VMIN) * s.view.SCALEY;
}

// Any axis but X and Y gives 'Z', so callers must keep the R axis out.
char letter_of(AxisId axis) {
  return axis == kAxisX ? 'X' : axis == kAxisY ? 'Y' : 'Z';
}

} // namespace

// Turns the side words into a pair of box corners and derives start, length and angle from their
// page positions. The words come in the order top/bottom, front/back, left/right. Both angle and
// code are in-out: where no case below sets them, the caller's values remain.
void K7GANG(Context& c, const Text<6> side[3], float& startx, float& starty, float& angle,
            float& length, int32_t& code, char axis) {
  const Text<6>&w1 = side[0], &w2 = side[1], &w3 = side[2];
  if (c.dev.IDEBUG >= 2) {
    K7MSG(c, "ENTERED K7GANG");
    K7MSG(c, "SIDE1: ");
    K7MSG(c, w1.view());
    K7MSG(c, "SIDE2: ");
    K7MSG(c, w2.view());
    K7MSG(c, "SIDE3: ");
    K7MSG(c, w3.view());
  }
  View3DMemory& m = c.v3d.mem;
  // Corner numbers are sums: 4 for right, 2 for back, 1 for top. RIGHT TOP therefore runs from 4 +
  // 1 = 5 (front) to 4 + 2 + 1 = 7 (back).
  int32_t a = -1, b = -1;
  const char* msg = nullptr;
  const bool top = w1 == "TOP", bottom = w1 == "BOTTOM";
  const bool front = w2 == "FRONT", back = w2 == "BACK";
  if (w3 == "LEFT") {
    // Front and back are tested before top and bottom, so if all three words are given the
    // vertical edge wins: LEFT, FRONT and TOP give 0 to 1.
    if (front)
      a = 0, b = 1, msg = "SIDE = LEFT FRONT";
    else if (back)
      a = 2, b = 3, msg = "SIDE = LEFT BACK";
    else if (top)
      a = 1, b = 3, msg = "SIDE = LEFT TOP";
    else if (bottom)
      a = 0, b = 2, msg = "SIDE = LEFT BOTTOM";
    if (w1.blank()) code = 3;
  } else if (w3 == "RIGHT") {
    if (front)
      a = 4, b = 5, msg = "SIDE = RIGHT FRONT";
    else if (back)
      a = 6, b = 7, msg = "SIDE = RIGHT BACK";
    else if (top)
      a = 5, b = 7, msg = "SIDE = RIGHT TOP";
    else if (bottom)
      a = 4, b = 6, msg = "SIDE = RIGHT BOTTOM";
    if (w1.blank()) code = 2;
  } else if (top && front) {
    a = 1, b = 5, msg = "SIDE = TOP FRONT";
  } else if (top && back) {
    a = 3, b = 7, msg = "SIDE = TOP BACK";
  } else if (bottom && front) {
    a = 0, b = 4, msg = "SIDE = BOTTOM FRONT";
  } else if (bottom && back) {
    a = 2, b = 6, msg = "SIDE = BOTTOM BACK";
  } else if (!top && !bottom) {
    // Reached without LEFT or RIGHT, for instance when all words are blank or only FRONT is given:
    // the left front edge is used.
    a = 0, b = 1, msg = "K7GANG defaults";
  }
  // Words that name no edge leave the edge of the previous call in use.
  if (a >= 0) {
    corner(c, a, m.AX, m.AY);
    corner(c, b, m.BX, m.BY);
    if (c.dev.IDEBUG >= 1) K7MSG(c, msg);
  }
  const float dx = m.BX - m.AX, dy = m.BY - m.AY;
  startx = m.AX;
  starty = m.AY;
  length = std::sqrt(dx * dx + dy * dy);
  // Horizontal and vertical edges get exact angles and return before the switch, so their code is
  // whatever was set above or passed in. A vertical edge running down gives 270, where atan2 would
  // give about -90.
  if (dy == 0.0f && dx != 0.0f) {
    angle = dx > 0.0f ? 0.0f : 180.0f;
    return;
  }
  if (dx == 0.0f && dy != 0.0f) {
    angle = dy > 0.0f ? 90.0f : 270.0f;
    return;
  }
  // Both corners fall on one page point. The length is already 0 and the angle keeps the caller's
  // value.
  if (dx == 0.0f && dy == 0.0f) {
    K7MSG(c, "Error: K7GANG Can not determine angle.");
    return;
  }
  // Converts radians to degrees, in the range -180 to 180: dx = 3, dy = -3 gives about -45.
  angle = std::atan2(dy, dx) * 57.2958f;
  // Only slanted edges get here. The code is chosen when the word for the axis's own direction is
  // blank, and may replace the one set with LEFT or RIGHT above: a Y axis with only LEFT goes from
  // 3 to 5.
  switch (axis) {
  case 'X':
    if (w3.blank()) {
      if (bottom)
        code = 4;
      else if (back)
        code = 5;
    }
    break;
  case 'Y':
    if (w2.blank()) {
      if (w3 == "RIGHT")
        code = 4;
      else if (w3 == "LEFT")
        code = 5;
    }
    break;
  case 'Z':
    if (w1.blank()) {
      if (w3 == "RIGHT")
        code = 2;
      else if (w3 == "LEFT")
        code = 3;
    }
    break;
  default:
    K7MSG(c, "Unknown axis specification to K7GANG.");
  }
}

void K73DFR(Context& c) {
  // One unbroken pen path from corner 0 over all 12 edges. It has 16 strokes because the edges
  // 0-1, 0-2, 4-5 and 3-7 are drawn twice to keep the pen down.
  static constexpr int32_t kPath[16] = {1, 0, 2, 0, 4, 5, 1, 3, 2, 6, 4, 5, 7, 3, 7, 6};
  float x = 0.0f, y = 0.0f;
  corner(c, 0, x, y);
  K7PLOT(c, x, y, kPenMove);
  for (int32_t k : kPath) {
    corner(c, k, x, y);
    K7PLOT(c, x, y, kPenDraw);
  }
}

void setup_3d_view(Context& c) {
  InterpState& st = c.st;
  const float len[2] = {st.XLEN, st.YLEN};
  // The view has to be set before the loop below, since K7GANG takes the corner positions from it.
  K73DVW(c, st.NX, st.NY, st.VDIST, st.VANG1, st.VANG2, len, st.IHIDE, st.IROTS);
  st.GRID3D = true;
  // Only the lengths of the edges count here: the scales refer to them.
  for (AxisId axis : {kAxisX, kAxisY, kAxisZ}) {
    AxisState& a = st.axis(axis);
    // Start, angle and code go into locals and are dropped; the axis keeps its own until
    // place_axis_3d stores them.
    float sx = 0.0f, sy = 0.0f, angle = a.ANGLE;
    int32_t code = a.SIDE;
    K7GANG(c, a.SIDEW, sx, sy, angle, a.LENGTH, code, letter_of(axis));
  }
}

void place_axis_3d(Context& c, AxisId axis) {
  if (axis == kAxisR) return;
  AxisState& a = c.st.axis(axis);
  // Here all results go into the axis. ANGLE and SIDE are passed in as well, so they survive where
  // K7GANG chooses no new value.
  K7GANG(c, a.SIDEW, a.ORGX, a.ORGY, a.ANGLE, a.LENGTH, a.SIDE, letter_of(axis));
}

void draw_frame_3d(Context& c) {
  K73DFR(c);
}

void move_draw_3d(Context& c, float x, float y, float z, int32_t p) {
  const InterpState& s = c.st;
  if (s.STYLE == kStyleCylinder) {
    // An angle in radians and a radius.
    const float angle = x, r = y;
    x = r * std::cos(angle);
    y = r * std::sin(angle);
  }
  // Each upper limit is MIN + SCALE * LENGTH: 10 + 5 * 4 = 30. LENGTH is the edge length from
  // K7GANG, so the axes must be set up before this.
  K73DBX(c, s.X.MIN, s.X.MIN + s.X.SCALE * s.X.LENGTH, s.Y.MIN, s.Y.MIN + s.Y.SCALE * s.Y.LENGTH,
         s.Z.MIN, s.Z.MIN + s.Z.SCALE * s.Z.LENGTH);
  K73DP(c, x, y, z, p);
}

void K7CRV3(Context& c, const float* x, const float* y, const float* z, int32_t n, int32_t k,
            std::string_view s, int32_t p) {
  View3DMemory& m = c.v3d.mem;
  // The size of p picks the style: 1 line, 2 symbols, 3 both, 4 bars, plus 10 for data units. Its
  // sign tells whether a curve starts (positive) or goes on from the last call. So -13 continues a
  // line with symbols in data units, drawing with 12 and moving with 13.
  int32_t a = p < 0 ? -p : p;
  const bool bars = a == 4 || a == 14;
  if (bars) a -= 3;
  const bool line = !(a == 2 || a == 12);
  // An increment k of 0 or less turns the symbols off, which also keeps the stepping loop below
  // from standing still.
  const bool symbols = !(a == 1 || a == 11 || k <= 0);
  const bool data = a >= 11;
  const int32_t draw = (line ? 2 : 3) + (data ? 10 : 0);
  const int32_t move = data ? 13 : 3;
  n = std::max(n, int32_t{0});

  std::string_view sym = s;
  int32_t l = K7LEN(s);
  bool named = false;
  // A string starting with a backslash is kept whole as an escape; of any other only the first
  // character is used, and an empty one becomes "o".
  if (l > 0 && s[0] == '\\') {
    named = l >= 2 && s[1] == c.files.DELIM;
  } else {
    sym = l == 0 ? std::string_view("o") : s.substr(0, 1);
    l = 1;
  }
  float dx = -0.33f, dy = -0.25f;
  if (symbols) symbol_offsets(c, sym, l, named, dx, dy);
  // The pen must already be at the data point, because the offsets are relative to it, and it is
  // not left there afterwards.
  auto mark = [&] {
    K7CMOV(c, dx, dy);
    K7TEXT(c, sym, l, 0.0f);
  };

  // A new curve resets the symbol count. A continued one starts at the stored last point and keeps
  // the count, so line and symbol spacing run on across calls.
  if (p > 0) {
    if (n > 0) K73DP(c, x[0], y[0], z[0], move);
    m.ICOUNT = 0;
  } else {
    K73DP(c, m.XLAST, m.YLAST, m.ZLAST, move);
  }
  if (!symbols || bars) {
    // Bars are vertical lines from Z = 0 that no line joins.
    for (int32_t i = 0; i < n; ++i) {
      if (bars) K73DP(c, x[i], y[i], 0.0f, move);
      K73DP(c, x[i], y[i], z[i], draw);
    }
  } else if (!line) {
    for (int32_t i = 0; i < n; i += k) {
      K73DP(c, x[i], y[i], z[i], move);
      mark();
    }
  } else {
    for (int32_t i = 0; i < n; ++i) {
      K73DP(c, x[i], y[i], z[i], draw);
      // With k = 3 the first point is marked and ICOUNT becomes 2; the next two points count it
      // down to 0 and the fourth is marked.
      if (k == 1 || m.ICOUNT == 0) {
        mark();
        // Drawing the mark moved the pen, so it returns to the point; otherwise the next segment
        // would start beside it.
        K73DP(c, x[i], y[i], z[i], move);
        m.ICOUNT = k - 1;
      } else {
        --m.ICOUNT;
      }
    }
  }
  // An empty call leaves the stored point alone, so the curve can still be continued.
  if (n > 0) {
    m.XLAST = x[n - 1];
    m.YLAST = y[n - 1];
    m.ZLAST = z[n - 1];
  }
}

namespace {

// Half the hat width in data units along the box's X (along_x) or Y extent.
float hat_half(const Context& c, float hat, bool along_x) {
  const BOX3D& b = c.box3d;
  const float n = along_x ? c.v3d.box.XMAX : c.v3d.box.YMAX;
  // With n = 1 the hat is taken directly in data units. Otherwise it counts in eights of a grid
  // step: hat 0.5, range 10 and n = 41 give 8 * 0.5 * 10 / 40 = 1.
  if (n == 1.0f) return hat;
  const float range = along_x ? b.XHI - b.XLO : b.YHI - b.YLO;
  return 8.0f * hat * range / (n - 1.0f);
}

// One error bar: from the point to each end that has an amount, with a hat
// across it. axis 0 X, 1 Y, 2 Z; the hat lies along Y for an X bar, else X.
void error_bar_3d(Context& c, float x, float y, float z, float low, float high, float hat,
                  int32_t log, int axis) {
  // Written as a negated comparison so that a NaN amount counts as no amount.
  if (!(high > 0.0f) && !(low > 0.0f)) return;
  const float h = hat_half(c, hat, axis != 0);
  const float p[3] = {x, y, z};
  float lo = 0.0f, hi = 0.0f;
  if (!bar_ends(p[axis], low, high, log, lo, hi)) return;
  // Each end is a separate stroke that starts again at the point, since the pen finishes at the
  // tip of the hat.
  auto bar_to = [&](float end) {
    float q[3] = {x, y, z};
    q[axis] = end;
    K73DP(c, x, y, z, kPenMoveData);
    K73DP(c, q[0], q[1], q[2], kPenDrawData);
    const int across = axis == 0 ? 1 : 0;
    float r[3] = {q[0], q[1], q[2]};
    r[across] = q[across] - h;
    K73DP(c, r[0], r[1], r[2], kPenMoveData);
    r[across] = q[across] + h;
    K73DP(c, r[0], r[1], r[2], kPenDrawData);
  };
  if (high > 0.0f) bar_to(hi);
  if (low > 0.0f) bar_to(lo);
}

} // namespace

// The three entry points differ only in the axis number and share one signature, so plot_series_3d
// can choose them from a table.
void K7ERX3(Context& c, float x, float y, float z, float low, float high, float hat, int32_t log) {
  error_bar_3d(c, x, y, z, low, high, hat, log, 0);
}
void K7ERY3(Context& c, float x, float y, float z, float low, float high, float hat, int32_t log) {
  error_bar_3d(c, x, y, z, low, high, hat, log, 1);
}
void K7ERZ3(Context& c, float x, float y, float z, float low, float high, float hat, int32_t log) {
  error_bar_3d(c, x, y, z, low, high, hat, log, 2);
}

void plot_series_3d(Context& c) {
  const InterpState& s = c.st;
  const DataState& d = c.data;
  // Only the block in memory is drawn: the first 2048 points.
  const int32_t n = std::clamp(d.NPTS, int32_t{0}, kBlock);
  int32_t p = s.POINT == 'B' ? 13 : s.POINT == 'S' ? 12 : 11;
  const float xmax = s.X.MIN + s.X.SCALE * s.X.LENGTH;
  const float ymax = s.Y.MIN + s.Y.SCALE * s.Y.LENGTH;
  const float zmax = s.Z.MIN + s.Z.SCALE * s.Z.LENGTH;
  if (s.STYLE == kStyleCylinder)
    K73DBX(c, s.Y.MIN, ymax, s.Y.MIN, ymax, s.Z.MIN, zmax);
  else
    K73DBX(c, s.X.MIN, xmax, s.Y.MIN, ymax, s.Z.MIN, zmax);
  // Style 14 makes K7CRV3 draw vertical bars without line or symbols, whatever POINT asks for.
  if (s.Z.TYPE == "BAR") p = p < 10 ? 4 : 14;
  K7CRV3(c, d.X.data(), d.Y.data(), d.Z.data(), n, s.SYMI2, s.SYMTXT.view(), p);
  if (s.SYMI1 == 0) return;
  // An increment of 0 or less would never advance: every point gets its bar.
  const int32_t k = s.SYMI2 > 0 ? s.SYMI2 : 1;
  const int32_t side = c.series.IERRSD;
  const float hat = c.series.ERRHAT;
  // The type and the amounts are references into the state, so the table copies no arrays and is
  // valid only during this call.
  struct Bars {
    bool on;
    const char* trace;
    const Text<3>& type;
    const std::array<float, kBlock>& e;
    void (*bar)(Context&, float, float, float, float, float, float, int32_t);
  };
  const Bars bars[3] = {{d.XERR, "With X error bars", s.X.TYPE, d.SX, K7ERX3},
                        {d.YERR, "With Y error bars", s.Y.TYPE, d.SY, K7ERY3},
                        {d.ZERR, "With Z error bars", s.Z.TYPE, d.SZ, K7ERZ3}};
  for (const Bars& b : bars) {
    if (!b.on) continue;
    debug_msg(c, b.trace);
    const int32_t lg = b.type == "LOG" ? 1 : 0;
    for (int32_t i = 0; i < n; i += k) {
      const float e = b.e[static_cast<size_t>(i)];
      // Side 1 keeps only the upper part and -1 only the lower; any other value draws both. With e
      // = 0.2 and side 1, low is 0 and error_bar_3d skips that end.
      const float low = side == 1 ? 0.0f : e, high = side == -1 ? 0.0f : e;
      b.bar(c, d.X[static_cast<size_t>(i)], d.Y[static_cast<size_t>(i)],
            d.Z[static_cast<size_t>(i)], low, high, hat, lg);
    }
  }
}

} // namespace k7
