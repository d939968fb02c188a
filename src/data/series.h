// The plot phase of LOAD for the two-dimensional styles: drawing a data set
// block by block as a line, symbols or both, as vertical or horizontal bars
// (plain, stacked or ranges), with error bars; and pies. LOAD walks the blocks
// (the point buffer, or the scratch file from its start) and hands each one
// to the plotter its caller chose, with the point buffer's arrays holding it.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"
#include "common/statement.h"

namespace k7 {

// The start of a LOAD, before reading: a new command file with a bar axis
// clears the stacked-bar base, and the autoscale flags are remembered for
// the bar width.
void series_load_start(Context& c);

// Starts drawing a data set: the data-unit transform from the axes, the
// symbol size as character size, the pen at the origin.
void plot_begin(Context& c);

// Draws the n points of one block (c.data.X, Y, ... hold them) as a series
// or bars, with error bars. first is true for the first block of the data
// set; later blocks continue its series.
void plot_series_block(Context& c, int32_t n, bool first);
// A pie chart of the first block: slice values X, colours SX, explode flags
// SY, centred on the plot with the largest radius that fits.
void plot_pie_block(Context& c, int32_t n, bool first);

// Draws points 1..n of x, y. |p|: 1 and 11 line only, 2 and 12 symbols only,
// anything else both; above 10 the coordinates are data units, otherwise
// inches. p > 0 starts a series, p <= 0 continues the previous call's. A
// symbol s is drawn at every k-th point (none when k <= 0). more: the next
// call continues the series before anything else is drawn, and takes up the
// merged run this one leaves (graphics/merge.h).
void K7CURV(Context& c, const float* x, const float* y, int32_t n, int32_t k, std::string_view s,
            int32_t p, bool more = false);

// Centring offsets of a symbol (the first l characters of sym; named: a
// named symbol between delimiters), in character widths and heights: the
// centre of a vector glyph, or a fixed share of the device character's cell.
// The two ends of an error bar along one axis; false when it cannot be drawn
// (a decimal exponent beyond the float range, or an end at zero or below).
bool bar_ends(float v, float low, float high, int32_t log, float& lo, float& hi);
void symbol_offsets(Context& c, std::string_view sym, int32_t l, bool named, float& dx, float& dy);

// One vertical error bar at (x, y) data units reaching low below and high
// above, with hats hat inches wide; with log set, y is a decimal exponent.
void K7ERRV(Context& c, float x, float y, float low, float high, float hat, int32_t log);
// One horizontal error bar: low to the left, high to the right of x.
void K7ERRH(Context& c, float x, float y, float low, float high, float hat, int32_t log);

// SET ERROR_BAR: HIGH draws only the upper halves, LOW only the lower ones,
// anything else both.
void set_error_bar(Context& c, SetValue& s);
// SET ERROR_HAT: the hat width in inches.
void set_error_hat(Context& c, SetValue& s);

} // namespace k7
