// The three-dimensional axis system: the view set-up, the placing of the 3-D
// axes on the box edges, the 3-D frame, and the plotters of the 3-D and
// contour plot styles.
#pragma once

#include <cstdint>

#include "common/context.h"
#include "common/records/interp_state.h"

namespace k7 {

// The 3-D view set-up with the grid size, view and hidden-line settings; makes
// the 3-D grid ready.
void setup_3d_view(Context& c);
// Places a 3-D axis on its box edge before the axis handler draws it.
void place_axis_3d(Context& c, AxisId axis);
// The 3-D frame (FRAME in the 3-D styles).
void draw_frame_3d(Context& c);

// The 3-D plot primitive: moves (p 13) or draws (p 12) to the projection of a
// point in data units.
void K73DP(Context& c, float x, float y, float z, int32_t p);

// The plot phase of LOAD in the 3-D and contour styles: the whole data set is
// in the point buffer (first block only).
void plot_surface(Context& c);
void plot_series_3d(Context& c);

} // namespace k7
