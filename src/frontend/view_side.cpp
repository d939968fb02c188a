// The VIEW statement (viewing angles and distance of 3-D plots) and the side
// statements XSIDE, YSIDE and ZSIDE (where an axis stands, by position words
// or by coordinates, and its side code).
#include <algorithm>
#include <cmath>

#include "common/messages.h"
#include "common/statement.h"
#include "frontend/statements.h"

namespace k7 {

namespace {

// A field of the statement text counts with at most 20 characters.
std::string_view field20(std::string_view f) {
  return f.substr(0, std::min<size_t>(f.size(), 20));
}

// The side code of a side statement: an integer over the field's trimmed
// length. An empty field is a missing code, not a zero.
bool read_side_code(Context& c, std::string_view f, int32_t& code) {
  const int32_t n = K7LEN(f);
  if (n == 0) return false;
  int32_t status = 0;
  K7RINT(c, f, n, status, code);
  return status == 0;
}

void debug_position(Context& c, std::string_view words) {
  if (!c.run.DEBUGF) return;
  K7MSG(c, "Set axis position to: ");
  K7MSG(c, words);
}

void debug_style(Context& c, int32_t code) {
  if (c.run.DEBUGF) K7MSGI(c, "And style to: ", code);
}

// The marker slot of an axis, the one slot that cannot describe its place:
// the horizontal place of X, the depth place of Y, the vertical place of Z.
int marker_slot(AxisId axis) {
  return axis == kAxisX ? 2 : axis == kAxisY ? 1 : 0;
}

} // namespace

int32_t side_word(std::string_view w, Text<6> (&words)[3], char letter) {
  w = trimmed(w);
  if (w == "TOP" || w == "UPPER") {
    words[0] = "TOP";
  } else if (w == "BOTTOM" || w == "LOWER") {
    words[0] = "BOTTOM";
  } else if (w == "CENTER") {
    words[letter == 'X' ? 0 : 2] = "CENTER";
  } else if (w == "FRONT" || w == "BACK") {
    words[1] = w;
  } else if (w == "LEFT" || w == "RIGHT") {
    words[2] = w;
  } else {
    return 0;
  }
  return 1;
}

void side_statement(Context& c, Text<255>& buf, float& orgx, float& orgy, int32_t& code,
                    Text<6> (&words)[3], char letter) {
  const int32_t n = buf.len();
  for (int32_t i = 1; i <= n; ++i) {
    char ch = buf(i);
    K7UPC(ch);
    buf.set(i, ch);
  }
  const std::string_view t = sub(buf.view(), 1, n);
  const int64_t c1 = comma_from(t, 1);
  const int64_t c2 = c1 ? comma_from(t, c1 + 1) : 0;
  const std::string_view first = field20(c1 ? sub(t, 1, c1 - 1) : t);
  auto fail = [&c] { K7MSG(c, "ERROR: Axis SIDE statement"); };

  // Word forms: word, word,word, word,code and word,word,code.
  if (side_word(first, words, letter)) {
    if (c1 == 0) {
      debug_position(c, first);
      return;
    }
    if (c2 == 0) {
      const std::string_view second = field20(sub(t, c1 + 1, n));
      if (side_word(second, words, letter)) {
        debug_position(c, t);
        return;
      }
      int32_t v = 0;
      if (!read_side_code(c, second, v)) return fail();
      code = v;
      debug_position(c, first);
      debug_style(c, code);
      return;
    }
    if (side_word(field20(sub(t, c1 + 1, c2 - 1)), words, letter)) {
      int32_t v = 0;
      if (!read_side_code(c, field20(sub(t, c2 + 1, n)), v)) return fail();
      code = v;
      debug_position(c, sub(t, 1, c2 - 1));
      debug_style(c, code);
      return;
    }
    // The first word's slot stays set; the coordinate form below then fails
    // on that word.
    K7MSG(c, "Error in axis SIDE statement.");
  }

  // Coordinate form X,Y or X,Y,code. A missing Y reads as an empty field.
  if (!read_field(c, first, orgx)) return fail();
  const std::string_view second =
      c1 ? field20(sub(t, c1 + 1, c2 ? c2 - 1 : n)) : std::string_view{};
  if (!read_field(c, second, orgy)) return fail();
  for (Text<6>& w : words)
    w.clear();
  int32_t v = -1;
  if (c2 && !read_side_code(c, field20(sub(t, c2 + 1, n)), v)) return fail();
  if (c2) code = v;
  if (c.run.DEBUGF) {
    K7MSGR(c, "Set X = ", orgx);
    K7MSGR(c, "and Y = ", orgy);
    if (c2) K7MSGI(c, "Axis style: ", code);
  }
}

void stmt_side(Context& c, Text<255>& buf, int32_t variant) {
  const auto axis = static_cast<AxisId>(variant);
  AxisState& a = c.st.axis(axis);
  const char letter = axis == kAxisX ? 'X' : axis == kAxisY ? 'Y' : 'Z';
  int32_t code = -1;
  side_statement(c, buf, a.ORGX, a.ORGY, code, a.SIDEW, letter);
  // An explicit side code marks the axis so that its position words no longer
  // choose the side code; without one the words choose it again.
  Text<6>& marker = a.SIDEW[marker_slot(axis)];
  if (code != -1) {
    marker = "*";
    a.SIDE = code;
  } else {
    marker.clear();
  }
}

void view_statement(Context& c, Text<255>& buf, float& angle1, float& angle2, float& distance) {
  const std::string_view t = sub(buf.view(), 1, buf.len());
  const int64_t c1 = comma_from(t, 1);
  const int64_t c2 = c1 ? comma_from(t, c1 + 1) : 0;
  auto fail = [&c] { K7MSG(c, "ERROR: VIEW position statement"); };
  if (!read_field(c, field20(c1 ? sub(t, 1, c1 - 1) : t), angle1)) return fail();
  const std::string_view second = c1 ? sub(t, c1 + 1, c2 ? c2 - 1 : buf.len()) : std::string_view{};
  if (!read_field(c, field20(second), angle2)) return fail();
  if (std::abs(angle2) > 90.0f) return fail();
  const std::string_view third = c2 ? sub(t, c2 + 1, buf.len()) : std::string_view{};
  if (!read_field(c, field20(third), distance)) return fail();
  if (distance < 2.0f) distance = 2.0f;
}

void stmt_view(Context& c, Text<255>& buf, int32_t) {
  view_statement(c, buf, c.st.VANG1, c.st.VANG2, c.st.VDIST);
  c.st.STYLE = kStyle3D;
}

} // namespace k7
