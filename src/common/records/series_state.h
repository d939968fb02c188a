// The record of series drawing: the error-bar settings of SET, the base of
// stacked and range bars, the autoscale flags a LOAD remembers for the bar
// width, and the series plotter's memory from one call to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/records/data_state.h"
#include "common/unit_run.h"

namespace k7 {

// A key that places itself (SET KEY_PLACE=AUTO): the plot area is counted in
// kKeyCells x kKeyCells cells, and a plot's key holds at most kKeyEntries
// entries.
inline constexpr int kKeyCells = 16;
inline constexpr size_t kKeyEntries = 32;

// One entry of a key laid out at the end of the plot: its text and the
// series style in force at its KEY statement.
struct KeyEntry {
  std::string text;
  std::string symbol;
  char point = 'L'; // L line sample, S symbol, B both
  bool bar = false; // a filled square, as for bars
  float symsize = 1.0f;
  int32_t ltype = 7;
  float patlen = 0.0f;
  int32_t pen = 15;
  char fill = 'N';
  float hatdst = 0.1f, hatang = 45.0f;
};

struct KeyPlaceState {
  bool automatic = false; // SET KEY_PLACE: AUTO (true) or MOVE
  // Drawn points and line samples of the plot's series per cell of the plot
  // area, row by row from the bottom left.
  std::array<int64_t, kKeyCells * kKeyCells> cells{};
  std::vector<KeyEntry> entries;
  bool overflow_warned = false;
  // The plot area as it stood at the first entry: origin (plotter units),
  // overall scale, axis lengths (inches) and character size.
  int32_t origx = 0, origy = 0;
  float scale = 1.0f, xlen = 0.0f, ylen = 0.0f, csize = 1.0f;
};

// SET MERGE: a series' line merged in plotter units as asked, or as the
// device does by default.
enum class MergeSetting : int8_t { Device, On, Off };

struct SeriesState {
  float ERRHAT = 0.25f; // error-bar hat width, inches (SET ERROR_HAT)
  // While a plot's data are clipped to its axes (SET CLIP=AXES): the window
  // outside that rectangle (x1, y1, x2, y2), in which a symbol whose centre
  // lies inside the rectangle is drawn whole.
  bool clip_marks = false;
  std::array<int32_t, 4> outer_window{};
  int32_t IERRSD = 0; // error-bar side: -1 low half only, +1 high half only, 0 both

  // Base of the next data set's bars, one per position within a block.
  std::array<float, kBlock> BASE{};
  // Autoscale flags of X and Y remembered by a LOAD that met a new command
  // file (false otherwise); they allow narrowing the bar width.
  bool XAUTO = false, YAUTO = false;

  // K7CURV: the last point drawn and the symbol countdown.
  float XLAST = 0.0f, YLAST = 0.0f;
  int32_t ICOUNT = 0;

  MergeSetting merge = MergeSetting::Device;
  // The merged run a full block of a data set left for the next block to go
  // on with; nothing held once the data set's last block is drawn.
  UnitRun line_run;
  int64_t plotted = 0; // points of the data set handed to the plotter so far

  KeyPlaceState key;
};

} // namespace k7
