// The text and font state of a run: the text angles, the glyph store of the
// vector fonts with the name of the font it holds, the character width table
// with the font whose widths it holds, and the statement character size.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/text.h"

namespace k7 {

// Glyph store layout (words numbered from 1): words 1..196 are the glyph
// index (word c + 1 holds the first word of the glyph of code c), glyphs are
// stored as (X, Y, P) triples from word 197 on.
inline constexpr int32_t kStoreWords = 11906;
inline constexpr int32_t kFirstGlyphWord = 197;
// A permanent empty glyph, the single end triple (1050, 0, 0), kept in index
// words no code uses, so that loading a font can never overwrite it.
inline constexpr int32_t kEmptyGlyph = 194;
// Loading stops once the next free word passes this one.
inline constexpr int32_t kStoreLimit = 11897;

// Width table entries: 0..127 character codes, 128..192 the 65 special symbols.
inline constexpr int32_t kWidthEntries = 193;

struct TextState {
  TextState();

  float TXANG = 0.0f;  // angle of the text being drawn, degrees
  float TXQANG = 0.0f; // the same snapped to 0, 90, 180 or 270
  // UTF-8 characters already reported as drawn "?" (one warning per run each).
  std::vector<char32_t> utf8_warned;

  // Glyph store: word n is store[n - 1].
  std::array<int16_t, kStoreWords> store{};
  int16_t& word(int32_t n) { return store[static_cast<size_t>(n - 1)]; }
  int16_t word(int32_t n) const { return store[static_cast<size_t>(n - 1)]; }
  Text<30> vfont{"Linedraw"}; // font in the store (first four characters compared)
  int32_t vfont_italic = 0;   // italic flag it was loaded for
  bool vfont_slant = false;   // italics made by slanting a plain font
  bool vfont_valid = false;   // the store holds that font completely loaded

  // Character widths in 1/25 of a cell, and the font they belong to.
  std::array<float, kWidthEntries> WIDTHTAB{};
  Text<30> wfont{"Helvetica"};
  int32_t wbold = 0;
  int32_t witalic = 0;

  // Size given by the last CSIZE statement (SYMBOL and LOAD fall back to it);
  // NAME sets it back to 1.0.
  float CHSIZE = 1.0f;
  // Height of the title above the Y axis, inches (SET UP_TITLE).
  float UPTITLE = 0.25f;
};

// Puts the built-in Linedraw font into the glyph store (program start).
void load_builtin_font(TextState& t);

} // namespace k7
