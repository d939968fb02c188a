// Merging the points of a series' line in plotter units: consecutive points
// on the same unit, or along one straight run of units, become the fewest
// segments that cover the same units, so that a line of many more points than
// the device has units costs what the device can show. SET MERGE turns it on
// or off; without either, the device decides (DeviceEntry::merge_lines).
#pragma once

#include <cstdint>

#include "common/context.h"
#include "common/statement.h"
#include "common/unit_run.h"

namespace k7 {

// How a series' line is merged on the current device now. SET MERGE=ON
// merges every straight run; a device that merges by default merges only
// what a long series needs, points on the same unit and runs along a row or
// a column of units (a short series keeps its points, and its bytes). Only a
// solid line with no inset is merged: a dash pattern starts again at every
// segment on some devices, and cutting around the inset rounds differently
// for a longer segment.
enum class MergeMode { None, RowsAndColumns, Lines };
MergeMode merge_mode(const Context& c);

// The line of one call of the series plotter: moves and draws as K7PLOT
// takes them (pen codes 2, 3, 12, 13), with the draws held in a run while the
// run and the new point lie inside the clip window; anything else drawn in
// between must come after flush(). With merging off every call is K7PLOT's.
// A call that goes on with the data set (continues) takes up the run the
// last call kept; any other draws a run left behind first.
class LineMerge {
public:
  LineMerge(Context& c, bool continues);
  ~LineMerge() { flush(); }
  LineMerge(const LineMerge&) = delete;
  LineMerge& operator=(const LineMerge&) = delete;

  void plot(float x, float y, int32_t ipen);
  // Draws the run held back; the pen stays at its end.
  void flush();
  // Leaves the run for the next call, which continues the data set and must
  // come before anything else is drawn.
  void keep();

private:
  Context& c_;
  UnitRun run_;
};

// SET MERGE=ON|OFF.
void set_merge(Context& c, SetValue& s);

} // namespace k7
