// The SVG, PDF, EPS and PNG devices. All four record the page as a list of
// stroked paths and text runs in points (x right, y down, no page turn); at
// page end the list is replayed onto a cairo recording surface whose ink
// extents give the cropped page, and written:
//   SVG  our own serializer (text stays text, numbers at fixed precision, no
//        dates or counters that vary), one file per page;
//   PDF  every page of the output in one document, each page written as it
//        ends and the document's end when the output closes;
//   EPS  the page drawn onto cairo's encapsulated PostScript surface, cropped
//        to the ink itself (no margin: the bounding box is the figure's
//        size in a document), text in the embedded fonts, one file per page;
//   PNG  the recording painted on white at the row's resolution, one file per page.
// Consecutive draws with the pen down make one path, stroked once when the
// pen lifts or the colour, width or dash pattern changes, so a dash pattern
// runs on along a whole series.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/channels.h"
#include "common/clock.h"
#include "common/messages.h"
#include "common/numeric.h"
#include "common/unicode_symbols.h"
#include "devices/cairo_fonts.h"
#include "devices/cairo_lib.h"
#include "devices/device_rows.h"
#include "devices/output.h"
#include "devices/png_writer.h"

namespace k7 {

// A stroked path: subpaths of points separated by a NaN pair.
struct CairoStroke {
  uint32_t rgb = 0;
  float width = 0.9f;
  std::vector<float> dash;
  std::vector<float> pts;
};

// A filled area: rings of points separated by a NaN pair, filled together.
struct CairoFill {
  uint32_t rgb = 0;
  std::vector<float> pts;
};

// Characters on one baseline in one font: origin, angle and the offset of
// each character along the baseline, points.
struct CairoTextRun {
  uint32_t rgb = 0;
  int32_t family = 0;
  bool bold = false, italic = false;
  float size = 10.5f;
  float angle = 0.0f; // degrees, counter-clockwise
  float x = 0.0f, y = 0.0f;
  std::vector<std::string> chars; // UTF-8, one character each
  std::vector<float> offsets;
};

struct CairoPage {
  std::vector<std::variant<CairoStroke, CairoFill, CairoTextRun>> items;
  bool path_open = false; // the last item is a stroke the next draw may extend
  float lastx = 0.0f, lasty = 0.0f;
  uint32_t rgb = 0;
  float width = 0.9f;
  std::vector<float> dash;
  // A UTF-8 sequence arriving one byte per character call.
  std::string pending;
  size_t pending_need = 0;
  float pending_x = 0.0f, pending_y = 0.0f;
};

// A PDF document being written: cairo's surface writes each page as it ends
// into `pending`, which goes to the output file at once; the fonts, the page
// tree and the trailer follow when the document ends.
struct CairoDocument {
  cairo_surface_t* pdf = nullptr;
  cairo_t* cr = nullptr;
  std::string pending;                 // bytes cairo wrote that are not yet sent
  int32_t unit = -1;                   // the output unit the document goes to
  std::string path;                    // and its file name
  std::shared_ptr<const CairoLib> lib; // what made the surface
  ~CairoDocument() {
    if (cr) lib->cairo_destroy(cr);
    if (pdf) lib->cairo_surface_destroy(pdf);
  }
};

namespace {

enum class Kind { Svg, Pdf, Eps, Png };

constexpr float kPtPerUnit = 0.1f;     // plotter units are 0.1 point (720 per inch)
constexpr double kMargin = 4.0;        // points around the ink
constexpr int32_t kUnitExtraPage = 21; // a numbered file of a later SVG or PNG page

// The font families of the PostScript names, from the URW base-35 set.
struct Family {
  std::string_view ps;   // PostScript name prefix
  std::string_view name; // fontconfig family
  std::string_view generic;
};
constexpr Family kFamilies[] = {
    {"Helvetica-Narrow", "Nimbus Sans Narrow", "sans-serif"},
    {"Helvetica", "Nimbus Sans", "sans-serif"},
    {"Times", "Nimbus Roman", "serif"},
    {"Courier", "Nimbus Mono PS", "monospace"},
    {"Symbol", "Standard Symbols PS", "serif"},
    {"ZapfDingbats", "D050000L", "sans-serif"},
    {"Palatino", "P052", "serif"},
    {"Bookman", "URW Bookman", "serif"},
    {"AvantGarde", "URW Gothic", "sans-serif"},
    {"NewCenturySchlbk", "C059", "serif"},
    {"ZapfChancery", "Z003", "cursive"},
};
// The special symbols are drawn from the Unicode fonts of the set: Greek
// letters and signs in Nimbus Roman (the look of the symbol font), markers in
// Nimbus Sans.
constexpr int32_t kHelvetica = 1, kTimes = 2;

Kind kind_of(const Context& c) {
  switch (c.dev.IDEV) {
  case 23:
    return Kind::Svg;
  case 24:
    return Kind::Pdf;
  case 28:
    return Kind::Eps;
  default:
    return Kind::Png;
  }
}

double png_dpi(const Context& c) {
  return c.dev.IDEV == 26 ? 300.0 : c.dev.IDEV == 27 ? 600.0 : 150.0;
}

CairoPage& page(Context& c) {
  if (!c.cairo.page) c.cairo.page = std::make_shared<CairoPage>();
  return *c.cairo.page;
}

// Ends the path being drawn: the next draw starts a new stroke.
void close_path(Context& c) {
  if (c.cairo.page) c.cairo.page->path_open = false;
}

// ---- text ----

void add_char(Context& c, int32_t family, float x, float y, std::string ch, bool symbol = false);

std::string latin1(unsigned char b) {
  return utf8_encode(static_cast<char32_t>(b));
}

// The UTF-8 of a character for a text run. The two noncharacters U+FFFE and
// U+FFFF may not stand in an XML document (nor mean anything in a font): they
// are drawn as "?", with one warning a run for each, as the devices without
// Unicode fonts draw a character they have no symbol for.
std::string text_char(Context& c, char32_t ch) {
  if (ch != 0xFFFE && ch != 0xFFFF) return utf8_encode(ch);
  auto& warned = c.text.utf8_warned;
  if (std::find(warned.begin(), warned.end(), ch) == warned.end()) {
    warned.push_back(ch);
    K7MSG(c, ch == 0xFFFE ? "Warning: U+FFFE is not a character; drawn as ?"
                          : "Warning: U+FFFF is not a character; drawn as ?");
  }
  return "?";
}

// Bytes of an unfinished UTF-8 sequence are single-byte characters after all.
void flush_pending(Context& c) {
  CairoPage& p = page(c);
  if (p.pending.empty()) return;
  const std::string bytes = std::move(p.pending);
  p.pending.clear();
  p.pending_need = 0;
  for (char b : bytes)
    add_char(c, -1, p.pending_x, p.pending_y, latin1(static_cast<unsigned char>(b)));
}

// Family, weight and slant of the current text style.
int32_t family_of(Context& c, std::string_view psname, bool& bold, bool& italic) {
  bold = psname.find("Bold") != std::string_view::npos ||
         psname.find("Demi") != std::string_view::npos;
  italic = psname.find("Italic") != std::string_view::npos ||
           psname.find("Oblique") != std::string_view::npos;
  for (size_t i = 0; i < std::size(kFamilies); ++i)
    if (psname.starts_with(kFamilies[i].ps)) return static_cast<int32_t>(i);
  const std::string name(psname);
  if (c.cairo.missing_fonts.insert(name).second) {
    K7MSGP(c, " Font not available: ");
    K7MSG(c, name.empty() ? std::string("(none)") : name);
    K7MSG(c, " Drawn with Nimbus Sans instead.");
  }
  return kHelvetica;
}

// Points of a plotter position.
float px(int32_t x) {
  return static_cast<float>(x) * kPtPerUnit;
}
float py(int32_t y) {
  return -static_cast<float>(y) * kPtPerUnit;
}

// Adds one character at (x, y) points; family -1 is the current text font.
void add_char(Context& c, int32_t family, float x, float y, std::string ch, bool symbol) {
  CairoPage& p = page(c);
  p.path_open = false;
  bool bold = false, italic = false;
  if (family < 0) {
    const int style = (c.dev.BOLD ? 1 : 0) + (c.dev.ITALIC ? 2 : 0);
    family = family_of(c, c.fonts.PSFONT[style].str(), bold, italic);
  }
  check_font_family(c, kFamilies[family].name);
  // Text fonts are sized like 10.5-point Helvetica; symbol fonts at 10.5 points.
  float cex = c.plot.CSIZE * c.plot.SCALE;
  if (!(cex >= 0.01f)) cex = 0.01f;
  if (cex > 100.0f) cex = 100.0f;
  float base = 10.5f;
  if (!symbol && family == kTimes) base = 11.4f;
  if (!symbol && family == 3) base = 13.6f;
  const float size = base * cex;
  const float angle = c.text.TXANG;
  if (!p.items.empty()) {
    if (auto* r = std::get_if<CairoTextRun>(&p.items.back())) {
      if (r->rgb == p.rgb && r->family == family && r->bold == bold && r->italic == italic &&
          r->size == size && r->angle == angle) {
        const double a = angle * M_PI / 180.0;
        const double dx = x - r->x, dy = y - r->y;
        const double along = dx * std::cos(a) - dy * std::sin(a);
        const double across = dx * std::sin(a) + dy * std::cos(a);
        if (std::fabs(across) < 0.05 && along >= r->offsets.back()) {
          r->chars.push_back(std::move(ch));
          r->offsets.push_back(static_cast<float>(along));
          return;
        }
      }
    }
  }
  CairoTextRun r;
  r.rgb = p.rgb;
  r.family = family;
  r.bold = bold;
  r.italic = italic;
  r.size = size;
  r.angle = angle;
  r.x = x;
  r.y = y;
  r.chars.push_back(std::move(ch));
  r.offsets.push_back(0.0f);
  p.items.emplace_back(std::move(r));
}

bool cairo_text(Context& c, const DeviceText& t) {
  // Nothing for a point outside the window or inside the inset (widened by
  // half a character cell), as on the PostScript device.
  const DEVSTATE& d = c.dev;
  if (t.x < d.WXMIN || t.x > d.WXMAX || t.y < d.WYMIN || t.y > d.WYMAX) return true;
  if (d.INSET) {
    const int64_t half = d.ICELLW / 2, x64 = t.x, y64 = t.y;
    if (x64 > d.IXMIN - half && x64 < d.IXMAX + half && y64 > d.IYMIN - half &&
        y64 < d.IYMAX + half)
      return true;
  }
  CairoPage& p = page(c);
  const float x = px(t.x), y = py(t.y);
  if (t.n != 1) {
    flush_pending(c);
    const char32_t ch = symbol_char(t.symbol);
    if (ch == 0) return false; // drawn with strokes
    const int32_t family = t.symbol >= 58 ? kHelvetica : kTimes;
    add_char(c, family, x, y, utf8_encode(ch), true);
    return true;
  }
  const auto b = static_cast<unsigned char>(t.str.empty() ? ' ' : t.str[0]);
  if (!p.pending.empty()) {
    if ((b & 0xC0) == 0x80) {
      p.pending += static_cast<char>(b);
      if (p.pending.size() < p.pending_need) return true;
      char32_t ch = 0;
      if (utf8_sequence(p.pending, 0, ch) == static_cast<int>(p.pending.size())) {
        p.pending.clear();
        p.pending_need = 0;
        add_char(c, -1, p.pending_x, p.pending_y, text_char(c, ch));
        return true;
      }
    }
    flush_pending(c);
    if ((b & 0xC0) == 0x80) {
      add_char(c, -1, x, y, latin1(b));
      return true;
    }
  }
  if (b >= 0xC2 && b <= 0xF4) {
    p.pending.assign(1, static_cast<char>(b));
    p.pending_need = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    p.pending_x = x;
    p.pending_y = y;
    return true;
  }
  if (b < 32 || b == 127) return true; // no glyph, and no character XML allows
  add_char(c, -1, x, y, b < 0x80 ? std::string(1, static_cast<char>(b)) : latin1(b));
  return true;
}

// ---- lines ----

void cairo_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  CairoPage& p = page(c);
  flush_pending(c);
  const float ax = px(x1), ay = py(y1), bx = px(x2), by = py(y2);
  CairoStroke* s = nullptr;
  if (p.path_open && !p.items.empty()) s = std::get_if<CairoStroke>(&p.items.back());
  if (!s) {
    CairoStroke n;
    n.rgb = p.rgb;
    n.width = p.width;
    n.dash = p.dash;
    p.items.emplace_back(std::move(n));
    s = &std::get<CairoStroke>(p.items.back());
    s->pts.insert(s->pts.end(), {ax, ay});
  } else if (ax != p.lastx || ay != p.lasty) {
    const float nan = std::nanf("");
    s->pts.insert(s->pts.end(), {nan, nan, ax, ay});
  }
  s->pts.insert(s->pts.end(), {bx, by});
  p.lastx = bx;
  p.lasty = by;
  p.path_open = true;
}

bool cairo_solid_fill(Context& c, std::span<const std::vector<FillPoint>> rings) {
  CairoPage& p = page(c);
  flush_pending(c);
  close_path(c);
  CairoFill f;
  f.rgb = p.rgb;
  const float nan = std::nanf("");
  for (const std::vector<FillPoint>& ring : rings) {
    if (!f.pts.empty()) f.pts.insert(f.pts.end(), {nan, nan});
    for (const FillPoint& q : ring)
      f.pts.insert(f.pts.end(), {px(q.x), py(q.y)});
  }
  if (!f.pts.empty()) p.items.emplace_back(std::move(f));
  return true;
}

void cairo_pen_up(Context& c) {
  close_path(c);
}

void cairo_line_type(Context& c) {
  CairoPage& p = page(c);
  std::vector<float> dash;
  const int32_t lt = c.dev.LTYPE;
  const float q = c.plot.SCALE * c.dev.PATLEN * c.dev.XPU * kPtPerUnit;
  if (lt >= 1 && lt <= 6 && std::isfinite(q) && q >= 0.5f && q < 1e5f) {
    switch (lt) {
    case 1:
      dash = {0.0f, q};
      break;
    case 2:
      dash = {q / 2.0f, q / 2.0f};
      break;
    case 3:
      dash = {0.75f * q, 0.25f * q};
      break;
    case 4:
      dash = {0.8f * q, 0.1f * q, 0.0f, 0.1f * q};
      break;
    case 5:
      dash = {0.75f * q, 0.08333f * q, 0.08333f * q, 0.08333f * q};
      break;
    default:
      dash = {0.5f * q, 0.1f * q, 0.1f * q, 0.1f * q, 0.1f * q, 0.1f * q};
      break;
    }
  }
  if (dash != p.dash) close_path(c);
  p.dash = std::move(dash);
}

void cairo_pen(Context& c, int32_t& value) {
  if (value < 0 || value > 0xFFFFFF) {
    K7MSGI(c, " Colour value out of range: ", value);
    return;
  }
  CairoPage& p = page(c);
  if (static_cast<uint32_t>(value) != p.rgb) close_path(c);
  p.rgb = static_cast<uint32_t>(value);
}

void cairo_line_width(Context& c) {
  CairoPage& p = page(c);
  const float w = static_cast<float>(2 * static_cast<int64_t>(c.dev.LHALFW) + 1) * kPtPerUnit;
  const float width = std::min(w, 72.0f);
  if (width != p.width) close_path(c);
  p.width = width;
}

// ---- the points that make a stroke ----

// Calls point(x, y, starts) for the points of a stroke that shape its
// picture, in order; starts is true for the first point of each subpath.
// A point equal to the one before adds nothing and is left out. A solid
// stroke with round joins and caps inks exactly the points within half its
// width of its polyline, so a run of points along one vertical or horizontal
// line inks no more than its two extreme points do: of such a run only the
// first point, the extremes and the last are kept (a dense series has
// hundreds of points in each column of the page). A dash pattern runs along
// the path's length, so a dashed stroke keeps every point that moves.
template <class Point> void walk_stroke(const CairoStroke& k, Point&& point) {
  const std::vector<float>& v = k.pts;
  const size_t n = v.size() / 2;
  const bool collapse = k.dash.empty();
  float px = 0.0f, py = 0.0f;
  auto put = [&](size_t i, bool starts) {
    const float x = v[2 * i], y = v[2 * i + 1];
    if (!starts && x == px && y == py) return;
    px = x;
    py = y;
    point(x, y, starts);
  };
  size_t b = 0;
  while (b < n) {
    if (std::isnan(v[2 * b])) {
      ++b;
      continue;
    }
    size_t e = b;
    while (e < n && !std::isnan(v[2 * e]))
      ++e;
    put(b, true);
    size_t i = b;
    while (i + 1 < e) {
      if (!collapse) {
        put(++i, false);
        continue;
      }
      // The run from i along the line of x = x(i), else of y = y(i).
      const int axis = v[2 * (i + 1)] == v[2 * i] ? 0 : v[2 * (i + 1) + 1] == v[2 * i + 1] ? 1 : -1;
      if (axis < 0) {
        put(++i, false);
        continue;
      }
      const float line = v[2 * i + axis];
      const int along = 1 - axis;
      size_t j = i + 1, lo = i, hi = i;
      while (j < e && v[2 * j + axis] == line) {
        if (v[2 * j + along] < v[2 * lo + along]) lo = j;
        if (v[2 * j + along] > v[2 * hi + along]) hi = j;
        ++j;
      }
      const size_t last = j - 1;
      const size_t a = std::min(lo, hi), z = std::max(lo, hi);
      if (a != i) put(a, false);
      if (z != i) put(z, false);
      put(last, false);
      i = last;
    }
    b = e;
  }
}

// ---- replay onto cairo ----

void set_rgb(const CairoLib& k, cairo_t* cr, uint32_t rgb) {
  k.cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

void replay(const CairoLib& k, const CairoPage& p, cairo_t* cr) {
  k.cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  k.cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const auto& item : p.items) {
    if (const auto* s = std::get_if<CairoStroke>(&item)) {
      set_rgb(k, cr, s->rgb);
      k.cairo_set_line_width(cr, s->width);
      const std::vector<double> d(s->dash.begin(), s->dash.end());
      // A long path is stroked in pieces: cairo's stroker slows down and
      // grows without bound on one path of a million points. Each piece
      // starts the dash pattern where the one before left it, and round caps
      // close the seam as a round join would.
      constexpr int kPiece = 2000;
      double offset = 0.0, piece_offset = 0.0, lastx = 0.0, lasty = 0.0;
      int in_piece = 0;
      bool lone = false; // the subpath so far is its first point only
      k.cairo_set_dash(cr, d.data(), static_cast<int>(d.size()), 0.0);
      walk_stroke(*s, [&](float x, float y, bool starts) {
        if (starts) {
          if (lone) k.cairo_rel_line_to(cr, 0.0, 0.0); // a dot
          k.cairo_move_to(cr, x, y);
          // Within a piece cairo starts each subpath at the piece's offset.
          offset = piece_offset;
          lone = true;
        } else {
          k.cairo_line_to(cr, x, y);
          lone = false;
          offset += std::hypot(x - lastx, y - lasty);
          if (++in_piece >= kPiece) {
            k.cairo_stroke(cr);
            k.cairo_set_dash(cr, d.data(), static_cast<int>(d.size()), offset);
            piece_offset = offset;
            k.cairo_move_to(cr, x, y);
            in_piece = 0;
          }
        }
        lastx = x;
        lasty = y;
      });
      if (lone) k.cairo_rel_line_to(cr, 0.0, 0.0);
      k.cairo_stroke(cr);
      continue;
    }
    if (const auto* f = std::get_if<CairoFill>(&item)) {
      set_rgb(k, cr, f->rgb);
      k.cairo_new_path(cr);
      bool move = true;
      for (size_t i = 0; i + 1 < f->pts.size(); i += 2) {
        const float x = f->pts[i], y = f->pts[i + 1];
        if (std::isnan(x)) {
          k.cairo_close_path(cr);
          move = true;
          continue;
        }
        if (move)
          k.cairo_move_to(cr, x, y);
        else
          k.cairo_line_to(cr, x, y);
        move = false;
      }
      k.cairo_close_path(cr);
      k.cairo_fill(cr);
      continue;
    }
    const auto& r = std::get<CairoTextRun>(item);
    set_rgb(k, cr, r.rgb);
    k.cairo_select_font_face(cr, std::string(kFamilies[r.family].name).c_str(),
                             r.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                             r.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    k.cairo_set_font_size(cr, r.size);
    k.cairo_save(cr);
    k.cairo_translate(cr, r.x, r.y);
    k.cairo_rotate(cr, -r.angle * M_PI / 180.0);
    for (size_t i = 0; i < r.chars.size(); ++i) {
      if (r.chars[i] == " ") continue;
      k.cairo_move_to(cr, r.offsets[i], 0.0);
      k.cairo_show_text(cr, r.chars[i].c_str());
    }
    k.cairo_restore(cr);
  }
}

// The page recorded by cairo, its ink box with the margin, and the ink box
// itself in whole points (the box of an empty page is empty).
struct Recorded {
  cairo_surface_t* rec = nullptr;
  double x = 0, y = 0, w = 0, h = 0;
  double ink_x0 = 0, ink_y0 = 0, ink_x1 = 0, ink_y1 = 0;
};

Recorded record(const CairoLib& k, const CairoPage& p) {
  Recorded r;
  r.rec = k.cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cr = k.cairo_create(r.rec);
  replay(k, p, cr);
  k.cairo_destroy(cr);
  double x = 0, y = 0, w = 0, h = 0;
  k.cairo_recording_surface_ink_extents(r.rec, &x, &y, &w, &h);
  if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) x = y = w = h = 0;
  if (w > 0) {
    r.ink_x0 = std::floor(x);
    r.ink_y0 = std::floor(y);
    r.ink_x1 = std::ceil(x + w);
    r.ink_y1 = std::ceil(y + h);
  }
  r.x = std::floor(x - kMargin);
  r.y = std::floor(y - kMargin);
  r.w = std::ceil(x + w + kMargin) - r.x;
  r.h = std::ceil(y + h + kMargin) - r.y;
  return r;
}

// ---- output ----

// Sends bytes unchanged through the output routine.
void emit(Context& c, std::string_view bytes) {
  constexpr size_t kPiece = 1 << 16;
  for (size_t at = 0; at < bytes.size(); at += kPiece)
    K7OUT(c, bytes.substr(at, kPiece));
}

// A number with at most two decimals, no trailing zeros: what "%.2f" writes
// less its trailing zeros (ties to even, as printf rounds the exact value),
// without a "-0". A float times 100 is exact in a double, so rounding that
// product is rounding the value itself.
void num(std::string& out, double v) {
  if (!std::isfinite(v)) v = 0;
  const double t = v * 100.0;
  if (!(std::fabs(t) < 1e15) || static_cast<double>(static_cast<float>(v)) != v) {
    char buf[352];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string_view s(buf);
    if (s.find('.') != std::string_view::npos) {
      while (s.back() == '0')
        s.remove_suffix(1);
      if (s.back() == '.') s.remove_suffix(1);
    }
    if (s == "-0") s = "0";
    out += s;
    return;
  }
  int64_t n = std::llrint(t);
  if (n == 0) {
    out += '0';
    return;
  }
  char buf[24];
  char* end = buf + sizeof buf;
  char* p = end;
  const bool neg = n < 0;
  uint64_t u = neg ? static_cast<uint64_t>(-n) : static_cast<uint64_t>(n);
  const unsigned frac = static_cast<unsigned>(u % 100);
  u /= 100;
  if (frac != 0) {
    if (frac % 10 != 0) *--p = static_cast<char>('0' + frac % 10);
    *--p = static_cast<char>('0' + frac / 10);
    *--p = '.';
  }
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (neg) *--p = '-';
  out.append(p, static_cast<size_t>(end - p));
}

void colour(std::string& out, uint32_t rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", rgb & 0xFFFFFFu);
  out += buf;
}

void xml_text(std::string& out, std::string_view s) {
  for (char ch : s) {
    if (ch == '&')
      out += "&amp;";
    else if (ch == '<')
      out += "&lt;";
    else if (ch == '>')
      out += "&gt;";
    else
      out += ch;
  }
}

std::string svg_document(const CairoPage& p, const Recorded& r) {
  std::string s;
  s.reserve(4096);
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
  num(s, r.w);
  s += "pt\" height=\"";
  num(s, r.h);
  s += "pt\" viewBox=\"0 0 ";
  num(s, r.w);
  s += ' ';
  num(s, r.h);
  s += "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n<g transform=\"translate(";
  num(s, -r.x);
  s += ' ';
  num(s, -r.y);
  s += ")\" fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  for (const auto& item : p.items) {
    if (const auto* k = std::get_if<CairoStroke>(&item)) {
      s += "<path stroke=\"";
      colour(s, k->rgb);
      s += "\" stroke-width=\"";
      num(s, k->width);
      if (!k->dash.empty()) {
        s += "\" stroke-dasharray=\"";
        for (size_t i = 0; i < k->dash.size(); ++i) {
          if (i) s += ' ';
          num(s, k->dash[i]);
        }
      }
      s += "\" d=\"";
      // Subpaths of one point (a dot) become a zero-length line.
      size_t in_sub = 0;
      walk_stroke(*k, [&](float x, float y, bool starts) {
        if (starts) {
          if (in_sub == 1) s += "l0 0";
          s += 'M';
          in_sub = 0;
        } else {
          s += in_sub == 1 ? 'L' : ' ';
        }
        num(s, x);
        s += ' ';
        num(s, y);
        ++in_sub;
      });
      if (in_sub == 1) s += "l0 0";
      s += "\"/>\n";
      continue;
    }
    if (const auto* f = std::get_if<CairoFill>(&item)) {
      s += "<path fill=\"";
      colour(s, f->rgb);
      s += "\" d=\"";
      size_t in_ring = 0;
      for (size_t i = 0; i + 1 < f->pts.size(); i += 2) {
        if (std::isnan(f->pts[i])) {
          s += 'Z';
          in_ring = 0;
          continue;
        }
        s += in_ring == 0 ? 'M' : in_ring == 1 ? 'L' : ' ';
        num(s, f->pts[i]);
        s += ' ';
        num(s, f->pts[i + 1]);
        ++in_ring;
      }
      s += "Z\"/>\n";
      continue;
    }
    const auto& t = std::get<CairoTextRun>(item);
    const Family& f = kFamilies[t.family];
    s += "<text xml:space=\"preserve\" font-family=\"";
    s += f.name;
    s += ", ";
    s += f.generic;
    s += "\" font-size=\"";
    num(s, t.size);
    if (t.bold) s += "\" font-weight=\"bold";
    if (t.italic) s += "\" font-style=\"italic";
    s += "\" fill=\"";
    colour(s, t.rgb);
    s += "\" transform=\"translate(";
    num(s, t.x);
    s += ' ';
    num(s, t.y);
    s += ')';
    if (t.angle != 0.0f) {
      s += " rotate(";
      num(s, -t.angle);
      s += ')';
    }
    s += "\" x=\"";
    for (size_t i = 0; i < t.offsets.size(); ++i) {
      if (i) s += ' ';
      num(s, t.offsets[i]);
    }
    s += "\" y=\"0\">";
    for (const std::string& ch : t.chars)
      xml_text(s, ch);
    s += "</text>\n";
  }
  s += "</g>\n</svg>\n";
  return s;
}

bool png_bytes(Context& c, const CairoLib& k, const Recorded& r, std::string& out) {
  // The picture is bounded before anything is allocated: a page whose ink
  // reaches far (huge text, a huge scale) is drawn at a lower resolution.
  const double dpi = png_dpi(c);
  const PngPageSize size = png_page_size(r.w, r.h, dpi);
  if (size.reduced) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "Warning: PNG page of %.0f x %.0f pixels at %.0f dpi is over %.0f megapixels; "
                  "drawn at %.0f dpi (%d x %d pixels).",
                  std::ceil(r.w * dpi / 72.0), std::ceil(r.h * dpi / 72.0), dpi,
                  kPngMaxPixels / 1e6, std::floor(size.dpi), size.w, size.h);
    K7MSG(c, buf);
  }
  const double scale = size.dpi / 72.0;
  const int32_t w = size.w, h = size.h;
  cairo_surface_t* img = k.cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (k.cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    k.cairo_surface_destroy(img);
    K7MSG(c, "ERROR: not enough memory for the PNG page of " + std::to_string(w) + " x " +
                 std::to_string(h) + " pixels; page " + std::to_string(c.cairo.pages) +
                 " not written.");
    // Nothing of the page could be made: the run fails as a plot that could
    // not be written does.
    c.run.write_failed = true;
    return false;
  }
  cairo_t* cr = k.cairo_create(img);
  k.cairo_set_source_rgb(cr, 1, 1, 1);
  k.cairo_paint(cr);
  k.cairo_scale(cr, scale, scale);
  k.cairo_set_source_surface(cr, r.rec, -r.x, -r.y);
  k.cairo_paint(cr);
  k.cairo_destroy(cr);
  k.cairo_surface_flush(img);
  PngSink sink = [&out](const unsigned char* d, size_t n) {
    out.append(reinterpret_cast<const char*>(d), n);
    return true;
  };
  const auto* pixels = reinterpret_cast<const uint32_t*>(k.cairo_image_surface_get_data(img));
  // The resolution drawn at, lowered or not: the file opens at the page's size.
  const PngResolution ppi{scale * 72.0, scale * 72.0};
  const bool ok =
      write_png_rgb24(c, sink, w, h, pixels, k.cairo_image_surface_get_stride(img) / 4, ppi);
  k.cairo_surface_destroy(img);
  return ok;
}

// The creation date written into a PDF: the run's clock (a fixed build date
// when SOURCE_DATE_EPOCH is set), so equal inputs give equal files.
std::string pdf_date(Context& c) {
  const std::time_t now = run_clock(c).t;
  std::tm tm{};
  if (!gmtime_r(&now, &tm)) return "2000-01-01T00:00:00Z";
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

cairo_status_t to_pending(void* closure, const unsigned char* data, unsigned int n) {
  static_cast<CairoDocument*>(closure)->pending.append(reinterpret_cast<const char*>(data), n);
  return CAIRO_STATUS_SUCCESS;
}

// Starts a PDF document on the current output; the first page's size is the
// surface's size.
std::shared_ptr<CairoDocument> begin_pdf(Context& c, const CairoLib& k, const Recorded& first) {
  auto doc = std::make_shared<CairoDocument>();
  doc->lib = c.cairo.lib;
  doc->pdf = k.cairo_pdf_surface_create_for_stream(to_pending, doc.get(), first.w, first.h);
  const std::string date = pdf_date(c);
  k.cairo_pdf_surface_set_metadata(doc->pdf, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
  k.cairo_pdf_surface_set_metadata(doc->pdf, CAIRO_PDF_METADATA_CREATOR, "xqos2");
  doc->cr = k.cairo_create(doc->pdf);
  doc->unit = c.io.out_unit;
  doc->path = c.io.out_unit == kUnitStdout ? std::string() : c.io.path(c.io.out_unit);
  return doc;
}

// Sends what cairo has written of the document to the file it belongs to.
void send_pending(Context& c, CairoDocument& doc) {
  if (doc.pending.empty()) return;
  const int32_t unit = c.io.out_unit;
  c.io.out_unit = doc.unit;
  emit(c, doc.pending);
  c.io.out_unit = unit;
  doc.pending.clear();
}

// Ends the PDF document of the output, if one is open: its closing part is
// written and the file is a whole PDF.
void end_pdf(Context& c) {
  std::shared_ptr<CairoDocument> doc = std::move(c.cairo.doc);
  if (!doc) return;
  const CairoLib& k = *c.cairo.lib; // a document was made with it
  k.cairo_destroy(doc->cr);
  doc->cr = nullptr;
  k.cairo_surface_finish(doc->pdf);
  const cairo_status_t status = k.cairo_surface_status(doc->pdf);
  const bool there =
      doc->unit == kUnitStdout || (c.io.is_open(doc->unit) && c.io.path(doc->unit) == doc->path);
  if (status != CAIRO_STATUS_SUCCESS || !there) {
    K7MSGP(c, "ERROR: the PDF document could not be finished: ");
    K7MSG(c, status != CAIRO_STATUS_SUCCESS ? k.cairo_status_to_string(status)
                                            : "its file was closed first");
    return;
  }
  send_pending(c, *doc);
}

// The file name of page n beside the named one: "plot.svg" -> "plot-2.svg".
std::string numbered(const std::string& path, int32_t n) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const bool ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  std::string name = ext ? path.substr(0, dot) : path;
  name += '-';
  name += std::to_string(n);
  if (ext) name += path.substr(dot);
  return name;
}

// Writes a page of SVG or PNG: the first page of an output to it, each later
// one to a numbered file beside it. Standard output takes the first page only.
void write_page_file(Context& c, std::string_view bytes) {
  CairoState& st = c.cairo;
  if (st.pages == 1) {
    emit(c, bytes);
    return;
  }
  if (st.out_path.empty()) {
    K7MSGI(c, " Standard output holds one page; not written: page ", st.pages);
    return;
  }
  const std::string name = numbered(st.out_path, st.pages);
  if (!c.io.open(kUnitExtraPage, name, OpenMode::CreateNew)) {
    // Never over a file that is there: the page is lost, and the run says so.
    const int err = errno;
    K7MSG(c, "ERROR: page " + std::to_string(st.pages) + " not written: cannot create " + name +
                 ": " + std::strerror(err));
    return;
  }
  const int32_t unit = c.io.out_unit;
  c.io.out_unit = kUnitExtraPage;
  emit(c, bytes);
  c.io.out_unit = unit;
  c.io.close(kUnitExtraPage);
}

// Adds a page to the output's PDF document (starting one for the output's
// first page) and writes the page at once. The page is drawn straight onto
// the document, not painted from its recording: cairo would keep a painted
// recording, and write it, only when the document ends.
void write_pdf(Context& c, const CairoLib& k, const CairoPage& p, const Recorded& r) {
  CairoState& st = c.cairo;
  if (!st.doc) st.doc = begin_pdf(c, k, r);
  CairoDocument& doc = *st.doc;
  k.cairo_pdf_surface_set_size(doc.pdf, r.w, r.h);
  k.cairo_save(doc.cr);
  k.cairo_translate(doc.cr, -r.x, -r.y);
  replay(k, p, doc.cr);
  k.cairo_restore(doc.cr);
  k.cairo_show_page(doc.cr);
  const cairo_status_t status = k.cairo_status(doc.cr);
  if (status != CAIRO_STATUS_SUCCESS) {
    K7MSGP(c, "ERROR: PDF page not written: ");
    K7MSG(c, k.cairo_status_to_string(status));
    return;
  }
  send_pending(c, doc);
}

cairo_status_t to_string(void* closure, const unsigned char* data, unsigned int n) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), n);
  return CAIRO_STATUS_SUCCESS;
}

// Sets the value of the first DSC comment line "TAG value" of the file.
void set_comment(std::string& eps, std::string_view tag, std::string_view value) {
  const std::string line = "\n" + std::string(tag);
  const size_t at = eps.find(line);
  if (at == std::string::npos) return;
  const size_t from = at + line.size();
  const size_t end = eps.find('\n', from);
  if (end == std::string::npos) return;
  eps.replace(from, end - from, value);
}

// The date cairo writes into the header is the time of the run; it becomes
// the run's clock, as in the PDF, so equal inputs give equal files.
void set_creation_date(Context& c, std::string& eps) {
  const std::time_t now = run_clock(c).t;
  std::tm tm{};
  char buf[64] = " Sat Jan  1 00:00:00 2000";
  if (gmtime_r(&now, &tm)) std::strftime(buf, sizeof buf, " %a %b %e %H:%M:%S %Y", &tm);
  set_comment(eps, "%%CreationDate:", buf);
}

// One page as an encapsulated PostScript file: its page is the ink box in
// whole points, so the bounding box hugs the drawing. A page without ink is
// a blank point (cairo would declare an empty box, which readers refuse).
bool eps_bytes(Context& c, const CairoLib& k, const CairoPage& p, const Recorded& r,
               std::string& out) {
  double x0 = r.ink_x0, y0 = r.ink_y0, x1 = r.ink_x1, y1 = r.ink_y1;
  const bool blank = !(x1 > x0 && y1 > y0);
  if (blank) {
    x0 = y0 = 0;
    x1 = y1 = 1;
  }
  cairo_surface_t* eps = k.cairo_ps_surface_create_for_stream(to_string, &out, x1 - x0, y1 - y0);
  k.cairo_ps_surface_set_eps(eps, true);
  k.cairo_ps_surface_dsc_comment(eps, "%%Title: xqos2 figure");
  cairo_t* cr = k.cairo_create(eps);
  k.cairo_translate(cr, -x0, -y0);
  replay(k, p, cr);
  k.cairo_show_page(cr);
  cairo_status_t status = k.cairo_status(cr);
  k.cairo_destroy(cr);
  k.cairo_surface_finish(eps);
  if (status == CAIRO_STATUS_SUCCESS) status = k.cairo_surface_status(eps);
  k.cairo_surface_destroy(eps);
  if (status != CAIRO_STATUS_SUCCESS) {
    K7MSGP(c, "ERROR: EPS page not written: ");
    K7MSG(c, k.cairo_status_to_string(status));
    return false;
  }
  set_creation_date(c, out);
  if (blank) {
    set_comment(out, "%%BoundingBox:", " 0 0 1 1");
    set_comment(out, "%%PageBoundingBox:", " 0 0 1 1");
  }
  return true;
}

void finish_page(Context& c) {
  if (!c.cairo.page) return;
  flush_pending(c);
  CairoState& st = c.cairo;
  const std::string path = c.io.out_unit == kUnitStdout ? std::string() : c.io.path(c.io.out_unit);
  if (c.io.out_unit != st.out_unit || path != st.out_path) {
    end_pdf(c); // a document on an output left behind ends there
    st.pages = 0;
    st.out_unit = c.io.out_unit;
    st.out_path = path;
  }
  ++st.pages;
  std::shared_ptr<CairoPage> p = std::move(st.page);
  const CairoLib* lib = cairo_lib(c);
  if (!lib) return; // reported: the page is lost
  const CairoLib& k = *lib;
  Recorded r = record(k, *p);
  switch (kind_of(c)) {
  case Kind::Svg: {
    write_page_file(c, svg_document(*p, r));
    break;
  }
  case Kind::Png: {
    p.reset(); // the recording holds the drawing now
    std::string png;
    if (png_bytes(c, k, r, png)) write_page_file(c, png);
    break;
  }
  case Kind::Pdf:
    k.cairo_surface_destroy(r.rec); // its box is all the page needs of it
    r.rec = nullptr;
    write_pdf(c, k, *p, r);
    break;
  case Kind::Eps: {
    k.cairo_surface_destroy(r.rec);
    r.rec = nullptr;
    std::string eps;
    if (eps_bytes(c, k, *p, r, eps)) write_page_file(c, eps);
    break;
  }
  }
  if (r.rec) k.cairo_surface_destroy(r.rec);
}

void cairo_page(Context& c, int32_t mode) {
  if (mode == 1) {
    c.cairo.page = std::make_shared<CairoPage>();
    CairoPage& p = *c.cairo.page;
    p.width = static_cast<float>(2 * static_cast<int64_t>(c.dev.LHALFW) + 1) * kPtPerUnit;
    return;
  }
  finish_page(c);
}

// The output is about to close, or another device takes it over.
void cairo_end_output(Context& c) {
  end_pdf(c);
}

constexpr DeviceParams kCairoParams{.ipgx = 7560,
                                    .ipgy = 5760,
                                    .xpu = 720.0f,
                                    .ypu = 720.0f,
                                    .ifontk = 0,
                                    .icellw = 80,
                                    .icellh = 152,
                                    .iomode = 1,
                                    .lhalfw = 4};

// dpi: the resolution a PNG row paints at; 0 for SVG and PDF.
constexpr DeviceEntry cairo_row(std::string_view name, int32_t code, std::string_view setfil,
                                float dpi) {
  return DeviceEntry{
      .name = name,
      .code = code,
      .setfil = setfil,
      .params = kCairoParams,
      .palette = Palette::Rgb,
      .rgb_colours = true,
      .output = OutputGroup::Lines,
      .redirectable = true,
      .device_commands = false,
      .scalable_font = true,
      .text_shift = -0.0286f,
      .utf8_text = true,
      .page = cairo_page,
      .end_output = cairo_end_output,
      .segment = cairo_segment,
      .raster_pixels = dpi / 720.0f,
      .line_type = cairo_line_type,
      .pen = cairo_pen,
      .line_width = cairo_line_width,
      .pen_up = cairo_pen_up,
      .text = cairo_text,
      .solid_fill = cairo_solid_fill,
      .merge_lines = true,
  };
}

} // namespace

const DeviceEntry kSvgDevice = cairo_row("SVG", 23, "k7svg.set", 0.0f);
const DeviceEntry kPdfDevice = cairo_row("PDF", 24, "k7pdf.set", 0.0f);
const DeviceEntry kEpsDevice = cairo_row("EPS", 28, "k7eps.set", 0.0f);
const DeviceEntry kPngDevice = cairo_row("PNG", 25, "k7png.set", 150.0f);
const DeviceEntry kPng300Device = cairo_row("PNG300", 26, "k7png.set", 300.0f);
const DeviceEntry kPng600Device = cairo_row("PNG600", 27, "k7png.set", 600.0f);

} // namespace k7
