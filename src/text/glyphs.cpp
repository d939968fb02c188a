// The character output dispatch and the vector fonts: loading a .k7v font
// file into the glyph store (with the Courier substitution and slanted
// italics) and drawing a glyph from it.
#include "text/glyphs.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/budget.h"
#include "common/channels.h"
#include "common/messages.h"
#include "common/text.h"
#include "devices/device_table.h"
#include "graphics/primitives.h"
#include "text/bitmap_font.h"
#include "text/fonts.h"
#include "text/line_style.h"
#include "text/linedraw_data.h"
#include "text/text.h"

namespace k7 {

namespace {

// First four characters of a font name: the part that names its files.
std::string_view base4(const Text<30>& name) {
  return sub(name.view(), 1, 4);
}

// Glyph index words of every code point at the permanent empty glyph.
void clear_index(TextState& t) {
  for (int32_t w = 1; w <= 128; ++w)
    t.word(w) = static_cast<int16_t>(kEmptyGlyph);
  t.word(kEmptyGlyph) = 1050;
  t.word(kEmptyGlyph + 1) = 0;
  t.word(kEmptyGlyph + 2) = 0;
}

// One integer field of a stroke line: blanks are ignored, an empty field is 0.
bool stroke_field(std::string_view line, int64_t from, int64_t to, int16_t& v) {
  int32_t x = 0;
  if (!parse_int(sub(line, from, to), x)) return false;
  if (x < -32768 || x > 32767) return false;
  v = static_cast<int16_t>(x);
  return true;
}

enum class Load { Ok, OpenFailed, ReadFailed };

// Loads the vector font named by DEVFONT (and ITALIC) into the glyph store.
Load load_vector_font(Context& c, std::string& path, std::string& last_line) {
  TextState& t = c.text;
  const std::string_view base = trimmed(base4(c.files.DEVFONT));
  const bool italic = c.dev.ITALIC != 0;
  const bool usable = safe_font_base(base);
  bool slant = t.vfont_slant;
  if (c.files.DEVFONT == "K7symbols") {
    // There is no italic symbol font: symbols in italic text are slanted.
    path = c.files.LIBDIR + "K7sy.k7v";
    slant = italic;
  } else if (italic) {
    path = c.files.LIBDIR + std::string(base) + "i.k7v";
    if (usable && file_exists(c.os, path)) {
      if (c.dev.IDEBUG >= 2) K7MSG(c, "Italics font exists");
      slant = false;
    } else {
      if (c.dev.IDEBUG >= 2) K7MSG(c, "Slant italics method");
      slant = true;
      path = c.files.LIBDIR + std::string(base) + ".k7v";
    }
  } else {
    path = c.files.LIBDIR + std::string(base) + ".k7v";
  }
  last_line.clear();
  if (c.dev.IDEBUG >= 1) {
    K7MSG(c, "K7CV: Reading vector font:");
    K7MSG(c, path);
  }
  // A name taken from a text escape must not lead out of the library
  // directory: such a font is treated as missing.
  std::FILE* f = usable ? c.os.fopen(path, "re") : nullptr;
  if (!f) return Load::OpenFailed;

  // From here on the store no longer holds the previous font.
  t.vfont = "";
  t.vfont_valid = false;
  clear_index(t);
  Load result = Load::ReadFailed;
  std::string line;
  if (read_line(f, line, 255)) {
    last_line = line;
    if (c.dev.IDEBUG >= 2) {
      K7MSG(c, "Vector font header:");
      K7MSG(c, sub(line, 1, 60));
    }
    int32_t counter = 33;
    int32_t k = kFirstGlyphWord;
    int32_t start = kFirstGlyphWord;
    bool reading = true;
    while (reading) {
      if (!read_line(f, line, 255)) break;
      last_line = line;
      ++counter;
      if (c.dev.IDEBUG >= 2) {
        K7MSG(c, "Reading character:");
        K7MSG(c, sub(line, 1, 60));
      }
      bool glyph_done = false;
      while (!glyph_done) {
        if (!read_line(f, line, 255)) {
          reading = false;
          break;
        }
        last_line = line;
        int16_t x = 0, y = 0, p = 0;
        if (!stroke_field(line, 1, 6, x) || !stroke_field(line, 7, 12, y) ||
            !stroke_field(line, 13, 17, p) || (p != 0 && p != 2 && p != 3)) {
          reading = false;
          break;
        }
        // Never store past the end of the store: a full store ends the load
        // with the glyphs completed so far.
        if (k + 2 > kStoreWords) {
          K7MSG(c, "Font size is too large for K7CV");
          result = Load::Ok;
          reading = false;
          break;
        }
        t.word(k) = x;
        t.word(k + 1) = y;
        t.word(k + 2) = p;
        if (c.dev.IDEBUG >= 3) {
          K7MSGI(c, "K is: ", k);
          K7MSG(c, "Font character values are: ");
          K7MSGI(c, "IX = ", x);
          K7MSGI(c, "IY = ", y);
          K7MSGI(c, "IAT = ", p);
        }
        k += 3;
        glyph_done = p == 0;
      }
      if (!glyph_done) break;
      if (counter >= 128) {
        result = Load::Ok;
        break;
      }
      if (k > kStoreLimit) {
        K7MSG(c, "Font size is too large for K7CV");
        result = Load::Ok;
        break;
      }
      t.word(counter) = static_cast<int16_t>(start);
      start = k;
    }
  }
  std::fclose(f);
  if (result == Load::Ok) {
    t.vfont = c.files.DEVFONT.view();
    t.vfont_italic = c.dev.ITALIC;
    t.vfont_slant = slant;
    t.vfont_valid = true;
  }
  return result;
}

// Makes the store hold the font DEVFONT names, substituting Courier once when
// it cannot be loaded. False when no font could be loaded.
bool select_vector_font(Context& c) {
  TextState& t = c.text;
  bool courier_tried = false;
  for (;;) {
    if (t.vfont_valid && base4(c.files.DEVFONT) == base4(t.vfont) && c.dev.ITALIC == t.vfont_italic)
      return true;
    std::string path, last;
    const Load r = load_vector_font(c, path, last);
    if (r == Load::Ok) return true;
    if (r == Load::OpenFailed) {
      K7MSG(c, "Error opening font file:");
    } else {
      K7MSG(c, "Error reading font file section:");
      K7MSG(c, last);
    }
    K7MSG(c, "Font file name:");
    K7MSG(c, path);
    if (courier_tried) {
      K7MSG(c, "Substitution Failed!");
      return false;
    }
    courier_tried = true;
    K7MSG(c, "Substituting Courier:");
    c.files.DEVFONT = "Courier";
    c.fonts.VBASE = "Cour";
  }
}

// Turns a glyph point (inches) by the text angle.
void turn(float angle, float& x, float& y) {
  if (angle == 0.0f) return;
  const float x0 = x, y0 = y;
  if (angle == 90.0f) {
    x = -y0, y = x0;
  } else if (angle == 180.0f) {
    x = -x0, y = -y0;
  } else if (angle == 270.0f) {
    x = y0, y = -x0;
  } else {
    const float a = angle * 0.0174533f;
    x = x0 * std::cos(a) - y0 * std::sin(a);
    y = x0 * std::sin(a) + y0 * std::cos(a);
  }
}

// The vector path of the character output.
void vector_gwr(Context& c, std::string_view str, int32_t n) {
  if (c.dev.IDEBUG >= 2) K7MSG(c, "K7GWR using vector font");
  float cx = 0.0f, cy = 0.0f;
  if (n == 1) {
    const auto code = static_cast<unsigned char>(at(str, 1));
    if (code == 127) return;
    K7CV(c, code + 1, 0, cx, cy);
    return;
  }
  const int32_t idx = K7SYMN(str, n);
  if (idx == 0) {
    K7UCDR(c, str, n); // a text escape may carry a UC string of its own
  } else if (idx >= 58) {
    symbol_strokes(c, str, n);
  } else {
    const Text<30> keep = c.files.DEVFONT;
    c.files.DEVFONT = "K7symbols";
    K7CV(c, idx + 33, 0, cx, cy);
    c.files.DEVFONT = keep;
  }
}

} // namespace

void symbol_strokes(Context& c, std::string_view str, int32_t n) {
  const int32_t idx = K7SYMN(str, n);
  const std::string_view uc = idx ? symbol_uc(idx) : sub(str, 1, n);
  K7UCDR(c, uc, static_cast<int32_t>(uc.size()));
}

bool safe_font_base(std::string_view base) {
  if (base.find('/') != std::string_view::npos) return false;
  if (base.find("..") != std::string_view::npos) return false;
  for (char ch : base) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 32 || u == 127) return false;
  }
  return true;
}

void load_builtin_font(TextState& t) {
  static_assert(kFirstGlyphWord + kLinedrawWordCount - 1 <= kStoreWords);
  clear_index(t);
  for (int32_t i = 0; i < kLinedrawWordCount; ++i)
    t.word(kFirstGlyphWord + i) = kLinedrawWords[i];
  // Codes 33..126; DEL keeps the empty glyph, it is never drawn.
  for (int32_t i = 0; i < kLinedrawGlyphs - 1; ++i)
    t.word(34 + i) = static_cast<int16_t>(kFirstGlyphWord + kLinedrawFirst[i]);
  t.vfont = "Linedraw";
  t.vfont_italic = 0;
  t.vfont_slant = false;
  t.vfont_valid = true;
}

void K7GWR(Context& c, std::string_view str, int32_t n) {
  const DeviceEntry& dev = device(c);
  const int32_t kind = c.dev.IFONTK;
  if (kind == kFontDevice && dev.text && c.files.DEVFONT.view().starts_with(dev.own_font)) {
    if (dev.text_shift != 0.0f) K7CMOV(c, dev.text_shift, 0.0f);
    const int32_t idx = n == 1 ? 0 : K7SYMN(str, n);
    DeviceText t;
    t.x = c.dev.IXCUR;
    t.y = c.dev.IYCUR;
    t.str = str;
    t.n = n;
    t.symbol = idx;
    t.uc = idx ? symbol_uc(idx) : sub(str, 1, n);
    t.bold_shift = [](Context& cc) { K7CMOV(cc, 0.02f, 0.02f); };
    if (!charge_work(c, kItemWork)) return;
    if (dev.text(c, t)) return;
    // What the device font does not hold is drawn with strokes.
    if (idx)
      K7UCDR(c, t.uc, static_cast<int32_t>(t.uc.size()));
    else
      K7UCDR(c, str, n);
    return;
  }
  if (dev.strokes_begin) dev.strokes_begin(c);
  if (kind == kFontBitmap) {
    bitmap_gwr(c, str, n);
    return;
  }
  vector_gwr(c, str, n);
}

void K7CV(Context& c, int32_t idx, int32_t opt, float& cx, float& cy) {
  if (idx <= 0) {
    K7MSG(c, "ERROR calling K7CV routine");
    return;
  }
  SolidLines solid(c);
  if (c.dev.IDEBUG >= 2) {
    K7MSG(c, "K7CV using FONTN:");
    K7MSG(c, c.files.DEVFONT.view());
  }
  if (!select_vector_font(c)) return;
  if (idx > 128) {
    cx = 0.33f;
    cy = 0.25f;
    return;
  }
  const TextState& t = c.text;
  const int32_t first = t.word(idx);
  // A glyph runs from its first triple to its end triple; the walk never
  // leaves the store.
  auto valid = [](int32_t k) { return k >= 1 && k + 2 <= kStoreWords; };
  if (opt == 1) {
    if (c.dev.IDEBUG >= 2) K7MSG(c, "K7CV option 1");
    float xmin = 1000.0f, xmax = 0.0f, ymin = 1000.0f, ymax = 0.0f;
    for (int32_t k = first; valid(k) && t.word(k + 2) != 0; k += 3) {
      const auto x = static_cast<float>(t.word(k));
      const auto y = static_cast<float>(t.word(k + 1));
      if (x < xmin) xmin = x;
      if (x > xmax) xmax = x;
      if (y < ymin) ymin = y;
      if (y > ymax) ymax = y;
    }
    cx = (xmin + (xmax - xmin) * 0.5f) / 1050.0f;
    cy = (ymin + (ymax - ymin) * 0.5f) / 2000.0f;
    return;
  }
  const bool bold = c.dev.BOLD != 0;
  const int32_t keepx = c.dev.IXCUR, keepy = c.dev.IYCUR;
  const float f = c.plot.CSIZE * 0.000106299f;
  const bool slant = c.dev.ITALIC != 0 && t.vfont_slant;
  for (int pass = 1; pass <= 2; ++pass) {
    float px = 0.0f, py = 0.0f;
    for (int32_t k = first; valid(k); k += 3) {
      const int32_t p = t.word(k + 2);
      if (p == 0) break;
      const auto gx = static_cast<float>(t.word(k));
      const auto gy = static_cast<float>(t.word(k + 1));
      if (c.dev.IDEBUG >= 2) {
        K7MSGI(c, "K7CV X: ", t.word(k));
        K7MSGI(c, "K7CV Y: ", t.word(k + 1));
        K7MSGI(c, "K7CV IAT: ", p);
      }
      const float s = slant ? 0.15f * gy : 0.0f;
      float x = (gx + s) * f;
      float y = gy * f;
      turn(c.plot.TANGLE, x, y);
      K7SEG(c, px, py, x, y, p);
      px = x;
      py = y;
    }
    if (!bold) break;
    c.dev.IXCUR = keepx;
    c.dev.IYCUR = keepy;
    if (pass == 1) K7CMOV(c, 0.02f, 0.02f);
  }
}

} // namespace k7
