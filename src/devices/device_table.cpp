// The device table and device selection: K7DEV (device string to device
// code), K7LIBD (library directory), K7PREF (setup file) and K7SGRA (device
// parameters and default colours).
#include "common/numeric.h"
#include "devices/device_table.h"

#include <cstdio>
#include <string>

#include "common/channels.h"
#include "devices/colours.h"
#include "devices/filter.h"
#include "devices/hpgl.h"
#include "devices/page.h"
#include "devices/postscript.h"
#include "common/messages.h"

namespace k7 {

namespace {

constexpr DeviceEntry kRows[] = {
    {"HPGL", 0, "k7hpgl.set", false},     {"HGC", 1, "k7hgc.set", true},
    {"CGAC", 2, "k7cgac.set", true},      {"EGA", 3, "k7ega.set", false},
    {"ATT", 4, "k7att.set", true},        {"CGA", 5, "k7cga.set", true},
    {"VGAD", 14, "k7vga.set", true},      {"VGA", 6, "k7vga.set", false},
    {"SVGAH", 9, "k7svga.set", true},     {"SVGA", 7, "k7svga.set", true},
    {"VESA", 8, "k7svga.set", true},      {"TEK", 10, "k7tek.set", false},
    {"EPSON", 11, "k7eps.set", false},    {"PCL75", 15, "k7pcl75.set", false},
    {"PCL150", 16, "k7pcl150.set", false}, {"PCL", 17, "k7pcl.set", false},
    {"POST", 13, "k7post.set", false},    {"NULL", 18, "k7null.set", false},
    {"XQ", 20, "k7xq.set", false},        {"LINE", 19, "k7gnu.set", false},
    {"DOT", 21, "k7dot.set", false},      {"DMPL", 22, "k7dmpl.set", false},
    {"API", -1, "k7api.set", false},      {"PM", -1, "k7pm.set", false},
    {"SPAWN", -1, "k7spawn.set", false},
};

// Device parameters of the devices this edition drives.
struct Params {
  int32_t code;
  int32_t ipgx, ipgy;
  float xpu, ypu;  // 0: derived from the page, extent / 10.2 and / 7.5
  int32_t ifontk, icellw, icellh, ioffx, ioffy, iomode, lhalfw;
  const char* devfont;
  int column;  // default colour column: 0 HP-GL, 1 gray, 2 display, 3 other
};

constexpr Params kParams[] = {
    {0, 10300, 7650, 1016.0f, 1016.0f, 0, 75, 215, 127, 127, 0, 0, "Linedraw", 0},
    {3, 639, 349, 0.0f, 0.0f, 1, 8, 14, 0, 0, 0, 0, "Helvetica", 2},
    {6, 639, 479, 0.0f, 0.0f, 1, 8, 14, 0, 0, 0, 0, "Helvetica", 2},
    {10, 1024, 780, 0.0f, 0.0f, 2, 12, 22, 0, 0, 0, 0, "Linedraw", 3},
    {11, 719, 479, 72.0f, 60.0f, 1, 8, 14, 0, 0, 1, 0, "Helvetica", 3},
    {13, 7560, 5760, 720.0f, 720.0f, 0, 80, 152, 360, 180, 0, 2, "Helvetica", 1},
    {15, 752, 608, 75.0f, 75.0f, 1, 8, 14, 0, 0, 1, 0, "Helvetica", 3},
    {16, 1504, 1216, 150.0f, 150.0f, 2, 11, 31, 0, 0, 1, 1, "Helvetica", 1},
    {17, 3008, 2432, 300.0f, 300.0f, 2, 22, 63, 0, 0, 1, 1, "Helvetica", 1},
    {18, 1000, 800, 100.0f, 100.0f, 2, 7, 21, 0, 0, 0, 0, "Helvetica", 3},
    {19, 1000, 800, 100.0f, 100.0f, 2, 7, 21, 0, 0, 0, 0, "Helvetica", 3},
    {20, 1000, 800, 100.0f, 100.0f, 2, 7, 21, 0, 0, 0, 0, "Helvetica", 3},
    {21, 1000, 800, 100.0f, 100.0f, 2, 7, 21, 0, 0, 0, 0, "Helvetica", 3},
    // The DMPL width is the listed 2039 (10.2 x 200 truncated in the original
    // arithmetic), not what single precision gives.
    {22, 2039, 1500, 200.0f, 200.0f, 2, 14, 42, -100, -100, 1, 0, "Helvetica", 3},
};

// Default colours, colour numbers -1..15, by column.
constexpr int32_t kDefaultColours[4][17] = {
    {0, 1, 2, 6, 4, 3, 5, 1, 4, 6, 2, 6, 4, 3, 5, 4, 1},
    {50, 100, 0, 0, 20, 0, 30, 40, 100, 50, 80, 80, 80, 80, 80, 40, 0},
    {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {-1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
};

// BIOS mode number of an SVGA device string (rejected later in any case).
void read_bios_mode(Context& c, std::string_view kept, int32_t n, int32_t from, int32_t fallback,
                    const char* read_err, const char* missing, const char* trace) {
  if (n > from) {
    int32_t st = 0, v = 0;
    std::string_view field = sub(kept, from, n);
    K7RINT(c, field, static_cast<int32_t>(field.size()), st, v);
    if (st != 0) {
      K7MSG(c, read_err);
      v = fallback;
    }
    c.devl.BIOSMODE = v < 0 ? 0 : v;
  } else {
    K7MSG(c, missing);
    c.devl.BIOSMODE = 0;
  }
  if (c.dev.IDEBUG >= 1) K7MSGI(c, trace, c.devl.BIOSMODE);
}

void spawn_data_error(Context& c, const std::string& path) {
  K7MSG(c, " FATAL ERROR obtaining spawn data.");
  K7MSGP(c, " File was: ");
  K7MSG(c, Text<80>(path).view());
  c.request_stop(1);
}

// Reads lines 1 and 2 of the filter definition file, sets the device code and
// opens the page file. False when the run stops.
bool select_filter(Context& c, std::string_view kept) {
  const std::string path = c.files.LIBDIR + filter_definition_name(kept);
  std::FILE* f = std::fopen(path.c_str(), "re");
  if (!f) {
    spawn_data_error(c, path);
    return false;
  }
  std::string line1, line2;
  bool ok = read_line(f, line1, 10) && read_line(f, line2, 80);
  std::fclose(f);
  if (!ok) {
    spawn_data_error(c, path);
    return false;
  }
  Text<10> type(line1);
  std::string u4 = upper(sub(type.view(), 1, 4));
  int32_t code = -1;
  if (u4 == "HPGL") code = 0;
  else if (u4 == "POST") code = 13;
  else if (u4 == "LINE") code = 19;
  else if (u4 == "DMPL") code = 22;
  else if (u4.rfind("DOT", 0) == 0) code = 21;
  else if (u4.rfind("TEK", 0) == 0) code = 10;
  if (code < 0) {
    K7MSGP(c, " Unable to execute filter for: ");
    K7MSG(c, type.view());
    c.request_stop(1);
    return false;
  }
  c.dev.IDEV = code;
  if (!filter_open_page(c, std::string(trimmed(Text<80>(line2).view())))) {
    K7MSG(c, " Error opening the temporary file.");
    c.request_stop(1);
    return false;
  }
  return true;
}

}  // namespace

std::span<const DeviceEntry> device_rows() { return kRows; }

const DeviceDriver& device_driver(int32_t idev) {
  static constexpr DeviceDriver kNone{};
  static constexpr DeviceDriver kHpgl{hpgl_segment, false, hpgl_page, hpgl_line_type, hpgl_pen};
  static constexpr DeviceDriver kPost{post_segment, false, post_page, post_line_type, post_pen};
  switch (idev) {
  case kDevHpgl:
    return kHpgl;
  case kDevPost:
    return kPost;
  default:
    return kNone;
  }
}

bool is_filter_device(const Context& c) {
  std::string_view s = c.files.SETFIL.str();
  return s.rfind("k7spawn", 0) == 0 || s.rfind("k7pm", 0) == 0 || s.rfind("k7api", 0) == 0;
}

void K7DEV(Context& c, std::string_view name, int dos_status) {
  if (K7LEN(name) > 10) K7MSG(c, "K7DEV input string too long.");
  Text<10> kept(name.substr(0, std::min<size_t>(name.size(), 10)));
  const int32_t n = kept.len();
  std::string up = upper(kept.view());
  kept = up;
  if (c.dev.IDEBUG >= 2) {
    K7MSG(c, "Device string: ");
    K7MSG(c, sub(kept.view(), 1, n));
  }
  const DeviceEntry* match = nullptr;
  for (const DeviceEntry& row : kRows) {
    if (kept.view().substr(0, row.name.size()) == row.name) {
      match = &row;
      break;
    }
  }
  if (!match) {
    K7MSG(c, " K7DEV: Unknown device type specified.");
    c.dev.IDEV = kDevNull;
    return;
  }
  if (match->code >= 0) c.dev.IDEV = match->code;
  if (match->code == 9) {
    read_bios_mode(c, kept.view(), n, 6, 260, " Error reading BIOS number",
                   " ERROR: specify the 1024x768 BIOS number", " Using BIOS number: ");
  } else if (match->code == 7) {
    read_bios_mode(c, kept.view(), n, 5, 258, " Error reading 800x600 BIOS number",
                   " ERROR: specify the 800x600 BIOS number", " Using 800x600 BIOS number: ");
  }
  if (match->code < 0 && !select_filter(c, kept.view())) return;
  c.files.SETFIL = match->setfil;
  if (match->rejected) {
    K7MSG(c, " ERROR: You can not use DOS device types");
    K7MSG(c, " Use the DOS version or another mode.");
    c.request_stop(dos_status);
  }
}

void K7LIBD(Context& c, std::string_view dir) {
  const bool first = !c.devl.libd_called;
  c.devl.libd_called = true;
  const bool blank_start = dir.empty() || dir[0] == ' ';
  if (first) {
    c.files.DELIM = '"';
    if (blank_start) {
      c.files.LIBDIR.clear();
      c.files.SETFIL = "k7hpgl.set";
      return;
    }
  }
  if (blank_start) return;
  c.files.LIBDIR = std::string(trimmed(dir));
  if (c.files.LIBDIR.back() != '/') c.files.LIBDIR.push_back('/');
}

int32_t K7PREF(Context& c) {
  if (c.dev.IDEV == c.devl.pref_dev) return 0;
  // Without a setup file the default colours replace those of the device
  // remembered last, so returning to that device must read its file again.
  if (c.files.SETFIL.blank()) {
    c.devl.pref_dev = -99;
    if (c.dev.IDEBUG >= 1) K7MSG(c, "K7PREF: no file name.");
    return 1;
  }
  const std::string name(c.files.SETFIL.str());
  std::FILE* f = std::fopen(name.c_str(), "re");
  if (f) {
    if (c.dev.IDEBUG >= 1) K7MSG(c, "K7PREF: Found file in current directory");
  } else {
    const std::string lib = c.files.LIBDIR + name;
    f = std::fopen(lib.c_str(), "re");
    if (!f) {
      c.devl.pref_dev = -99;
      return 2;
    }
    if (c.dev.IDEBUG >= 1) K7MSG(c, "K7PREF: Found file in lib directory");
  }
  c.devl.pref_dev = c.dev.IDEV;
  std::string line;
  bool err = false;
  int32_t result = 0;
  while (read_line(f, line, 80, &err)) {
    Text<80> l(line);
    const int32_t n = l.len();
    const size_t eq = l.view().find('=');
    const int32_t k = eq == std::string_view::npos ? 0 : static_cast<int32_t>(eq) + 1;
    int32_t icol = -99;
    if (k > 1) K7COLR(sub(l.view(), 1, k - 1), icol);
    if (icol < -1) {
      K7MSG(c, "Unknown color");
      K7MSG(c, "K7PREF: Error reading setup file.");
      result = 3;
      break;
    }
    int32_t st = 0, v = 0;
    std::string_view field = k < n ? sub(l.view(), k + 1, n) : std::string_view();
    K7RINT(c, field, static_cast<int32_t>(field.size()), st, v);
    if (st != 0) {
      K7MSG(c, "K7PREF: Error reading setup file.");
      result = 3;
      break;
    }
    K7SETC(c, icol, v);
  }
  if (err && result == 0) {
    K7MSG(c, "K7PREF: Error reading setup file.");
    result = 3;
  }
  std::fclose(f);
  return result;
}

void K7SGRA(Context& c, int32_t idev) {
  DEVSTATE& d = c.dev;
  d.IOFFX = d.IOFFY = 0;
  c.files.DEVFONT = "Helvetica";
  d.ICOLOR = 1;
  c.plot.ANYANG = false;
  c.plot.IDEVFL = 0;
  c.plot.HPUPI = 0.0f;
  d.IFONTK = 1;
  d.IOMODE = 0;
  d.LHALFW = 0;
  d.ICELLW = 8;
  d.ICELLH = 14;
  if (idev == kDevTek) {
    d.ICELLW = 12;
    d.ICELLH = 22;
    d.IFONTK = 2;
  }
  d.IDEV = idev;
  const Params* p = nullptr;
  for (const Params& q : kParams)
    if (q.code == idev) p = &q;
  if (K7PREF(c) != 0) {
    const int column = p ? p->column : 3;
    for (int32_t i = -1; i <= 15; ++i) K7SETC(c, i, kDefaultColours[column][i + 1]);
  }
  if (!p) {
    K7MSG(c, "K7SGRA: Unknown display type.");
    d.IDEV = 0;
  } else {
    d.IPGX = p->ipgx;
    d.IPGY = p->ipgy;
    if (p->xpu > 0.0f) {
      d.XPU = p->xpu;
      d.YPU = p->ypu;
    } else {
      d.XPU = static_cast<float>(p->ipgx) / 10.2f;
      d.YPU = static_cast<float>(p->ipgy) / 7.5f;
    }
    d.IFONTK = p->ifontk;
    d.ICELLW = p->icellw;
    d.ICELLH = p->icellh;
    d.IOFFX = p->ioffx;
    d.IOFFY = p->ioffy;
    d.IOMODE = p->iomode;
    d.LHALFW = p->lhalfw;
    c.files.DEVFONT = p->devfont;
    if (idev == kDevHpgl) c.plot.HPUPI = 1016.0f;
  }
  d.WXMIN = 0;
  d.WYMIN = 0;
  if (c.plot.ROTANG == 90.0f) {
    std::swap(d.XPU, d.YPU);
    d.WXMAX = d.IPGY;
    d.WYMAX = d.IPGX;
  } else {
    d.WXMAX = d.IPGX;
    d.WYMAX = d.IPGY;
  }
}

}  // namespace k7
