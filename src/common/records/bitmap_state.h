// The bitmap store of the bitmapped fonts: 128 character glyphs and the 65
// special symbols, with the cell width and base name they were loaded for.
#pragma once

#include <array>
#include <cstdint>

#include "common/text.h"

namespace k7 {

// Glyphs 0..127 are the character codes, 128..192 the special symbols 1..65.
inline constexpr int32_t kBitmapGlyphs = 193;

struct BitmapStore {
  // Rows from the top; in a row of a font of FW dots bit FW - 1 is the leftmost dot.
  std::array<std::array<int16_t, 16>, kBitmapGlyphs> glyph{};
  bool builtin = true;  // the store holds the built-in 8-dot font (glyph is unused)
  int32_t cell = 8;     // the cell width the store was loaded for
  Text<4> base{"Helv"}; // the base name it was loaded from
};

} // namespace k7
