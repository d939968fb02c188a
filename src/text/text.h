// Text strings: drawing a text with its escape sequences, measuring its
// printed width, moving the pen in character cells, snapping text angles and
// reading the number of a size or shift escape.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace k7 {

// Draws str(1..n) from the current pen position along angle (degrees). With
// n = 0 it only sets the text angle.
void K7TEXT(Context& c, std::string_view str, int32_t n, float angle);
// Measures str(1..n) in character widths of the size current at the call.
void K7TWID(Context& c, std::string_view str, int32_t n, int32_t& nctrl, float& nup, float& ndown,
            float& width);
// Moves the pen a character widths along the text direction and b character
// heights across it; a = b = 0 starts a new line.
void K7CMOV(Context& c, float a, float b);
// Snaps a text angle to the nearest right angle (qangle) and, within about
// 0.8 degrees of one, the angle itself.
void K7TA(Context& c, float& angle, float& qangle);
// Reads the number of an S, H or V escape whose backslash is at str(i); on
// success i moves to the closing delimiter.
void K7ESCV(Context& c, std::string_view str, int32_t& i, int32_t& status, float& value);
// Draws str(1..n) horizontally: just 0 left-aligned, 1 right-aligned, 2 centred.
void K7TJUS(Context& c, std::string_view str, int32_t n, int32_t just);

} // namespace k7
