// The XQ device: the plot as a statement file this program reads
// again, one record a line (a leading blank when written to a file),
// coordinates in inches (100 plotter units to the inch). The page is NAME: and
// ORIGIN:-2.0,-1.5 ... STOP: (pages after the first joined by PAUSE:); solid
// segments are MOVE: and DRAW: statements;
// every other line arrives dot by dot, each dot a MOVE: and a PEN:DOWN.
#include "devices/device_rows.h"

#include <string>

#include "common/messages.h"
#include "common/numeric.h"
#include "devices/output.h"
#include "devices/vector_devices.h"

namespace k7 {

namespace {

// "OP:x,y" with the point in inches, blanks squeezed out; false when a
// coordinate does not fit its field.
bool record_text(const char* op, int32_t x, int32_t y, std::string& out) {
  Field fx = fmt_fix(static_cast<float>(x) * 0.01f, 8, 3);
  Field fy = fmt_fix(static_cast<float>(y) * 0.01f, 8, 3);
  if (fx.overflow || fy.overflow) return false;
  out = std::string(op) + fx.text + "," + fy.text;
  int32_t n = static_cast<int32_t>(out.size());
  K7SQZ(out, n);
  out.resize(static_cast<size_t>(n));
  return true;
}

// A page followed by another ends with PAUSE:, which starts the next page
// when the file is read again, so that page begins without NAME:; the last
// page ends with STOP:. Every page of a run thus reads back, in its order.
void xq_page(Context& c, int32_t mode) {
  if (mode == 2) {
    c.devl.page_continues = c.devl.next_page;
    if (c.devl.next_page)
      K7OUT(c, "PAUSE:", 6);
    else
      K7OUT(c, "STOP:", 5);
  } else {
    c.dot_list = {};
    if (!c.devl.page_continues) K7OUT(c, "NAME:", 5);
    c.devl.page_continues = false;
    K7OUT(c, "ORIGIN:-2.0,-1.5", 16);
  }
}

} // namespace

// A solid segment; one with a point beyond any page writes nothing.
void xq_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  std::string move, draw;
  if (!record_text("MOVE:", x1, y1, move) || !record_text("DRAW:", x2, y2, draw)) return;
  K7OUT(c, move);
  K7OUT(c, draw);
}

void xq_dot(Context& c, int32_t x, int32_t y) {
  if (!dot_line_allowed(c)) return;
  std::string move;
  if (!record_text("MOVE:", x, y, move)) {
    K7MSG(c, "Error writing to K7DOT buffer");
    return;
  }
  K7OUT(c, move);
  K7OUT(c, "PEN:DOWN", 8);
}

const DeviceEntry kXqDevice{
    .name = "XQ",
    .code = 20,
    .setfil = "k7xq.set",
    .params = DeviceParams{.ipgx = 1000,
                           .ipgy = 800,
                           .xpu = 100.0f,
                           .ypu = 100.0f,
                           .ifontk = 2,
                           .icellw = 7,
                           .icellh = 21},
    .redirectable = true,
    .end_resets_output = true,
    .joins_pages = true,
    .page = xq_page,
    .segment = xq_segment,
    .solid_only = true,
    .dot = xq_dot,
};

} // namespace k7
