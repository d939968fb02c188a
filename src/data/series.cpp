// Drawing a data set: for now every two-dimensional series is drawn as one
// line through its points, continued across blocks.
#include "data/series.h"

#include "frontend/messages.h"
#include "graphics/primitives.h"

namespace k7 {

void plot_begin(Context& c) {
  const InterpState& s = c.st;
  debug_msg(c, "Begin data plotting:");
  if (s.STYLE == 5) {
    // Polar data keep their proportions: one scale serves both directions.
    K7OFFS(c, s.Y.MIN, s.Y.SCALE, s.Y.MIN, s.Y.SCALE);
  } else {
    K7OFFS(c, s.X.MIN, s.X.SCALE, s.Y.MIN, s.Y.SCALE);
  }
  K7PLOT(c, 0.0f, 0.0f, 3);
}

void plot_block(Context& c, int32_t n, bool first) {
  const int32_t style = c.st.STYLE;
  if (style != 2 && style != 5) return;
  if (first) debug_msg(c, "2D plotting");
  debug_msg(c, "Plotting the points.");
  const DataState& d = c.data;
  for (int32_t i = 0; i < n; ++i)
    K7PLOT(c, d.X[i], d.Y[i], first && i == 0 ? 13 : 12);
}

} // namespace k7
