// K7DOT: one dot drawn in software reaches its device here, after the window
// and inset tests; K7SPAN draws the runs of solid horizontal lines. A device
// with a dot hook takes the dot there; a vector device without one gets a
// zero-length segment; a device with neither draws nothing yet. Runs and
// blocks of dots reach a device that takes them in one call.
#include "graphics/dot.h"
#include "common/numeric.h"

#include <algorithm>
#include <string>

#include "common/budget.h"
#include "common/messages.h"
#include "devices/device_table.h"

namespace k7 {

void K7DOT(Context& c, int32_t ix, int32_t iy) {
  if (c.dev.IDEBUG >= 3) K7MSG(c, "Entered K7DOT");
  if (ix < c.dev.WXMIN || ix > c.dev.WXMAX || iy < c.dev.WYMIN || iy > c.dev.WYMAX) return;
  if (c.dev.INSET && c.dev.IXMIN <= ix && ix <= c.dev.IXMAX && c.dev.IYMIN <= iy &&
      iy <= c.dev.IYMAX)
    return;
  if (c.dev.IDEBUG >= 3) K7MSG(c, "K7DOT window ok");
  const DeviceEntry& d = device(c);
  if (d.dot) {
    if (charge_work(c, 8)) d.dot(c, ix, iy);
  } else if (d.segment) {
    // A dot drawn as a segment costs the device a whole segment.
    if (charge_work(c, kItemWork)) d.segment(c, ix, iy, ix, iy);
  }
}

void dot_run(Context& c, int32_t x1, int32_t x2, int32_t y) {
  const DeviceEntry& d = device(c);
  // The traces of K7DOT name every dot: with them on, go dot by dot.
  if (!d.dot_run || c.dev.IDEBUG >= 3) {
    for (int64_t x = x1; x <= x2 && budget_left(c); ++x)
      K7DOT(c, static_cast<int32_t>(x), y);
    return;
  }
  if (y < c.dev.WYMIN || y > c.dev.WYMAX) return;
  const int32_t from = std::max(x1, c.dev.WXMIN), to = std::min(x2, c.dev.WXMAX);
  if (from > to) return;
  if (!charge_work(c, static_cast<int64_t>(to) - from + 1)) return;
  if (c.dev.INSET && c.dev.IYMIN <= y && y <= c.dev.IYMAX && c.dev.IXMIN <= to &&
      from <= c.dev.IXMAX) {
    // The inset cuts the run in two (or leaves one side, or nothing).
    if (from < c.dev.IXMIN) d.dot_run(c, from, c.dev.IXMIN - 1, y);
    if (to > c.dev.IXMAX) d.dot_run(c, c.dev.IXMAX + 1, to, y);
    return;
  }
  d.dot_run(c, from, to, y);
}

void dot_block(Context& c, int64_t x1, int64_t x2, int64_t y1, int64_t y2, int64_t eighths) {
  const int64_t xa = std::max<int64_t>(x1, c.dev.WXMIN), xb = std::min<int64_t>(x2, c.dev.WXMAX);
  const int64_t ya = std::max<int64_t>(y1, c.dev.WYMIN), yb = std::min<int64_t>(y2, c.dev.WYMAX);
  if (xa > xb || ya > yb) return;
  const DeviceEntry& d = device(c);
  const auto draw = [&](int64_t l, int64_t r, int64_t b, int64_t t) {
    if (l > r || b > t) return;
    if (!charge_work(c, (r - l + 1) * (t - b + 1) * eighths)) return;
    d.dot_block(c, static_cast<int32_t>(l), static_cast<int32_t>(r), static_cast<int32_t>(b),
                static_cast<int32_t>(t));
  };
  if (!c.dev.INSET || yb < c.dev.IYMIN || c.dev.IYMAX < ya || xb < c.dev.IXMIN || c.dev.IXMAX < xa)
    return draw(xa, xb, ya, yb);
  // The inset cuts the block: the rows below and above it whole, those
  // beside it on each side.
  const int64_t mid_a = std::max<int64_t>(ya, c.dev.IYMIN);
  const int64_t mid_b = std::min<int64_t>(yb, c.dev.IYMAX);
  draw(xa, xb, ya, mid_a - 1);
  draw(xa, std::min<int64_t>(xb, int64_t{c.dev.IXMIN} - 1), mid_a, mid_b);
  draw(std::max<int64_t>(xa, int64_t{c.dev.IXMAX} + 1), xb, mid_a, mid_b);
  draw(xa, xb, mid_b + 1, yb);
}

DotRunList::DotRunList(Context& c)
    : c_(c), wxmin_(c.dev.WXMIN), wxmax_(c.dev.WXMAX), wymin_(c.dev.WYMIN), wymax_(c.dev.WYMAX),
      inset_(c.dev.INSET), ixmin_(c.dev.IXMIN), ixmax_(c.dev.IXMAX), iymin_(c.dev.IYMIN),
      iymax_(c.dev.IYMAX) {
  // The traces of K7DOT name every dot: with them on, dot_run goes dot by dot.
  if (c.dev.IDEBUG < 3) hook_ = device(c).dot_runs;
}

void DotRunList::flush() {
  if (n_ == 0) return;
  const size_t n = n_;
  n_ = 0;
  int64_t dots = 0;
  for (size_t i = 0; i < n; ++i)
    dots += static_cast<int64_t>(runs_[i].x2) - runs_[i].x1 + 1;
  if (!charge_work(c_, dots)) return;
  hook_(c_, std::span<const DotRun>(runs_.data(), n));
}

void K7SPAN(Context& c, int32_t x1, int32_t x2, int32_t y) {
  const int32_t h = c.dev.LHALFW < 1 ? 0 : c.dev.LHALFW;
  const DeviceEntry& d = device(c);
  if (d.span && c.plot.ROTANG != 90.0f) {
    if (x1 > x2) return;
    const auto row = [](int64_t v) {
      return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // The dots the device may really set: those on the page.
    const int64_t cols = std::min<int64_t>(x2, c.dev.IPGX) - std::max<int64_t>(x1, 0) + 1;
    const int64_t rows =
        std::min<int64_t>(int64_t{y} + h, c.dev.IPGY) - std::max<int64_t>(int64_t{y} - h, 0) + 1;
    if (!charge_work(c, std::max<int64_t>(cols, 0) * std::max<int64_t>(rows, 0))) return;
    d.span(c, x1, x2, row(static_cast<int64_t>(y) - h), row(static_cast<int64_t>(y) + h));
    return;
  }
  // Rows and dots outside the window would be refused one by one; leaving
  // them out keeps a very wide line (a huge half-width) quick.
  const int64_t row_from = std::max<int64_t>(static_cast<int64_t>(y) - h, c.dev.WYMIN);
  const int64_t row_to = std::min<int64_t>(static_cast<int64_t>(y) + h, c.dev.WYMAX);
  const int32_t from = std::max(x1, c.dev.WXMIN);
  const int32_t to = std::min(x2, c.dev.WXMAX);
  if (dot_blocks(c)) return dot_block(c, from, to, row_from, row_to, run_dot_eighths(c));
  for (int64_t row = row_from; row <= row_to && budget_left(c); ++row)
    dot_run(c, from, to, static_cast<int32_t>(row));
}

} // namespace k7
