// K7CSIZ: a character size becomes the character cell of the current device.
// Vector fonts, a device that takes a character size of its own (which is
// sent) and a device whose font scales freely scale the cell with the size;
// the other devices choose one of the bitmapped font sizes 5, 8, 12 or 16 and
// its cell.
#include "graphics/csize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/messages.h"
#include "common/numeric.h"
#include "common/text.h"
#include "devices/device_table.h"

namespace k7 {

namespace {

std::string bitmap_name(const Context& c, int32_t size) {
  return c.files.LIBDIR + std::string(c.fonts.BBASE.str()) + std::to_string(size) + ".k7f";
}

} // namespace

void K7CSIZ(Context& c, float size) {
  c.plot.CSIZE = size;
  const float s = c.plot.CSIZE * c.plot.SCALE;
  DEVSTATE& d = c.dev;
  const DeviceEntry& dev = device(c);
  if (d.IFONTK == kFontVector || dev.char_size) {
    if (d.IFONTK != kFontVector) dev.char_size(c, s * 0.074803f, s * 0.106299f);
    d.ICELLW = to_i32(d.XPU * s * 0.112204f);
    d.ICELLH = to_i32(d.YPU * s * 0.212598f);
    return;
  }
  if (dev.scalable_font) {
    d.ICELLW = to_i32(d.XPU * s * 0.1122f);
    d.ICELLH = to_i32(d.YPU * s * 0.212f);
    return;
  }
  const float z = static_cast<float>(d.IPGX + 1) * s * 0.0125f;
  int32_t font = 5, kw = 5, kh = 8;
  if (z >= 16.0f) {
    const int32_t k = to_i32(std::round(z / 8.0f));
    font = (k % 2 != 0) ? 8 : 16;
    // A huge size saturates the cell rather than overflowing it.
    kw = static_cast<int32_t>(std::min<int64_t>(8 * static_cast<int64_t>(k), INT32_MAX));
    kh = static_cast<int32_t>(std::min<int64_t>(14 * static_cast<int64_t>(k), INT32_MAX));
    if (d.IDEBUG >= 2) K7MSGR(c, "ISIZE is: ", static_cast<float>(k));
  } else if (z >= 12.0f) {
    font = 12, kw = 12, kh = 20;
  } else if (z >= 8.0f) {
    font = 8, kw = 8, kh = 14;
  }
  std::string name = bitmap_name(c, font);
  if (d.IDEBUG >= 2) {
    K7MSG(c, "Bitmapped font is:");
    K7MSG(c, name);
  }
  if (kw == d.ICELLW) return;
  if (!file_exists(c.os, name)) {
    K7MSG(c, "Font file not found: " + name);
    c.fonts.BBASE = "Cour";
    name = bitmap_name(c, font);
    if (!file_exists(c.os, name)) {
      K7MSG(c, "Substitution failed.");
      return;
    }
  }
  d.ICELLW = kw;
  d.ICELLH = kh;
  if (d.IDEBUG >= 2) K7MSGR(c, "IHPIX is now: ", static_cast<float>(d.ICELLW));
}

} // namespace k7
