// The finest spacing a device can show. Ticks, grid lines and hatch lines
// closer than one plotter unit (or dot) land on top of each other, so a
// spacing below it is raised to one unit: the work then follows what is
// visible, never a tiny number in the command file.
#pragma once

#include "common/context.h"

namespace k7 {

// One device unit in page inches at the current overall scale (the coarser of
// the two directions).
double device_unit_inches(const Context& c);

// Returns `inches`, or one device unit when it is positive and finer than
// that; the first raise within a statement writes one warning.
double raise_spacing(Context& c, double inches);

// The same for a spacing in data units of an axis with `scale` data units per
// inch.
double raise_data_spacing(Context& c, double step, double scale);

// The smallest whole multiple of `step` (data units of an axis with `scale`
// data units per inch) that is at least one device unit: ticks that must stay
// on their sequence (the multiples of pi of a radian axis) thin out instead of
// moving. The first raise within a statement writes the one warning.
double raise_data_multiple(Context& c, double step, double scale);

} // namespace k7
