// The dot routine: every dot drawn in software reaches the device here, after
// the window and inset tests; and the span routine for solid horizontal lines.
#pragma once

#include <cstdint>

#include "common/context.h"

namespace k7 {

// One dot at plotter units (ix, iy) on the devices drawn dot by dot.
void K7DOT(Context& c, int32_t ix, int32_t iy);
// Dots x1..x2 of row y (none when x1 > x2), each as K7DOT would draw it.
void dot_run(Context& c, int32_t x1, int32_t x2, int32_t y);
// Dots x1..x2 of row y, thickened by LHALFW rows on each side.
void K7SPAN(Context& c, int32_t x1, int32_t x2, int32_t y);

} // namespace k7
