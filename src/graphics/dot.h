// The dot routine: every dot drawn in software reaches the device here, after
// the window and inset tests, alone, in runs along a row or in blocks of
// rows; and the span routine for solid horizontal lines.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/context.h"
#include "devices/device_table.h"

namespace k7 {

// One dot at plotter units (ix, iy) on the devices drawn dot by dot.
void K7DOT(Context& c, int32_t ix, int32_t iy);
// Dots x1..x2 of row y (none when x1 > x2), each as K7DOT would draw it.
void dot_run(Context& c, int32_t x1, int32_t x2, int32_t y);
// Dots x1..x2 of row y, thickened by LHALFW rows on each side.
void K7SPAN(Context& c, int32_t x1, int32_t x2, int32_t y);

// True when the device takes blocks of dots now (dot_block draws them).
inline bool dot_blocks(const Context& c) {
  return device(c).dot_block && c.dev.IDEBUG == 0;
}
// Dots x1..x2 of rows y1..y2 (none when x1 > x2 or y1 > y2) as one block,
// limited to the window and cut at the inset: the dots of those rows as
// K7DOT would draw them, in any order. Call only while dot_blocks holds.
// eighths: the budget's charge for one dot.
void dot_block(Context& c, int64_t x1, int64_t x2, int64_t y1, int64_t y2, int64_t eighths);

// The budget's charge for one dot of a run: an eighth of a byte where the
// device takes runs, a byte where they reach it dot by dot.
inline int64_t run_dot_eighths(const Context& c) {
  const DeviceEntry& d = device(c);
  return d.dot_run || d.dot_runs ? 1 : 8;
}

// Runs of dots on their way to the device, each drawn as dot_run draws it.
// A device with a run-list hook gets them in batches, already limited to the
// window and cut at the inset; any other gets them one by one at once. The
// runs reach the device in the order added: flush before drawing anything
// else (the destructor flushes too).
class DotRunList {
public:
  explicit DotRunList(Context& c);
  DotRunList(const DotRunList&) = delete;
  DotRunList& operator=(const DotRunList&) = delete;
  ~DotRunList() { flush(); }

  void add(int32_t x1, int32_t x2, int32_t y) {
    if (!hook_) return dot_run(c_, x1, x2, y);
    if (y < wymin_ || y > wymax_) return;
    const int32_t from = std::max(x1, wxmin_), to = std::min(x2, wxmax_);
    if (from > to) return;
    if (inset_ && iymin_ <= y && y <= iymax_ && ixmin_ <= to && from <= ixmax_) {
      // The inset cuts the run in two (or leaves one side, or nothing).
      if (from < ixmin_) push(from, ixmin_ - 1, y);
      if (to > ixmax_) push(ixmax_ + 1, to, y);
      return;
    }
    push(from, to, y);
  }
  void flush();

private:
  void push(int32_t x1, int32_t x2, int32_t y) {
    if (n_ == runs_.size()) flush();
    runs_[n_++] = DotRun{x1, x2, y};
  }

  Context& c_;
  void (*hook_)(Context&, std::span<const DotRun>) = nullptr;
  // The window and the inset, fixed while a line is drawn.
  int32_t wxmin_, wxmax_, wymin_, wymax_;
  bool inset_;
  int32_t ixmin_, ixmax_, iymin_, iymax_;
  std::array<DotRun, 256> runs_;
  size_t n_ = 0;
};

} // namespace k7
