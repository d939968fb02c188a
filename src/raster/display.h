// The full-screen display, 16 colours on four bit planes (640 x 480 VGA,
// 640 x 350 EGA): the register-level writes that reach the planes, the mode
// switches of a page, pixels and the background, and the page pictures the
// planes make (a window's frame or a PNG file).
#pragma once

#include <cstdint>
#include <string>

#include "common/context.h"

namespace k7 {

// Register level, on the planes of a display state (the "screen").
// Fills all four planes of the first 38400 bytes with a colour (set/reset).
void K7VION(DisplayState& s, int32_t colour);
// The same for the first 28000 bytes (the EGA screen).
void K7VIOQ(DisplayState& s, int32_t colour);
// Sets one pixel: the planes of the colour get the pixel's bit, the others
// keep theirs, so the new colour is the old one OR the colour.
void K7VIOP(DisplayState& s, int32_t colour, int32_t column, int32_t row);
// Selects the plane a read returns.
void K7VIOR(DisplayState& s, int32_t plane);
// Selects the one plane writes reach, with set/reset off and every bit written.
void K7VIOK(DisplayState& s, int32_t plane);
// A read of display memory: loads the four latches, returns the read plane's byte.
uint8_t display_read(DisplayState& s, int32_t offset);
// A write of display memory through map mask, set/reset and bit mask.
void display_write(DisplayState& s, int32_t offset, uint8_t data);
// The colour (0..15) of one pixel, from the four planes.
int32_t display_colour(const DisplayState& s, int32_t column, int32_t row);

// Mode switch by display mode number: 18 VGA graphics, 16 EGA graphics, any other text.
void K7VSEL(Context& c, int32_t mode);
// Switches the screen: 1 VGA, 2 EGA (clears it to colour 0), 0 text (ends the page).
void K7VMOD(Context& c, int32_t mode);
// Sets a video mode: a graphics mode opens the page's window or file; mode
// 0 or less returns to text, which shows the page no more (a window closes,
// a headless page is written). False when the run stops.
bool K7VSET(Context& c, int32_t mode);
// Makes the display memory ready for mode 1 or 2.
void K7VBUF(Context& c, int32_t mode);
// One pixel; pixels off the screen are dropped.
void K7VPIX(Context& c, int32_t column, int32_t row, int32_t colour);
// Fills the whole screen with one colour.
void K7VBAK(Context& c, int32_t colour);

// Pixel rows of the screen in the current display mode.
int32_t display_rows(const DisplayState& s);
// Red, green and blue (0xRRGGBB) of the standard 16 display colours.
uint32_t display_rgb(int32_t colour);
// Writes the display's planes as a PNG picture of 640 x rows pixels into the
// file path; false with a reason when it cannot.
bool write_display_png(Context& c, int32_t rows, const std::string& path, std::string& error);

// The window support this program was built with: a window factory for the
// platform, or nullptr when it has none.
WindowFactory display_window_factory();

} // namespace k7
