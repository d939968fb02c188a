// Counting a run's output and drawing work against its budget (see budget.h).
#include "common/budget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/messages.h"

namespace k7 {

namespace {

constexpr int64_t kBytesPerMegabyte = int64_t{1} << 20;

void spend(Context& c) {
  if (c.budget.spent) return;
  c.budget.spent = true;
  K7MSG(c, "ERROR: The run's budget of " + std::to_string(c.budget.megabytes) +
               " megabytes (SET BUDGET) is used up: nothing more is drawn.");
}

// The budget in bytes: the megabytes given and a kilobyte per data point.
int64_t budget_bytes(const Context& c) {
  return c.budget.megabytes * kBytesPerMegabyte + c.budget.data_points * kBytesPerDataPoint;
}

} // namespace

bool charge_work(Context& c, int64_t eighths) {
  if (c.budget.spent) return false;
  if (c.budget.megabytes <= 0) return true;
  c.budget.work += eighths;
  if (c.budget.work <= budget_bytes(c) * 8) return true;
  spend(c);
  return false;
}

bool charge_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    double raster_pixels) {
  if (c.budget.spent) return false;
  if (c.budget.megabytes <= 0) return true;
  // The length without a square root: the longer side plus 27/64 of the
  // shorter is never below it and at most 9% above, close enough for a budget.
  const int64_t dx = std::abs(static_cast<int64_t>(x2) - x1);
  const int64_t dy = std::abs(static_cast<int64_t>(y2) - y1);
  const int64_t lo = std::min(dx, dy);
  const int64_t units = std::max(dx, dy) + ((lo * 27 + 63) >> 6);
  const double per_unit = std::max(1.0, 8.0 * raster_pixels * raster_pixels);
  int64_t covered = units; // a thin line on a device of plotter units: the common case
  if (c.dev.LHALFW > 0 || per_unit > 1.0) {
    const double width = 2.0 * std::max<int32_t>(c.dev.LHALFW, 0) + 1.0;
    // A length far beyond any page (a huge scale) counts as much as a full budget.
    covered = static_cast<int64_t>(std::min(static_cast<double>(units) * width * per_unit, 1.0e15));
  }
  c.budget.work += kItemWork + covered;
  if (c.budget.work <= budget_bytes(c) * 8) return true;
  spend(c);
  return false;
}

void charge_output(Context& c, int64_t bytes) {
  c.budget.output_bytes += bytes;
  if (c.budget.megabytes > 0 && c.budget.output_bytes > budget_bytes(c)) spend(c);
}

void reset_budget(Context& c, int64_t megabytes) {
  c.budget.megabytes = megabytes;
  c.budget.output_bytes = 0;
  c.budget.work = 0;
  c.budget.data_points = 0;
  c.budget.spent = false;
}

} // namespace k7
