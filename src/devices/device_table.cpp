// The device table and device selection: the rows in the order K7DEV tries
// the names, K7DEV (device string to row), K7LIBD (library directory), K7PREF
// (setup file) and K7SGRA (device parameters and default colours).
#include "devices/device_table.h"
#include "common/numeric.h"

#include <cstdio>
#include <string>

#include "common/channels.h"
#include "common/messages.h"
#include "devices/colours.h"
#include "devices/device_rows.h"
#include "devices/filter.h"

namespace k7 {

namespace {

// A screen: its page ends wait for Enter.
constexpr DeviceEntry display(std::string_view name, int32_t code, std::string_view setfil,
                              bool rejected, bool redirectable = false) {
  return {.name = name,
          .code = code,
          .setfil = setfil,
          .rejected = rejected,
          .redirectable = redirectable,
          .end_waits = true};
}

// The display types of the other edition: selecting one stops the run.
constexpr DeviceEntry kHgc = display("HGC", 1, "k7hgc.set", true);
constexpr DeviceEntry kCgac = display("CGAC", 2, "k7cgac.set", true);
constexpr DeviceEntry kAtt = display("ATT", 4, "k7att.set", true);
constexpr DeviceEntry kCga = display("CGA", 5, "k7cga.set", true);
// VGAD's code lies among those of the devices whose output may be redirected.
constexpr DeviceEntry kVgad = display("VGAD", 14, "k7vga.set", true, true);
constexpr DeviceEntry kSvgah = display("SVGAH", 9, "k7svga.set", true);
constexpr DeviceEntry kSvga = display("SVGA", 7, "k7svga.set", true);
constexpr DeviceEntry kVesa = display("VESA", 8, "k7svga.set", true);

// Filter devices: the page type and the program come from a definition file,
// which selects one of the rows marked filter_target.
constexpr DeviceEntry kApi{.name = "API", .setfil = "k7api.set"};
constexpr DeviceEntry kPm{.name = "PM", .setfil = "k7pm.set"};
constexpr DeviceEntry kSpawn{.name = "SPAWN", .setfil = "k7spawn.set"};

// The order K7DEV tries the names in: a name that begins with another must
// come before it (PCL150 before PCL, SVGAH before SVGA).
constexpr const DeviceEntry* kTryOrder[] = {
    &kHpglDevice,
    &kHgc,
    &kCgac,
    &kEgaDevice,
    &kAtt,
    &kCga,
    &kVgad,
    &kVgaDevice,
    &kSvgah,
    &kSvga,
    &kVesa,
    &kTekDevice,
    &kEpsonDevice,
    &kPcl75Device,
    &kPcl150Device,
    &kPcl300Device,
    &kPostDevice,
    &kNullDevice,
    &kXqDevice,
    &kLineDevice,
    &kDotDevice,
    &kDmplDevice,
    &kApi,
    &kPm,
    &kSpawn,
    // After SVGAH and SVGA, so those names keep their rows; EPS after EPSON.
    &kSvgDevice,
    &kPdfDevice,
    &kEpsDevice,
    &kPng300Device,
    &kPng600Device,
    &kPngDevice,
};

// What a code that no row has answers with: no hooks, screen-like page ends.
constexpr DeviceEntry kNoDevice{.end_waits = true};

// Default colours, colour numbers -1..15, by palette.
constexpr int32_t kDefaultColours[5][17] = {
    {0, 1, 2, 6, 4, 3, 5, 1, 4, 6, 2, 6, 4, 3, 5, 4, 1},
    {50, 100, 0, 0, 20, 0, 30, 40, 100, 50, 80, 80, 80, 80, 80, 40, 0},
    {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {-1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    // XOR (drawn black), BACKGROUND, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN,
    // WHITE, GRAY, the light colours, YELLOW (a dark gold that stays
    // visible on white), BLACK.
    {0x000000, 0xffffff, 0x1f5fbf, 0x2a8a2a, 0x0f9bb0, 0xd62728, 0xb5179e, 0x8c564b, 0xffffff,
     0x808080, 0x6fa8dc, 0x6cc46c, 0x5fcfdf, 0xf07070, 0xe377c2, 0xc9a100, 0x000000},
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

// A 24-bit colour written as hex digits, with or without a leading '#'.
bool parse_rgb(std::string_view field, int32_t& v) {
  std::string_view t = trimmed_both(field);
  if (!t.empty() && t.front() == '#') t.remove_prefix(1);
  if (t.empty() || t.size() > 6) return false;
  int32_t value = 0;
  for (char ch : t) {
    int d = -1;
    if (ch >= '0' && ch <= '9') d = ch - '0';
    if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
    if (d < 0) return false;
    value = value * 16 + d;
  }
  v = value;
  return true;
}

void spawn_data_error(Context& c, const std::string& path) {
  K7MSG(c, " FATAL ERROR obtaining spawn data.");
  K7MSGP(c, " File was: ");
  K7MSG(c, Text<80>(path).view());
  c.request_stop(1);
}

// Reads lines 1 and 2 of the filter definition file, selects the row its page
// type names and opens the page file. False when the run stops.
bool select_filter(Context& c, std::string_view kept) {
  const std::string path = c.files.LIBDIR + filter_definition_name(kept);
  std::FILE* f = c.os.fopen(path, "re");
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
  const DeviceEntry* target = nullptr;
  for (const DeviceEntry* row : kTryOrder) {
    if (row->filter_target && u4.starts_with(row->name)) {
      target = row;
      break;
    }
  }
  if (!target) {
    K7MSGP(c, " Unable to execute filter for: ");
    K7MSG(c, type.view());
    c.request_stop(1);
    return false;
  }
  use_device(c, *target);
  if (!filter_open_page(c, std::string(trimmed(Text<80>(line2).view())))) {
    K7MSG(c, " Error opening the temporary file.");
    c.request_stop(1);
    return false;
  }
  return true;
}

} // namespace

std::span<const DeviceEntry* const> device_rows() {
  return kTryOrder;
}

const DeviceEntry* find_device(std::string_view device_string) {
  for (const DeviceEntry* row : kTryOrder)
    if (device_string.substr(0, row->name.size()) == row->name) return row;
  return nullptr;
}

const DeviceEntry& device_of_code(int32_t idev) {
  for (const DeviceEntry* row : kTryOrder)
    if (row->code == idev) return *row;
  return kNoDevice;
}

void use_device(Context& c, const DeviceEntry& row) {
  if (c.device && c.device != &row && c.device->end_output) c.device->end_output(c);
  c.device = &row;
  c.dev.IDEV = row.code;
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
  const DeviceEntry* match = find_device(kept.view());
  // A page in progress ends on the device it began on: a device named while
  // it is open takes over at the next page (take_pending_device).
  const bool defer = c.devl.page_open && (!match || !match->rejected);
  if (!match) {
    K7MSG(c, " K7DEV: Unknown device type specified.");
    std::string known;
    for (const DeviceEntry* row : kTryOrder)
      if (!row->rejected) known += (known.empty() ? "" : ", ") + std::string(row->name);
    K7MSG(c, " Asked for \"" + std::string(trimmed(name)) + "\"; the devices are: " + known + ".");
    if (defer)
      c.devl.pending_device = kNullDevice.name;
    else
      use_device(c, kNullDevice);
    return;
  }
  if (defer) {
    c.devl.pending_device = std::string(trimmed(kept.view()));
    return;
  }
  if (match->code >= 0) use_device(c, *match);
  if (match == &kSvgah) {
    read_bios_mode(c, kept.view(), n, 6, 260, " Error reading BIOS number",
                   " ERROR: specify the 1024x768 BIOS number", " Using BIOS number: ");
  } else if (match == &kSvga) {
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
      c.files.SETFIL = kHpglDevice.setfil;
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
  std::FILE* f = c.os.fopen(name, "re");
  if (f) {
    if (c.dev.IDEBUG >= 1) K7MSG(c, "K7PREF: Found file in current directory");
  } else {
    const std::string lib = c.files.LIBDIR + name;
    f = c.os.fopen(lib, "re");
    if (!f) {
      c.devl.pref_dev = -99;
      return 2;
    }
    if (c.dev.IDEBUG >= 1) K7MSG(c, "K7PREF: Found file in lib directory");
  }
  c.devl.pref_dev = c.dev.IDEV;
  const bool rgb = device_of_code(c.dev.IDEV).rgb_colours;
  // A colour setup file changes the colours it names; the others keep the
  // colours chosen for the device.
  if (rgb) {
    for (int32_t i = -1; i <= 15; ++i)
      K7SETC(c, i, kDefaultColours[static_cast<int>(Palette::Rgb)][i + 1]);
  }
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
    if (rgb)
      st = parse_rgb(field, v) ? 0 : 1;
    else
      K7RINT(c, field, static_cast<int32_t>(field.size()), st, v);
    if (st != 0) {
      if (rgb) K7MSG(c, " A colour is six hex digits RRGGBB, for example RED=D62728.");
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
  const DeviceEntry& row = device_of_code(idev);
  const DeviceParams* p = row.params ? &*row.params : nullptr;
  d.IDEV = idev; // K7PREF remembers the setup file it read by the code
  if (K7PREF(c) != 0) {
    const int column = static_cast<int>(p ? row.palette : Palette::Other);
    for (int32_t i = -1; i <= 15; ++i)
      K7SETC(c, i, kDefaultColours[column][i + 1]);
  }
  if (!p) {
    K7MSG(c, "K7SGRA: Unknown display type.");
    use_device(c, kHpglDevice);
  } else {
    use_device(c, row);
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
    c.plot.HPUPI = p->hpupi;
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

} // namespace k7
