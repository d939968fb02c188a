// The axis statements (XAXIS, YAXIS, ZAXIS, RAXIS), the axis titles (XLABEL,
// YLABEL, ZLABEL), the tick statements (XTICKS, YTICKS, ZTICKS, TTICKS), the
// axes drawn after LOAD, and the SET options of the axis labels.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"
#include "common/records/interp_state.h"
#include "common/statement.h"
#include "common/text.h"

namespace k7 {

// The axis-statement handler. With postponed off it reads the statement text:
// AUTO sets the autoscale flag; a range (or a radius on a POL axis) sets the
// minimum, maximum and scale and, when draw is set, draws the axis. With
// postponed on (an axis left for after LOAD) it keeps the minimum and scale it
// has and draws the axis up to minimum + scale * length.
void axis_handler(Context& c, std::string_view arg, AxisId axis, bool draw, bool postponed);

// Draws an axis by its type with its own fields: LIN and the bar types as
// linear axes (choosing automatic ticks first), LOG and RAD by their own
// drawers, POL only chooses ticks, any other type draws nothing. autoscaled
// marks an axis drawn after LOAD with limits taken from the data.
void draw_axis(Context& c, AxisId axis, bool autoscaled = false);

// A logarithmic axis: limits given as values rather than exponents are
// repaired first (not after autoscaling); automatic ticks are 10 per decade
// with 1 label; corrections of the range stay in the axis.
void draw_log_axis(Context& c, AxisState& a, char name, bool autoscaled);
// A radian axis, with its divisions chosen first when ticks are automatic.
void draw_radian_axis(Context& c, AxisState& a, char name);

// XLABEL, YLABEL, ZLABEL: the title of the axis (an AxisId).
void stmt_axis_title(Context& c, Text<255>& buf, int32_t axis);
// XTICKS, YTICKS, ZTICKS, TTICKS (as XTICKS): tick spacing by hand on the axis
// (an AxisId).
void stmt_ticks(Context& c, Text<255>& buf, int32_t axis);
// The tick statement on one axis.
void tick_statement(Context& c, std::string_view text, AxisState& a);

// SET options read by the axes: TICKS (tick length), TICK_LABELS (label
// format), MANTISSA (significant digits), EXPONENTS (E or power-of-ten
// form), LABEL_LENGTH (date label length), LABEL_PREFIX and LABEL_SUFFIX.
void set_tick_length(Context& c, SetValue& s);
// SET ROUND_TICKS: ON or OFF (round limits, ticks and labels of linear axes).
void set_round_ticks(Context& c, SetValue& s);
void set_tick_labels(Context& c, SetValue& s);
void set_mantissa(Context& c, SetValue& s);
void set_exponents(Context& c, SetValue& s);
void set_label_length(Context& c, SetValue& s);
void set_label_prefix(Context& c, SetValue& s);
void set_label_suffix(Context& c, SetValue& s);
// SET options of the polar grid: POLAR_LABELS (PI radians, DE degrees,
// anything else none) and POLAR_TYPE (IN along the circle, else level).
void set_polar_labels(Context& c, SetValue& s);
void set_polar_type(Context& c, SetValue& s);

} // namespace k7
