// Grid lines across the plot (K7GRID) and the polar grid (K7PLIN), and the
// GRID statement's calls of them with the fields of the interpreter state.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"
#include "common/records/interp_state.h"

namespace k7 {

// Most lines of one grid; a grid whose interval is far too small for its
// axis stops there with a warning.
inline constexpr int64_t kMaxGridLines = 100000;

// The fields of one axis that place its grid lines.
struct GridAxis {
  float length = 0.0f, angle = 0.0f; // inches, degrees
  float minimum = 0.0f, scale = 1.0f;
  float first = 0.0f, labint = 0.0f, minint = 0.0f;
  float logtic = 10.0f, loglab = 1.0f; // log ticks and labels per decade
  float raddiv = 4.0f, radlab = 2.0f;  // radian divisions and labels per turn
  std::string_view type = "LIN";
};

// Draws the grid lines of one axis from (ox, oy): each line starts at the
// axis value's point and runs `olength` inches at the other axis's angle
// `oangle`. LOG axes have lines at their ticks, RAD axes at their divisions,
// any other at the minor ticks of the linear axis (stepped by the label
// interval when there is no minor interval). A line type of 0 draws solid;
// afterwards line type ltype with pattern length patlen is set. axis names
// the axis in messages.
void K7GRID(Context& c, float ox, float oy, const GridAxis& a, float oangle, float olength,
            int32_t ltype, float patlen, char axis);

// Draws the polar grid about (xc, yc): rings every dv / scale inches up to
// the radius r, n spokes from the centre doubling at every ring (at most
// 4096), and unless ilab is 0 the rim and the angle labels at 0, 90, 180
// and 270 degrees within a0 .. a1 (ilab 1 in radians, 2 in degrees; ityp 1
// keeps them level). A ring interval or scale that is not positive is
// reported and nothing is drawn.
void K7PLIN(Context& c, float xc, float yc, float r, float a0, float a1, float scale, float dv,
            int32_t n, int32_t ilab, int32_t ityp, float ticlen);

// The grid lines of one axis across the plot, in the given line type; the
// user's line type is in force again afterwards.
void draw_axis_grid(Context& c, AxisId axis, int32_t ltype);
// The polar grid of the polar style: centred in a square of the Y length,
// rings on the Y minor interval, spokes from the X radian divisions.
void draw_polar_grid(Context& c);

} // namespace k7
