// The Tektronix terminal: 4010 graph-mode vectors (GS and two
// 4-byte addresses), the VT switch into and out of the terminal's Tektronix
// mode at page start and end, the terminal's own characters and the pen
// (erase or draw). Every text is a record with its line end. The driver keeps
// no state: every segment is sent complete.
#include "devices/device_rows.h"

#include <cstdlib>
#include <string_view>

#include "devices/output.h"
#include "devices/vector_devices.h"

namespace k7 {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kGs = '\x1d';
constexpr char kUs = '\x1f';
// The highest addresses of the screen. The clip window reaches the page
// extent (1024 x 780) inclusively; its far edges are kept on the last address.
constexpr int32_t kMaxX = 1023, kMaxY = 779;

int32_t keep(int32_t v, int32_t hi) {
  return v < 0 ? 0 : (v > hi ? hi : v);
}

// A point of the plot's page turned onto the terminal's screen.
void screen_point(const Context& c, int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
  if (c.plot.ROTANG == 90.0f) {
    const int64_t d = std::llabs(static_cast<int64_t>(x) - c.dev.IPGY);
    sx = y;
    sy = d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d);
  } else {
    sx = x;
    sy = y;
  }
}

// Colour value 0 erases, any other draws.
void tek_pen(Context& c, int32_t& value) {
  const char esc[2] = {kEsc, value == 0 ? '\x10' : '\x01'};
  K7OUT(c, std::string_view(esc, 2), 2);
}

} // namespace

void tek_address(int32_t x, int32_t y, char out[4]) {
  x = keep(x, kMaxX);
  y = keep(y, kMaxY);
  out[0] = static_cast<char>(y / 32 + 32);
  out[1] = static_cast<char>(y % 32 + 96);
  out[2] = static_cast<char>(x / 32 + 32);
  out[3] = static_cast<char>(x % 32 + 64);
}

void tek_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t ax = 0, ay = 0, bx = 0, by = 0;
  screen_point(c, x1, y1, ax, ay);
  screen_point(c, x2, y2, bx, by);
  char v[9];
  v[0] = kGs;
  tek_address(ax, ay, v + 1);
  tek_address(bx, by, v + 5);
  K7OUT(c, std::string_view(v, 9), 9);
}

void tek_page(Context& c, int32_t mode) {
  if (mode == 2) {
    K7OUT(c, "\x1b[?38l", 6);
    K7OUT(c, "\x1b[2J", 4);
    K7OUT(c, "\x1b[1;1H", 6);
  } else {
    K7OUT(c, "\x1b[?38h", 6);
    K7OUT(c, "\x1b\x0c", 2);
  }
}

bool tek_text(Context& c, const DeviceText& t) {
  const DEVSTATE& d = c.dev;
  if (t.x < d.WXMIN || t.x > d.WXMAX || t.y < d.WYMIN || t.y > d.WYMAX) return true;
  if (d.INSET) {
    const int64_t h = d.ICELLW / 2, x = t.x, y = t.y;
    if (x > d.IXMIN - h && x < d.IXMAX + h && y > d.IYMIN - h && y < d.IYMAX + h) return true;
  }
  const float a = c.text.TXQANG;
  if (a != 0.0f) {
    // The direction escape, ESC "/" digit "e", follows a US: after a vector
    // the terminal is still in graph mode, where the digit and the "e" would
    // be taken for the bytes of an address (a broken point).
    const char digit = a == 90.0f ? '4' : a == 180.0f ? '6' : a == 270.0f ? '0' : '2';
    const char dir[5] = {kUs, kEsc, '/', digit, 'e'};
    K7OUT(c, std::string_view(dir, 5), 5);
  }
  // Symbols and texts of several characters are drawn with strokes.
  if (t.n != 1) return false;
  // A byte the terminal would not print (a control byte, DEL, beyond ASCII)
  // is not sent: it would break the graph-mode stream.
  const unsigned char ch = t.str.empty() ? ' ' : static_cast<unsigned char>(t.str[0]);
  if (ch < 0x20 || ch > 0x7e) return true;
  int32_t x = 0, y = 0;
  screen_point(c, d.IXCUR, d.IYCUR, x, y);
  char v[7];
  v[0] = kGs;
  tek_address(x, y, v + 1);
  v[5] = kUs;
  v[6] = static_cast<char>(ch);
  K7OUT(c, std::string_view(v, 7), 7);
  return true;
}

const DeviceEntry kTekDevice{
    .name = "TEK",
    .code = 10,
    .setfil = "k7tek.set",
    .filter_target = true,
    .params = DeviceParams{.ipgx = 1024,
                           .ipgy = 780,
                           .ifontk = 2,
                           .icellw = 12,
                           .icellh = 22,
                           .devfont = "Linedraw"},
    .output = OutputGroup::Lines,
    .redirectable = true,
    .end_resets_output = true,
    .end_waits = true,
    .page = tek_page,
    .segment = tek_segment,
    .solid_only = true,
    .pen = tek_pen,
    .text = tek_text,
};

} // namespace k7
