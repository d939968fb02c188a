// Bitmapped text: the store's cache test and the .k7f loader with its
// Courier substitution, and K7CH8 that sets a glyph's dots (or blocks of
// dots for an enlarged cell) through the dot routine.
#include "text/bitmap_font.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/messages.h"
#include "graphics/dot.h"
#include "text/glyphs.h"

namespace k7 {

namespace {

constexpr uint8_t kBuiltin[kBitmapGlyphs][8] =
#include "text/bitmap_builtin.inc"
    ;

// Glyph geometry of a cell width: the file's size number, the rows and bits
// FW, the rows below the base line, and the enlargement K.
struct Geometry {
  int32_t size, fw, base, k;
};

Geometry geometry(int32_t w) {
  if (w % 16 == 0) return {16, 16, 2, w > 16 ? w / 16 : 1};
  if (w == 12) return {12, 12, 2, 1};
  if (w == 5) return {5, 5, 0, 1};
  if (w == 8) return {8, 8, 1, 1};
  return {8, 8, 1, w / 8};
}

enum class Read { Ok, Open, Short };

// Reads a .k7f file of FW-row glyphs: exactly 193 x FW little-endian words.
Read read_k7f(Context& c, const std::string& path, int32_t fw, std::vector<int16_t>& out) {
  struct stat st {};
  if (c.os.status(path, st) != 0 || !S_ISREG(st.st_mode)) return Read::Open;
  std::FILE* f = c.os.fopen(path, "rbe");
  if (!f) return Read::Open;
  const size_t want = static_cast<size_t>(kBitmapGlyphs) * fw * 2;
  std::vector<unsigned char> bytes(want + 1);
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  if (got != want) return Read::Short; // truncated, or longer than a font of this size
  out.resize(static_cast<size_t>(kBitmapGlyphs) * fw);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return Read::Ok;
}

// A base name is a plain file name prefix: one that could reach another
// directory is treated as a file that does not open.
bool safe_base(std::string_view base) {
  return base.find('/') == std::string_view::npos && base.find('\\') == std::string_view::npos &&
         base.find("..") == std::string_view::npos;
}

// Loads the file for the current cell width and base name, substituting
// Courier once when it fails. False: nothing to draw with.
bool load(Context& c) {
  BitmapStore& s = c.bitmap;
  bool substituted = false;
  for (;;) {
    const Geometry g = geometry(c.dev.ICELLW);
    const std::string_view base = c.fonts.BBASE.str();
    const std::string name =
        std::string(trimmed(c.files.LIBDIR)) + std::string(base) + std::to_string(g.size) + ".k7f";
    if (c.dev.IDEBUG >= 2) {
      K7MSG(c, "K7GWR: Reading bitmapped font:");
      K7MSG(c, name);
    }
    std::vector<int16_t> rows;
    const Read r = safe_base(base) ? read_k7f(c, name, g.fw, rows) : Read::Open;
    if (r == Read::Ok) {
      for (int32_t k = 0; k < kBitmapGlyphs; ++k) {
        s.glyph[k].fill(0);
        std::copy_n(rows.begin() + static_cast<ptrdiff_t>(k) * g.fw, g.fw, s.glyph[k].begin());
      }
      s.builtin = false;
      s.cell = c.dev.ICELLW;
      s.base = c.fonts.BBASE.view();
      return true;
    }
    K7MSG(c, r == Read::Open ? "Error opening font file:" : "Error reading font file:");
    K7MSG(c, name);
    if (substituted) {
      K7MSG(c, "Substitution Failed!");
      return false;
    }
    K7MSG(c, "Substituting Courier.");
    c.files.DEVFONT = "Courier";
    c.fonts.BBASE = "Cour";
    substituted = true;
  }
}

// One dot, or a (K + 1) x (K + 1) block, at (x, y) in 64-bit plotter units;
// what lies outside the window is left out before it reaches the dot routine.
void put(Context& c, int64_t x, int64_t y, int32_t k) {
  const int64_t n = k <= 1 ? 0 : k;
  const int64_t x0 = std::max<int64_t>(x, c.dev.WXMIN), x1 = std::min<int64_t>(x + n, c.dev.WXMAX);
  const int64_t y0 = std::max<int64_t>(y, c.dev.WYMIN), y1 = std::min<int64_t>(y + n, c.dev.WYMAX);
  for (int64_t i = x0; i <= x1; ++i)
    for (int64_t j = y0; j <= y1; ++j)
      K7DOT(c, static_cast<int32_t>(i), static_cast<int32_t>(j));
}

} // namespace

std::array<int16_t, 16> bitmap_glyph(const Context& c, int32_t idx) {
  std::array<int16_t, 16> g{};
  if (idx < 0 || idx >= kBitmapGlyphs) return g;
  if (!c.bitmap.builtin) return c.bitmap.glyph[idx];
  for (int r = 0; r < 8; ++r)
    g[r] = kBuiltin[idx][r];
  return g;
}

void K7CH8(Context& c, int32_t x, int32_t y, const std::array<int16_t, 16>& g, int32_t w) {
  const Geometry geo = geometry(w);
  const int64_t fw = geo.fw, base = geo.base, k = geo.k;
  const float a = c.text.TXQANG;
  const int angle = a == 0.0f ? 0 : a == 90.0f ? 90 : a == 180.0f ? 180 : a == 270.0f ? 270 : -1;
  for (int64_t r = 1; r <= fw; ++r) {
    const int32_t row = g[static_cast<size_t>(r - 1)];
    for (int64_t b = 1; b <= fw; ++b) {
      if (((row >> (b - 1)) & 1) == 0) continue;
      int64_t dx = 0, dy = 0;
      switch (angle) {
      case 0:
        dx = fw - b;
        dy = fw - r - base;
        break;
      case 90:
        dx = r - fw + base;
        dy = fw - b - 1;
        break;
      case 180:
        dx = b - fw;
        dy = r + base - fw;
        break;
      case 270:
        dx = fw - r - base;
        dy = b - fw - 1;
        break;
      default:
        K7MSG(c, "ERROR: K7CH8 text angle");
        continue;
      }
      put(c, x + dx * k, y + dy * k, geo.k);
    }
  }
}

void bitmap_gwr(Context& c, std::string_view str, int32_t n) {
  const BitmapStore& s = c.bitmap;
  if (!(c.dev.ICELLW == s.cell && c.fonts.BBASE.str() == s.base.str()) && !load(c)) return;
  const int32_t x = c.dev.IXCUR, y = c.dev.IYCUR;
  if (n == 1 && !str.empty()) {
    const auto code = static_cast<unsigned char>(str[0]);
    if (code > 127) return; // the store ends at 127
    if (code == 127) {
      // DEL paints its block in colour 0.
      const int32_t keep = c.dev.ICOLOR;
      c.dev.ICOLOR = 0;
      K7CH8(c, x, y, bitmap_glyph(c, code), c.dev.ICELLW);
      c.dev.ICOLOR = keep;
      return;
    }
    K7CH8(c, x, y, bitmap_glyph(c, code), c.dev.ICELLW);
    return;
  }
  if (n < 1) return;
  const int32_t idx = K7SYMN(str, n);
  if (idx == 0) {
    K7UCDR(c, str, n);
    return;
  }
  K7CH8(c, x, y, bitmap_glyph(c, 127 + idx), c.dev.ICELLW);
}

} // namespace k7
