// The statements that put text on the page or set text and symbol options:
// TITLE, TEXT, PRINT, SYMBOL, CSIZE and the FONT option of SET. Each takes the
// statement's argument text.
#pragma once

#include <string_view>

#include "common/context.h"

namespace k7 {

// The plot title, centred above the plotting area.
void stmt_title(Context& c, std::string_view buf);
// n [, angle] or file [, angle]: the next n lines of the command stream, or
// every line of a file, drawn as text lines from the pen position.
void stmt_text(Context& c, std::string_view buf);
// text [, R | C]: one line of text at the pen, left, right-aligned or centred.
void stmt_print(Context& c, std::string_view buf);
// symbol [, expansion [, increment]]: the marker drawn at data points.
void stmt_symbol(Context& c, std::string_view buf);
// The character size.
void stmt_csize(Context& c, std::string_view buf);
// SET FONT: P the device's own fonts, B bitmapped fonts, V vector fonts.
void set_font(Context& c, std::string_view value);

} // namespace k7
