// Plot primitives in the manner of a pen plotter: absolute, relative and
// polar moves and draws, offset segments, pen up and down, the transform
// setters, the page initialisation K7INIT, and the OFFSET, ROTATE, LANDSC and
// PORTRA statements.
#include "graphics/primitives.h"
#include "common/numeric.h"

#include <cmath>
#include <string>

#include "common/messages.h"
#include "devices/device_table.h"
#include "devices/output.h"
#include "devices/page.h"
#include "graphics/clip.h"
#include "graphics/csize.h"
#include "graphics/dot.h"
#include "graphics/pens.h"

namespace k7 {

namespace {

bool is_move(int32_t a) {
  return a == kPenMove || a == kPenMoveData;
}

void set_pen_state(Context& c, bool draws) {
  if (c.plot.IPENUP == 1 && draws)
    c.plot.IPENUP = 0;
  else if (c.plot.IPENUP == 0 && !draws)
    c.plot.IPENUP = 1;
}

// Ends a motion at (ix, iy): draws from the current point when asked, then
// makes the point current and the start of the text line.
void finish_motion(Context& c, int32_t ix, int32_t iy, bool draws) {
  if (draws) K7GL(c, c.dev.IXCUR, c.dev.IYCUR, ix, iy);
  c.dev.IXCUR = ix;
  c.dev.IYCUR = iy;
  c.dev.IXLAST = ix;
  c.dev.IYLAST = iy;
}

} // namespace

void plot_units(const Context& c, float x, float y, int32_t a, int32_t& ix, int32_t& iy) {
  if (a == kPenDrawData || a == kPenMoveData) {
    x = (x - c.plot.XMIN) / c.plot.XSCALE;
    y = (y - c.plot.YMIN) / c.plot.YSCALE;
  }
  ix = to_i32(c.dev.XPU * c.plot.SCALE * x + static_cast<float>(c.plot.ORIGX));
  iy = to_i32(c.dev.YPU * c.plot.SCALE * y + static_cast<float>(c.plot.ORIGY));
}

void K7PLOT(Context& c, float x, float y, int32_t ipen) {
  const int32_t a = ipen < 0 ? -ipen : ipen;
  const bool draws = !is_move(a);
  set_pen_state(c, draws);
  int32_t ix = 0, iy = 0;
  plot_units(c, x, y, a, ix, iy);
  finish_motion(c, ix, iy, draws);
  if (ipen < 0) {
    c.plot.ORIGX = ix;
    c.plot.ORIGY = iy;
  }
}

void K7PLTR(Context& c, float dx, float dy, int32_t ipen) {
  if (ipen < 0) {
    K7MSG(c, "ERROR in plot relative subroutine");
    K7MSG(c, "Can not reset the origin");
    return;
  }
  const bool draws = !is_move(ipen);
  set_pen_state(c, draws);
  if (ipen == kPenDrawData || ipen == kPenMoveData) {
    dx = dx / c.plot.XSCALE;
    dy = dy / c.plot.YSCALE;
  }
  const int32_t ix = sat_add(to_i32(c.dev.XPU * c.plot.SCALE * dx), c.dev.IXCUR);
  const int32_t iy = sat_add(to_i32(c.dev.YPU * c.plot.SCALE * dy), c.dev.IYCUR);
  finish_motion(c, ix, iy, draws);
}

void K7PLTP(Context& c, float theta, float r, int32_t ipen) {
  int32_t a = ipen < 0 ? -ipen : ipen;
  if (a == kPenDrawPolar || a == kPenMovePolar) {
    theta = (theta - c.plot.XMIN) / c.plot.XSCALE;
    r = (r - c.plot.YMIN) / c.plot.YSCALE;
    a = a == kPenDrawPolar ? kPenDraw : kPenMove;
  }
  K7PLOT(c, r * std::cos(theta), r * std::sin(theta), a);
}

void K7PLRP(Context& c, float dtheta, float dr, int32_t ipen) {
  int32_t a = ipen < 0 ? -ipen : ipen;
  if (a == kPenDrawPolar || a == kPenMovePolar) {
    dtheta = (dtheta - c.plot.XMIN) / c.plot.XSCALE;
    dr = (dr - c.plot.YMIN) / c.plot.YSCALE;
    a = a == kPenDrawPolar ? kPenDraw : kPenMove;
  }
  const float xs = c.dev.XPU * c.plot.SCALE, ys = c.dev.YPU * c.plot.SCALE;
  float xc = static_cast<float>(static_cast<int64_t>(c.dev.IXCUR) - c.plot.ORIGX) / xs;
  float yc = static_cast<float>(static_cast<int64_t>(c.dev.IYCUR) - c.plot.ORIGY) / ys;
  if (a == kPenDrawData || a == kPenMoveData) {
    xc = xc * c.plot.XSCALE + c.plot.XMIN;
    yc = yc * c.plot.YSCALE + c.plot.YMIN;
  }
  float angle = 0.0f, radius = 0.0f;
  if (!(xc == 0.0f && yc == 0.0f)) {
    angle = std::atan2(yc, xc);
    radius = std::sqrt(xc * xc + yc * yc);
  }
  const float theta = angle + dtheta, r = radius + dr;
  K7PLOT(c, r * std::cos(theta), r * std::sin(theta), a);
}

void K7SEG(Context& c, float dx1, float dy1, float dx2, float dy2, int32_t ipen) {
  if (ipen < 0) {
    K7MSG(c, "Error - can not reset the origin");
    return;
  }
  if (ipen == kPenMove || ipen == kPenMoveData) return;
  if (ipen == kPenDrawData) {
    dx1 /= c.plot.XSCALE;
    dx2 /= c.plot.XSCALE;
    dy1 /= c.plot.YSCALE;
    dy2 /= c.plot.YSCALE;
  }
  const float xs = c.dev.XPU * c.plot.SCALE, ys = c.dev.YPU * c.plot.SCALE;
  const int32_t ix1 = sat_add(to_i32(dx1 * xs), c.dev.IXCUR);
  const int32_t iy1 = sat_add(to_i32(dy1 * ys), c.dev.IYCUR);
  const int32_t ix2 = sat_add(to_i32(dx2 * xs), c.dev.IXCUR);
  const int32_t iy2 = sat_add(to_i32(dy2 * ys), c.dev.IYCUR);
  K7GL(c, ix1, iy1, ix2, iy2);
}

void K7PENU(Context& c) {
  c.plot.IPENUP = 1;
  const DeviceEntry& d = device(c);
  if (d.pen_up) d.pen_up(c);
}

void K7PEND(Context& c) {
  c.plot.IPENUP = 0;
  const DeviceEntry& d = device(c);
  if (d.pen_down)
    d.pen_down(c);
  else
    K7DOT(c, c.dev.IXCUR, c.dev.IYCUR);
}

void K7FACT(Context& c, float s) {
  c.plot.SCALE = s;
  K7CSIZ(c, c.plot.CSIZE);
}

void K7ROT(Context& c, float angle) {
  c.plot.ROTANG = angle;
  c.plot.ORIGX = 0;
  c.plot.ORIGY = 0;
  const DeviceEntry& d = device(c);
  if (d.rotate && d.rotate(c, angle)) K7CSIZ(c, 1.0f);
  K7SGRA(c, c.dev.IDEV);
}

void K7OFFS(Context& c, float xmin, float xscale, float ymin, float yscale) {
  c.plot.XMIN = xmin;
  c.plot.XSCALE = xscale;
  c.plot.YMIN = ymin;
  c.plot.YSCALE = yscale;
}

void K7INIT(Context& c, int32_t nopage) {
  K7OUTU(c, -1);
  K7LIBD(c, " ");
  if (!take_pending_device(c)) return;
  if (c.dev.IDEBUG >= 2) K7MSGI(c, "K7INIT using device: ", c.dev.IDEV);
  K7SGRA(c, c.dev.IDEV);
  if (nopage == 0) K7SETM(c, 1);
  c.plot.ORIGX = c.plot.ORIGY = 0;
  c.dev.IXCUR = c.dev.IYCUR = 0;
  c.plot.SCALE = 1.0f;
  c.plot.ROTANG = 0.0f;
  c.plot.IPENUP = 1;
  K7OFFS(c, 0.0f, 1.0f, 0.0f, 1.0f);
  c.plot.TANGLE = 0.0f;
  K7WIND(c, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  c.fonts = FONTNAMES{};
  K7FACT(c, 1.0f);
  K7ROT(c, 0.0f);
  K7LTYP(c, 7, 0.0f);
  K7CSIZ(c, 1.0f);
  c.plot.IPENUP = 1;
  int32_t black = 0;
  K7COLR("BLACK", black);
  K7SETP(c, black);
  c.dev.NFMT[0] = 0;
  c.dev.NFMT[1] = 3;
  c.dev.NFMT[2] = 5;
  c.dev.NFMT[3] = 0;
  c.files.PREFIX.clear();
  c.files.SUFFIX.clear();
}

void stmt_offset(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  if (sub(buf, 1, 3) == "OFF") {
    K7OFFS(c, 0.0f, 1.0f, 0.0f, 1.0f);
    c.st.ICOORD = 1;
    debug_msg(c, "Physical scaling selected");
    return;
  }
  const AxisState& xa = c.st.STYLE == kStylePolar ? c.st.Y : c.st.X;
  K7OFFS(c, xa.MIN, xa.SCALE, c.st.Y.MIN, c.st.Y.SCALE);
  c.st.ICOORD = 10;
  debug_msg(c, "OFFSET scaling selected");
}

void stmt_rotate(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  const char ch = at(buf, 1);
  if (ch == '0')
    K7ROT(c, 0.0f);
  else if (ch == '9' || ch == ' ')
    K7ROT(c, 90.0f);
  else
    K7MSG(c, "ERROR: ROTATE syntax");
}

void stmt_landsc(Context& c, Text<255>&, int32_t) {
  K7ROT(c, 0.0f);
}

void stmt_portra(Context& c, Text<255>&, int32_t) {
  K7ROT(c, 90.0f);
  K7PLOT(c, 2.0f, 3.0f, -kPenMove);
  c.st.XLEN = 5.0f;
  c.st.YLEN = 5.0f;
  c.st.ORIGX = 2.0f;
  c.st.ORIGY = 3.0f;
}

} // namespace k7
