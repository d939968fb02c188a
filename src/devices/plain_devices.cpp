// Devices without a command language of their own: NULL draws nothing, DOT
// writes the coordinates of every dot, one dot a line, and LINE
// writes gnuplot data (integer pairs, one polyline a block after an empty
// line) into the plot output and, at every page start, the gnuplot script
// that plots it on standard output.
#include "devices/device_rows.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/channels.h"
#include "common/messages.h"
#include "common/numeric.h"
#include "devices/output.h"
#include "devices/vector_devices.h"

namespace k7 {

namespace {

// NULL's segments and dots: nothing to draw.
void discard_segment(Context&, int32_t, int32_t, int32_t, int32_t) {}
void discard_dot(Context&, int32_t, int32_t) {}

// A page starts a new count of listed dots.
void dot_list_page(Context& c, int32_t mode) {
  if (mode == 1) c.dot_list = {};
}

// A dot as two 5-column integers.
void dot_list_dot(Context& c, int32_t x, int32_t y) {
  if (!dot_line_allowed(c)) return;
  Field fx = fmt_int(x, 5), fy = fmt_int(y, 5);
  if (fx.overflow || fy.overflow) {
    K7MSG(c, "Error writing to K7DOT buffer");
    return;
  }
  K7OUT(c, fx.text + " " + fy.text, 11);
}

// A LINE point: two 6-column integers and a blank between (13 characters);
// false when a number does not fit its field.
bool gnu_point(int32_t x, int32_t y, std::string& out) {
  const Field fx = fmt_int(x, 6), fy = fmt_int(y, 6);
  if (fx.overflow || fy.overflow) return false;
  out = fx.text + " " + fy.text;
  return true;
}

// The script that plots the page's data file, written when a page starts.
void line_page(Context& c, int32_t mode) {
  if (mode == 2) return;
  static constexpr const char* kScript[] = {
      "set samples 32568",
      "set xrange [0:1000]",
      "set yrange [0:800]",
      "set noxtics",
      "set noytics",
      "set nokey",
      "plot \"k7plot.gnu\" with lines",
      "pause -1",
      "exit",
  };
  std::FILE* f = c.io.file(kUnitStdout);
  if (!f) return;
  for (const char* line : kScript)
    std::fprintf(f, " %s\n", line);
}

// The page of all three: 10 by 8 inches at 100 units an inch.
constexpr DeviceParams kPlainPage{.ipgx = 1000,
                                  .ipgy = 800,
                                  .xpu = 100.0f,
                                  .ypu = 100.0f,
                                  .ifontk = 2,
                                  .icellw = 7,
                                  .icellh = 21};

} // namespace

void gnu_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t ax = 0, ay = 0, bx = 0, by = 0;
  K7ROTP(c, x1, y1, ax, ay);
  K7ROTP(c, x2, y2, bx, by);
  // A segment continues the polyline when it starts where the last one ended.
  // So does a dot of a software-drawn line (a zero-length segment) next to
  // the last point: the dots of a dash join into one polyline, which gnuplot
  // draws, where a zero-length polyline of its own would show nothing.
  const int64_t dx = static_cast<int64_t>(ax) - c.gnu.lastx;
  const int64_t dy = static_cast<int64_t>(ay) - c.gnu.lasty;
  const bool adjacent_dot = ax == bx && ay == by && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
  const bool continues = c.plot.IPENUP == 0 && ((dx == 0 && dy == 0) || adjacent_dot);
  std::string first, second;
  if ((!continues && !gnu_point(ax, ay, first)) || !gnu_point(bx, by, second)) {
    K7MSG(c, "ERROR: Writing GNU Data");
    return;
  }
  if (!continues) {
    K7OUT(c, "", 0); // an empty line ends the last polyline
    K7OUT(c, first, 13);
  }
  K7OUT(c, second, 13);
  c.gnu.lastx = bx;
  c.gnu.lasty = by;
  c.plot.IPENUP = 0;
}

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
    .segment = gnu_segment,
    .solid_only = true,
};

const DeviceEntry kDotDevice{
    .name = "DOT",
    .code = 21,
    .setfil = "k7dot.set",
    .filter_target = true,
    .params = kPlainPage,
    .redirectable = true,
    .end_resets_output = true,
    .page = dot_list_page,
    .dot = dot_list_dot,
};

} // namespace k7
