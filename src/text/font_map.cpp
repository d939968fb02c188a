// The font map reader: looks a font up by name or alias letter in the
// library's fontmap.k7 and sets the current font, its file base names, its
// PostScript names and the text rendering kind.
#include <algorithm>
#include <cstdio>
#include <string>

#include "common/channels.h"
#include "common/messages.h"
#include "text/fonts.h"

namespace k7 {

namespace {

// Reads one font map line. False at the end of the file (eof set) or on a
// read error (eof clear).
bool map_line(std::FILE* f, std::string& line, bool& eof) {
  bool error = false;
  if (read_line(f, line, 255, &error)) return true;
  eof = !error;
  return false;
}

struct FieldsSeen {
  bool vector = false, bitmap = false, postscript = false;
};

// Applies one field line; false when its key is unknown.
bool apply_field(Context& c, std::string_view line, FieldsSeen& seen) {
  const int64_t L = K7LEN(line);
  auto value = [&](int64_t from, int64_t to) { return sub(line, from, std::min(L, to)); };
  FONTNAMES& fn = c.fonts;
  if (line.starts_with("Vector_Basename")) {
    fn.VBASE = value(17, 20);
    seen.vector = true;
  } else if (line.starts_with("Bitmapped_Basename")) {
    fn.BBASE = value(20, 23);
    seen.bitmap = true;
  } else if (line.starts_with("Postscript_Basename")) {
    fn.PBASE = value(21, 24);
    seen.postscript = true;
  } else if (line.starts_with("Postscript_Normal=")) {
    fn.PSFONT[0] = value(19, 48);
  } else if (line.starts_with("Postscript_Italic=")) {
    fn.PSFONT[2] = value(19, 48);
  } else if (line.starts_with("Postscript_Bold=")) {
    fn.PSFONT[1] = value(17, 46);
  } else if (line.starts_with("Postscript_BoldItalic=")) {
    fn.PSFONT[3] = value(23, 52);
  } else {
    return false;
  }
  return true;
}

// What a section leaves behind: missing base names fall back to Courier, and
// a font that exists only as a vector font switches the rendering kind.
void finish_section(Context& c, const FieldsSeen& seen) {
  if (!seen.vector) c.fonts.VBASE = "Cour";
  if (!seen.bitmap) c.fonts.BBASE = "Cour";
  int32_t& kind = c.dev.IFONTK;
  if (seen.vector && !seen.postscript && !seen.bitmap) {
    if (kind <= kFontBitmap) kind += kFontVectorOnly;
  } else if (kind >= kFontVectorOnly) {
    kind -= kFontVectorOnly;
  }
}

} // namespace

void K7RFM(Context& c, char key) {
  const std::string name = c.files.LIBDIR + "fontmap.k7";
  std::FILE* f = c.os.fopen(name, "re");
  if (!f) {
    K7MSG(c, "Error opening font map file:");
    K7MSG(c, name);
    return;
  }
  Text<40> search;
  if (key == ' ')
    search = "Name=" + std::string(c.files.DEVFONT.view());
  else
    search = std::string("Alias=") + key;
  if (c.dev.IDEBUG >= 2) {
    K7MSG(c, "K7RFM font search using: ");
    K7MSG(c, search.view());
  }

  int32_t lineno = 1;
  std::string line;
  bool eof = false;
  auto read_error = [&] {
    K7MSGI(c, "Error reading font map line:", lineno);
    std::fclose(f);
  };
  // Find the section.
  for (;;) {
    if (!map_line(f, line, eof)) {
      if (!eof) return read_error();
      K7MSG(c, "Font section not found:");
      K7MSG(c, search.view());
      std::fclose(f);
      return;
    }
    ++lineno;
    if (at(line, 1) == '#') continue;
    if (K7LEN(line) <= 40 && Text<40>(line).view() == search.view()) break;
  }

  FieldsSeen seen;
  // A map that ends inside a section: the section's defaults apply, silently.
  auto ended = [&] {
    finish_section(c, seen);
    std::fclose(f);
  };
  if (key != ' ') {
    if (!map_line(f, line, eof)) {
      if (!eof) return read_error();
      return ended();
    }
    ++lineno;
    if (!line.starts_with("Name=")) {
      K7MSG(c, "Error in font map file.");
      std::fclose(f);
      return;
    }
    c.files.DEVFONT = sub(line, 6, std::min<int64_t>(K7LEN(line), 35));
  }
  if (c.dev.IDEBUG >= 2) K7MSG(c, "Reading fontmap fields.");
  for (int field = 1; field <= 8; ++field) {
    if (!map_line(f, line, eof)) {
      if (!eof) return read_error();
      break;
    }
    ++lineno;
    if (c.dev.IDEBUG >= 2) K7MSG(c, line);
    if (at(line, 1) == '#') break;
    if (!apply_field(c, line, seen)) K7MSG(c, "Unknown font option used.");
  }
  ended();
}

} // namespace k7
