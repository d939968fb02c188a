// Devices without a command language of their own: NULL draws nothing, DOT
// writes the coordinates of every dot, one dot a line, and LINE starts a
// line-plotting program's script on standard output.
#include "devices/device_rows.h"

#include <cstdio>

#include "common/channels.h"
#include "common/messages.h"
#include "common/numeric.h"
#include "devices/output.h"

namespace k7 {

namespace {

// NULL's segments and dots: nothing to draw.
void discard_segment(Context&, int32_t, int32_t, int32_t, int32_t) {}
void discard_dot(Context&, int32_t, int32_t) {}

// A dot as two 5-column integers.
void dot_list_dot(Context& c, int32_t x, int32_t y) {
  Field fx = fmt_int(x, 5), fy = fmt_int(y, 5);
  if (fx.overflow || fy.overflow) {
    K7MSG(c, "Error writing to K7DOT buffer");
    return;
  }
  K7OUT(c, fx.text + " " + fy.text, 11);
}

// The script that plots the page's data file, written when a page starts.
void line_page(Context& c, int32_t mode) {
  if (mode == 2) return;
  static constexpr const char* kScript[] = {
      "set samples 32568", "set xrange [0:1000]", "set yrange [0:800]",
      "set noxtics",       "set noytics",         "set nokey",
      "plot \"k7plot.gnu\" with lines", "pause -1", "exit",
  };
  std::FILE* f = c.io.file(kUnitStdout);
  if (!f) return;
  for (const char* line : kScript) std::fprintf(f, " %s\n", line);
}

// The page of all three: 10 by 8 inches at 100 units an inch.
constexpr DeviceParams kPlainPage{.ipgx = 1000, .ipgy = 800, .xpu = 100.0f, .ypu = 100.0f,
                                  .ifontk = 2, .icellw = 7, .icellh = 21};

}  // namespace

const DeviceEntry kNullDevice{
    .name = "NULL",
    .code = 18,
    .setfil = "k7null.set",
    .params = kPlainPage,
    .redirectable = true,
    .end_resets_output = true,
    .segment = discard_segment,
    .dot = discard_dot,
};

const DeviceEntry kLineDevice{
    .name = "LINE",
    .code = 19,
    .setfil = "k7gnu.set",
    .filter_target = true,
    .params = kPlainPage,
    .redirectable = true,
    .end_resets_output = true,
    .page = line_page,
};

const DeviceEntry kDotDevice{
    .name = "DOT",
    .code = 21,
    .setfil = "k7dot.set",
    .filter_target = true,
    .params = kPlainPage,
    .redirectable = true,
    .end_resets_output = true,
    .dot = dot_list_dot,
};

}  // namespace k7
