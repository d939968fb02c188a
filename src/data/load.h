// LOAD and SCAN: reading a data set into the point buffer (and its scratch
// file), column expressions, range accumulation and autoscaling, and handing
// the points to the plot phase.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace k7 {

// The LOAD/SCAN handler with its three phases. status: 0 success, 1 the data
// file cannot be opened, 2 no data or a specifier error.
void K7LOAD(Context& c, std::string_view buf, bool read, bool autoscale, bool plot,
            int32_t& status);

} // namespace k7
