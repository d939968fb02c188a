#include "common/unit_run.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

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

} // namespace k7
