// The Epson-style dot-matrix printer: the page, 90 bands of 8 raster rows by
// 480 columns, is held whole in the raster buffer and sent at the page end as
// single-density 8-dot graphics, one band per line.
#include "raster/raster.h"

#include <algorithm>
#include <string>

#include "common/messages.h"
#include "devices/device_rows.h"
#include "devices/output.h"

namespace k7 {

namespace {

constexpr int32_t kBands = 90;
constexpr int32_t kColumns = 480;
constexpr int32_t kBandWords = kColumns / 2;

// The column byte of band b (0-based) at column col: even columns are the
// high byte of their word.
uint8_t column_byte(const Context& c, int32_t b, int32_t col) {
  const uint16_t w = c.raster.RASTBUF[static_cast<size_t>(b) * kBandWords + col / 2];
  return static_cast<uint8_t>(col % 2 == 0 ? w >> 8 : w & 0xFF);
}

} // namespace

void K7EPSD(Context& c, int32_t rx, int32_t ry, int32_t value) {
  // The window keeps dots on the page; a dot that is not is dropped here, so
  // nothing is ever stored outside the page.
  if (rx < 0 || rx >= kBands * 8) {
    if (c.dev.IDEBUG >= 2) K7MSG(c, "IX value off page");
    return;
  }
  if (ry < 0 || ry >= kColumns) {
    if (c.dev.IDEBUG >= 2) K7MSG(c, "IY value off page");
    return;
  }
  if (c.raster.RASTBUF.size() != static_cast<size_t>(kRegionWords)) return; // no page started
  uint16_t& w = c.raster.RASTBUF[static_cast<size_t>(rx / 8) * kBandWords + ry / 2];
  const uint16_t bit = static_cast<uint16_t>(1u << (7 - rx % 8 + (ry % 2 == 0 ? 8 : 0)));
  if (value != 0)
    w |= bit;
  else
    w &= static_cast<uint16_t>(~bit);
}

void K7EPSP(Context& c, int32_t mode) {
  if (mode == 1) {
    c.raster.RASTBUF.assign(kRegionWords, 0);
    return;
  }
  if (c.raster.RASTBUF.size() != static_cast<size_t>(kRegionWords))
    c.raster.RASTBUF.assign(kRegionWords, 0);
  K7OUT(c, std::string{27, 'A', 8});
  std::string first, second;
  for (int32_t b = 0; b < kBands; ++b) {
    // Written as they are: standard output is a binary stream here, so a
    // byte 26 needs no substitute and the page is the same as in a file.
    first.assign({27, 'K', static_cast<char>(224), 1});
    second.clear();
    for (int32_t col = 0; col < kColumns; ++col)
      (col < kColumns / 2 ? first : second).push_back(static_cast<char>(column_byte(c, b, col)));
    K7OUT(c, first);
    K7OUT(c, second);
  }
  K7OUT(c, std::string{12, 27, '@'});
}

namespace {

void epson_page(Context& c, int32_t mode) {
  K7EPSP(c, mode);
}

void epson_dot(Context& c, int32_t ix, int32_t iy) {
  int32_t rx = 0, ry = 0;
  printer_raster_point(c, ix, iy, rx, ry);
  K7EPSD(c, rx, ry, c.dev.ICOLOR);
}

} // namespace

// A band arrives in two calls (header and columns 0 to 239, then 240 to 479)
// and leaves as one.
const DeviceEntry kEpsonDevice{
    .name = "EPSON",
    .code = 11,
    .setfil = "k7eps.set",
    .params = DeviceParams{.ipgx = 719, .ipgy = 479, .xpu = 72.0f, .ypu = 60.0f, .iomode = 1},
    .output = OutputGroup::Lines,
    .pair_from = 240,
    .redirectable = true,
    .end_resets_output = true,
    .page = epson_page,
    .dot = epson_dot};

} // namespace k7
