// The SET value reader and the messages shared by the statement handlers.
#include "common/statement.h"

#include <algorithm>
#include <string>

#include "common/messages.h"

namespace k7 {

void set_error_lines(Context& c, std::string_view stmt) {
  K7MSG(c, "ERROR: SET command");
  K7MSG(c, "A value is required for:");
  K7MSG(c, stmt);
}

bool set_value_real(Context& c, const SetValue& s, float& value) {
  int32_t status = 0;
  K7GF(c, s.value.view(), s.v, status, value);
  if (status != 0) set_error_lines(c, s.stmt.view());
  return status == 0;
}

bool set_value_int(Context& c, const SetValue& s, int32_t& value) {
  int32_t status = 0;
  K7RINT(c, s.value.view(), s.v, status, value);
  if (status != 0) set_error_lines(c, s.stmt.view());
  return status == 0;
}

void statement_not_implemented(Context& c, std::string_view what) {
  std::string msg = "Warning: statement not implemented yet: ";
  msg += what;
  K7MSG(c, msg);
}

// The argument field: the statement text, at most 80 characters.
std::string_view arg_field(std::string_view buf) {
  return buf.substr(0, std::min<size_t>(buf.size(), 80));
}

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
bool two_values(Context& c, std::string_view a, float& x, float& y, int64_t from) {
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
  f = left_trimmed(f);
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

} // namespace k7
