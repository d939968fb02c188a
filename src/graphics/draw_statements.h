// Handlers of the drawing statements (MOVE, DRAW and their relative forms,
// ARC, CIRCLE, RECTAN, PIE, HATCH, FILL, ARROW, PEN, LTYPE, ORIGIN, SIZE,
// SCALE), of WINDOW and INSET, and of the LINE_WIDTH, KEY, ARROW and ASPECT
// options of SET. Each takes the statement buffer (the text after the colon).
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"
#include "common/statement.h"
#include "common/text.h"

namespace k7 {

// ARC: an arc from the pen position by a centre offset and an angle.
void stmt_arc(Context& c, Text<255>& arg, int32_t variant);
// CIRCLE: a circle of a radius around the pen position.
void stmt_circle(Context& c, Text<255>& arg, int32_t variant);
// RECTAN: a rectangle from the pen position, filled or hatched as set.
void stmt_rectan(Context& c, Text<255>& arg, int32_t variant);
// PIE: one slice of a pie around the pen position.
void stmt_pie(Context& c, Text<255>& arg, int32_t variant);
// HATCH: the hatch spacing and angle of later fills.
void stmt_hatch(Context& c, Text<255>& arg, int32_t variant);
// FILL: the fill kind of later figures.
void stmt_fill(Context& c, Text<255>& arg, int32_t variant);
// ARROW: an arrow from the pen position.
void stmt_arrow(Context& c, Text<255>& arg, int32_t variant);
// PEN: the pen colour, by number or name.
void stmt_pen(Context& c, Text<255>& arg, int32_t variant);
// LTYPE: the line type and its pattern length.
void stmt_ltype(Context& c, Text<255>& arg, int32_t variant);
// ORIGIN: the plot origin in inches.
void stmt_origin(Context& c, Text<255>& arg, int32_t variant);
// SIZE: the plot's X and Y lengths in inches.
void stmt_size(Context& c, Text<255>& arg, int32_t variant);
// SCALE: the overall scale factor.
void stmt_scale(Context& c, Text<255>& arg, int32_t variant);
// WINDOW: the clip window, in inches or data units.
void stmt_window(Context& c, Text<255>& arg, int32_t variant);
// INSET: the box that drawing leaves out, in inches or data units.
void stmt_inset(Context& c, Text<255>& arg, int32_t variant);
// MOVE and DRAW (absolute) or MOVER and DRAWR (relative, when relative is set)
// with the pen code the interpreter chose for the coordinate mode.
void stmt_move_draw_pen(Context& c, std::string_view buf, bool relative, int32_t ipen);
// SET:LINE_WIDTH=: the width of software-drawn lines, in inches.
void set_line_width(Context& c, SetValue& s);
// SET:KEY=: the length of the line sample of a key, in inches.
void set_key_length(Context& c, SetValue& s);
// SET:ARROW=: the arrow head size, in inches.
void set_arrow_head(Context& c, SetValue& s);
// SET:ASPECT=: Y plotter units per inch become the X ones times the value, so
// the page is stretched (above 1) or squeezed (below 1) vertically.
void set_aspect(Context& c, SetValue& s);

} // namespace k7
