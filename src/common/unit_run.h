// A straight run of plotter-unit points held back before it is drawn: the
// piece of a series' line that merging (graphics/merge.h) keeps from one
// point, and one block of points, to the next.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

} // namespace k7
