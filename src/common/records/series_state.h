// The record of series drawing: the error-bar settings of SET, the base of
// stacked and range bars, the autoscale flags a LOAD remembers for the bar
// width, and the series plotter's memory from one call to the next.
#pragma once

#include <array>
#include <cstdint>

#include "common/records/data_state.h"

namespace k7 {

struct SeriesState {
  float ERRHAT = 0.25f; // error-bar hat width, inches (SET ERROR_HAT)
  int32_t IERRSD = 0;   // error-bar side: -1 low half only, +1 high half only, 0 both

  // Base of the next data set's bars, one per position within a block.
  std::array<float, kBlock> BASE{};
  // Autoscale flags of X and Y remembered by a LOAD that met a new command
  // file (false otherwise); they allow narrowing the bar width.
  bool XAUTO = false, YAUTO = false;

  // K7CURV: the last point drawn and the symbol countdown.
  float XLAST = 0.0f, YLAST = 0.0f;
  int32_t ICOUNT = 0;
};

} // namespace k7
