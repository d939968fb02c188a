// Label texts: the number encoder (a real as a short label with the set number
// of significant digits, exponents as a power of ten with a raised exponent),
// the tick label builder K7TICK (numbers or day, month and year names, with
// the label prefix and suffix) and the day, month and year name routines.
#pragma once

#include <cstdint>
#include <string>

#include "common/context.h"

namespace k7 {

// How the encoder writes a number.
struct NumberFormat {
  int32_t kind = 0;      // label format code; 1 (FIXED) forces exponent notation
  int32_t digits = 5;    // significant digits, 1..9 (anything else means 5)
  bool e_letter = false; // exponents as "E6" rather than "*10" with a raised 6
  // Round labels: 1e-5 < |v| < 1e7 as a plain number with up to 7
  // significant digits (200000, 0.0005, 1234567), whatever the digits setting.
  bool plain = false;
};

// Writes v as a label: 0 is "0"; 1e-5 < |v| < 1 in fixed notation with enough
// decimals for the significant digits; |v| >= 1e5 (or FIXED) in exponent
// notation; anything else in the general notation that picks fixed or exponent
// form by the rounded value. Trailing zeros, a bare point, a plus sign and
// leading zeros of the exponent are dropped. Returns false (text "******") for
// a value that cannot be written (not finite).
bool encode_number(float v, const NumberFormat& f, std::string& text);

// The format in force: label format code, significant digits and exponent
// letter switch from DEVSTATE.
NumberFormat label_format(const Context& c);

// The encoder under the format in force; a value that cannot be written gives
// "Error Encoding Number" and the label "******".
std::string label_number(Context& c, float v);

// The label text of one tick: a number, or with the date formats the day,
// month or year of the nearest whole number, cut to the date label length;
// then the label prefix and suffix, unless the whole would exceed 20
// characters ("Error: K7TICK string too short", the bare text is used).
// plain asks for round labels (see NumberFormat) unless the format is FIXED.
void K7TICK(Context& c, float value, std::string& text, int32_t& len, bool plain = false);

// Day name of n (1 Sunday .. 7 Saturday, larger n wraps); n <= 0 writes
// "Error K7DAY" and gives 6 blanks.
void K7DAY(Context& c, int32_t n, std::string& text, int32_t& len);
// Month name of n (1 January .. 12 December, larger n wraps); n <= 0 writes
// "Error K7MNTH value:" and gives 7 blanks.
void K7MNTH(Context& c, int32_t n, std::string& text, int32_t& len);
// Year label of n: an apostrophe and the last two digits ('95, '05); always
// 3 characters long.
void K7YEAR(Context& c, int32_t n, std::string& text, int32_t& len);

} // namespace k7
