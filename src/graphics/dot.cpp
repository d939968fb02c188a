// K7DOT: one dot drawn in software reaches its device here, after the window
// and inset tests; K7SPAN draws the runs of solid horizontal lines. Vector
// devices get a zero-length segment, XQ and DOT a text line; the displays and
// the raster printers take their dots in their own drivers.
#include "common/numeric.h"
#include "graphics/dot.h"

#include <string>

#include "devices/device_table.h"
#include "devices/output.h"
#include "common/messages.h"

namespace k7 {

void K7DOT(Context& c, int32_t ix, int32_t iy) {
  if (c.dev.IDEBUG >= 3) K7MSG(c, "Entered K7DOT");
  if (ix < c.dev.WXMIN || ix > c.dev.WXMAX || iy < c.dev.WYMIN || iy > c.dev.WYMAX) return;
  if (c.dev.INSET && c.dev.IXMIN <= ix && ix <= c.dev.IXMAX && c.dev.IYMIN <= iy &&
      iy <= c.dev.IYMAX)
    return;
  if (c.dev.IDEBUG >= 3) K7MSG(c, "K7DOT window ok");
  switch (c.dev.IDEV) {
  case kDevNull:
    return;
  case kDevXq: {
    Field fx = fmt_fix(static_cast<float>(ix) * 0.01f, 8, 3);
    Field fy = fmt_fix(static_cast<float>(iy) * 0.01f, 8, 3);
    if (fx.overflow || fy.overflow) {
      K7MSG(c, "Error writing to K7DOT buffer");
      return;
    }
    std::string s = "MOVE:" + fx.text + "," + fy.text;
    int32_t n = static_cast<int32_t>(s.size());
    K7SQZ(s, n);
    K7OUT(c, s, n);
    K7OUT(c, "PEN:DOWN", 8);
    return;
  }
  case kDevDot: {
    Field fx = fmt_int(ix, 5), fy = fmt_int(iy, 5);
    if (fx.overflow || fy.overflow) {
      K7MSG(c, "Error writing to K7DOT buffer");
      return;
    }
    K7OUT(c, fx.text + " " + fy.text, 11);
    return;
  }
  default:
    break;
  }
  const DeviceDriver& d = device_driver(c.dev.IDEV);
  if (d.segment) d.segment(c, ix, iy, ix, iy);
}

void K7SPAN(Context& c, int32_t x1, int32_t x2, int32_t y) {
  const int32_t h = c.dev.LHALFW < 1 ? 0 : c.dev.LHALFW;
  for (int64_t row = static_cast<int64_t>(y) - h; row <= static_cast<int64_t>(y) + h; ++row)
    for (int64_t x = x1; x <= x2; ++x) K7DOT(c, static_cast<int32_t>(x), static_cast<int32_t>(row));
}

}  // namespace k7
