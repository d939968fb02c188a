// The budget of a run: the bytes of plot output and the drawing work, each
// bounded by the megabytes SET BUDGET gives (default 64). Drawing work is
// counted in eighths of a byte at the points where drawing reaches a device:
// a dot drawn alone costs a byte, a dot of a row an eighth; a segment or any
// other drawn item costs 16 bytes plus one eighth per device unit it covers
// (its length times its width; a segment's length is reckoned without a
// square root, at most 9% over), or a byte per pixel it covers on a device
// that paints finer pixels than that (PNG at 300 and 600 dpi). So a megabyte
// of budget draws about eight million dots in rows, or 65,000 short segments,
// whichever way the device stores them.
//
// Every data point a run loads widens the budget by a kilobyte of each
// measure: a plot of a hundred million points is as legitimate as a plot of a
// hundred, and the runs the budget is for are small files that draw without
// end, not large files that draw what they hold.
//
// When either measure passes the budget, one error says so and every drawing
// hook refuses from then on; the run driver then skips the rest of the run
// (or of the queue job) up to its end, so the page and the files still end
// properly. Page starts and ends write their bytes regardless, so that no
// file is left cut off.
#pragma once

#include <cstdint>

#include "common/context.h"

namespace k7 {

// Work of one drawn item beyond what it covers, eighths of a byte.
inline constexpr int64_t kItemWork = 16 * 8;

// Charges drawing work; false when the budget is spent (now or before): the
// caller then draws nothing.
bool charge_work(Context& c, int64_t eighths);
// Charges a segment of the given length and the current line width on a
// device that paints raster_pixels pixels a unit (0: one that writes commands).
bool charge_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    double raster_pixels);
// Counts bytes written to the plot output.
void charge_output(Context& c, int64_t bytes);
// True while drawing is allowed.
inline bool budget_left(const Context& c) {
  return !c.budget.spent;
}
// Counts a loaded data point: the budget grows by kBytesPerDataPoint.
inline void grant_data_point(Context& c) {
  ++c.budget.data_points;
}
inline constexpr int64_t kBytesPerDataPoint = 1024;
// Starts a new count (a new queue job) with the budget given.
void reset_budget(Context& c, int64_t megabytes);

} // namespace k7
