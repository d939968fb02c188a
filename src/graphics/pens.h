// Pens, line types and line widths: the attributes every segment carries, and
// the software drawing of dashed and wide lines. The colour names and the
// colour table are the device layer's (devices/colours.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"
#include "devices/colours.h"

namespace k7 {

// Sets the line type (0..7) and the pattern length in inches (<= 0: 0.4851).
void K7LTYP(Context& c, int32_t lt, float plen);
// Sets the line width from w inches (w is overwritten with working values).
void K7LWID(Context& c, float& w);
// Selects the pen colour icol (-1..15).
void K7SETP(Context& c, int32_t icol);

// Draws a clipped segment dot by dot with the current line type, pattern and
// width (devices and line types the driver does not draw itself).
void draw_software_line(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

} // namespace k7
