// Handlers of the drawing statements (MOVE, DRAW and their relative forms,
// ARC, CIRCLE, RECTAN, PIE, HATCH, FILL, ARROW, PEN, LTYPE, ORIGIN, SIZE,
// SCALE), of WINDOW and INSET, and of the LINE_WIDTH
// option of SET. Each takes the statement buffer (the text after the colon).
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"
#include "common/statement.h"
#include "common/text.h"

namespace k7 {

void stmt_arc(Context& c, Text<255>& arg, int32_t variant);
void stmt_circle(Context& c, Text<255>& arg, int32_t variant);
void stmt_rectan(Context& c, Text<255>& arg, int32_t variant);
void stmt_pie(Context& c, Text<255>& arg, int32_t variant);
void stmt_hatch(Context& c, Text<255>& arg, int32_t variant);
void stmt_fill(Context& c, Text<255>& arg, int32_t variant);
void stmt_arrow(Context& c, Text<255>& arg, int32_t variant);
void stmt_pen(Context& c, Text<255>& arg, int32_t variant);
void stmt_ltype(Context& c, Text<255>& arg, int32_t variant);
void stmt_origin(Context& c, Text<255>& arg, int32_t variant);
void stmt_size(Context& c, Text<255>& arg, int32_t variant);
void stmt_scale(Context& c, Text<255>& arg, int32_t variant);
void stmt_window(Context& c, Text<255>& arg, int32_t variant);
void stmt_inset(Context& c, Text<255>& arg, int32_t variant);
// MOVE and DRAW (absolute) or MOVER and DRAWR (relative, when relative is set)
// with the pen code the interpreter chose for the coordinate mode.
void stmt_move_draw_pen(Context& c, std::string_view buf, bool relative, int32_t ipen);
// SET:LINE_WIDTH=: the width of software-drawn lines, in inches.
void set_line_width(Context& c, SetValue& s);

}  // namespace k7
