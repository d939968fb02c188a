// The three-dimensional axis system: the perspective set-up (K73DVW), the
// data box (K73DBX), the projection (K73DPJ) and the 3-D plot primitive
// (K73DP), the visibility walk (K73D5), the wire-mesh surface (K7SURF) and
// the surface plot of LOAD; the placing of the 3-D axes on the box edges
// (K7GANG), the 3-D frame (K73DFR), the 3-D series (K7CRV3) with its error
// bars and MOVE/DRAW in a 3-D axis system.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/context.h"
#include "common/records/interp_state.h"
#include "common/text.h"

namespace k7 {

// Sets up the view of an nx x ny grid (both raised to 2 at least) seen from
// the distance dist (in grid diagonals) at azimuth a1 and elevation a2
// (degrees), fitting the picture into len[0] x len[1] inches.
void K73DVW(Context& c, int32_t& nx, int32_t& ny, float dist, float a1, float a2,
            const float len[2], int32_t hidoff, int32_t shape);
// The data values at the edges of the grid box.
void K73DBX(Context& c, float xlo, float xhi, float ylo, float yhi, float zlo, float zhi);
// Central projection of a grid-unit point onto the picture plane.
void K73DPJ(const Context& c, float x, float y, float z, float& a, float& b, float& cc);
// The 3-D plot primitive: moves (p 3, 13) or draws (p 2, 12) to the
// projection of a point in grid units (p below 10) or data units.
void K73DP(Context& c, float x, float y, float z, int32_t p);

// Visibility of the point (x, y) on a grid line of the surface zg (grid
// units, X running fastest): 1 seen from above, -1 from below, 0 hidden.
void K73D5(Context& c, std::span<const float> zg, float x, float y, int32_t nx, int32_t ny,
           int32_t& vis);
// The same walk, told the lowest and highest surface heights so that it may
// stop once the sight line is clear of the whole surface (infinite bounds:
// the full walk). Gives the same answer as K73D5.
int32_t visibility_walk(Context& c, std::span<const float> zg, float x, float y, int32_t nx,
                        int32_t ny, float zmin, float zmax);

// Draws the surface zg (nx x ny, X running fastest) as a wire mesh with the
// hidden parts removed. wire: 1 lines along X, 2 along Y, 3 both; a symbol
// text at every k-th node; ps the point-style code (1 lines, 2 symbols, 3
// both); col the colour mode (negative: clip to the Z box; odd: rescale to
// grid units; 2, 3, 6, 7: colours by height). Rewrites zg and clevel in place.
void K7SURF(Context& c, std::span<float> zg, int32_t nx, int32_t ny, int32_t wire, int32_t k,
            std::string_view text, int32_t ps, int32_t col, std::span<float> clevel,
            std::span<const int32_t> icol, int32_t nlev);

// Places a 3-D axis on a box edge chosen by its side words: its start,
// angle and length on the page and its side code. axis is 'X', 'Y' or 'Z'.
void K7GANG(Context& c, const Text<6> side[3], float& startx, float& starty, float& angle,
            float& length, int32_t& code, char axis);
// The twelve edges of the projected grid box.
void K73DFR(Context& c);

// Draws points 1..n of a 3-D series through K73DP. |p|: 1 and 11 line, 2 and
// 12 symbols, 3 and 13 both, 4 and 14 vertical bars from Z = 0; above 10 in
// data units; p <= 0 continues the previous call's series.
void K7CRV3(Context& c, const float* x, const float* y, const float* z, int32_t n, int32_t k,
            std::string_view s, int32_t p);
// One error bar along X, Y or Z at (x, y, z), reaching low below and high
// above, with hats hat inches wide; with log set the bar's coordinate is a
// decimal exponent.
void K7ERX3(Context& c, float x, float y, float z, float low, float high, float hat, int32_t log);
void K7ERY3(Context& c, float x, float y, float z, float low, float high, float hat, int32_t log);
void K7ERZ3(Context& c, float x, float y, float z, float low, float high, float hat, int32_t log);

// The 3-D view set-up with the grid size, view and hidden-line settings;
// makes the 3-D grid ready and gives the axes their 3-D lengths.
void setup_3d_view(Context& c);
// Places a 3-D axis on its box edge before the axis handler draws it.
void place_axis_3d(Context& c, AxisId axis);
// The 3-D frame (FRAME in the 3-D styles).
void draw_frame_3d(Context& c);
// MOVE or DRAW to (x, y, z) in data units of the 3-D axis system (in the
// cylindrical style x is an angle in radians and y a radius).
void move_draw_3d(Context& c, float x, float y, float z, int32_t p);

// The plot phase of LOAD in the 3-D styles: the whole data set is in the
// point buffer (first block only).
void plot_surface(Context& c);
void plot_series_3d(Context& c);

} // namespace k7
