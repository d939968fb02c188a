// The HP-GL driver: segments with pen-up economy, line types, pens, the
// window, page turns, circles, pen up and down, character size, labels and the
// symbol emitter. Every routine writes through K7OUT; the device's row
// (kHpglDevice, devices/device_rows.h) hands them to the drawing routines.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"
#include "devices/device_table.h"

namespace k7 {

// One segment in plotter units of the page as the plot sees it.
void hpgl_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Sends the line type and pattern length of DEVSTATE.
void hpgl_line_type(Context& c);
// Sends a pen selection; a pen outside 0..8 becomes 1, also in the caller's variable.
void hpgl_pen(Context& c, int32_t& pen);
// Sends the clip window (flag non-zero) or resets it (flag 0).
void hpgl_window(Context& c, int32_t flag);
// Sends the direction of a page turned by 0 or 90 degrees; true after a quarter turn.
bool hpgl_rotate(Context& c, float angle);
// A full circle of radius r inches around the current pen position (always drawn).
bool hpgl_circle(Context& c, float r);
// Lifts the pen.
void hpgl_pen_up(Context& c);
// Puts the pen down at the current point.
void hpgl_pen_down(Context& c);
// Sends the character size, width and height in inches.
void hpgl_char_size(Context& c, float w, float h);
// Writes a label of n characters at (x, y) plotter units; bold text is written
// a second time where bold_shift moves the pen (no second copy without it).
void hpgl_label(Context& c, int32_t x, int32_t y, std::string_view text, int32_t n,
                void (*bold_shift)(Context&) = nullptr);
// Sends a text, or the stored command text of a special symbol, to the device
// (mode 0); other modes are drawn with vectors by the text routines.
// symbol_command is the symbol's stored command text, empty when the text
// names no symbol (the symbol lookup belongs to the text routines).
void hpgl_symbol(Context& c, std::string_view text, int32_t n, int32_t mode,
                 std::string_view symbol_command = {});
// The text hook: a character as a label, a symbol as its UC string; other
// texts of more than one character are dropped.
bool hpgl_text(Context& c, const DeviceText& t);

// The page start (mode 1) and end (mode 2) commands.
void hpgl_page(Context& c, int32_t mode);
// Parks the pen when the page is finished.
void hpgl_page_eject(Context& c);

} // namespace k7
