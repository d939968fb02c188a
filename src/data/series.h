// The plot phase of LOAD: drawing a data set block by block. LOAD walks the
// blocks (the point buffer, or the scratch file from its start) and hands each
// one to plot_block with the point buffer's arrays holding its points.
#pragma once

#include <cstdint>

#include "common/context.h"

namespace k7 {

// Starts drawing a data set: the data-unit transform from the axes, the pen at
// the origin.
void plot_begin(Context& c);

// Draws the n points of one block (c.data.X, Y, ... hold them). first is true
// for the first block of the data set; later blocks continue its series.
void plot_block(Context& c, int32_t n, bool first);

} // namespace k7
