// Grid lines across the plot and the polar grid.
#pragma once

#include <cstdint>

#include "common/context.h"
#include "common/records/interp_state.h"

namespace k7 {

// The grid lines of one axis across the plot, in the given line type.
void draw_axis_grid(Context& c, AxisId axis, int32_t ltype);
// The polar grid: rings, spokes, rim and angle labels.
void draw_polar_grid(Context& c);

}  // namespace k7
