// The PostScript (EPS) driver: page prolog and trailer, segments, dash
// patterns, gray levels, line width, clip path, characters and special
// symbols in PostScript fonts (K7PSC) and the header's date (K7DATE).
//
// Coordinates are plotter units of 0.1 point, turned onto the device page
// and moved by the page offsets IOFFX, IOFFY. Numbers keep their fixed-width
// fields (they are not squeezed), so lines keep their leading blanks.
#include "devices/postscript.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "common/clock.h"
#include "common/messages.h"
#include "common/numeric.h"
#include "devices/device_rows.h"
#include "devices/output.h"

namespace k7 {

namespace {

// The creator comment: the program and its maker, 36 characters.
constexpr std::string_view kCreator = "%%Creator: xqos2 - the xqos2 project";
static_assert(kCreator.size() == 36);

// Prolog lines 5 to 49 (lines 1 to 4 carry the header comments). The text
// procedure T draws the string from (x, y): characters arrive at their left
// origin, so the measured width is dropped rather than used as a shift.
constexpr std::string_view kProlog[] = {
    "%%Pages: 1",
    "%%BoundingBox:0 0 612 792",
    "%%EndComments",
    "/M {moveto} def",
    "/L {lineto} def",
    "/S {stroke} def",
    "/P {moveto stroke} def",
    "/oldcex 1 def",
    "/coffset 105 0.375 mul def",
    "/T",
    "  { /pos exch def",
    "    /srot exch def",
    "    /cex exch def",
    "    /ypos exch def",
    "    /xpos exch def",
    "    /str exch def",
    "    xpos ypos moveto",
    "    oldcex cex ne",
    "      { currentfont cex oldcex div scalefont setfont",
    "        /coffset coffset cex oldcex div mul store",
    "        /oldcex cex store",
    "      } if",
    "  gsave",
    "        srot rotate",
    "        str stringwidth pop neg",
    "        pos mul pop",
    "        str show",
    "  grestore",
    "  } store",
    "/D {moveto lineto stroke} def",
    ".10 .10 scale",
    "1 setlinecap",
    "1 setlinejoin",
    "/Helvetica findfont 105 scalefont setfont",
    "/oldcex 1 def",
    "/coffset 105 0.375 mul def",
    "90 rotate",
    "0 -6120 translate",
    "0.0 setgray",
    "[] 0 setdash",
    "5 setlinewidth",
    "10 setmiterlimit",
    "%%End Prolog",
    "%%Page: 1 1",
    "gsave",
};
static_assert(sizeof kProlog / sizeof kProlog[0] == 45);

constexpr std::string_view kTrailer[] = {"grestore", "gsave showpage grestore", "%%Trailer",
                                         "\x04"};

// Octal codes of the special symbols 1..61 drawn from a PostScript font.
// Symbols 58..60 are ZapfDingbats characters; 62..65 are drawn with vectors.
constexpr std::string_view kSymbolCodes[61] = {
    "104", "107", "114", "127", "106", "120", "131", "123", "121", "125", //  1..10
    "130", "141", "142", "143", "144", "145", "150", "147", "151", "153", // 11..20
    "154", "155", "156", "167", "146", "160", "171", "162", "163", "164", // 21..30
    "161", "165", "170", "172", "254", "256", "255", "257", "261", "263", // 31..40
    "243", "272", "271", "326", "245", "266", "321", "362", "325", "310", // 41..50
    "307", "314", "311", "265", "273", "262", "316", "l",   "n",   "s",   // 51..60
    "250",                                                                // 61
};

// Full line to K7OUT (one call is one line on this device).
void out(Context& c, std::string_view s) {
  K7OUT(c, s, static_cast<int32_t>(s.size()));
}

// A point turned onto the device page and moved by the page offsets.
void device_point(const Context& c, int32_t x, int32_t y, int64_t& dx, int64_t& dy) {
  int32_t rx = 0, ry = 0;
  K7ROTP(c, x, y, rx, ry);
  dx = static_cast<int64_t>(rx) + c.dev.IOFFX;
  dy = static_cast<int64_t>(ry) + c.dev.IOFFY;
}

// A font name goes into the file after a slash: only letters, digits and '-'
// keep it one PostScript name; anything else falls back to Helvetica.
std::string safe_font_name(std::string_view name) {
  std::string_view t = trimmed(name);
  bool ok = !t.empty();
  for (char ch : t) {
    const bool good = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                      (ch >= '0' && ch <= '9') || ch == '-';
    if (!good) ok = false;
  }
  return ok ? std::string(t) : std::string("Helvetica");
}

// Selects a font in the file and resets the size factor the text procedure
// scales from. Text fonts get the size that matches 10.5-point Helvetica;
// symbol fonts are always set at 10.5 points.
void write_font(Context& c, std::string_view font, bool text_font) {
  const std::string name = safe_font_name(font);
  const char* size = "105";
  if (text_font && name.starts_with("Courier"))
    size = "136";
  else if (text_font && name.starts_with("Times"))
    size = "114";
  const std::string cmd = "/" + name + " findfont " + size + " scalefont setfont";
  out(c, cmd);
  out(c, "/oldcex 1 def");
  out(c, std::string("/coffset ") + size + " 0.375 mul def");
  if (text_font && c.dev.IDEBUG >= 2) {
    K7MSG(c, "K7PSC change font CHBUFF is: ");
    K7MSG(c, cmd);
  }
}

// A character of a PostScript string: parentheses and the backslash get a
// backslash, bytes outside printable ASCII an octal escape, so that no text
// can end the string or put anything else into the file.
std::string escaped(unsigned char ch) {
  if (ch == '(' || ch == ')' || ch == '\\') return std::string{'\\', static_cast<char>(ch)};
  if (ch < 32 || ch >= 127) {
    const char oct[5] = {'\\', static_cast<char>('0' + (ch >> 6)),
                         static_cast<char>('0' + ((ch >> 3) & 7)),
                         static_cast<char>('0' + (ch & 7)), '\0'};
    return oct;
  }
  return std::string(1, static_cast<char>(ch));
}

// The gray level text of a value in hundredths: "0.0", "1.0", or "0." and
// two decimals without a trailing zero.
std::string gray_text(int32_t v) {
  if (v == 0) return "0.0";
  if (v == 100) return "1.0";
  std::string s = "0.";
  s += static_cast<char>('0' + v / 10);
  if (v % 10 != 0) s += static_cast<char>('0' + v % 10);
  return s;
}

// The rotation field of a character: three columns. An angle that does not
// fit is reduced modulo 360 into the field's range (-135 becomes 225).
int32_t fit_rotation(int32_t srot) {
  if (srot >= -99 && srot <= 999) return srot;
  int32_t r = srot % 360;
  if (r < -99) r += 360;
  return r;
}

// The size factor field: one decimal in four columns. Below 0.1 it would be
// written as 0.0 (a zero scale the interpreter rejects), above 99.9 it would
// not fit: it is held within those bounds.
float fit_size(float cex) {
  if (!(cex >= 0.1f)) return 0.1f;
  if (cex > 99.9f) return 99.9f;
  return cex;
}

// The style check: a change of the default font or of bold or italic picks
// the font name of the style from the font map's PostScript names.
void check_style(Context& c) {
  PostState& ps = c.post;
  const bool bold = c.dev.BOLD != 0, italic = c.dev.ITALIC != 0;
  if (c.files.DEVFONT.view() == ps.last_devfont.view() && bold == ps.last_bold &&
      italic == ps.last_italic)
    return;
  const int style = (bold ? 1 : 0) + (italic ? 2 : 0);
  ps.desired = c.fonts.PSFONT[style].view();
  ps.last_devfont = c.files.DEVFONT.view();
  ps.last_bold = bold;
  ps.last_italic = italic;
  ps.changed = true;
  if (c.dev.IDEBUG >= 2) {
    K7MSG(c, "Printing with font name: ");
    K7MSG(c, ps.desired.view());
  }
}

// The code of a special symbol drawn from a PostScript font and that font:
// three octal digits, or the one character of ZapfDingbats. No font for the
// symbols drawn with vectors.
struct PostSymbol {
  std::string_view code;
  std::string_view font;
};

PostSymbol post_symbol(int32_t idx) {
  if (idx < 1 || idx > 61) return {};
  if (idx == 56) return {kSymbolCodes[idx - 1], "Times-Roman"};
  if (idx >= 58 && idx <= 60) return {kSymbolCodes[idx - 1], "ZapfDingbats"};
  return {kSymbolCodes[idx - 1], "Symbol"};
}

// Switches to a font of its own for a symbol; the next ordinary character
// then finds the default font changed and selects its own font again.
void symbol_font(Context& c, std::string_view font) {
  if (c.post.current == font) return;
  write_font(c, font, false);
  c.post.current = font;
  c.post.last_devfont = font;
}

} // namespace

void post_page(Context& c, int32_t mode) {
  if (mode != 1) {
    for (std::string_view line : kTrailer)
      out(c, line);
    return;
  }
  std::string time, date;
  K7DATE(c, time, date);
  out(c, "%!PS-Adobe-2.0 EPSF-2.0");
  out(c, kCreator);
  out(c, "%%Title: K7 Figure");
  out(c, "%%CreationDate:" + date + time);
  for (std::string_view line : kProlog)
    out(c, line);
  // The prolog has set Helvetica; the rest of the font state goes on.
  c.post.current = "Helvetica";
}

void post_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int64_t a = 0, b = 0, d = 0, e = 0;
  device_point(c, x1, y1, a, b);
  device_point(c, x2, y2, d, e);
  // Four numbers right-aligned in 5 columns, each followed by a blank, then
  // "D"; written in place, as a segment is the bulk of a plot.
  char line[4 * 6 + 1];
  char* p = line;
  for (int64_t v : {a, b, d, e}) {
    if (v > 99999 || v < -9999) {
      K7MSG(c, "ERROR: Postscript draw statement.");
      return;
    }
    const bool neg = v < 0;
    int64_t u = neg ? -v : v;
    char* q = p + 5;
    do {
      *--q = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (neg) *--q = '-';
    while (q > p)
      *--q = ' ';
    p += 5;
    *p++ = ' ';
  }
  *p++ = 'D';
  out(c, std::string_view(line, static_cast<size_t>(p - line)));
}

void post_line_type(Context& c) {
  const int32_t lt = c.dev.LTYPE;
  if (lt < 0) {
    K7MSG(c, "Error: line pattern");
    if (c.run.DEBUGF) {
      K7MSGI(c, "Pattern was: ", lt);
      K7MSGR(c, "Pattern length: ", c.dev.PATLEN);
    }
    return;
  }
  if (lt == 0 || lt >= 7 || c.dev.PATLEN <= 0.0f) {
    out(c, "[] 0 setdash");
    return;
  }
  const float p = c.plot.SCALE * c.dev.PATLEN * c.dev.XPU;
  int64_t v[6] = {};
  int n = 0;
  switch (lt) {
  case 1:
    v[0] = 1, v[1] = to_i32(p), n = 2;
    break;
  case 2:
    v[0] = v[1] = to_i32(p / 2.0f), n = 2;
    break;
  case 3:
    v[0] = to_i32(0.75f * p), v[1] = to_i32(0.25f * p), n = 2;
    break;
  case 4:
    v[0] = to_i32(0.8f * p), v[1] = to_i32(0.1f * p), v[2] = 1, v[3] = v[1], n = 4;
    break;
  case 5:
    v[0] = to_i32(0.75f * p), v[1] = v[2] = v[3] = to_i32(0.08333f * p), n = 4;
    break;
  default: // 6
    v[0] = to_i32(0.5f * p), n = 6;
    for (int i = 1; i < 6; ++i)
      v[i] = to_i32(0.1f * p);
    break;
  }
  // A pattern shorter than one plotter unit comes out all zeros, which the
  // interpreter rejects; at that length the line looks solid anyway.
  bool any = false, negative = false;
  for (int i = 0; i < n; ++i) {
    if (v[i] > 0) any = true;
    if (v[i] < 0) negative = true;
  }
  if (!any || negative) {
    out(c, "[] 0 setdash");
    return;
  }
  std::string line = lt == 1 ? "[1 " : "[";
  for (int i = lt == 1 ? 1 : 0; i < n; ++i) {
    const Field f = fmt_int(v[i], 5);
    if (f.overflow) {
      K7MSG(c, "ERROR: Postscript setdash.");
      return;
    }
    if (i > (lt == 1 ? 1 : 0)) line += ' ';
    line += f.text;
  }
  out(c, line + "] 0 setdash");
}

void post_pen(Context& c, int32_t& value) {
  if (value < 0 || value > 100) {
    K7MSG(c, "Invalid postscript gray scale.");
    return;
  }
  out(c, gray_text(value) + " setgray");
}

void post_line_width(Context& c) {
  const std::string n = std::to_string(2 * static_cast<int64_t>(c.dev.LHALFW) + 1);
  if (n.size() <= 3) out(c, n + " setlinewidth");
}

void post_clip(Context& c) {
  int64_t ax = 0, ay = 0, bx = 0, by = 0;
  device_point(c, c.dev.WXMIN, c.dev.WYMIN, ax, ay);
  device_point(c, c.dev.WXMAX, c.dev.WYMAX, bx, by);
  // The clip path is replaced by going back to the state the page opened
  // with; the pen, dash, width and font set since then are sent again.
  out(c, "grestore");
  out(c, "gsave");
  out(c, "newpath");
  const int64_t corners[4][2] = {{ax, ay}, {ax, by}, {bx, by}, {bx, ay}};
  bool ok = true;
  for (int i = 0; i < 4 && ok; ++i) {
    const Field fx = fmt_int(corners[i][0], 5), fy = fmt_int(corners[i][1], 5);
    if (fx.overflow || fy.overflow) {
      K7MSG(c, "ERROR: Postscript clip statement.");
      ok = false;
      break;
    }
    out(c, fx.text + " " + fy.text + (i == 0 ? " M" : " L"));
  }
  if (ok) out(c, "closepath clip");
  int32_t gray = c.dev.ICOLOR;
  if (gray >= 0 && gray <= 100) post_pen(c, gray); // a bad value was reported when it was set
  post_line_type(c);
  post_line_width(c);
  out(c, "/oldcex 1 def");
  c.post.current = "Helvetica";
}

bool K7PSC(Context& c, int32_t x, int32_t y, std::string_view str, int32_t n, int32_t symbol) {
  // Nothing for a point outside the window or inside the inset (widened by
  // half a character cell).
  const DEVSTATE& d = c.dev;
  if (x < d.WXMIN || x > d.WXMAX || y < d.WYMIN || y > d.WYMAX) return true;
  if (d.INSET) {
    const int64_t half = d.ICELLW / 2, x64 = x, y64 = y;
    if (x64 > d.IXMIN - half && x64 < d.IXMAX + half && y64 > d.IYMIN - half &&
        y64 < d.IYMAX + half)
      return true;
  }
  int64_t dx = 0, dy = 0;
  device_point(c, x, y, dx, dy);
  const float cex = fit_size(c.plot.CSIZE * c.plot.SCALE);
  const int32_t srot = fit_rotation(to_i32(c.text.TXANG - c.plot.ROTANG));
  check_style(c);

  // "(text) x y cex srot .5 T"
  auto show = [&](const std::string& text) {
    const Field fx = fmt_int(dx, 5), fy = fmt_int(dy, 5), fc = fmt_fix(cex, 4, 1),
                fr = fmt_int(srot, 3);
    if (fx.overflow || fy.overflow || fc.overflow || fr.overflow) {
      K7MSG(c, "ERROR: Postscript character output.");
      return;
    }
    out(c, "(" + text + ") " + fx.text + " " + fy.text + " " + fc.text + " " + fr.text + " .5 T");
  };

  PostState& ps = c.post;
  if (n == 1) {
    if (ps.desired.view() != ps.current.view() || ps.changed) {
      ps.changed = false;
      ps.current = ps.desired.view();
      write_font(c, ps.current.view(), true);
    }
    const auto ch = static_cast<unsigned char>(at(str, 1));
    if (ch == ' ') return true;
    show(escaped(ch));
    return true;
  }
  // A UC string, an unknown name and the symbols no font holds are strokes.
  const PostSymbol sym = post_symbol(symbol);
  if (sym.font.empty()) return false;
  symbol_font(c, sym.font);
  std::string code;
  if (sym.code.size() == 3) code = '\\'; // an octal character code
  code += sym.code;
  show(code);
  return true;
}

bool post_text(Context& c, const DeviceText& t) {
  return K7PSC(c, t.x, t.y, t.str, t.n, t.symbol);
}

void post_window(Context& c, int32_t) {
  if (c.dev.IDEBUG >= 3) post_clip(c);
}

void K7DATE(Context& c, std::string& time, std::string& date) {
  static constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  time.assign(10, ' ');
  date.assign(10, ' ');
  const RunClock clock = run_clock(c);
  std::tm tm{};
  // A fixed build date is taken as UTC, so equal inputs give equal files.
  const bool ok =
      clock.fixed ? gmtime_r(&clock.t, &tm) != nullptr : localtime_r(&clock.t, &tm) != nullptr;
  if (!ok || tm.tm_mon < 0 || tm.tm_mon > 11) {
    K7MSG(c, "Error in K7DATE");
    return;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d  ", tm.tm_hour, tm.tm_min, tm.tm_sec);
  time = buf;
  // The year is written as its last two digits, so 2005 reads "05".
  const int yy = ((tm.tm_year + 1900) % 100 + 100) % 100;
  std::snprintf(buf, sizeof buf, "%2d-%s-%02d ", tm.tm_mday, kMonths[tm.tm_mon], yy);
  date = buf;
}

const DeviceEntry kPostDevice{
    .name = "POST",
    .code = 13,
    .setfil = "k7post.set",
    .filter_target = true,
    .params = DeviceParams{.ipgx = 7560,
                           .ipgy = 5760,
                           .xpu = 720.0f,
                           .ypu = 720.0f,
                           .ifontk = 0,
                           .icellw = 80,
                           .icellh = 152,
                           .ioffx = 360,
                           .ioffy = 180,
                           .lhalfw = 2},
    .palette = Palette::Gray,
    .output = OutputGroup::Lines,
    .redirectable = true,
    .end_resets_output = true,
    .scalable_font = true,
    .text_shift = -0.0286f,
    .page = post_page,
    .segment = post_segment,
    .line_type = post_line_type,
    .pen = post_pen,
    .line_width = post_line_width,
    .window = post_window,
    .text = post_text,
};

} // namespace k7
