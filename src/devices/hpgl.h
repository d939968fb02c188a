// The HP-GL driver: segments with pen-up economy, line types, pens, the
// window, circles, rectangle fills, character size, labels and the symbol
// emitter. Every routine writes through K7OUT and runs only on the HP-GL device.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace k7 {

// One segment in plotter units of the page as the plot sees it.
void hpgl_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Sends the line type and pattern length of DEVSTATE.
void hpgl_line_type(Context& c);
// Sends a pen selection; a pen outside 0..8 becomes 1, also in the caller's variable.
void hpgl_pen(Context& c, int32_t& pen);
// Sends the clip window (flag non-zero) or resets it (flag 0).
void hpgl_window(Context& c, int32_t flag);
// A full circle of radius r inches around the current pen position.
void hpgl_circle(Context& c, float r);
// Fills a w by h inch rectangle at the pen with lines s apart at angle 0 or 90.
void hpgl_rect_fill(Context& c, float w, float h, float s, float angle);
// Sends the character size, width and height in inches.
void hpgl_char_size(Context& c, float w, float h);
// Writes a label of n characters at (x, y) plotter units.
void hpgl_label(Context& c, int32_t x, int32_t y, std::string_view text, int32_t n);
// Sends a text, or the stored command text of a special symbol, to the device
// (mode 0); other modes are drawn with vectors by the text routines.
// symbol_command is the symbol's stored command text, empty when the text
// names no symbol (the symbol lookup belongs to the text routines).
void hpgl_symbol(Context& c, std::string_view text, int32_t n, int32_t mode,
                 std::string_view symbol_command = {});

// The page start and end commands.
void hpgl_page(Context& c, int32_t mode);

}  // namespace k7
