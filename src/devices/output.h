// The one output routine of all device output, the choice of the unit it
// writes to, and two helpers of the vector drivers: squeezing blanks out of
// fixed-width numbers and turning a point onto the device page of a rotated plot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/context.h"

namespace k7 {

// Writes the first n characters of text to the plot output (n = 0 ends a line).
void K7OUT(Context& c, std::string_view text, int32_t n);
// Writes the whole text to the plot output.
inline void K7OUT(Context& c, std::string_view text) {
  K7OUT(c, text, static_cast<int32_t>(text.size()));
}
// Selects the plot output unit (-1 on the first call selects standard output);
// a device whose output cannot be redirected refuses any other unit.
void K7OUTU(Context& c, int32_t v);
// The devices that write every dot as a line of text (DOT, XQ) list at most
// four times the page's dots on a page: false for a dot beyond that, with one
// warning a page. Their page start sets c.dot_list back.
bool dot_line_allowed(Context& c);
// Removes every blank from the first n characters; n is lowered accordingly.
void K7SQZ(std::string& text, int32_t& n);
// Turns a point onto the device page when the page is rotated.
void K7ROTP(const Context& c, int32_t x, int32_t y, int32_t& xr, int32_t& yr);

} // namespace k7
