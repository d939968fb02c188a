// The statements the interpreter carries out itself (NAME, STOP/EXIT, PAUSE,
// FRAME, POINT, INSERT, DEBUG, VERSIO, STYLE, HIDE, GRID, the type statements,
// the axis and LOAD/SCAN dispatch, the pen codes of the move and draw
// statements, SET), and the call points of pieces that other subsystems supply.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"
#include "common/text.h"

namespace k7 {

// Handlers reached from the keyword table (buffer, keyword index).
void stmt_name(Context& c, Text<255>& buf, int32_t kw);
void stmt_stop(Context& c, Text<255>& buf, int32_t kw);
void stmt_pause(Context& c, Text<255>& buf, int32_t kw);
void stmt_frame(Context& c, Text<255>& buf, int32_t kw);
void stmt_point(Context& c, Text<255>& buf, int32_t kw);
void stmt_insert(Context& c, Text<255>& buf, int32_t kw);
void stmt_debug(Context& c, Text<255>& buf, int32_t kw);
void stmt_version(Context& c, Text<255>& buf, int32_t kw);
void stmt_style(Context& c, Text<255>& buf, int32_t kw);
void stmt_hide(Context& c, Text<255>& buf, int32_t kw);
void stmt_type(Context& c, Text<255>& buf, int32_t kw);
void stmt_grid(Context& c, Text<255>& buf, int32_t kw);
void stmt_axis(Context& c, Text<255>& buf, int32_t kw);
void stmt_load(Context& c, Text<255>& buf, int32_t kw);
void stmt_scan(Context& c, Text<255>& buf, int32_t kw);
void stmt_move_draw(Context& c, Text<255>& buf, int32_t kw);
void stmt_transform(Context& c, Text<255>& buf, int32_t kw);  // OFFSET, ROTATE, LANDSC, PORTRA
void stmt_set(Context& c, Text<255>& buf, int32_t kw);

// Sets the debug level of the device state.
void K7DBGL(Context& c, int32_t level);
// The frame around the two-dimensional plot, or the 3-D frame in styles 3 and 6.
void draw_frame(Context& c);
// The grid size text of STYLE from position p of the argument.
void style_grid_size(Context& c, std::string_view arg, int32_t p, bool limit);
// Pen code of a move or draw statement for the current coordinate mode.
int32_t move_draw_pen_code(const Context& c, int32_t kw);
// Draws what was postponed until data were loaded (between the read and plot
// phases of LOAD): the postponed and autoscaled axes, the frame, the grids.
void draw_postponed(Context& c);

// The SET statement's option names, 1..25; returns the option index a typed
// (upper-cased) name selects, 0 for none.
int32_t set_option_index(std::string_view name);
// "ERROR: SET command", "A value is required for:", the statement.
void set_error_lines(Context& c, std::string_view stmt);

// ---- Call points of pieces other subsystems build. Each one's current body
// (in later_handlers.cpp) does only what this subsystem itself is responsible
// for; the subsystem that supplies the piece replaces that body.

// The axis-statement handler: parses the range, scales, draws when draw is set.
void axis_statement_handler(Context& c, Text<255>& buf, AxisId axis, bool draw);
// Places a 3-D axis from its side words before the handler draws it.
void place_axis_3d(Context& c, AxisId axis);
// The grid lines of one axis across the plot, in the given line type.
void draw_axis_grid(Context& c, AxisId axis, int32_t ltype);
// The polar grid.
void draw_polar_grid(Context& c);
// The 3-D frame.
void draw_frame_3d(Context& c);
// The 3-D view set-up with the grid size, view and hidden-line settings; makes
// the 3-D grid ready.
void setup_3d_view(Context& c);
// The axes postponed by AUTO or by a 3-D style without a grid, drawn after the
// read phase of LOAD; clears each axis's autoscale and postponed flags.
void draw_postponed_axes(Context& c);
// The move and draw handlers with their pen code.
void move_draw_handler(Context& c, Text<255>& buf, int32_t kw, int32_t ipen);

}  // namespace k7
