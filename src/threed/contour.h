// Contour plots: the grid built from a LOAD data set, the choice of contour
// levels (K7CLEV), the cell-by-cell tracer (K7CNTUR) with its colours and
// level labels, the pen movement of the tracer in 2-D or on a 3-D surface
// (K7CPLT), the contour plot of the LOAD plot phase and the contour key.
#pragma once

#include <cstdint>
#include <span>

#include "common/context.h"
#include "common/text.h"

namespace k7 {

// How the grid's column and row coordinates are found.
enum class GridCoords {
  ByOrder, // from the order of the points (Y running fastest, X running fastest, or by index)
  ByIndex, // column i at X = i, row j at Y = j
};

// Builds the NX x NY grid of the data set of the last LOAD into c.grid: XC and
// YC by coords and, with fill_z, ZG with X running fastest whatever the order
// the points came in (points beyond the grid are left out; nodes the data set
// does not reach hold NaN, and a warning says so). Returns false, after
// "Error: Too many points", when NX or NY exceed 2048 or, with fill_z, the data
// set or the grid exceed 16384 points (with SET GRID_SIZE=ANY: when the grid
// does not fit in memory); nothing is filled then.
bool setup_grid(Context& c, GridCoords coords, bool fill_z);

// Chooses contour levels from the data range zsmalz..zbigz, the first label
// fvscz and the interval dvscz: the multiples fvscz + k * dvscz from the last
// one below zsmalz up to the first at or above zbigz. An interval that is not
// positive is replaced by a tenth of the range; more than maxlev levels give
// "Error: too many contour levels" and 11 evenly spaced ones. Colours cycle
// through 1..15.
void K7CLEV(Context& c, float zsmalz, float zbigz, float fvscz, float dvscz,
            std::span<float> clevel, std::span<int32_t> icol, int32_t& nlev, int32_t maxlev);

// One pen movement of the tracer: on the 3-D surface (K73DP) when i3d is not
// 0, otherwise in the plane (K7PLOT).
void K7CPLT(Context& c, float x, float y, float z, int32_t p, int32_t i3d);

// Draws the contour lines of the first nl levels over all cells of the nx x ny
// grid zg (X running fastest) with column and row coordinates xc and yc. p is
// the draw code (moves use p + 1); iopt the label mode of SET CONTOUR; i3d the
// surface mode (0 plane, 1 bottom, 2 top, 3 each line at its own level).
// A node equal to a level counts as just above it, in whether a cell is cut
// as in where its edges are crossed, so that every line is closed or ends on
// the border; the line then passes through that node.
void K7CNTUR(Context& c, std::span<const float> zg, int32_t nx, int32_t ny,
             std::span<const float> xc, std::span<const float> yc, std::span<const float> clevel,
             std::span<const int32_t> icol, int32_t nl, int32_t p, int32_t iopt, int32_t i3d);

// The plot phase of LOAD in the contour style: levels from the Z range, the
// grid, and the tracer.
void plot_contour(Context& c);

// KEY: in the contour style with a label mode that shows colours or level
// numbers, one key line per level of the last contour plot; otherwise the
// ordinary key.
void stmt_key_contour(Context& c, Text<255>& arg, int32_t variant);

} // namespace k7
