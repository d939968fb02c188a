// The drawing statements: argument parsing, their messages, and the calls of
// the primitives, the geometry routines and the pen and line-type routines.
#include "graphics/draw_statements.h"

#include <cmath>
#include <string>

#include "common/messages.h"
#include "common/statement.h"
#include "devices/device_table.h"
#include "graphics/clip.h"
#include "graphics/geometry.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"

namespace k7 {

namespace {} // namespace

// Serves moves and draws, absolute and relative. It reads two values and picks one of four
// plotting routines from the relative flag, the axis style and the pen code. The pen code passes
// through unchanged to the chosen routine, so the up or down choice is made there; the move flag
// only selects the wording of an error.
void stmt_move_draw_pen(Context& c, std::string_view buf, bool relative, int32_t ipen) {
  const std::string_view a = arg_field(buf);
  const bool move = ipen == kPenMove || ipen == kPenMoveData;
  const int32_t kind = c.st.STYLE;
  float x = 0.0f, y = 0.0f;
  if (relative) {
    // Only pen codes from kPenDrawData up are refused in 3D; a relative motion with a lower code
    // goes on to K7PLTR. The test comes before parsing, so a refused statement never reports bad
    // coordinates as well.
    if (kind == kStyle3D && ipen >= kPenDrawData) {
      K7MSG(c, "ERROR: Can not use 3d relative motions.");
      return;
    }
    if (!two_values(c, a, x, y)) {
      K7MSG(c, move ? "ERROR: MOVE Relative coordinates" : "ERROR: DRAW Relative coordinates");
      return;
    }
    if (kind == kStylePolar && ipen >= kPenDrawData)
      K7PLRP(c, x, y, ipen);
    else
      K7PLTR(c, x, y, ipen);
    return;
  }
  if (!two_values(c, a, x, y)) {
    K7MSG(c, move ? "ERROR: MOVE coordinates" : "ERROR: DRAW coordinates");
    return;
  }
  // The polar routine is for the pen codes from kPenDrawData up. With a lower code the pair is
  // plotted by K7PLOT even on a polar plot.
  if (kind == kStylePolar && ipen >= kPenDrawData)
    K7PLTP(c, x, y, ipen);
  else
    K7PLOT(c, x, y, ipen);
}

void stmt_arc(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  float dx = 0.0f, dy = 0.0f, deg = 0.0f;
  if (!three_values(c, arg_field(buf), dx, dy, deg)) {
    K7MSG(c, "ERROR: ARC coordinates.");
    return;
  }
  K7ARC(c, dx, dy, deg);
}

// Only the radius comes from the statement; the hatch spacing, hatch angle and fill letter are
// whatever HATCH and FILL last stored.
void stmt_circle(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  float r = 0.0f;
  const std::string_view a = arg_field(buf);
  if (!read_field(c, a, r)) {
    K7MSG(c, "ERROR: CIRCLE statement");
    return;
  }
  debug_real(c, "Drawing a circle with radius: ", r);
  K7CIRC(c, r, c.st.HATDST, c.st.HATANG, c.st.FILL);
}

void stmt_rectan(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  float w = 0.0f, h = 0.0f;
  // Writing the tests as !(w > 0) rather than w <= 0 also rejects a NaN, for which every
  // comparison is false.
  if (!two_values(c, arg_field(buf), w, h) || !(w > 0.0f) || !(h > 0.0f)) {
    K7MSG(c, "ERROR: Rectangle coordinates");
    return;
  }
  // The coordinate mode becomes a pen code here: data units (10) give 13, anything else gives 3.
  const int32_t ipen = c.st.ICOORD == 10 ? 13 : 3;
  K7RECT(c, c.st.HATDST, c.st.HATANG, c.st.FILL, w, h, ipen);
}

void stmt_pie(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  float r = 0.0f, a1 = 0.0f, f = 0.0f;
  if (!three_values(c, arg_field(buf), r, a1, f) || !(r > 0.0f)) {
    K7MSG(c, "ERROR: PIE statement");
    return;
  }
  // The third value is a fraction of a full turn, not an angle, and is capped at one turn. A start
  // of 90 with 0.25 ends at 90 + 360 * 0.25 = 180; with 1.5 it is cut to 1 and ends at 450. The
  // end angle is not reduced below 360.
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

// Draws nothing: it stores the spacing and angle that later circles, rectangles and pies pass on.
// Both are stored only after both were read and the spacing proved positive, so a rejected
// statement keeps the old pair.
void stmt_hatch(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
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

// Only the first character counts, in either case, so a whole word and its initial select the same
// fill.
void stmt_fill(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  char f = at(buf, 1);
  K7UPC(f);
  switch (f) {
  case 'N':
  case 'S':
  case 'H':
  case 'C':
  case 'R':
    break;
  // O is stored as N, so both spellings of no fill reach the drawing routines as one letter.
  case 'O':
    f = 'N';
    break;
  default:
    K7MSG(c, "ERROR: Invalid FILL type");
    break;
  }
  c.st.FILL = f;
}

void stmt_arrow(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  float x = 0.0f, y = 0.0f;
  if (!two_values(c, arg_field(buf), x, y)) {
    K7MSG(c, "ERROR: ARROW coordinates");
    return;
  }
  // Here mode 1 gives pen code 2 and every other mode gives 12.
  K7AROW(c, x, y, c.plot.ARROWH, c.st.ICOORD == 1 ? 2 : 12);
}

// Keywords are matched by their beginning and before colours, so a colour name starting with UP,
// DOWN or STORE could never be reached. UP and DOWN leave the stored pen colour alone; the other
// forms update PENCOL and select the pen together.
void stmt_pen(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  const std::string a = upper(arg_field(buf));
  if (a.starts_with("UP")) {
    K7PENU(c);
    debug_msg(c, "Set pen up.");
    return;
  }
  if (a.starts_with("DOWN")) {
    K7PEND(c);
    debug_msg(c, "Set pen down.");
    return;
  }
  if (a.starts_with("STORE")) {
    c.st.PENCOL = 0;
    K7SETP(c, 0);
    debug_msg(c, "Storing the pen.");
    return;
  }
  // The start value -99 marks a name K7COLR did not recognise. Since -1 is accepted as a colour
  // result, the test below is for less than -1, and only then is the text read as a number.
  int32_t col = -99;
  K7COLR(a, col);
  if (col < -1) {
    if (!read_integer(c, a, col)) {
      K7MSG(c, "ERROR: setting PEN color");
      // An unreadable colour does not end the statement: after the message, pen 15 is stored and
      // selected.
      col = 15;
    }
  } else if (c.run.DEBUGF) {
    K7MSGP(c, "Pen color = ");
    K7MSG(c, a);
  }
  c.st.PENCOL = col;
  K7SETP(c, col);
}

// Takes a type and an optional pattern length after a comma. For "3,0.5" the comma is at position
// 2, so the type is read from position 1 and the length from position 3 on.
void stmt_ltype(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  const std::string_view a = arg_field(buf);
  const int64_t c1 = comma_from(a, 1);
  int32_t n = 0;
  // Starting from the stored length means a statement without a comma keeps the pattern length in
  // force.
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
  // An out-of-range type falls back to 7 and is still applied, with the new length. A bad length,
  // by contrast, has already returned above with both settings untouched.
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

void stmt_origin(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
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
  // The negated pen code is what distinguishes this call from an ordinary move to the same point.
  K7PLOT(c, x, y, -kPenMove);
}

void stmt_size(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  float xl = 0.0f, yl = 0.0f;
  if (!two_values(c, arg_field(buf), xl, yl) || !(xl > 0.0f) || !(yl > 0.0f)) {
    K7MSG(c, "ERROR: SIZE statement");
    // A bad size does not keep the previous one: both lengths return to 6.5 by 4.5. WINDOW ON uses
    // these lengths as its upper right corner.
    c.st.XLEN = 6.5f;
    c.st.YLEN = 4.5f;
    return;
  }
  c.st.XLEN = xl;
  c.st.YLEN = yl;
  debug_real(c, "X size: ", xl);
  debug_real(c, "Y size: ", yl);
}

void stmt_scale(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  float s = 0.0f;
  if (!read_field(c, arg_field(buf), s) || !(s > 0.0f)) {
    K7MSG(c, "ERROR: Overall SCALE factor");
    // A bad factor resets the scale to 1 instead of leaving the earlier one active.
    K7FACT(c, 1.0f);
    return;
  }
  debug_real(c, "Overall SCALE factor now: ", s);
  K7FACT(c, s);
}

namespace {

// Reads the four comma-separated corner values of WINDOW and INSET (each
// field at most 20 characters).
bool read_corners(Context& c, std::string_view t, float v[4]) {
  // Positions count from 1 and 0 means no comma, so each search runs only if the one before
  // succeeded, and a nonzero c3 proves all three exist. In "1,2,3,4" they are 2, 4 and 6.
  const int64_t c1 = comma_from(t, 1);
  const int64_t c2 = c1 ? comma_from(t, c1 + 1) : 0;
  const int64_t c3 = c2 ? comma_from(t, c2 + 1) : 0;
  // Reading stops at the first bad field, so v may be partly filled on failure; callers must use
  // it only when the result is true.
  return c3 != 0 && read_field(c, sub(t, 1, std::min(c1 - 1, int64_t{20})), v[0]) &&
         read_field(c, sub(t, c1 + 1, std::min(c2 - 1, c1 + 20)), v[1]) &&
         read_field(c, sub(t, c2 + 1, std::min(c3 - 1, c2 + 20)), v[2]) &&
         read_field(c, sub(t, c3 + 1, c3 + 20), v[3]);
}

} // namespace

void stmt_window(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  std::string head = upper(sub(buf, 1, 3));
  // Padding to three characters lets a bare ON match "ON " below.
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
    // WBOX records the same corners and mode as the K7WIND call, the mode as a float in the fifth
    // place. Change the two together, or the record no longer describes the active window.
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
  // ICOORD serves directly as the window mode, so the corners are taken in the units current at
  // this statement.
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

void stmt_inset(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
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
    // The default box is given in mode 1 whatever ICOORD holds, so it does not follow the data
    // units.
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
    // The corners were read as x1, y1, x2, y2, so left and right are elements 0 and 2, bottom and
    // top 1 and 3.
    K7MSGR(c, "Left: ", v[0]);
    K7MSGR(c, "Right: ", v[2]);
    K7MSGR(c, "Bottom: ", v[1]);
    K7MSGR(c, "Top: ", v[3]);
  }
}

void set_line_width(Context& c, SetValue& s) {
  float w = 0.0f;
  if (!set_value_real(c, s, w)) return;
  if (c.run.DEBUGF) K7MSGR(c, "SET: Line width to ", w);
  K7LWID(c, w);
}

void set_key_length(Context& c, SetValue& s) {
  if (!set_value_real(c, s, c.plot.KEYLEN)) return;
  if (c.run.DEBUGF) K7MSGR(c, "SET: Key length to ", c.plot.KEYLEN);
}

void set_arrow_head(Context& c, SetValue& s) {
  // The value is read straight into the field that the ARROW statement passes to K7AROW.
  if (!set_value_real(c, s, c.plot.ARROWH)) return;
  if (c.run.DEBUGF) K7MSGR(c, "SET: arrow head size to: ", c.plot.ARROWH);
}

void set_aspect(Context& c, SetValue& s) {
  float a = 0.0f;
  if (!set_value_real(c, s, a)) return;
  // A ratio of zero or below would collapse or mirror the plot and leave the
  // inverse transforms dividing by zero; one that overflows the units per
  // inch is no more usable.
  const float ypu = c.dev.XPU * a;
  // The product is tested as well as the ratio because a tiny positive ratio can underflow to zero
  // and a large one can become infinite.
  if (!(a > 0.0f) || !(ypu > 0.0f) || !std::isfinite(ypu)) {
    set_error_lines(c, s.stmt.view());
    return;
  }
  if (c.run.DEBUGF) K7MSGR(c, "SET: Aspect ratio to ", a);
  // YPU is derived from XPU, not from its own old value, so repeating a ratio does not compound:
  // with 100 units across, a ratio of 1.5 gives 150 each time. The character cell is not
  // recomputed here, though K7CSIZ uses YPU for its height.
  c.dev.YPU = ypu;
}

} // namespace k7
