// Raising tick, grid and hatch spacings to one device unit (see spacing.h).
#include "graphics/spacing.h"

#include <algorithm>
#include <cmath>

#include "common/messages.h"

namespace k7 {

double device_unit_inches(const Context& c) {
  const double per_inch =
      static_cast<double>(std::min(c.dev.XPU, c.dev.YPU)) * std::fabs(c.plot.SCALE);
  return per_inch > 0.0 && std::isfinite(per_inch) ? 1.0 / per_inch : 0.0;
}

double raise_spacing(Context& c, double inches) {
  const double unit = device_unit_inches(c);
  if (!(inches > 0.0) || !(inches < unit)) return inches;
  if (c.run.spacing_warned != c.run.statements) {
    c.run.spacing_warned = c.run.statements;
    K7MSG(c, "Warning: spacing below one device unit raised to one unit.");
  }
  return unit;
}

double raise_data_spacing(Context& c, double step, double scale) {
  const double s = std::fabs(scale);
  if (!(step > 0.0) || !(s > 0.0) || !std::isfinite(s)) return step;
  const double inches = step / s;
  const double raised = raise_spacing(c, inches);
  return raised == inches ? step : raised * s;
}

double raise_data_multiple(Context& c, double step, double scale) {
  const double raised = raise_data_spacing(c, step, scale);
  if (raised == step || !std::isfinite(raised)) return raised;
  return std::ceil(raised / step) * step;
}

} // namespace k7
