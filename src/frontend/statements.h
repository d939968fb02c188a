// The statements the interpreter carries out itself (NAME, STOP/EXIT, PAUSE,
// FRAME, POINT, INSERT, DEBUG, VERSIO, STYLE, HIDE, GRID, the type statements,
// the axis and LOAD/SCAN dispatch, the pen codes of the move and draw
// statements, SET, VIEW and the side statements), and the drawing postponed
// until data are loaded.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"
#include "common/statement.h"
#include "common/text.h"
#include "data/load.h"

namespace k7 {

// Handlers reached from the keyword table: the statement buffer and the
// variant bound in the keyword row (an AxisId for the axis, type, title and
// tick statements; a MoveDraw for the move and draw statements).
void stmt_name(Context& c, Text<255>& buf, int32_t variant);
void stmt_stop(Context& c, Text<255>& buf, int32_t variant);
void stmt_pause(Context& c, Text<255>& buf, int32_t variant);
void stmt_frame(Context& c, Text<255>& buf, int32_t variant);
void stmt_point(Context& c, Text<255>& buf, int32_t variant);
void stmt_insert(Context& c, Text<255>& buf, int32_t variant);
void stmt_debug(Context& c, Text<255>& buf, int32_t variant);
void stmt_version(Context& c, Text<255>& buf, int32_t variant);
void stmt_style(Context& c, Text<255>& buf, int32_t variant);
void stmt_hide(Context& c, Text<255>& buf, int32_t variant);
void stmt_type(Context& c, Text<255>& buf, int32_t axis);
void stmt_grid(Context& c, Text<255>& buf, int32_t variant);
void stmt_axis(Context& c, Text<255>& buf, int32_t axis);
void stmt_load(Context& c, Text<255>& buf, int32_t variant);
void stmt_scan(Context& c, Text<255>& buf, int32_t variant);
void stmt_move_draw(Context& c, Text<255>& buf, int32_t move_draw);
void stmt_set(Context& c, Text<255>& buf, int32_t variant);
// VIEW: the two view angles and the view distance; the plot style becomes 3.
void stmt_view(Context& c, Text<255>& buf, int32_t variant);
// XSIDE, YSIDE, ZSIDE: the place of an axis (an AxisId) by position words or
// coordinates, with an optional side code.
void stmt_side(Context& c, Text<255>& buf, int32_t axis);

// The VIEW reader: angles and distance, each read straight into its setting,
// so that fields read before an error keep their new values.
void view_statement(Context& c, Text<255>& buf, float& angle1, float& angle2, float& distance);
// The side statement reader for the axis of the letter X, Y or Z: its origin,
// its side words and, when the text gives one, the side code (left alone
// otherwise). The statement text is upper-cased in place.
void side_statement(Context& c, Text<255>& buf, float& orgx, float& orgy, int32_t& code,
                    Text<6> (&words)[3], char letter);
// Puts a position word (TOP, UPPER, BOTTOM, LOWER, CENTER, FRONT, BACK, LEFT,
// RIGHT, compared whole) into its slot of the side words; 1 when it was one.
int32_t side_word(std::string_view w, Text<6> (&words)[3], char letter);

// Sets the debug level of the device state.
void K7DBGL(Context& c, int32_t level);
// The frame around the two-dimensional plot, or the 3-D frame in styles 3 and 6.
void draw_frame(Context& c);
// The grid size text of STYLE from position p of the argument.
void style_grid_size(Context& c, std::string_view arg, int32_t p, bool limit);
// Pen code of a move or draw statement (a MoveDraw) for the current coordinate
// mode.
int32_t move_draw_pen_code(const Context& c, int32_t move_draw);
// The plotter of the plot phase of LOAD for the current plot style.
BlockPlotter plotter_for_style(const InterpState& st);
// Draws what was postponed until data were loaded (between the read and plot
// phases of LOAD): the postponed and autoscaled axes, the frame, the grids.
void draw_postponed(Context& c);

// The SET statement's option names, 1..25; returns the option index a typed
// (upper-cased) name selects, 0 for none.
int32_t set_option_index(std::string_view name);

} // namespace k7
