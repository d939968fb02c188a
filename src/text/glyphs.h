// Drawing single characters and special symbols: the character output
// dispatch, the vector fonts in the glyph store, the 65 named special symbols
// with their UC stroke strings, and the UC stroke interpreter.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace k7 {

inline constexpr int32_t kSymbolCount = 65;

// Draws one character (n = 1) or one named symbol or UC string (n > 1) with its
// origin at the current pen position.
void K7GWR(Context& c, std::string_view str, int32_t n);
// opt 0 draws glyph idx (character code + 1) of the current vector font at the
// pen position; opt 1 only returns the centre of the glyph's box in cells.
void K7CV(Context& c, int32_t idx, int32_t opt, float& cx, float& cy);
// Draws the UC string str(1..n) at the pen position; the pen then moves one
// character width along the text.
void K7UCDR(Context& c, std::string_view str, int32_t n);
// Direction used to turn one UC step (x, y) counter-clockwise by rot radians.
float K7ANGL(Context& c, float rot, float x, float y);

// Number 1..65 of the special symbol named name(1..n), 0 when none.
int32_t K7SYMN(std::string_view name, int32_t n);
// Name and UC string of symbol idx (1..65); empty outside.
std::string_view symbol_name(int32_t idx);
std::string_view symbol_uc(int32_t idx);

// Draws a named symbol's UC string, or the text itself when it names no
// symbol, with vector strokes (the symbol emitter's drawing mode).
void symbol_strokes(Context& c, std::string_view str, int32_t n);

} // namespace k7
