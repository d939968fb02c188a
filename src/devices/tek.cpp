// The Tektronix terminal: its pen selection (erase or draw). Its segments and
// characters have no driver yet: they take the generic paths.
#include "devices/device_rows.h"

#include <string_view>

#include "devices/output.h"

namespace k7 {

namespace {

// Colour value 0 erases, any other draws.
void tek_pen(Context& c, int32_t& value) {
  const char esc[2] = {'\x1b', value == 0 ? '\x10' : '\x01'};
  K7OUT(c, std::string_view(esc, 2), 2);
}

}  // namespace

const DeviceEntry kTekDevice{
    .name = "TEK",
    .code = 10,
    .setfil = "k7tek.set",
    .filter_target = true,
    .params = DeviceParams{.ipgx = 1024, .ipgy = 780, .ifontk = 2, .icellw = 12, .icellh = 22,
                           .devfont = "Linedraw"},
    .output = OutputGroup::Lines,
    .redirectable = true,
    .end_resets_output = true,
    .end_waits = true,
    .pen = tek_pen,
};

}  // namespace k7
