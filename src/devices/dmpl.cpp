// The DMPL pen plotter: one unbroken stream of comma-ended
// commands (IOMODE 1, no line ends): "U x,y," moves, "D x,y," draws, "Pn,"
// selects a pen, "Ln," a line type, "U," lifts the pen, "EL," is the XOR pen;
// the page is " " ";: A H," ... "Z". Points are the device page's, offset by
// IOFFX, IOFFY (-100, -100).
#include "devices/device_rows.h"

#include <string>

#include "common/messages.h"
#include "common/numeric.h"
#include "devices/output.h"
#include "devices/vector_devices.h"

namespace k7 {

namespace {

int32_t add_sat(int32_t a, int32_t b) {
  const int64_t s = static_cast<int64_t>(a) + b;
  if (s > INT32_MAX) return INT32_MAX;
  if (s < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(s);
}

// A point turned onto the device page and offset.
void device_point(const Context& c, int32_t x, int32_t y, int32_t& dx, int32_t& dy) {
  int32_t rx = 0, ry = 0;
  K7ROTP(c, x, y, rx, ry);
  dx = add_sat(rx, c.dev.IOFFX);
  dy = add_sat(ry, c.dev.IOFFY);
}

// "U x,y," or "D x,y,": the letter, a blank, two 6-column integers each
// followed by a comma (16 characters), squeezed. False when a number does
// not fit its field.
bool point_text(char op, int32_t x, int32_t y, std::string& out) {
  const Field fx = fmt_int(x, 6), fy = fmt_int(y, 6);
  if (fx.overflow || fy.overflow) return false;
  out = std::string(1, op) + " " + fx.text + "," + fy.text + ",";
  int32_t n = static_cast<int32_t>(out.size());
  K7SQZ(out, n);
  out.resize(static_cast<size_t>(n));
  return true;
}

void dmpl_pen_up(Context& c) {
  K7OUT(c, "U,", 2);
}

// Characters drawn as strokes break the pen path: the next segment starts
// with a move.
void dmpl_strokes_begin(Context& c) {
  c.hpgl.force_move = true;
}

} // namespace

void dmpl_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t ax = 0, ay = 0, bx = 0, by = 0;
  device_point(c, x1, y1, ax, ay);
  device_point(c, x2, y2, bx, by);
  const bool continues =
      c.plot.IPENUP == 0 && ax == c.dmpl.lastx && ay == c.dmpl.lasty && !c.hpgl.force_move;
  std::string up, down;
  if ((!continues && !point_text('U', ax, ay, up)) || !point_text('D', bx, by, down)) {
    K7MSG(c, "ERROR WRITING DMPL PLOT STATEMENT");
    return;
  }
  if (!continues) K7OUT(c, up);
  K7OUT(c, down);
  c.dmpl.lastx = bx;
  c.dmpl.lasty = by;
  c.plot.IPENUP = 0;
  c.hpgl.force_move = false;
}

void dmpl_pen(Context& c, int32_t& pen) {
  if (pen == -1) {
    // The pen-up primitive, then the XOR pen.
    c.plot.IPENUP = 1;
    dmpl_pen_up(c);
    K7OUT(c, "EL,", 3);
  } else {
    if (pen < 0 || pen > 8) {
      K7MSG(c, "Invalid Pen number.");
      pen = 1;
    }
    const char cmd[3] = {'P', static_cast<char>('0' + pen), ','};
    K7OUT(c, std::string_view(cmd, 3), 3);
  }
  dmpl_line_type(c);
}

void dmpl_line_type(Context& c) {
  c.plot.LTSENT = 3;
  const int32_t lt = c.dev.LTYPE;
  if (lt == 0) return;
  if (lt < 0) {
    K7MSG(c, "Error: DMPL line type.");
    K7MSGI(c, "Line type: ", lt);
    return;
  }
  // Line types 1..6 and solid (7 or more) as the plotter's own patterns.
  static constexpr char kCode[7] = {'1', '4', '5', '9', '7', '8', '0'};
  std::string cmd = std::string("L") + kCode[lt >= 7 ? 6 : lt - 1] + ",";
  cmd.resize(15, ' ');
  int32_t n = 15;
  K7SQZ(cmd, n);
  c.plot.LTSENT = n;
  K7OUT(c, cmd, n);
}

void dmpl_page(Context& c, int32_t mode) {
  if (mode == 2) {
    K7OUT(c, "Z", 1);
  } else {
    K7OUT(c, " ", 1);
    K7OUT(c, ";: A H,", 7);
  }
}

const DeviceEntry kDmplDevice{
    .name = "DMPL",
    .code = 22,
    .setfil = "k7dmpl.set",
    .filter_target = true,
    // The width is 2039 (10.2 x 200 truncated in the original arithmetic), not
    // what single precision gives.
    .params = DeviceParams{.ipgx = 2039,
                           .ipgy = 1500,
                           .xpu = 200.0f,
                           .ypu = 200.0f,
                           .ifontk = 2,
                           .icellw = 14,
                           .icellh = 42,
                           .ioffx = -100,
                           .ioffy = -100,
                           .iomode = 1},
    .output = OutputGroup::Lines,
    .redirectable = true,
    .end_resets_output = true,
    .page = dmpl_page,
    .segment = dmpl_segment,
    .line_type = dmpl_line_type,
    .pen = dmpl_pen,
    .pen_up = dmpl_pen_up,
    .strokes_begin = dmpl_strokes_begin,
};

} // namespace k7
