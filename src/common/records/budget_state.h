// What one run (in queue mode, one job) may produce: the plot output's bytes
// and the drawing work, both measured against one budget in megabytes.
#pragma once

#include <cstdint>

namespace k7 {

// The default budget, megabytes. Far above any ordinary plot (a full page of
// the finest raster printer is under one megabyte), low enough that a few
// lines repeated without end finish in seconds.
inline constexpr int64_t kDefaultBudgetMegabytes = 64;

struct RunBudget {
  int64_t megabytes = kDefaultBudgetMegabytes; // 0: no budget (SET BUDGET=OFF)
  // In queue mode, the server's own budget (start file and queue settings),
  // which every job starts from again.
  int64_t server_megabytes = kDefaultBudgetMegabytes;
  int64_t output_bytes = 0; // plot output written so far
  int64_t work = 0;         // drawing work so far, eighths of a byte (see common/budget.h)
  int64_t data_points = 0;  // points loaded so far: each widens the budget (see common/budget.h)
  bool spent = false;       // the budget ran out: nothing more is drawn
  bool in_job = false;      // queue mode: a job's own lines are running
};

} // namespace k7
