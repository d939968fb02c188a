// The LINE and KEY statements: drawings made with the series plotter and text.
#pragma once

#include <cstdint>

#include "common/context.h"
#include "common/text.h"

namespace k7 {

// LINE: a vertical, horizontal or sloped straight line across the plot.
void stmt_line(Context& c, Text<255>& arg, int32_t variant);
// KEY: a legend entry in the current series style, followed by its text.
void stmt_key(Context& c, Text<255>& arg, int32_t variant);

} // namespace k7
