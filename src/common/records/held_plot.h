// The plot held back by SET AUTOSCALE=PLOT: its statements and the data sets
// of its LOAD and SCAN statements, kept in scratch files until the plot ends
// and is drawn with its axes fitted to all of them.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/records/data_state.h"

namespace k7 {

// One LOAD or SCAN read while the plot was held: how its read ended, what it
// added to the data ranges, and what the plot phase needs besides the points
// (which follow one another in the points file, in statement order).
struct HeldSet {
  bool scan = false;
  int32_t status = 0; // of the read: 0, 1 file not opened, 2 no data
  int32_t count = 0;  // points kept in the points file
  RangePair R[3];     // the ranges this data set counted toward
  bool XERR = false, YERR = false, ZERR = false;
  bool STDINF = false, EOFIN = false;
  bool EQX = false, EQY = false;
  Extremes EXT[3];
  int32_t NEWMX = 1, NEWMY = 1;
  std::string NAME;
};

struct HeldPlot {
  bool active = false;             // statements are being recorded
  bool replaying = false;          // the recorded statements are being carried out
  std::FILE* statements = nullptr; // fixed records: keyword, source line, statement text
  ScratchFile points;              // the points of every held data set, in order
  std::vector<HeldSet> sets;
  size_t next = 0;                             // the next set a replayed LOAD or SCAN takes
  std::vector<std::array<RangePair, 3>> after; // ranges of each set and all that follow it

  HeldPlot() = default;
  ~HeldPlot() {
    if (statements) std::fclose(statements);
  }
  HeldPlot(const HeldPlot&) = delete;
  HeldPlot& operator=(const HeldPlot&) = delete;
};

} // namespace k7
