// Colour names and the colour table: the names a setup file or a statement
// uses, and the device value each colour number stands for.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace k7 {

// Colour number of a colour name (first 10 characters), -99 when unknown.
void K7COLR(std::string_view name, int32_t& icol);
// Stores a device value in the colour map; numbers outside -1..15 are ignored.
void K7SETC(Context& c, int32_t icol, int32_t value);

} // namespace k7
