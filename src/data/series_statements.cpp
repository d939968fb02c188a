// The drawing statements that draw with the series plotter and text: LINE
// (a straight line across the plot in data units) and KEY (a legend entry: a
// sample of the current series style and its text).
#include "data/series_statements.h"

#include <string>

#include "common/messages.h"
#include "common/statement.h"
#include "data/key_place.h"
#include "data/series.h"
#include "devices/device_table.h"
#include "graphics/geometry.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "text/text.h"

namespace k7 {

namespace {

// The two end points of a LINE statement drawn as a two-point series in data
// units: line on, no symbols.
void draw_line_series(Context& c, float x1, float y1, float x2, float y2) {
  // The third argument 0 draws no symbols, and 11 means line only in data units, starting a new
  // series so that nothing joins the line to an earlier one.
  const float x[2] = {x1, x2}, y[2] = {y1, y2};
  K7CURV(c, x, y, 2, 0, "", 11);
}

} // namespace

// Takes four spellings: X or V with a value (vertical), Y or H with a value (horizontal), a
// formula such as Y=2*X+1, and otherwise slope and intercept separated by a comma. Text that
// cannot be read gives the error message and draws nothing.
void stmt_line(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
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
  // The far edge of an axis is its minimum plus scale times length: MIN 10, SCALE 2 and XLEN 5
  // give 20.
  const float xf = c.st.X.MIN, xl = c.st.X.MIN + c.st.X.SCALE * c.st.XLEN;
  const float yf = c.st.Y.MIN, yl = c.st.Y.MIN + c.st.Y.SCALE * c.st.YLEN;
  float v = 0.0f;
  // The star test comes first because a formula may also begin with Y; without it Y=2*X+1 would be
  // read as a horizontal line.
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
    // Skips the star and the variable letter: "2*X+1" leaves "+1". The min keeps substr within
    // range when the star is the last character.
    const std::string_view rest = value.substr(std::min(star + 2, value.size()));
    const size_t plus = rest.rfind('+'), minus = rest.rfind('-');
    size_t from = std::string_view::npos;
    if (plus != std::string_view::npos) from = plus;
    if (minus != std::string_view::npos && (from == std::string_view::npos || minus > from))
      from = minus;
    // With no sign after the variable b stays 0, so Y=2*X passes through the data origin.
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
  // Slides an end that lies below or above the plot along the line to that edge. With both axes 0
  // to 10, m = 2 and b = -4, the ends (0, -4) and (10, 16) become (2, 0) and (7, 10). A zero slope
  // returns early, as it would divide by zero.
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

void stmt_key(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  if (key_is_placed(c)) {
    // An entry of the key drawn in the emptiest corner when the plot ends.
    add_key_entry(c, arg_field(buf));
    return;
  }
  const bool gray_devices = device(c).palette == Palette::Gray;
  int32_t black = 15;
  if (gray_devices) K7COLR("BLACK", black);
  const float len = c.plot.KEYLEN;
  const std::string_view sym = c.st.SYMTXT.str();
  const int32_t nsym = static_cast<int32_t>(sym.size());
  bool write_text = true;
  const std::string xt = upper(c.st.X.TYPE.view().substr(0, 3));
  const std::string yt = upper(c.st.Y.TYPE.view().substr(0, 3));
  // A bar axis decides the sample before POINT is looked at.
  if (xt == "BAR" || xt == "STA" || yt == "BAR" || yt == "STA") {
    debug_msg(c, "Draw a BAR key");
    const float s = 0.25f * len;
    K7RECT(c, c.st.HATDST, c.st.HATANG, c.st.FILL, s, s, 3);
    K7PLTR(c, 1.5f * s, 0.5f * s, kPenMove);
    K7CMOV(c, 0.5f, -0.25f);
  } else {
    switch (c.st.POINT) {
    case 'L':
      debug_real(c, "Draw a line key with length: ", len);
      // The sample is raised a quarter character and the later move takes it back, so the text
      // stays on the original baseline.
      K7CMOV(c, 0.0f, 0.25f);
      K7LTYP(c, c.st.LTYPE, c.st.PATLEN);
      K7PLTR(c, len, 0.0f, kPenDraw);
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
      // The vertical moves cancel out, leaving both symbols and the text on one baseline with the
      // line a quarter character above it.
      K7CMOV(c, -0.33f, 0.0f);
      K7TEXT(c, sym, nsym, 0.0f);
      K7CMOV(c, -1.0f, 0.25f);
      K7PLTR(c, len, 0.0f, kPenDraw);
      K7CMOV(c, -0.33f, -0.25f);
      K7TEXT(c, sym, nsym, 0.0f);
      K7PENU(c);
      K7CMOV(c, 1.0f, 0.0f);
      break;
    default:
      // Any other POINT value draws neither sample nor text.
      write_text = false;
      break;
    }
  }
  if (write_text) {
    if (gray_devices) K7SETP(c, black);
    const std::string_view text = arg_field(buf);
    K7TEXT(c, text, K7LEN(text), 0.0f);
  }
  // Restores the series pen after the black text, so later drawing keeps its colour.
  if (gray_devices) K7SETP(c, c.st.PENCOL);
}

} // namespace k7
