// The DMPL pen plotter: its page frame and the pen-up command. Its segments
// and characters have no driver yet: they take the generic paths.
#include "devices/device_rows.h"

#include "devices/output.h"

namespace k7 {

namespace {

void dmpl_page(Context& c, int32_t mode) {
  if (mode == 2) {
    K7OUT(c, "Z", 1);
  } else {
    K7OUT(c, " ", 1);
    K7OUT(c, ";: A H,", 7);
  }
}

void dmpl_pen_up(Context& c) { K7OUT(c, "U,", 2); }

// Characters drawn as strokes break the pen path: the next segment starts
// with a move.
void dmpl_strokes_begin(Context& c) { c.hpgl.force_move = true; }

}  // namespace

const DeviceEntry kDmplDevice{
    .name = "DMPL",
    .code = 22,
    .setfil = "k7dmpl.set",
    .filter_target = true,
    // The width is 2039 (10.2 x 200 truncated in the original arithmetic), not
    // what single precision gives.
    .params = DeviceParams{.ipgx = 2039, .ipgy = 1500, .xpu = 200.0f, .ypu = 200.0f,
                           .ifontk = 2, .icellw = 14, .icellh = 42, .ioffx = -100,
                           .ioffy = -100, .iomode = 1},
    .output = OutputGroup::Lines,
    .redirectable = true,
    .end_resets_output = true,
    .page = dmpl_page,
    .pen_up = dmpl_pen_up,
    .strokes_begin = dmpl_strokes_begin,
};

}  // namespace k7
