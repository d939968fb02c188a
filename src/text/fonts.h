// Font bookkeeping: choosing a font through the font map and the widths of
// characters and symbols in character cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/context.h"

namespace k7 {

// Selects a font through the font map: a blank key looks up the font named by
// DEVFONT, any other character the section with that alias letter.
void K7RFM(Context& c, char key);
// Width in character widths of one character (n = 1) or of the named symbol
// or UC string str(1..n) (n > 1).
void K7CWID(Context& c, std::string_view str, int32_t n, float& w);

// True when a font base name may be put into a library file path: no '/',
// no "..", no NUL or other control character.
bool safe_font_base(std::string_view base);

} // namespace k7
