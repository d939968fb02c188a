// The shapes every statement handler shares: a keyword's handler takes the
// statement buffer and the variant its keyword row binds (which axis, which
// pen code); a SET option's handler takes the option's value. Also the SET
// value reader and the messages every handler may need.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"
#include "common/text.h"

namespace k7 {

// A statement handler: the statement buffer (changed in place by some) and the
// variant bound in the keyword row (0 where the handler has none).
using StatementHandler = void (*)(Context& c, Text<255>& buf, int32_t variant);

// What a SET option handler is given: the whole statement (upper-cased by now),
// the upper-cased value and its length, a copy of the value with its case
// kept, and the option's index in the SET table.
struct SetValue {
  Text<255>& stmt;
  Text<80> value;
  int32_t v = 0;
  Text<20> kept;
  int32_t option = 0;
};
using SetOptionHandler = void (*)(Context& c, SetValue& s);

// Move and draw variants of the MOVE, DRAW, MOVER and DRAWR rows.
enum MoveDraw : int32_t { kDrawAbs = 0, kMoveAbs = 1, kDrawRel = 2, kMoveRel = 3 };
// True for the move variants and for the relative ones.
inline bool is_move(int32_t variant) {
  return (variant & kMoveAbs) != 0;
}
inline bool is_relative(int32_t variant) {
  return (variant & kDrawRel) != 0;
}

// "ERROR: SET command", "A value is required for:", the statement.
void set_error_lines(Context& c, std::string_view stmt);
// Reads the SET value as a real or an integer straight into the target; on
// failure writes the SET error lines after the reader's messages, and the
// target holds what the reader left in it (0.0 for a real value of 20 or
// more characters, its old value otherwise).
bool set_value_real(Context& c, const SetValue& s, float& value);
bool set_value_int(Context& c, const SetValue& s, int32_t& value);

// The warning for a statement, or a piece of one, that is not built yet.
void statement_not_implemented(Context& c, std::string_view what);

// ---- Field readers of the statement handlers.

// The argument field: the statement text, at most 80 characters.
std::string_view arg_field(std::string_view buf);
// Position (1-based) of the first comma at or after position from, 0 for none.
int64_t comma_from(std::string_view s, int64_t from);
// Reads a real with the number reader over the field's trimmed length.
bool read_field(Context& c, std::string_view f, float& v);
// Two values: the text before the first comma (searched from position from)
// and up to 20 characters after it.
bool two_values(Context& c, std::string_view a, float& x, float& y, int64_t from = 1);
// Three values separated by two commas.
bool three_values(Context& c, std::string_view a, float& x, float& y, float& z);
// Reads an integer from the field with its blanks on both sides removed.
bool read_integer(Context& c, std::string_view f, int32_t& v);
// Debug traces of a labelled value, written only while debug mode is on.
void debug_real(Context& c, std::string_view text, float v);
void debug_int(Context& c, std::string_view text, int32_t v);

} // namespace k7
