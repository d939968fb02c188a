// K7COLR and K7SETC: colour names to colour numbers, and the colour table
// that maps each number to the device's pen, gray level or colour value.
#include "devices/colours.h"

#include <algorithm>

#include "common/text.h"

namespace k7 {

namespace {

constexpr std::string_view kColourNames[17] = {
    "XOR",       "BACKGROUND", "BLUE",       "GREEN",  "CYAN",      "RED",
    "MAGENTA",   "BROWN",      "WHITE",      "GRAY",   "LIGHTBLUE", "LIGHTGREEN",
    "LIGHTCYAN", "LIGHTRED",   "LIGHTMAGEN", "YELLOW", "BLACK",
};

} // namespace

void K7COLR(std::string_view name, int32_t& icol) {
  Text<10> key(name.substr(0, std::min<size_t>(name.size(), 10)));
  for (int32_t i = 0; i < 17; ++i) {
    if (key.view() == Text<10>(kColourNames[i]).view()) {
      icol = i - 1;
      return;
    }
  }
  icol = -99;
}

void K7SETC(Context& c, int32_t icol, int32_t value) {
  if (icol < -1 || icol > 15) return; // outside the map: nothing to store
  c.col[icol] = value;
}

} // namespace k7
