// The PostScript (EPS) driver: the page prolog and trailer, segments, dash
// patterns, gray levels, the line width, the clip path, characters and
// special symbols in PostScript fonts, and the creation date of the header.
// Every line leaves through K7OUT; numbers keep their fixed-width fields. The
// device's row (kPostDevice, devices/device_rows.h) hands the routines to the
// drawing and text routines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/context.h"
#include "devices/device_table.h"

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
// The window hook: the clip path is written at debug level 3 only.
void post_window(Context& c, int32_t mode);
// One character (n = 1) or one special symbol (n > 1; symbol is its number,
// 0 when str names none) at (x, y) plotter units. False when it must be drawn
// with strokes: a UC string, an unknown name or a symbol no font holds.
bool K7PSC(Context& c, int32_t x, int32_t y, std::string_view str, int32_t n, int32_t symbol = 0);
// The text hook: K7PSC at the text's origin.
bool post_text(Context& c, const DeviceText& t);
// The current time ("hh:mm:ss  ") and date ("dd-MON-yy ") of the header,
// each 10 characters.
void K7DATE(Context& c, std::string& time, std::string& date);

} // namespace k7
