// Plot primitives: moves and draws in inches, data units or polar
// coordinates become plotter-unit segments; the transform setters; K7INIT;
// and the statements that change the transform.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace k7 {

// Moves or draws to (x, y): inches from the origin for pen codes 2 and 3, data
// units for 12 and 13 (polar data units for 14 and 15); a negative code also
// makes the new point the origin.
void K7PLOT(Context& c, float x, float y, int32_t ipen);
// The plotter units K7PLOT takes (x, y) to for the pen code's magnitude a.
void plot_units(const Context& c, float x, float y, int32_t a, int32_t& ix, int32_t& iy);
// Moves or draws by (dx, dy) from the pen position, in inches or data units
// by the pen code.
void K7PLTR(Context& c, float dx, float dy, int32_t ipen);
// Moves or draws to the polar point (theta radians, radius r).
void K7PLTP(Context& c, float theta, float r, int32_t ipen);
// Moves or draws by a polar step (dtheta radians, dr) from the pen position.
void K7PLRP(Context& c, float dtheta, float dr, int32_t ipen);
// One segment between two points given relative to the pen position, which
// stays where it is.
void K7SEG(Context& c, float dx1, float dy1, float dx2, float dy2, int32_t ipen);
// Lifts the pen.
void K7PENU(Context& c);
// Lowers the pen at its position (a dot where the device draws one).
void K7PEND(Context& c);
// Sets the overall scale factor and the character cell that follows it.
void K7FACT(Context& c, float s);
// Sets the page rotation (0 or 90 degrees) and resets the origin.
void K7ROT(Context& c, float angle);
// Sets the data-unit transform: data minimum and data units per inch of X, Y.
void K7OFFS(Context& c, float xmin, float xscale, float ymin, float yscale);
// Resets the device and plotting state for a new plot and, unless nopage is
// set, starts the page.
void K7INIT(Context& c, int32_t nopage);

// OFFSET, ROTATE, LANDSC and PORTRA: the statements that change the transform.
void stmt_offset(Context& c, Text<255>& arg, int32_t variant);
void stmt_rotate(Context& c, Text<255>& arg, int32_t variant);
void stmt_landsc(Context& c, Text<255>& arg, int32_t variant);
void stmt_portra(Context& c, Text<255>& arg, int32_t variant);

} // namespace k7
