// Autoscaling: the step chooser, the two-digit ceiling, K7SCAL (a range to an
// axis minimum and scale), the range comparison that fills the range
// accumulators while points are read, and the autoscale phase of LOAD.
#pragma once

#include <cstdint>

#include "common/context.h"

namespace k7 {

// A step of 1, 2 or 5 times a power of ten that divides the range into 2 to 5
// steps (1.5 gives 0.5, 3 gives 1, 10 gives 2, 11 gives 5). A range that is not
// positive writes "ERROR: Plot range" and gives 1.
float choose_step(Context& c, float range);

// The value rounded up (toward plus infinity) to two significant digits:
// 3.14159 gives 3.2, -3.14 gives -3.0, 0.0237 gives 0.024.
float two_digit_ceiling(float v);

// Fits an axis of the given length to the n values: minimum is the data value
// at the axis origin, scale the data units per inch. Rejected input (fewer than
// two values, all equal) leaves both outputs unchanged.
void K7SCAL(Context& c, const float* values, float length, int32_t n, float& minimum, float& scale);

// Round limits for data from mn to mx (mn < mx): the label step is the
// smallest of 1, 2 or 5 x 10^n that puts at most 6 labels on the axis, the
// minor step a half (steps 1 and 2 x 10^n) or a fifth (5 x 10^n) of it, and
// the limits the multiples of the minor step nearest outside the data (years
// 1958 to 2023: 1950 to 2030, step 20).
struct RoundScale {
  double lo = 0.0, hi = 0.0, step = 0.0, minor = 0.0;
};
bool round_scale(double mn, double mx, RoundScale& out);

// The label step of an axis from lo to hi with its own limits: the smallest of
// 1, 2 or 5 x 10^n with at most 6 multiples on the axis.
double round_step(double lo, double hi);

// The minor step of a label step of 1, 2 or 5 x 10^n: a half of 1 and 2, a
// fifth of 5, so that it is itself 1, 2 or 5 x 10^m.
double round_minor(double step);

// True when the axis is fitted and ticked by the round rules: the option is
// on, the axis is linear with numeric labels, and the plot is not polar.
bool rounds_axis(const Context& c, const AxisState& a);

// Adds the first n points of the current block to the range accumulators,
// counting only the points that lie inside the axes not being autoscaled.
void compare_ranges(Context& c, int32_t n);

// Sets the range pair of X, Y or Z (slot 0, 1, 2) back to its start values.
void reset_range(Context& c, int32_t slot);

// The autoscale phase of LOAD: grid shape of gridded styles, then the
// autoscaled axes get their minimum and scale from the accumulated ranges.
// Returns the statement status (0, or 2 when the statement must end). In the
// 3-D style the grid found from the data is handed to grid_ready (the 3-D
// view set-up, which gives the axes their lengths) before the axes are scaled.
int32_t autoscale_phase(Context& c, void (*grid_ready)(Context&) = nullptr);

} // namespace k7
