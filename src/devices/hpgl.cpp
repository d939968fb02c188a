// The HP-GL driver: the command stream of a pen plotter at 1016 plotter units
// per inch. Numbers are written in fixed-width fields and squeezed; the pen
// moves of a line, the bulk of a plot, are written without padding at all.
#include "devices/hpgl.h"
#include "common/numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/messages.h"
#include "devices/device_rows.h"
#include "devices/output.h"

namespace k7 {

namespace {

// Squeezes the blanks out of a formatted command and sends it.
void send(Context& c, std::string cmd) {
  int32_t n = static_cast<int32_t>(cmd.size());
  K7SQZ(cmd, n);
  K7OUT(c, cmd, n);
}

// A point turned onto the device page and offset.
void device_point(const Context& c, int32_t x, int32_t y, int32_t& dx, int32_t& dy) {
  int32_t rx = 0, ry = 0;
  K7ROTP(c, x, y, rx, ry);
  dx = sat_add(rx, c.dev.IOFFX);
  dy = sat_add(ry, c.dev.IOFFY);
}

// "PU" or "PD" with two integers of at most 6 columns each, written straight
// into out (at least kPenCommand bytes); the command's length, or 0 when a
// number does not fit its field.
constexpr size_t kPenCommand = 2 + 6 + 1 + 6 + 1;
// u (below 1e6) in decimal at p, two digits at a time from the end; the end.
char* put_decimal(char* p, uint32_t u) {
  static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324"
                                   "25262728293031323334353637383940414243444546474849"
                                   "50515253545556575859606162636465666768697071727374"
                                   "75767778798081828384858687888990919293949596979899";
  const int n = u < 10 ? 1 : u < 100 ? 2 : u < 1000 ? 3 : u < 10000 ? 4 : u < 100000 ? 5 : 6;
  char* const e = p + n;
  char* q = e;
  while (u >= 100) {
    const uint32_t r = u % 100;
    u /= 100;
    q -= 2;
    std::memcpy(q, kPairs + 2 * r, 2);
  }
  if (u >= 10)
    std::memcpy(q - 2, kPairs + 2 * u, 2);
  else
    q[-1] = static_cast<char>('0' + u);
  return e;
}

size_t pen_command(const char* op, int32_t x, int32_t y, char* out) {
  out[0] = op[0];
  out[1] = op[1];
  char* p = out + 2;
  for (int32_t v : {x, y}) {
    // Six columns at most, a minus sign among them.
    if (v > 999999 || v < -99999) return 0;
    if (v < 0) *p++ = '-';
    p = put_decimal(p, v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v));
    *p++ = ','; // the one after the second number becomes the semicolon
  }
  p[-1] = ';';
  return static_cast<size_t>(p - out);
}

// The radius of a circle command as a plain decimal number: the significant
// digits of the number-format setting, trailing zeros and a bare point
// dropped, never an exponent (which is no HP-GL).
std::string radius_text(const Context& c, float v) {
  int32_t d = c.dev.NFMT[2];
  if (d < 1 || d > 9) d = 5;
  const double a = std::fabs(static_cast<double>(v));
  if (a == 0.0 || !std::isfinite(a)) return "0";
  const int lead = static_cast<int>(std::floor(std::log10(a))) + 1; // digits before the point
  const int decimals = std::clamp(d - lead, 0, 9);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  std::string s(buf);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0')
      s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

// A UC string the plotter can parse: "UC", then numbers (an optional sign,
// digits with at most one point, at most 9 characters) separated by commas,
// the steps in pairs between the pen codes (99 or more, -99 or less), and one
// semicolon at the end. Anything else would break the command stream.
bool plotter_uc(std::string_view uc) {
  if (uc.size() < 4 || uc.substr(0, 2) != "UC" || uc.back() != ';') return false;
  const std::string_view body = uc.substr(2, uc.size() - 3);
  int32_t coords = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = body.find(',', start);
    const std::string_view f = body.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (f.empty() || f.size() > 9) return false;
    size_t i = (f[0] == '-' || f[0] == '+') ? 1 : 0;
    int32_t digits = 0, points = 0;
    for (; i < f.size(); ++i) {
      if (f[i] >= '0' && f[i] <= '9')
        ++digits;
      else if (f[i] == '.')
        ++points;
      else
        return false;
    }
    if (digits == 0 || points > 1) return false;
    float v = 0.0f;
    if (!parse_real(f, v)) return false;
    if (v >= 99.0f || v <= -99.0f) {
      if (coords % 2 != 0) return false; // a pen code between the two halves of a step
    } else {
      ++coords;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return coords % 2 == 0;
}

} // namespace

void hpgl_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t ax = 0, ay = 0, bx = 0, by = 0;
  device_point(c, x1, y1, ax, ay);
  device_point(c, x2, y2, bx, by);
  char up[kPenCommand], down[kPenCommand];
  const bool continues =
      c.plot.IPENUP == 0 && ax == c.hpgl.lastx && ay == c.hpgl.lasty && !c.hpgl.force_move;
  const size_t nup = continues ? 0 : pen_command("PU", ax, ay, up);
  const size_t ndown = pen_command("PD", bx, by, down);
  if ((!continues && nup == 0) || ndown == 0) {
    K7MSG(c, "ERROR WRITING HPGL PLOT STATEMENT");
    return;
  }
  if (!continues) K7OUT(c, std::string_view(up, nup));
  K7OUT(c, std::string_view(down, ndown));
  c.hpgl.lastx = bx;
  c.hpgl.lasty = by;
  c.plot.IPENUP = 0;
  c.hpgl.force_move = false;
}

void hpgl_line_type(Context& c) {
  if (c.dev.LTYPE >= 7) {
    K7OUT(c, "LT;", 3);
    c.plot.LTSENT = c.dev.LTYPE;
    return;
  }
  bool ok = c.dev.PATLEN > 0.0f;
  std::string cmd;
  if (ok) {
    const float p = c.dev.PATLEN / 0.4851f * 4.0f;
    Field fp = fmt_fix(p, 8, 3);
    const bool filter_pm_api =
        c.files.SETFIL.str().starts_with("k7pm") || c.files.SETFIL.str().starts_with("k7api");
    Field fn;
    if (filter_pm_api && c.dev.LTYPE == 1) {
      c.dev.LTYPE = -1;
      fn = fmt_int(c.dev.LTYPE, 2);
    } else {
      fn = fmt_int(c.dev.LTYPE, 1);
    }
    ok = !fp.overflow && !fn.overflow;
    cmd = "LT" + fn.text + "," + fp.text + ";";
  }
  if (!ok) {
    K7MSG(c, "Error: HPGL line type.");
    debug_msg(c, "Line type: " + std::to_string(c.dev.LTYPE));
    if (c.run.DEBUGF) K7MSGR(c, "Pattern length: ", c.dev.PATLEN);
    return;
  }
  send(c, cmd);
  c.plot.LTSENT = c.dev.LTYPE;
}

void hpgl_pen(Context& c, int32_t& pen) {
  if (pen < 0 || pen > 8) {
    K7MSG(c, "Invalid Pen number.");
    pen = 1;
  }
  std::string cmd = "SP" + std::to_string(pen) + ";";
  K7OUT(c, cmd);
}

void hpgl_window(Context& c, int32_t flag) {
  if (flag == 0) {
    K7OUT(c, "IW;", 3);
    c.plot.IHPLEN = 3;
    return;
  }
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  device_point(c, c.dev.WXMIN, c.dev.WYMIN, x1, y1);
  device_point(c, c.dev.WXMAX, c.dev.WYMAX, x2, y2);
  if (c.plot.ROTANG == 90.0f && y1 > y2) std::swap(y1, y2);
  Field f[4] = {fmt_int(x1, 6), fmt_int(y1, 6), fmt_int(x2, 6), fmt_int(y2, 6)};
  for (const Field& v : f) {
    if (v.overflow) {
      K7MSG(c, "ERROR in HPGL window statement.");
      return;
    }
  }
  std::string cmd = "IW" + f[0].text + "," + f[1].text + "," + f[2].text + "," + f[3].text + ";";
  c.plot.IHPLEN = static_cast<int32_t>(cmd.size());
  send(c, cmd);
}

bool hpgl_circle(Context& c, float r) {
  int32_t x = 0, y = 0;
  device_point(c, c.dev.IXCUR, c.dev.IYCUR, x, y);
  char mv[kPenCommand];
  const size_t n = pen_command("PU", x, y, mv);
  if (n == 0) {
    K7MSG(c, "ERROR IN HPGL CIRCLE ROUTINE.");
    return true;
  }
  K7OUT(c, std::string_view(mv, n));
  const float pu = r * c.plot.HPUPI * c.plot.SCALE;
  send(c, "CI" + radius_text(c, pu) + (r <= 1.0f ? ",1;" : ",0;"));
  return true;
}

void hpgl_char_size(Context& c, float w, float h) {
  const float cw = w > 0.0f ? w * 2.54f : 0.19f;
  const float ch = h > 0.0f ? h * 2.54f : 0.27f;
  Field fw = fmt_fix(cw, 8, 3), fh = fmt_fix(ch, 8, 3);
  if (fw.overflow || fh.overflow) {
    K7MSG(c, "ERROR: HPGL SET TEXT statement");
    if (c.run.DEBUGF) {
      K7MSGR(c, "Argument(1): ", w);
      K7MSGR(c, "Argument(2): ", h);
    }
    return;
  }
  send(c, "SI" + fw.text + "," + fh.text + ";");
}

void hpgl_label(Context& c, int32_t x, int32_t y, std::string_view text, int32_t n,
                void (*bold_shift)(Context&)) {
  c.hpgl.force_move = true;
  const bool italic = c.dev.ITALIC != 0;
  if (italic != c.hpgl.italic_sent) {
    K7OUT(c, italic ? "SL0.1745;" : "SL0;");
    c.hpgl.italic_sent = italic;
  }
  const bool bold = c.dev.BOLD != 0 && bold_shift;
  const int32_t keepx = c.dev.IXCUR, keepy = c.dev.IYCUR;
  if (c.text.TXANG != c.hpgl.angle_sent) {
    c.hpgl.angle_sent = c.text.TXANG;
    const float a = (c.text.TXANG - c.plot.ROTANG) * 3.1415927f / 180.0f;
    Field fr = fmt_fix(std::cos(a) * 127.0f, 8, 3), fs = fmt_fix(std::sin(a) * 127.0f, 8, 3);
    if (fr.overflow || fs.overflow) {
      K7MSG(c, "ERROR: HPGL character output.");
      return;
    }
    std::string cmd = "DI" + fr.text + "," + fs.text + ";";
    c.plot.IHPLEN = static_cast<int32_t>(cmd.size());
    send(c, cmd);
  }
  for (int pass = 1; pass <= 2; ++pass) {
    if (x < c.dev.WXMIN || x > c.dev.WXMAX || y < c.dev.WYMIN || y > c.dev.WYMAX) break;
    if (c.dev.INSET) {
      const int32_t half = c.dev.ICELLW / 2;
      const int64_t x64 = x, y64 = y;
      if (x64 > static_cast<int64_t>(c.dev.IXMIN) - half &&
          x64 < static_cast<int64_t>(c.dev.IXMAX) + half &&
          y64 > static_cast<int64_t>(c.dev.IYMIN) - half &&
          y64 < static_cast<int64_t>(c.dev.IYMAX) + half)
        break;
    }
    int32_t dx = 0, dy = 0;
    device_point(c, x, y, dx, dy);
    Field fx = fmt_int(dx, 6), fy = fmt_int(dy, 6);
    if (fx.overflow || fy.overflow) {
      K7MSG(c, "ERROR: HPGL character output.");
      break;
    }
    send(c, "PU;PA" + fx.text + "," + fy.text + ";");
    if (n == 1) {
      std::string lb = "LB";
      lb.push_back(text.empty() ? ' ' : text[0]);
      lb.push_back('\x03');
      K7OUT(c, lb, 4);
    } else {
      hpgl_symbol(c, text, n, 0);
    }
    if (!bold || pass == 2) break;
    // The bold second pass: the same label shifted a little along and across
    // the text direction.
    c.dev.IXCUR = keepx;
    c.dev.IYCUR = keepy;
    bold_shift(c);
    x = c.dev.IXCUR;
    y = c.dev.IYCUR;
  }
  if (bold) {
    c.dev.IXCUR = keepx;
    c.dev.IYCUR = keepy;
  }
}

void hpgl_symbol(Context& c, std::string_view text, int32_t n, int32_t mode,
                 std::string_view symbol_command) {
  if (mode != 0) return; // drawing with vectors is the text routines' job
  if (!symbol_command.empty()) {
    K7OUT(c, trimmed(symbol_command));
    return;
  }
  if (n < 0) n = 0;
  K7OUT(c, text.substr(0, std::min(text.size(), static_cast<size_t>(n))), n);
}

bool hpgl_text(Context& c, const DeviceText& t) {
  if (t.n == 1) {
    hpgl_label(c, t.x, t.y, t.str, 1, t.bold_shift);
    return true;
  }
  // A symbol goes to the plotter as its UC string; only UC strings reach the
  // plotter, any other text would corrupt the command stream.
  if (t.uc.substr(0, 2) != "UC") return true;
  if (!plotter_uc(t.uc)) {
    K7MSG(c, "ERROR: UC string");
    return true;
  }
  hpgl_label(c, t.x, t.y, t.uc, static_cast<int32_t>(t.uc.size()), t.bold_shift);
  return true;
}

void hpgl_page(Context& c, int32_t mode) {
  if (mode == 2)
    K7OUT(c, "PA0,0;SP0;", 10);
  else {
    K7OUT(c, "IN;DI1.0,0.0;PA0,0;SP1;CS;SI;IW;SL;", 35);
    // The plotter now writes upright (the direction of a text angle equal to
    // the page rotation) and unslanted: the next label sends what it needs.
    c.hpgl.angle_sent = c.plot.ROTANG;
    c.hpgl.italic_sent = false;
  }
}

void hpgl_page_eject(Context& c) {
  K7OUT(c, "DF;PU;SP0;PA11420,8140;", 23);
}

bool hpgl_rotate(Context& c, float angle) {
  if (angle == 90.0f) {
    K7OUT(c, "IW;DI0.0,-127.0;", 16);
    c.plot.IHPLEN = 16;
    c.hpgl.angle_sent = 0.0f; // the direction of text at angle 0 on the turned page
    return true;
  }
  K7OUT(c, "IW;DI1.0,0.0;", 13);
  c.plot.IHPLEN = 13;
  c.hpgl.angle_sent = 0.0f;
  return false;
}

void hpgl_pen_up(Context& c) {
  K7OUT(c, "PU;", 3);
}

void hpgl_pen_down(Context& c) {
  // The current point as it is: neither turned nor offset.
  Field fx = fmt_int(c.dev.IXCUR, 6), fy = fmt_int(c.dev.IYCUR, 6);
  if (fx.overflow || fy.overflow) {
    K7MSG(c, "ERROR in HPGL Pen down command.");
    return;
  }
  send(c, "PD" + fx.text + "," + fy.text + ";");
}

const DeviceEntry kHpglDevice{
    .name = "HPGL",
    .code = 0,
    .setfil = "k7hpgl.set",
    .filter_target = true,
    .params = DeviceParams{.ipgx = 10300,
                           .ipgy = 7650,
                           .xpu = 1016.0f,
                           .ypu = 1016.0f,
                           .ifontk = 0,
                           .icellw = 75,
                           .icellh = 215,
                           .ioffx = 127,
                           .ioffy = 127,
                           .devfont = "Linedraw",
                           .hpupi = 1016.0f},
    .palette = Palette::Pens,
    .output = OutputGroup::Lines,
    .redirectable = true,
    .end_resets_output = true,
    .stroke_fills = true,
    .own_font = "Linedraw",
    .page = hpgl_page,
    .page_eject = hpgl_page_eject,
    .segment = hpgl_segment,
    .line_type = hpgl_line_type,
    .pen = hpgl_pen,
    .window = hpgl_window,
    .rotate = hpgl_rotate,
    .circle = hpgl_circle,
    .pen_up = hpgl_pen_up,
    .pen_down = hpgl_pen_down,
    .char_size = hpgl_char_size,
    .text = hpgl_text,
};

} // namespace k7
