// Call points of pieces that other subsystems supply: the axis handler and
// 3-D axis placement, the grid routines, the 3-D frame and view set-up, the
// postponed axes and the move and draw handlers. Until a
// subsystem supplies its piece, the body here does only the front end's part:
// a statement that needs a missing piece says so, and nothing is drawn.
#include "axes/axis_statements.h"
#include "frontend/interpreter.h"
#include "frontend/statements.h"

namespace k7 {

void axis_statement_handler(Context& c, Text<255>& buf, AxisId axis, bool draw) {
  axis_handler(c, buf.view(), axis, draw, false);
}

void place_axis_3d(Context&, AxisId) {}

void draw_axis_grid(Context& c, AxisId, int32_t) { statement_not_implemented(c, "GRID"); }

void draw_polar_grid(Context& c) { statement_not_implemented(c, "GRID"); }

void draw_frame_3d(Context& c) { statement_not_implemented(c, "FRAME"); }

void setup_3d_view(Context& c) { c.st.GRID3D = true; }

void draw_postponed_axes(Context& c) { draw_axes_after_load(c); }

}  // namespace k7
