// The time written into plots: the clock, or a fixed build date.
#pragma once

#include <ctime>

#include "common/context.h"

namespace k7 {

struct RunClock {
  std::time_t t = 0;
  bool fixed = false; // a fixed date from SOURCE_DATE_EPOCH (taken as UTC)
};

// The time a plot is stamped with. SOURCE_DATE_EPOCH, when it holds a whole
// number of seconds, fixes it so equal inputs give equal files; any other
// value is reported once per run and the clock is used.
RunClock run_clock(Context& c);

} // namespace k7
