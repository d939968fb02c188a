// Bitmapped text: characters and special symbols drawn dot by dot from the
// bitmap store, at the four right-angle text directions, enlarged by whole
// multiples for large cells. The store holds the built-in 8-dot font until a
// .k7f file of the library directory replaces it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace k7 {

// The bitmapped branch of the character output: one character (n = 1), or a
// named symbol or UC string (n > 1), with its origin at the pen position.
void bitmap_gwr(Context& c, std::string_view str, int32_t n);
// Draws glyph g (rows from the top) with its origin at (x, y) for cell width w.
void K7CH8(Context& c, int32_t x, int32_t y, const std::array<int16_t, 16>& g, int32_t w);
// Glyph idx (0..192) of the store as it is now.
std::array<int16_t, 16> bitmap_glyph(const Context& c, int32_t idx);

} // namespace k7
