// The three-dimensional axis system and the 3-D plotters. Not
// drawn yet: a statement that needs one of them says so and draws nothing;
// the view set-up only marks the 3-D grid ready.
#include "threed/view.h"

#include "common/statement.h"

namespace k7 {

void setup_3d_view(Context& c) {
  c.st.GRID3D = true;
}

void place_axis_3d(Context&, AxisId) {}

void draw_frame_3d(Context& c) {
  statement_not_implemented(c, "FRAME");
}

void plot_surface(Context& c) {
  statement_not_implemented(c, "surface plot (STYLE:3D)");
}

// Surfaces are not drawn yet: nothing reaches the primitive but the contours
// of a surface plot.
void K73DP(Context&, float, float, float, int32_t) {}

void plot_series_3d(Context& c) {
  statement_not_implemented(c, "3-D data series (STYLE:3D or CYLINDRICAL)");
}

} // namespace k7
