// The PostScript (EPS) driver: the page prolog and trailer, segments, dash
// patterns, gray levels, the line width, the clip path, characters and
// special symbols in PostScript fonts, and the creation date of the header.
// Every line leaves through K7OUT; numbers keep their fixed-width fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/context.h"

namespace k7 {

// Writes the prolog (mode 1) or the trailer (any other mode) of a page.
void post_page(Context& c, int32_t mode);
// One segment in plotter units of the page as the plot sees it.
void post_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Sends the dash pattern of LTYPE and PATLEN.
void post_line_type(Context& c);
// Sends the gray level of a colour value in hundredths (0 black .. 100 white).
void post_pen(Context& c, int32_t& value);
// Sends the line width of LHALFW (2 * LHALFW + 1 plotter units).
void post_line_width(Context& c);
// Replaces the clip path by the clip window.
void post_clip(Context& c);
// One character (n = 1) or one named special symbol (n > 1) at (x, y) plotter
// units; declared with the character output dispatch as well.
void K7PSC(Context& c, int32_t x, int32_t y, std::string_view str, int32_t n);
// The current time ("hh:mm:ss  ") and date ("dd-MON-yy ") of the header,
// each 10 characters.
void K7DATE(Context& c, std::string& time, std::string& date);

} // namespace k7
