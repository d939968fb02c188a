// LOAD and SCAN: reading a data set into the point buffer (and its scratch
// file), column expressions, range accumulation and autoscaling, and handing
// the points to the plot phase.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "common/context.h"
#include "common/statement.h"

namespace k7 {

// Draws the n points of one block of a data set (c.data.X, Y, ... hold them);
// first is true for the data set's first block.
using BlockPlotter = void (*)(Context& c, int32_t n, bool first);

// The LOAD/SCAN handler with its three phases: read (and accumulate ranges),
// autoscale, and plot with the given plotter (none: no plot phase). status: 0
// success (also after a specifier error, which loads no points), 1 the data
// file cannot be opened, 2 no data.
// grid_ready: the 3-D view set-up, run once the grid of 3-D data is found.
void K7LOAD(Context& c, std::string_view buf, bool read, bool autoscale, BlockPlotter plotter,
            int32_t& status, void (*grid_ready)(Context&) = nullptr);

// The read phase of LOAD alone, for a plot held until its end: the data set
// stays in the point buffer and scratch file for the caller to walk and
// close. Returns the status as K7LOAD gives it.
int32_t read_data_set(Context& c, std::string_view buf);

// The end of a LOAD whose points were read earlier (a held plot): character
// size, scratch file and the end of a command stream that ended in the data.
void end_load(Context& c);

// Hands every block of the data set read by the last LOAD, in order, to
// fn(n, offset): the point buffer alone, or each block of the scratch file
// read into the buffer (offset is the number of points before the block).
// Afterwards the buffer holds the first block again and the scratch file
// stands after it, where the plot phase's walk left it. False, after
// "ERROR: LOAD Scratch file", when the scratch file cannot be read back.
bool walk_data_set(Context& c, const std::function<void(int32_t n, int32_t offset)>& fn);

// SET SEPARATOR: which data files are read as delimited text (AUTO by the
// ending .csv or .tsv, NONE never, TAB, COMMA, SEMICOLON or one sign: every
// data file with that separator). SET DECIMAL: the decimal mark of their
// numbers (POINT or COMMA).
void set_separator(Context& c, SetValue& s);
void set_decimal(Context& c, SetValue& s);

} // namespace k7
