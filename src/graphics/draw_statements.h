// Handlers of the drawing statements (MOVE, DRAW and their relative forms,
// ARC, CIRCLE, RECTAN, PIE, HATCH, FILL, ARROW, PEN, LINE, LTYPE, ORIGIN,
// SIZE, SCALE, SPACE, KEY), of WINDOW and INSET, and of the LINE_WIDTH
// option of SET. Each takes the statement buffer (the text after the colon).
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace k7 {

void stmt_arc(Context& c, std::string_view buf);
void stmt_circle(Context& c, std::string_view buf);
void stmt_rectan(Context& c, std::string_view buf);
void stmt_pie(Context& c, std::string_view buf);
void stmt_hatch(Context& c, std::string_view buf);
void stmt_fill(Context& c, std::string_view buf);
void stmt_arrow(Context& c, std::string_view buf);
void stmt_pen(Context& c, std::string_view buf);
void stmt_line(Context& c, std::string_view buf);
void stmt_ltype(Context& c, std::string_view buf);
void stmt_origin(Context& c, std::string_view buf);
void stmt_size(Context& c, std::string_view buf);
void stmt_scale(Context& c, std::string_view buf);
void stmt_space(Context& c, std::string_view buf);
void stmt_key(Context& c, std::string_view buf);
void stmt_window(Context& c, std::string_view buf);
void stmt_inset(Context& c, std::string_view buf);
// MOVE and DRAW (absolute) or MOVER and DRAWR (relative, when relative is set)
// with the pen code the interpreter chose for the coordinate mode.
void stmt_move_draw_pen(Context& c, std::string_view buf, bool relative, int32_t ipen);
// SET:LINE_WIDTH= with the value text of v characters; stmt is the statement
// for the SET error lines.
void set_line_width(Context& c, std::string_view stmt, std::string_view value, int32_t v);

}  // namespace k7
