// Message writers, the fixed-field number readers every statement handler
// uses, and the unit selectors of the output and message channels. Messages go
// to the message channel (the console error stream, or the error-output file
// of -E and DEBUG), one line per call.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace k7 {

// Writes the trimmed text and ends the line.
void K7MSG(Context& c, std::string_view t);
// Writes the trimmed text and leaves the line open for the next K7MSG.
void K7MSGP(Context& c, std::string_view t);
// Text, one blank, the real value in a 15-column field (leading blanks kept).
void K7MSGR(Context& c, std::string_view t, float v);
// Text, one blank, the integer without leading blanks.
void K7MSGI(Context& c, std::string_view t, int32_t v);
// What a message line is, judged once from its start: an error (a statement,
// value, file, device or page rejected or lost: the run ends with status 2),
// a warning (something else put in place of what was asked, nothing lost), or
// a trace or information line. The rest of a line already begun is not judged.
enum class MessageClass { Error, Warning, Trace };
MessageClass classify_message(std::string_view t);
// True for a message line classified as an error.
bool is_error_message(std::string_view t);
// Debug trace helpers: write only while debug mode is on.
void debug_msg(Context& c, std::string_view t);

// Reads one real from the first n characters of t. status 0 success, 1
// failure (value left as it was, messages written).
void K7GF(Context& c, std::string_view t, int32_t n, int32_t& status, float& value);
// K7GF's reading without its messages: false where K7GF reports an error.
bool gf_value(std::string_view t, int32_t n, float& value);
// Reads one integer from the first n characters of t. status 0 success,
// 1 unreadable, 2 width over 9 (value left as it was on failure).
void K7RINT(Context& c, std::string_view t, int32_t n, int32_t& status, int32_t& value);

// Convenience forms that read a whole field (its full length as the width).
bool read_real(Context& c, std::string_view field, float& value);
bool read_int(Context& c, std::string_view field, int32_t& value);

// The parsers behind the readers, without messages (also used by the data reader).
// Fortran-style real: blanks ignored, all-blank reads 0, optional sign, digits
// with an optional point, optional exponent E/e/D/d; nothing else.
bool parse_real(std::string_view s, float& value);
bool parse_int(std::string_view s, int32_t& value);

// Selects the message unit.
void K7ERRU(Context& c, int32_t v);

} // namespace k7
