// A plot held until its end (SET AUTOSCALE=PLOT): from its first LOAD or SCAN
// with an autoscaled axis, the statements are recorded and the data sets read
// as they come; when the plot ends the statements are carried out in order,
// with the autoscaled axes fitted to every data set of the plot.
#pragma once

#include <cstdint>

#include "common/context.h"
#include "common/statement.h"

namespace k7 {

// Called for every statement before it is carried out; true when the held
// plot took it (recorded, and read when it is a LOAD or SCAN). A statement
// that ends the plot (NAME, PAUSE, STOP, EXIT) or leaves the two-dimensional
// styles (STYLE, HIDE, ZAXIS) first draws the held plot and is then carried
// out as usual.
bool hold_statement(Context& c, int32_t keyword, Text<255>& buf);

// Draws the held plot, if there is one: its statements in order, the first
// LOAD of an autoscaled axis fitting it to all the plot's data sets.
void end_hold(Context& c);

// The LOAD and SCAN of a held plot being drawn: they take their data sets
// from the hold instead of reading. replay_load returns true when the plot
// phase follows (status 0).
bool replay_load(Context& c);
void replay_scan(Context& c);

// SET AUTOSCALE=PLOT|NEXT and SET CLIP=AXES|NONE.
void set_autoscale(Context& c, SetValue& s);
void set_clip(Context& c, SetValue& s);

} // namespace k7
