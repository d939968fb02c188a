// The statements that put text on the page or set text and symbol options:
// TITLE, TEXT, PRINT, SYMBOL, CSIZE, SPACE and the FONT, UP_TITLE and DELIMITER
// options of SET. Each statement handler takes the statement's argument text.
#pragma once

#include <string_view>

#include "common/context.h"
#include "common/statement.h"
#include "common/text.h"

namespace k7 {

// The plot title, centred above the plotting area.
void stmt_title(Context& c, Text<255>& arg, int32_t variant);
// n [, angle] or file [, angle]: the next n lines of the command stream, or
// every line of a file, drawn as text lines from the pen position.
void stmt_text(Context& c, Text<255>& arg, int32_t variant);
// text [, R | C]: one line of text at the pen, left, right-aligned or centred.
void stmt_print(Context& c, Text<255>& arg, int32_t variant);
// symbol [, expansion [, increment]]: the marker drawn at data points.
void stmt_symbol(Context& c, Text<255>& arg, int32_t variant);
// The character size.
void stmt_csize(Context& c, Text<255>& arg, int32_t variant);
// SPACE: moves the pen by a number of character widths and heights.
void stmt_space(Context& c, Text<255>& arg, int32_t variant);
// SET FONT: P the device's own fonts, B bitmapped fonts, V vector fonts.
void set_font(Context& c, SetValue& s);
// SET UP_TITLE: how far above the plot area the title stands, in inches.
void set_up_title(Context& c, SetValue& s);
// SET DELIMITER: the character that closes names and numbers in text escapes.
void set_delimiter(Context& c, SetValue& s);
// Makes the first character of the text the text delimiter.
void K7DELM(Context& c, std::string_view t);

} // namespace k7
