// Grid lines and the polar grid. Not drawn yet: each call says so and draws
// nothing.
#include "axes/grid.h"

#include "common/statement.h"

namespace k7 {

void draw_axis_grid(Context& c, AxisId, int32_t) { statement_not_implemented(c, "GRID"); }

void draw_polar_grid(Context& c) { statement_not_implemented(c, "GRID"); }

}  // namespace k7
