// Character widths: the width of a character or special symbol in character
// cells, from the width table, which holds one font's widths at a time and is
// refilled from the library's width files when the font or style changes.
#include <cstdio>
#include <string>

#include "common/channels.h"
#include "common/messages.h"
#include "devices/device_table.h"
#include "text/fonts.h"
#include "text/glyphs.h"

namespace k7 {

namespace {

// Widths of a font whose characters all take one cell.
float fixed_pitch(unsigned char code, bool del_back) {
  if (code == 8 || (del_back && code == 127)) return -1.0f;
  if (code <= 31) return 0.0f;
  return 1.0f;
}

// Fills entries 32..126 from the width file of the current font and style.
void read_width_file(Context& c) {
  TextState& t = c.text;
  const bool ps = device(c).scalable_font && c.dev.IFONTK == kFontDevice;
  const std::string base(ps ? c.fonts.PBASE.str() : c.fonts.VBASE.str());
  std::string name = c.files.LIBDIR + base + (ps ? ".k7m" : ".k7w");
  if (c.dev.BOLD) name += 'b';
  if (c.dev.ITALIC) name += 'i';
  if (c.dev.IDEBUG >= 1) {
    K7MSG(c, "Path: ");
    K7MSG(c, c.files.LIBDIR);
    K7MSG(c, "Reading font width table: ");
    K7MSG(c, name);
  }
  std::FILE* f = safe_font_base(base) ? c.os.fopen(name, "re") : nullptr;
  if (!f) {
    K7MSG(c, "Error opening font width table. File: ");
    K7MSG(c, name);
    return;
  }
  std::string line;
  for (int code = 32; code <= 126; ++code) {
    int32_t w = 0, unused1 = 0, unused2 = 0;
    if (!read_line(f, line, 255) || !parse_int(sub(line, 2, 5), w) ||
        !parse_int(sub(line, 6, 9), unused1) || !parse_int(sub(line, 10, 13), unused2)) {
      K7MSG(c, "Error reading font width table. File: ");
      K7MSG(c, name);
      break;
    }
    t.WIDTHTAB[static_cast<size_t>(code)] = static_cast<float>(w);
  }
  std::fclose(f);
}

} // namespace

void K7CWID(Context& c, std::string_view str, int32_t n, float& w) {
  int32_t idx = 0;
  if (n > 1) {
    idx = K7SYMN(str, n);
    if (idx == 0) {
      w = 1.0f; // a UC string or an unknown name takes one cell
      return;
    }
  }
  auto code = static_cast<unsigned char>(at(str, 1));
  const DeviceEntry& dev = device(c);
  if (idx == 0 && code >= 0x80 && dev.utf8_text && c.dev.IFONTK == kFontDevice) {
    // One character drawn from several bytes: its width is taken once, as an
    // average lower-case letter's.
    if ((code & 0xC0) == 0x80) {
      w = 0.0f;
      return;
    }
    code = 'n';
  }
  const int32_t kind = c.dev.IFONTK;
  const Text<30>& font = c.files.DEVFONT;
  if (kind < kFontVector && !(dev.scalable_font && kind == kFontDevice) &&
      font.view().starts_with(dev.own_font)) {
    w = idx != 0 ? 1.0f : fixed_pitch(code, true);
    return;
  }
  if (font.view().starts_with("Courier") && idx == 0) {
    w = fixed_pitch(code, false);
    return;
  }
  TextState& t = c.text;
  if (idx != 0) {
    w = t.WIDTHTAB[static_cast<size_t>(127 + idx)] * 0.04f;
    return;
  }
  if (sub(font.view(), 1, 4) != sub(t.wfont.view(), 1, 4) || c.dev.BOLD != t.wbold ||
      c.dev.ITALIC != t.witalic) {
    // The new font is remembered before the file is read, so a missing file is
    // not tried again for every character.
    t.wfont = font.view();
    t.wbold = c.dev.BOLD;
    t.witalic = c.dev.ITALIC;
    read_width_file(c);
  }
  // The table ends at code 127; anything above takes one cell.
  w = code <= 127 ? t.WIDTHTAB[code] * 0.04f : 1.0f;
}

} // namespace k7
