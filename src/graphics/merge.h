// Merging the points of a series' line in plotter units: consecutive points
// on the same unit, or along one straight run of units, become the fewest
// segments that cover the same units, so that a line of many more points than
// the device has units costs what the device can show. SET MERGE turns it on
// or off; without either, the device decides (DeviceEntry::merge_lines).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/context.h"
#include "common/statement.h"

namespace k7 {

struct UnitPoint {
  int32_t x = 0, y = 0;
  bool operator==(const UnitPoint&) const = default;
};

// A straight run of unit points held back: it starts where the pen went
// down and takes each next point on its line, forwards or back; what it
// covers is one stretch of that line, drawn by at most three segments.
class UnitRun {
public:
  // Points further from the origin than this are not held (their products
  // in the line test would not fit 64 bits); pages are far smaller.
  static constexpr int32_t kReach = int32_t{1} << 30;

  // The pen is at s and nothing is held. With rows_only the run goes along
  // a row or a column of units: a slanting line's points are not merged,
  // only a unit drawn again.
  void start(UnitPoint s, bool rows_only = false);
  bool held() const { return held_; }
  UnitPoint end() const { return e_; }
  // Takes a draw from the run's end to p when the run still covers the same
  // units with p in it (p on the run's line, or the run a single unit so
  // far); false leaves the run as it was: it must be drawn first.
  bool take(UnitPoint p);
  // The corners of the polyline that draws the run, from its start to its
  // end over both ends of its stretch: 2 to 4 corners (a run of one unit is
  // a segment from it to itself), 0 when nothing is held.
  size_t corners(std::array<UnitPoint, 4>& out) const;

private:
  UnitPoint s_{}, e_{};
  bool held_ = false, rows_only_ = false;
  // The smallest step along the run's line (0, 0 while the run is one unit);
  // its stretch from lo_ to hi_ steps from the start, its end at at_.
  int64_t dx_ = 0, dy_ = 0;
  int64_t lo_ = 0, hi_ = 0, at_ = 0;
};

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
class LineMerge {
public:
  explicit LineMerge(Context& c);
  ~LineMerge() { flush(); }
  LineMerge(const LineMerge&) = delete;
  LineMerge& operator=(const LineMerge&) = delete;

  void plot(float x, float y, int32_t ipen);
  // Draws the run held back; the pen stays at its end.
  void flush();

private:
  Context& c_;
  UnitRun run_;
};

// SET MERGE=ON|OFF.
void set_merge(Context& c, SetValue& s);

} // namespace k7
