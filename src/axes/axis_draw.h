// Drawing a linear axis: the axis line, minor and major ticks, tick labels and
// the title; and the rule that places an axis title beside its labels.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace k7 {

// Most ticks one loop of an axis draws; an interval far too small for the
// axis stops there with a warning instead of running on.
inline constexpr int64_t kMaxTicks = 100000;

// Draws a linear axis from (ox, oy) inches, `length` inches long at `angle`
// degrees, for the data range minimum .. minimum + length * scale. Major
// ticks and labels fall on first + k * labint, minor ticks (half length) on
// the same sequence stepped by minint; an interval <= 0 draws no such ticks.
// side: bit 0 ticks and labels on the other side, bit 1 labels across the
// axis, bit 2 labels kept level on a slanted axis. axis names the axis in
// the warning about too many ticks.
void K7ALIN(Context& c, float ox, float oy, std::string_view title, int32_t ntitle, int32_t side,
            float length, float angle, float minimum, float scale, float first, float labint,
            float minint, float ticlen, char axis = 'X');

// Places and draws an axis title from the axis midpoint (the pen position):
// centred along the axis at the axis angle, then moved away from the axis past
// the labels: two character heights when the labels run along the axis,
// the widest label plus two character widths (in the label direction) when
// they run across it. s is +1 or -1 for the label side.
void place_axis_title(Context& c, std::string_view title, int32_t ntitle, float angle, float s,
                      bool across, float widest, float label_angle);

// Moves the pen a text offset of a character widths along the text at
// `angle` and b character heights across it (a zero offset does not move).
void char_offset(Context& c, float angle, float a, float b);

// Writes the warning that an axis (named by `axis`) has more than kMaxTicks
// ticks and the rest are not drawn.
void warn_too_many_ticks(Context& c, char axis);

// Keeps tick labels from overlapping along an axis: a label that would reach
// into the last one kept is left out. It could not be read, and a fine label
// interval would otherwise pile thousands of labels on top of each other.
class LabelGap {
public:
  // Character cells of the current device and scale, in page inches.
  explicit LabelGap(const Context& c);
  // A label centred `along` inches along the axis that spans `half` inches
  // either side of it: true (and kept as the last label) when it stays clear
  // of the last one kept.
  bool keep(double along, double half);
  double cell_w = 0.0, cell_h = 0.0;

private:
  double last_at_ = 0.0, last_half_ = -1.0;
};

// The values base + j * step (j whole) that lie in lo .. hi, each end widened
// by 1e-4 of a step so that rounding never drops a tick at an end. Values
// within 1e-4 of a step of zero are zero.
struct TickRun {
  double base = 0.0, step = 0.0;
  double j0 = 0.0;     // index of the first value
  int64_t count = 0;   // number of values, at most kMaxTicks
  bool capped = false; // more values than kMaxTicks lay in the range
  double value(int64_t k) const;
};
// The tick values base + k * step that lie in lo .. hi (with a small tolerance).
TickRun tick_run(double base, double step, double lo, double hi);

} // namespace k7
