// Merging a series' line in plotter units: the run of unit points held back
// (UnitRun), the series plotter's moves and draws through it (LineMerge) and
// SET MERGE.
#include "graphics/merge.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "common/messages.h"
#include "devices/device_table.h"
#include "graphics/clip.h"
#include "graphics/primitives.h"

namespace k7 {

void UnitRun::start(UnitPoint s, bool rows_only) {
  s_ = e_ = s;
  held_ = false;
  rows_only_ = rows_only;
  dx_ = dy_ = 0;
  lo_ = hi_ = at_ = 0;
}

bool UnitRun::take(UnitPoint p) {
  if (held_ && p == e_) return true; // no new unit
  if (std::abs(int64_t{p.x}) > kReach || std::abs(int64_t{p.y}) > kReach) return false;
  const int64_t px = int64_t{p.x} - s_.x, py = int64_t{p.y} - s_.y;
  if (dx_ == 0 && dy_ == 0) {
    // Nothing held, or only the start's own unit: any point begins the line.
    held_ = true;
    e_ = p;
    if (px == 0 && py == 0) return true;
    const int64_t g = std::gcd(px, py);
    dx_ = px / g;
    dy_ = py / g;
    lo_ = 0;
    hi_ = at_ = g;
    return true;
  }
  if (rows_only_ && dx_ != 0 && dy_ != 0) return false; // a slanting line
  if (px * dy_ != py * dx_) return false;               // off the run's line
  // On the line: a whole number of steps, the step being the smallest.
  const int64_t t = dx_ != 0 ? px / dx_ : py / dy_;
  lo_ = std::min(lo_, t);
  hi_ = std::max(hi_, t);
  at_ = t;
  e_ = p;
  return true;
}

size_t UnitRun::corners(std::array<UnitPoint, 4>& out) const {
  if (!held_) return 0;
  const auto at = [&](int64_t t) {
    return UnitPoint{static_cast<int32_t>(s_.x + t * dx_), static_cast<int32_t>(s_.y + t * dy_)};
  };
  // Out to one end of the stretch, back to the other end, on to where the
  // run ends, leaving out the legs that go nowhere: the start is often an
  // end of the stretch already, and the run's end often the other.
  std::array<int64_t, 3> legs{};
  if (lo_ == 0)
    legs = {hi_, at_, at_};
  else if (hi_ == 0)
    legs = {lo_, at_, at_};
  else if (at_ == lo_)
    legs = {hi_, lo_, lo_};
  else
    legs = {lo_, hi_, at_};
  size_t n = 0;
  out[n++] = s_;
  int64_t last = 0;
  for (const int64_t t : legs) {
    if (t == last) continue;
    out[n++] = at(t);
    last = t;
  }
  if (n == 1) out[n++] = s_; // the run is one unit: a dot
  return n;
}

MergeMode merge_mode(const Context& c) {
  if (c.dev.LTYPE != 7 || c.dev.INSET) return MergeMode::None;
  switch (c.series.merge) {
  case MergeSetting::On:
    return MergeMode::Lines;
  case MergeSetting::Off:
    return MergeMode::None;
  default:
    return device(c).merge_lines ? MergeMode::RowsAndColumns : MergeMode::None;
  }
}

LineMerge::LineMerge(Context& c) : c_(c) {
  run_.start({c.dev.IXCUR, c.dev.IYCUR});
}

void LineMerge::flush() {
  if (!run_.held()) return;
  std::array<UnitPoint, 4> p{};
  const size_t n = run_.corners(p);
  const UnitPoint end = run_.end();
  run_.start(end);
  for (size_t i = 1; i < n; ++i)
    K7GL(c_, p[i - 1].x, p[i - 1].y, p[i].x, p[i].y);
}

void LineMerge::plot(float x, float y, int32_t ipen) {
  const MergeMode mode = merge_mode(c_);
  if (ipen < 0 || mode == MergeMode::None) {
    flush();
    K7PLOT(c_, x, y, ipen);
    run_.start({c_.dev.IXCUR, c_.dev.IYCUR});
    return;
  }
  const bool rows_only = mode == MergeMode::RowsAndColumns;
  const bool draws = !(ipen == kPenMove || ipen == kPenMoveData);
  UnitPoint p;
  plot_units(c_, x, y, ipen, p.x, p.y);
  DEVSTATE& d = c_.dev;
  const UnitPoint from{d.IXCUR, d.IYCUR};
  // The pen state as K7PLOT leaves it: down from a draw on, up at a move,
  // after the run (drawn with the pen down) is out.
  if (!draws) {
    flush();
    if (c_.plot.IPENUP == 0) c_.plot.IPENUP = 1;
    run_.start(p, rows_only);
  } else {
    if (c_.plot.IPENUP == 1) c_.plot.IPENUP = 0;
    // Held only while the run and the point lie inside the window, where
    // clipping leaves every segment whole.
    const auto inside = [&d](UnitPoint q) {
      return d.WXMIN <= q.x && q.x <= d.WXMAX && d.WYMIN <= q.y && q.y <= d.WYMAX;
    };
    if (!inside(from) || !inside(p)) {
      flush();
      K7GL(c_, from.x, from.y, p.x, p.y);
      run_.start(p, rows_only);
    } else {
      if (!run_.held()) run_.start(from, rows_only);
      if (!run_.take(p)) {
        flush();
        run_.start(from, rows_only);
        run_.take(p);
      }
    }
  }
  d.IXCUR = d.IXLAST = p.x;
  d.IYCUR = d.IYLAST = p.y;
}

void set_merge(Context& c, SetValue& s) {
  const std::string_view v = s.value.view();
  if (v.starts_with("ON")) {
    c.series.merge = MergeSetting::On;
  } else if (v.starts_with("OFF")) {
    c.series.merge = MergeSetting::Off;
  } else {
    K7MSG(c, "ERROR: SET MERGE takes ON or OFF");
    set_error_lines(c, s.stmt.view());
    return;
  }
  if (!c.run.DEBUGF) return;
  if (c.series.merge == MergeSetting::On)
    K7MSG(c, "SET: Merge the points of lines");
  else
    K7MSG(c, "SET: Draw every point of lines");
}

} // namespace k7
