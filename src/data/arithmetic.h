// Column expressions of LOAD: an expression is matched against a fixed table
// of wildcard patterns (a column combined with a constant, one function of a
// column, or a constant alone) and applied to a block of an array in place.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace k7 {

// Wildcard match over the trimmed lengths: '?' matches any one character, '$'
// in either text ends the comparison with a match.
bool wildcard_match(std::string_view pattern, std::string_view text);

// Applies operation op (1..19, the pattern number; 19 sets a constant) with the
// constant k to the n elements of a. Never stores a non-finite value.
void apply_operation(Context& c, float* a, int32_t n, int32_t op, float k);

// Whether array_arithmetic takes the expression without a message: a pattern
// of the table with a readable constant, a constant, or a plain column.
bool arithmetic_accepts(std::string_view expr);

// Rewrites the n elements of a by the expression (at most 40 characters).
void array_arithmetic(Context& c, float* a, int32_t n, std::string_view expr);

} // namespace k7
