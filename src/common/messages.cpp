// Message writers (K7MSG family) and the number readers K7GF and K7RINT.
#include "common/messages.h"
#include "common/write_check.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace k7 {

namespace {

// Message lines that report an error: a statement, value, file, device or
// page that was rejected, could not be used or was lost. A line is judged by
// its start (leading blanks aside); tests/common/message_classes.txt lists
// every message of the program with its class.
constexpr std::string_view kErrorStarts[] = {
    "ERROR",
    "Error",
    "SYNTAX ERROR",
    "Can not create the page file",
    "Colour value out of range",
    "Not enough memory for the PNG page",
    "PNG page has no valid size",
    "Standard output holds one page; not written",
    "The PDF output can not be rewritten; not written",
    "Write error",
    "FATAL",
    "Fatal",
    "Could not open",
    "Unknown",
    "Invalid",
    "Missing delimiter",
    "Command syntax error",
    "No equal sign in buffer",
    "A value is required for",
    "Non-positive radius",
    "NO data values",
    "Scaling Error",
    "Scaling error",
    "Stacked bar buffer exceeded",
    "Substitution Failed",
    "Substitution failed",
    "USER DEFINED CHARACTER ERROR",
    "Font file not found",
    "Font section not found",
    "Font size is too large",
    "Format statement exceeded",
    "Can not redirect output",
    "Can not reset the origin",
    "3d grid not supported",
    "CIRCLE FILL TYPE NOT SUPPORTED",
    "DosExecPgm error",
    "Unable to execute filter",
    "K7OUT error",
    "Exceeded the maximum number of arguments",
    "Command line options too long",
    "Detached processes have no keyboard",
    "Unexpected EOF",
    "K7ALOG ERROR",
    "K7ANGL ERROR",
    "K7DEV: Unknown",
    "K7DEV input string too long",
    "K7PREF: Error",
    "K7SCAL internal error",
    "K7SETP Color value out of range",
    "K7SGRA: Unknown",
};

// Message lines that warn: the run goes on with something put in the place of
// what was asked for, and nothing is lost.
constexpr std::string_view kWarningStarts[] = {
    "Warning",
    "WARNING",
    "Font not available",
    "PNG page too large for its resolution",
    "Z-BAR not supported",
    "Normalize: all values are zero",
    "Use exponents - attempting to repair",
};

// Lines that open with the word of an error but are not one: a line of the
// LOAD usage block.
constexpr std::string_view kNotErrorStarts[] = {
    "Error bars:",
};

bool starts_with_one_of(std::string_view t, std::span<const std::string_view> starts) {
  for (std::string_view start : starts)
    if (t.substr(0, start.size()) == start) return true;
  return false;
}

// Debug traces of one statement beyond this many lines are left out: one
// large figure traced at level 3 would otherwise write gigabytes. Errors are
// always written.
constexpr int64_t kTraceLinesPerStatement = 20000;

// False when a debugging statement has written its share of lines.
bool within_trace_share(Context& c, bool error) {
  if (error || (!c.run.DEBUGF && c.dev.IDEBUG <= 0)) return true;
  if (c.run.trace_statement != c.run.statements) {
    c.run.trace_statement = c.run.statements;
    c.run.trace_lines = 0;
  }
  if (++c.run.trace_lines <= kTraceLinesPerStatement) return true;
  if (c.run.trace_lines == kTraceLinesPerStatement + 1)
    write_message(c, " Further debug lines of this statement are left out.", true);
  return false;
}

void put(Context& c, std::string_view t, bool end_line) {
  std::string_view s = trimmed(t);
  const bool error = !c.io.msg_line_open && is_error_message(s);
  if (error) ++c.run.errors_reported;
  if (!c.io.msg_line_open) c.run.trace_line_left_out = !within_trace_share(c, error);
  if (c.run.trace_line_left_out) {
    // The rest of a left-out line is left out too.
    c.io.msg_line_open = !end_line;
    return;
  }
  if (c.run.check_run && !c.io.msg_line_open) {
    // A checking run says where each message comes from.
    const std::string where = (c.run.source_name.empty() ? std::string("-") : c.run.source_name) +
                              ":" + std::to_string(c.run.source_line) + ": ";
    write_message(c, where + std::string(s), end_line);
  } else {
    write_message(c, s, end_line);
  }
  c.io.msg_line_open = !end_line;
}

} // namespace

MessageClass classify_message(std::string_view t) {
  t = left_trimmed(t);
  if (starts_with_one_of(t, kErrorStarts) && !starts_with_one_of(t, kNotErrorStarts))
    return MessageClass::Error;
  if (starts_with_one_of(t, kWarningStarts)) return MessageClass::Warning;
  return MessageClass::Trace;
}

bool is_error_message(std::string_view t) {
  return classify_message(t) == MessageClass::Error;
}

void K7MSG(Context& c, std::string_view t) {
  put(c, t, true);
}

void K7MSGP(Context& c, std::string_view t) {
  put(c, t, false);
}

void K7MSGR(Context& c, std::string_view t, float v) {
  char field[64];
  int n = std::snprintf(field, sizeof field, "%15.7G", static_cast<double>(v));
  std::string line;
  if (n < 0 || n > 15) {
    line = "Conversion error";
  } else {
    line = std::string(trimmed(t));
    line += ' ';
    line += field;
    if (line.size() > 80) line.resize(80);
  }
  K7MSG(c, line);
}

void K7MSGI(Context& c, std::string_view t, int32_t v) {
  std::string line(trimmed(t).substr(0, 110));
  line += ' ';
  line += std::to_string(v);
  if (line.size() > 127) line.resize(127);
  K7MSG(c, line);
}

void debug_msg(Context& c, std::string_view t) {
  if (c.run.DEBUGF) K7MSG(c, t);
}

bool parse_real(std::string_view s, float& value) {
  // Blanks anywhere in the field read as nothing.
  std::string t;
  t.reserve(s.size());
  for (char ch : s)
    if (ch != ' ' && ch != '\0') t.push_back(ch);
  if (t.empty()) {
    value = 0.0f;
    return true;
  }
  size_t i = 0;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') neg = t[i++] == '-';
  std::string num;
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9')
    num.push_back(t[i++]), ++digits;
  if (i < t.size() && t[i] == '.') {
    num.push_back(t[i++]);
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
      num.push_back(t[i++]), ++digits;
  }
  if (digits == 0) {
    // A lone sign or point, as Fortran reads it, is zero.
    if (i == t.size() && (num == "." || num.empty())) {
      value = 0.0f;
      return true;
    }
    return false;
  }
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    std::string ex = "e";
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ex.push_back(t[i++]);
    size_t ed = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
      ex.push_back(t[i++]), ++ed;
    if (ed == 0) return false;
    num += ex;
  }
  if (i != t.size()) return false;
  float v = 0.0f;
  auto r = std::from_chars(num.data(), num.data() + num.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is not a number this program can use.
    // (strtod is safe here: the program never changes the C locale.)
    double d = std::strtod(num.c_str(), nullptr);
    if (std::fabs(d) < 1.0)
      v = 0.0f;
    else
      return false;
  } else if (r.ec != std::errc() || r.ptr != num.data() + num.size()) {
    return false;
  }
  if (!std::isfinite(v)) return false;
  value = neg ? -v : v;
  return true;
}

bool parse_int(std::string_view s, int32_t& value) {
  std::string t;
  for (char ch : s)
    if (ch != ' ' && ch != '\0') t.push_back(ch);
  if (t.empty()) {
    value = 0;
    return true;
  }
  size_t i = 0;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') neg = t[i++] == '-';
  if (i == t.size()) {
    value = 0;
    return true;
  }
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (neg) v = -v;
  if (v > 2147483647LL) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool gf_value(std::string_view t, int32_t n, float& value) {
  if (n <= 0 || n > 19) return false;
  // The point and the exponent letter are looked for in the whole text.
  size_t p = t.find('.');
  size_t e = t.find('E');
  if (e == std::string_view::npos) e = t.find('e');
  const int64_t N = n;
  std::string buf;
  if (p == std::string_view::npos && e == std::string_view::npos) {
    buf = std::string(sub(t, 1, N)) + ".0";
  } else if (p == std::string_view::npos) {
    const int64_t epos = static_cast<int64_t>(e) + 1;
    buf = std::string(sub(t, 1, epos - 1)) + "." + std::string(sub(t, epos, N));
  } else {
    buf = std::string(sub(t, 1, N));
  }
  return parse_real(buf, value);
}

void K7GF(Context& c, std::string_view t, int32_t n, int32_t& status, float& value) {
  if (n <= 0 || n > 19) {
    value = 0.0f;
    status = 1;
    K7MSG(c, "ERROR: K7GF Buffer length for read.");
    return;
  }
  float v = 0.0f;
  if (gf_value(t, n, v)) {
    status = 0;
    value = v;
    return;
  }
  status = 1;
  K7MSG(c, "ERROR: K7GF Internal read. Buffer: ");
  K7MSG(c, t);
}

void K7RINT(Context& c, std::string_view t, int32_t n, int32_t& status, int32_t& value) {
  if (n > 9) {
    K7MSG(c, "ERROR: Internal integer conversion.");
    K7MSG(c, "Format statement exceeded.");
    status = 2;
    return;
  }
  int32_t v = 0;
  if (parse_int(sub(t, 1, n), v)) {
    status = 0;
    value = v;
    return;
  }
  status = 1;
  K7MSG(c, "ERROR: Internal read - buffer: ");
  K7MSG(c, t);
}

bool read_real(Context& c, std::string_view field, float& value) {
  int32_t st = 0;
  int32_t n = static_cast<int32_t>(field.size());
  if (n > 19) {
    // A long field with blanks around a short number still reads.
    std::string_view f = field;
    f = left_trimmed(f);
    f = trimmed(f);
    K7GF(c, f, static_cast<int32_t>(f.size()), st, value);
    return st == 0;
  }
  K7GF(c, field, n, st, value);
  return st == 0;
}

bool read_int(Context& c, std::string_view field, int32_t& value) {
  int32_t st = 0;
  std::string_view f = field;
  if (f.size() > 9) {
    f = left_trimmed(f);
    f = trimmed(f);
  }
  K7RINT(c, f, static_cast<int32_t>(f.size()), st, value);
  return st == 0;
}

void K7ERRU(Context& c, int32_t v) {
  c.io.msg_unit = v;
}

} // namespace k7
