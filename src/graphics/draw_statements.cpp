// The drawing statements: argument parsing, their messages, and the calls of
// the primitives, the geometry routines and the pen and line-type routines.
#include "graphics/draw_statements.h"

#include <cmath>
#include <string>

#include "data/series.h"
#include "devices/device_table.h"
#include "frontend/interpreter.h"
#include "common/messages.h"
#include "frontend/statements.h"
#include "graphics/clip.h"
#include "graphics/geometry.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "text/text.h"

namespace k7 {

namespace {

// The argument field: the statement text, at most 80 characters.
std::string_view arg_field(std::string_view buf) { return buf.substr(0, std::min<size_t>(buf.size(), 80)); }

// Position (1-based) of the first comma at or after position from, 0 for none.
int64_t comma_from(std::string_view s, int64_t from) {
  if (from < 1) from = 1;
  if (from > static_cast<int64_t>(s.size())) return 0;
  const size_t p = s.find(',', static_cast<size_t>(from - 1));
  return p == std::string_view::npos ? 0 : static_cast<int64_t>(p) + 1;
}

// Reads a real with the number reader over the field's trimmed length.
bool read_field(Context& c, std::string_view f, float& v) {
  int32_t st = 0;
  K7GF(c, f, K7LEN(f), st, v);
  return st == 0;
}

// Two values: the text before the first comma (searched from position from)
// and up to 20 characters after it.
bool two_values(Context& c, std::string_view a, float& x, float& y, int64_t from = 1) {
  const int64_t c1 = comma_from(a, from);
  if (c1 == 0) return false;
  return read_field(c, sub(a, 1, c1 - 1), x) && read_field(c, sub(a, c1 + 1, c1 + 20), y);
}

// Three values separated by two commas.
bool three_values(Context& c, std::string_view a, float& x, float& y, float& z) {
  const int64_t c1 = comma_from(a, 1);
  const int64_t c2 = c1 ? comma_from(a, c1 + 1) : 0;
  if (c2 == 0) return false;
  return read_field(c, sub(a, 1, c1 - 1), x) && read_field(c, sub(a, c1 + 1, c2 - 1), y) &&
         read_field(c, sub(a, c2 + 1, c2 + 20), z);
}

bool read_integer(Context& c, std::string_view f, int32_t& v) {
  f = trimmed(f);
  while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
  int32_t st = 0;
  K7RINT(c, f, static_cast<int32_t>(f.size()), st, v);
  return st == 0;
}

void debug_real(Context& c, std::string_view text, float v) {
  if (c.run.DEBUGF) K7MSGR(c, text, v);
}

void debug_int(Context& c, std::string_view text, int32_t v) {
  if (c.run.DEBUGF) K7MSGI(c, text, v);
}

bool starts_with(std::string_view s, std::string_view w) { return s.substr(0, w.size()) == w; }

// The two end points of a LINE statement drawn as a two-point series in data
// units: line on, no symbols.
void draw_line_series(Context& c, float x1, float y1, float x2, float y2) {
  const float x[2] = {x1, x2}, y[2] = {y1, y2};
  K7CURV(c, x, y, 2, 0, "", 11);
}

}  // namespace

void stmt_move_draw_pen(Context& c, std::string_view buf, bool relative, int32_t ipen) {
  const std::string_view a = arg_field(buf);
  const bool move = ipen == 3 || ipen == 13;
  const int32_t kind = c.st.STYLE;
  float x = 0.0f, y = 0.0f;
  if (relative) {
    if (kind == 3 && ipen >= 10) {
      K7MSG(c, "ERROR: Can not use 3d relative motions.");
      return;
    }
    if (!two_values(c, a, x, y)) {
      K7MSG(c, move ? "ERROR: MOVE Relative coordinates" : "ERROR: DRAW Relative coordinates");
      return;
    }
    if (kind == 5 && ipen >= 12) K7PLRP(c, x, y, ipen);
    else K7PLTR(c, x, y, ipen);
    return;
  }
  if ((kind == 3 || kind == 6) && ipen >= 10) {
    // Points of a 3-D axis system go through the 3-D projection.
    statement_not_implemented(c, move ? "MOVE in a 3-D axis system" : "DRAW in a 3-D axis system");
    return;
  }
  if (!two_values(c, a, x, y)) {
    K7MSG(c, move ? "ERROR: MOVE coordinates" : "ERROR: DRAW coordinates");
    return;
  }
  if (kind == 5 && ipen >= 12) K7PLTP(c, x, y, ipen);
  else K7PLOT(c, x, y, ipen);
}

void move_draw_handler(Context& c, Text<255>& buf, int32_t kw, int32_t ipen) {
  stmt_move_draw_pen(c, buf.view(), kw == kwMOVER || kw == kwDRAWR, ipen);
}

void stmt_arc(Context& c, std::string_view buf) {
  float dx = 0.0f, dy = 0.0f, deg = 0.0f;
  if (!three_values(c, arg_field(buf), dx, dy, deg)) {
    K7MSG(c, "ERROR: ARC coordinates.");
    return;
  }
  K7ARC(c, dx, dy, deg);
}

void stmt_circle(Context& c, std::string_view buf) {
  float r = 0.0f;
  const std::string_view a = arg_field(buf);
  if (!read_field(c, a, r)) {
    K7MSG(c, "ERROR: CIRCLE statement");
    return;
  }
  debug_real(c, "Drawing a circle with radius: ", r);
  K7CIRC(c, r, c.st.HATDST, c.st.HATANG, c.st.FILL);
}

void stmt_rectan(Context& c, std::string_view buf) {
  float w = 0.0f, h = 0.0f;
  if (!two_values(c, arg_field(buf), w, h) || !(w > 0.0f) || !(h > 0.0f)) {
    K7MSG(c, "ERROR: Rectangle coordinates");
    return;
  }
  const int32_t ipen = c.st.ICOORD == 10 ? 13 : 3;
  K7RECT(c, c.st.HATDST, c.st.HATANG, c.st.FILL, w, h, ipen);
}

void stmt_pie(Context& c, std::string_view buf) {
  float r = 0.0f, a1 = 0.0f, f = 0.0f;
  if (!three_values(c, arg_field(buf), r, a1, f) || !(r > 0.0f)) {
    K7MSG(c, "ERROR: PIE statement");
    return;
  }
  if (f > 1.0f) f = 1.0f;
  const float a2 = a1 + 360.0f * f;
  if (c.run.DEBUGF) {
    K7MSG(c, "Draw a pie.");
    K7MSG(c, std::string("Fill type: ") + c.st.FILL);
    K7MSGR(c, "Radius: ", r);
    K7MSGR(c, "Initial angle: ", a1);
    K7MSGR(c, "Final angle: ", a2);
  }
  K7PIE(c, r, a1, a2, c.st.HATDST, c.st.HATANG, c.st.FILL);
}

void stmt_hatch(Context& c, std::string_view buf) {
  float d = 0.0f, ang = 0.0f;
  if (!two_values(c, arg_field(buf), d, ang, 2) || !(d > 0.0f)) {
    K7MSG(c, "ERROR: HATCH statement");
    return;
  }
  c.st.HATDST = d;
  c.st.HATANG = ang;
  debug_real(c, "Hatch distance: ", d);
  debug_real(c, "Hatch angle: ", ang);
}

void stmt_fill(Context& c, std::string_view buf) {
  char f = at(buf, 1);
  K7UPC(f);
  switch (f) {
  case 'N':
  case 'S':
  case 'H':
  case 'C':
  case 'R':
    break;
  case 'O':
    f = 'N';
    break;
  default:
    K7MSG(c, "ERROR: Invalid FILL type");
    break;
  }
  c.st.FILL = f;
}

void stmt_arrow(Context& c, std::string_view buf) {
  float x = 0.0f, y = 0.0f;
  if (!two_values(c, arg_field(buf), x, y)) {
    K7MSG(c, "ERROR: ARROW coordinates");
    return;
  }
  K7AROW(c, x, y, c.plot.ARROWH, c.st.ICOORD == 1 ? 2 : 12);
}

void stmt_pen(Context& c, std::string_view buf) {
  const std::string a = upper(arg_field(buf));
  if (starts_with(a, "UP")) {
    K7PENU(c);
    debug_msg(c, "Set pen up.");
    return;
  }
  if (starts_with(a, "DOWN")) {
    K7PEND(c);
    debug_msg(c, "Set pen down.");
    return;
  }
  if (starts_with(a, "STORE")) {
    c.st.PENCOL = 0;
    K7SETP(c, 0);
    debug_msg(c, "Storing the pen.");
    return;
  }
  int32_t col = -99;
  K7COLR(a, col);
  if (col < -1) {
    if (!read_integer(c, a, col)) {
      K7MSG(c, "ERROR: setting PEN color");
      col = 15;
    }
  } else if (c.run.DEBUGF) {
    K7MSGP(c, "Pen color = ");
    K7MSG(c, a);
  }
  c.st.PENCOL = col;
  K7SETP(c, col);
}

void stmt_ltype(Context& c, std::string_view buf) {
  const std::string_view a = arg_field(buf);
  const int64_t c1 = comma_from(a, 1);
  int32_t n = 0;
  float len = c.st.PATLEN;
  if (!read_integer(c, c1 ? sub(a, 1, c1 - 1) : a, n)) {
    K7MSG(c, "ERROR: Line type");
    return;
  }
  if (c1) {
    float l = 0.0f;
    if (!read_field(c, sub(a, c1 + 1, c1 + 20), l) || !(l > 0.0f)) {
      K7MSG(c, "ERROR: Pattern length");
      return;
    }
    len = l;
  }
  if (n < 0 || n > 7) {
    K7MSG(c, "ERROR: Invalid line type");
    n = 7;
  }
  c.st.LTYPE = n;
  c.st.PATLEN = len;
  K7LTYP(c, n, len);
  debug_int(c, "Line type set to: ", n);
  debug_real(c, "Pattern length: ", len);
}

void stmt_line(Context& c, std::string_view buf) {
  const std::string_view a = arg_field(buf);
  const int32_t n = K7LEN(a);
  if (n < 3 || n > 30) {
    K7MSG(c, "ERROR: LINE statement");
    return;
  }
  char form = at(a, 1);
  K7UPC(form);
  const std::string_view value = sub(a, 3, n);
  const size_t star = value.find('*');
  const float xf = c.st.X.MIN, xl = c.st.X.MIN + c.st.X.SCALE * c.st.XLEN;
  const float yf = c.st.Y.MIN, yl = c.st.Y.MIN + c.st.Y.SCALE * c.st.YLEN;
  float v = 0.0f;
  if (star == std::string_view::npos && (form == 'X' || form == 'V')) {
    if (!read_field(c, value, v)) return K7MSG(c, "ERROR: LINE statement");
    debug_msg(c, "Draw a vertical line.");
    return draw_line_series(c, v, yf, v, yl);
  }
  if (star == std::string_view::npos && (form == 'Y' || form == 'H')) {
    if (!read_field(c, value, v)) return K7MSG(c, "ERROR: LINE statement");
    debug_msg(c, "Draw a horizontal line.");
    return draw_line_series(c, xf, v, xl, v);
  }
  float m = 0.0f, b = 0.0f;
  if (star != std::string_view::npos) {
    // y = m * x + b: m between "=" and "*", b from the later of the last "+"
    // and the last "-" after the variable letter.
    if (at(a, 2) != '=' || !read_field(c, value.substr(0, star), m))
      return K7MSG(c, "ERROR: LINE statement");
    const std::string_view rest = value.substr(std::min(star + 2, value.size()));
    const size_t plus = rest.rfind('+'), minus = rest.rfind('-');
    size_t from = std::string_view::npos;
    if (plus != std::string_view::npos) from = plus;
    if (minus != std::string_view::npos && (from == std::string_view::npos || minus > from)) from = minus;
    if (from != std::string_view::npos && !read_field(c, rest.substr(from), b))
      return K7MSG(c, "ERROR: LINE statement");
  } else {
    const int64_t c1 = comma_from(value, 1);
    if (c1 == 0 || !read_field(c, sub(value, 1, c1 - 1), m) ||
        !read_field(c, sub(value, c1 + 1, static_cast<int64_t>(value.size())), b))
      return K7MSG(c, "ERROR: LINE statement");
  }
  float x1 = xf, x2 = xl;
  float y1 = m * x1 + b, y2 = m * x2 + b;
  auto pull_in = [&](float& x, float& y) {
    if (m == 0.0f) return;
    if (y < yf) {
      x = (yf - b) / m;
      y = yf;
    } else if (y > yl) {
      x = (yl - b) / m;
      y = yl;
    }
  };
  pull_in(x1, y1);
  pull_in(x2, y2);
  if (c.run.DEBUGF) {
    K7MSG(c, "Draw a sloped line.");
    K7MSGR(c, "Slope: ", m);
    K7MSGR(c, "Intercept: ", b);
  }
  draw_line_series(c, x1, y1, x2, y2);
}

void stmt_origin(Context& c, std::string_view buf) {
  const std::string_view a = arg_field(buf);
  float x = 0.0f, y = 0.0f;
  if (!two_values(c, a, x, y, 2)) {
    K7MSG(c, "ERROR: in ORIGIN statement. Buffer was:");
    K7MSG(c, a);
    return;
  }
  if (c.run.DEBUGF) {
    K7MSG(c, "Set physical origin:");
    K7MSGR(c, "X value: ", x);
    K7MSGR(c, "Y value: ", y);
  }
  c.st.ORIGX = x;
  c.st.ORIGY = y;
  K7PLOT(c, x, y, -3);
}

void stmt_size(Context& c, std::string_view buf) {
  float xl = 0.0f, yl = 0.0f;
  if (!two_values(c, arg_field(buf), xl, yl) || !(xl > 0.0f) || !(yl > 0.0f)) {
    K7MSG(c, "ERROR: SIZE statement");
    c.st.XLEN = 6.5f;
    c.st.YLEN = 4.5f;
    return;
  }
  c.st.XLEN = xl;
  c.st.YLEN = yl;
  debug_real(c, "X size: ", xl);
  debug_real(c, "Y size: ", yl);
}

void stmt_scale(Context& c, std::string_view buf) {
  float s = 0.0f;
  if (!read_field(c, arg_field(buf), s) || !(s > 0.0f)) {
    K7MSG(c, "ERROR: Overall SCALE factor");
    K7FACT(c, 1.0f);
    return;
  }
  debug_real(c, "Overall SCALE factor now: ", s);
  K7FACT(c, s);
}

void stmt_space(Context& c, std::string_view buf) {
  float a = 0.0f, b = 0.0f;
  if (!two_values(c, arg_field(buf), a, b)) {
    K7MSG(c, "ERROR: Character SPACE statement");
    return;
  }
  K7CMOV(c, a, b);
}

void stmt_key(Context& c, std::string_view buf) {
  const bool gray_devices = device(c).palette == Palette::Gray;
  int32_t black = 15;
  if (gray_devices) K7COLR("BLACK", black);
  const float len = c.plot.KEYLEN;
  const std::string_view sym = c.st.SYMTXT.str();
  const int32_t nsym = static_cast<int32_t>(sym.size());
  bool write_text = true;
  const std::string xt = upper(c.st.X.TYPE.view().substr(0, 3));
  const std::string yt = upper(c.st.Y.TYPE.view().substr(0, 3));
  if (xt == "BAR" || xt == "STA" || yt == "BAR" || yt == "STA") {
    debug_msg(c, "Draw a BAR key");
    const float s = 0.25f * len;
    K7RECT(c, c.st.HATDST, c.st.HATANG, c.st.FILL, s, s, 3);
    K7PLTR(c, 1.5f * s, 0.5f * s, 3);
    K7CMOV(c, 0.5f, -0.25f);
  } else {
    switch (c.st.POINT) {
    case 'L':
      debug_real(c, "Draw a line key with length: ", len);
      K7CMOV(c, 0.0f, 0.25f);
      K7LTYP(c, c.st.LTYPE, c.st.PATLEN);
      K7PLTR(c, len, 0.0f, 2);
      K7PENU(c);
      K7CMOV(c, 1.0f, -0.25f);
      break;
    case 'S':
      if (c.run.DEBUGF) {
        K7MSG(c, "Draw a symbol key: ");
        K7MSG(c, sym);
      }
      K7TEXT(c, sym, nsym, 0.0f);
      K7TEXT(c, " - ", 3, 0.0f);
      break;
    case 'B':
      debug_real(c, "Draw both a symbol and line: ", len);
      K7LTYP(c, c.st.LTYPE, c.st.PATLEN);
      K7CMOV(c, -0.33f, 0.0f);
      K7TEXT(c, sym, nsym, 0.0f);
      K7CMOV(c, -1.0f, 0.25f);
      K7PLTR(c, len, 0.0f, 2);
      K7CMOV(c, -0.33f, -0.25f);
      K7TEXT(c, sym, nsym, 0.0f);
      K7PENU(c);
      K7CMOV(c, 1.0f, 0.0f);
      break;
    default:
      write_text = false;
      break;
    }
  }
  if (write_text) {
    if (gray_devices) K7SETP(c, black);
    const std::string_view text = arg_field(buf);
    K7TEXT(c, text, K7LEN(text), 0.0f);
  }
  if (gray_devices) K7SETP(c, c.st.PENCOL);
}

namespace {

// Reads the four comma-separated corner values of WINDOW and INSET (each
// field at most 20 characters).
bool read_corners(Context& c, std::string_view t, float v[4]) {
  const int64_t c1 = comma_from(t, 1);
  const int64_t c2 = c1 ? comma_from(t, c1 + 1) : 0;
  const int64_t c3 = c2 ? comma_from(t, c2 + 1) : 0;
  return c3 != 0 && read_field(c, sub(t, 1, std::min(c1 - 1, int64_t{20})), v[0]) &&
         read_field(c, sub(t, c1 + 1, std::min(c2 - 1, c1 + 20)), v[1]) &&
         read_field(c, sub(t, c2 + 1, std::min(c3 - 1, c2 + 20)), v[2]) &&
         read_field(c, sub(t, c3 + 1, c3 + 20), v[3]);
}

}  // namespace

void stmt_window(Context& c, std::string_view buf) {
  std::string head = upper(sub(buf, 1, 3));
  head.resize(3, ' ');
  const std::string_view t = arg_field(buf);
  if (head == "OFF") {
    K7WIND(c, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    c.st.WBOX = WindowBox{};
    debug_msg(c, "WINDOW CANCELED");
    return;
  }
  if (head == "ON " || at(buf, 1) == ' ') {
    K7WIND(c, 0.0f, 0.0f, c.st.XLEN, c.st.YLEN, 1);
    c.st.WBOX = WindowBox{0.0f, 0.0f, c.st.XLEN, c.st.YLEN, 1.0f};
    if (c.run.DEBUGF) {
      K7MSG(c, "WINDOW set in plotting units:");
      K7MSG(c, "Lower left: 0.0 0.0");
      K7MSGR(c, "Upper right x: ", c.st.XLEN);
      K7MSGR(c, "Upper right y: ", c.st.YLEN);
    }
    return;
  }
  float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const bool ok = read_corners(c, t, v);
  if (!ok) {
    K7MSG(c, "ERROR: WINDOW statement.  Buffer was: ");
    K7MSG(c, t);
    return;
  }
  const int32_t mode = c.st.ICOORD;
  K7WIND(c, v[0], v[1], v[2], v[3], mode);
  c.st.WBOX = WindowBox{v[0], v[1], v[2], v[3], static_cast<float>(mode)};
  if (c.run.DEBUGF) {
    K7MSG(c, mode == 10 ? "WINDOW in offset/scaled units: " : "WINDOW in plotting units: ");
    K7MSGR(c, "X1: ", v[0]);
    K7MSGR(c, "Y1: ", v[1]);
    K7MSGR(c, "X2: ", v[2]);
    K7MSGR(c, "Y2: ", v[3]);
  }
}

void stmt_inset(Context& c, std::string_view buf) {
  std::string head = upper(sub(buf, 1, 3));
  head.resize(3, ' ');
  const std::string_view t = arg_field(buf);
  if (head == "OFF") {
    K7INST(c, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    debug_msg(c, "Inset OFF.");
    return;
  }
  if (head == "ON ") {
    debug_msg(c, "Inset ON.");
    return;
  }
  if (head == "   ") {
    K7INST(c, 4.0f, 2.0f, 6.0f, 4.0f, 1);
    if (c.run.DEBUGF) {
      K7MSG(c, "Set default INSET in PLOTTER UNITS:");
      K7MSG(c, "Lower left: 4.0 2.0");
      K7MSG(c, "Upper right: 6.0 4.0");
    }
    return;
  }
  float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const bool ok = read_corners(c, t, v);
  if (!ok) {
    K7MSG(c, "ERROR: INSET statement");
    K7MSG(c, t);
    return;
  }
  const int32_t mode = c.st.ICOORD;
  K7INST(c, v[0], v[1], v[2], v[3], mode);
  if (c.run.DEBUGF) {
    K7MSG(c, mode == 10 ? "INSET in offset/scaled units: " : "INSET in plotter units: ");
    K7MSGR(c, "Left: ", v[0]);
    K7MSGR(c, "Right: ", v[2]);
    K7MSGR(c, "Bottom: ", v[1]);
    K7MSGR(c, "Top: ", v[3]);
  }
}

void set_line_width(Context& c, std::string_view stmt, std::string_view value, int32_t v) {
  int32_t st = 0;
  float w = 0.0f;
  K7GF(c, value, v, st, w);
  if (st != 0) {
    set_error_lines(c, stmt);
    return;
  }
  if (c.run.DEBUGF) K7MSGR(c, "SET: Line width to ", w);
  K7LWID(c, w);
}

}  // namespace k7
