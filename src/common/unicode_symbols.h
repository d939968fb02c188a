// The named special symbols as Unicode characters, and a strict UTF-8 decoder.
// Devices with Unicode fonts draw a symbol as its character; text in UTF-8 is
// mapped back to the named symbols on devices whose fonts have no such
// characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace k7 {

// Characters of the special symbols 1..61 (the Greek letters, the signs and
// the filled markers); 0 for symbols drawn only with strokes.
inline constexpr char32_t kSymbolChars[62] = {
    0,
    // Greek capitals 1..11
    U'\u0394', U'\u0393', U'\u039B', U'\u03A9', U'\u03A6', U'\u03A0', U'\u03A8', U'\u03A3',
    U'\u0398', U'\u03A5', U'\u039E',
    // Greek small letters 12..34
    U'\u03B1', U'\u03B2', U'\u03C7', U'\u03B4', U'\u03B5', U'\u03B7', U'\u03B3', U'\u03B9',
    U'\u03BA', U'\u03BB', U'\u03BC', U'\u03BD', U'\u03C9', U'\u03C6', U'\u03C0', U'\u03C8',
    U'\u03C1', U'\u03C3', U'\u03C4', U'\u03B8', U'\u03C5', U'\u03BE', U'\u03B6',
    // signs 35..57
    U'\u2190', U'\u2192', U'\u2191', U'\u2193', U'\u00B1', U'\u2265', U'\u2264', U'\u2261',
    U'\u2260', U'\u221A', U'\u221E', U'\u2202', U'\u2207', U'\u222B', U'\u220F', U'\u222A',
    U'\u2229', U'\u2282', U'\u2283', U'\u221D', U'\u2248', U'\u2020', U'\u2208',
    // filled markers 58..61
    U'\u25CF', U'\u25A0', U'\u25B2', U'\u2666'};

// The character of a special symbol; 0 when it has none.
inline char32_t symbol_char(int32_t idx) {
  return idx >= 1 && idx <= 61 ? kSymbolChars[idx] : 0;
}

// The special symbol that draws a character; 0 when none does. The micro
// sign is drawn as mu.
inline int32_t symbol_of_char(char32_t ch) {
  if (ch == U'\u00B5') ch = U'\u03BC';
  for (int32_t i = 1; i <= 61; ++i)
    if (kSymbolChars[i] == ch) return i;
  return 0;
}

// Decodes the UTF-8 sequence that starts at s[pos]: its length (2 to 4) with
// the character, or 0 when the bytes there are not a well-formed multi-byte
// sequence (overlong forms, surrogates and values past U+10FFFF included).
inline int utf8_sequence(std::string_view s, size_t pos, char32_t& ch) {
  if (pos >= s.size()) return 0;
  const auto b0 = static_cast<unsigned char>(s[pos]);
  int len = 0;
  char32_t v = 0, min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, v = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, v = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, v = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (pos + static_cast<size_t>(len) > s.size()) return 0;
  for (int i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + static_cast<size_t>(i)]);
    if ((b & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  ch = v;
  return len;
}

// The UTF-8 bytes of a character.
inline std::string utf8_encode(char32_t ch) {
  std::string s;
  if (ch < 0x80) {
    s += static_cast<char>(ch);
  } else if (ch < 0x800) {
    s += static_cast<char>(0xC0 | (ch >> 6));
    s += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    s += static_cast<char>(0xE0 | (ch >> 12));
    s += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (ch >> 18));
    s += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return s;
}

} // namespace k7
