// The full-screen display. Its memory is four bit planes written through the
// registers of a 16-colour planar adapter: the map mask picks the planes a
// write reaches, the bit mask the bits it changes (the others come back from
// the latches loaded by the last read), and set/reset writes a colour to all
// planes at once. A page is shown in a window when there is a display server
// (the platform's window, repainted from the planes) or written as a PNG file
// per page (headless). The EGA and VGA device rows are here.
#include "raster/display.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/messages.h"
#include "devices/device_rows.h"
#include "devices/png_writer.h"

namespace k7 {

namespace {

constexpr int32_t kVgaRows = 480;
constexpr int32_t kEgaRows = 350;
// Pixels drawn between two looks at the window's events while drawing.
constexpr uint32_t kPumpEvery = 4096;

bool in_memory(const DisplayState& s, int32_t offset) {
  return offset >= 0 && offset < kPlaneBytes && s.planes.size() == 4u * kPlaneBytes;
}

// Fills the first n bytes of every plane with a colour through set/reset.
void fill(DisplayState& s, int32_t colour, int32_t n) {
  s.map_mask = 0x0F;
  s.set_reset = static_cast<uint8_t>(colour & 0x0F);
  s.enable_set_reset = 0x0F;
  for (int32_t i = 0; i < n; ++i)
    display_write(s, i, 0);
  s.enable_set_reset = 0;
}

void fatal(Context& c, std::string_view message) {
  K7MSG(c, message);
  c.request_stop(1);
}

// Where headless pages go: K7_DISPLAY_DIR, else the current directory.
std::string png_directory(Context& c) {
  std::string dir = c.os.getenv("K7_DISPLAY_DIR").value_or(".");
  if (dir.empty()) dir.push_back('.');
  if (dir.back() != '/') dir.push_back('/');
  return dir;
}

// Why a window could not be opened, from its failure code.
std::string no_window_reason(int32_t code) {
  switch (code) {
  case 1:
    return "this program was built without window support";
  case 2:
    return "the display server cannot be reached";
  case 3:
    return "the display server refused the window";
  default:
    return "window failure code " + std::to_string(code);
  }
}

// Makes sure the pages can be written as files; false (the run stops) when not.
bool png_pages(Context& c) {
  DisplayState& s = c.disp;
  s.output = DisplayOutput::Png;
  s.png_dir = png_directory(c);
  if (c.os.access(s.png_dir, W_OK | X_OK) == 0) return true;
  const std::string why = std::strerror(errno);
  K7MSG(c, " FATAL ERROR: can not write the display pages in " + s.png_dir + ": " + why);
  c.request_stop(1);
  return false;
}

// Decides at the first graphics page where the pages go. K7_DISPLAY=png
// asks for files, K7_DISPLAY=window for a window and nothing else;
// otherwise a window when one opens on a display server, files when there
// is none, or when the window cannot be shown (one warning says why). The
// window, when there is one, is open afterwards. False when the run stops.
bool choose_output(Context& c, int32_t mode) {
  DisplayState& s = c.disp;
  const std::string want = upper(c.os.getenv("K7_DISPLAY").value_or(""));
  if (want == "PNG" || (want != "WINDOW" && !c.os.display_server())) return png_pages(c);
  const int32_t code = c.os.window_open(kScreenWidth, mode == 1 ? kVgaRows : kEgaRows);
  if (code == 0) {
    s.output = DisplayOutput::Window;
    return true;
  }
  if (want == "WINDOW") {
    K7MSGI(c, " FATAL ERROR: VioSetMode code ", code);
    c.request_stop(1);
    return false;
  }
  if (!png_pages(c)) return false;
  K7MSG(c, " Warning: no window for the display (" + no_window_reason(code) +
               "); its pages are written as PNG files in " + s.png_dir);
  return true;
}

// Writes the finished page as the next numbered PNG file. The picture goes
// to a temporary file beside it first, so a failed write leaves no half page.
void write_page(Context& c) {
  DisplayState& s = c.disp;
  char name[32];
  std::snprintf(name, sizeof name, "page%03d.png", static_cast<int>(s.page + 1));
  const std::string path = s.png_dir + name;
  std::string tmp = s.png_dir + ".page.XXXXXX";
  std::string error;
  const int fd = c.os.make_temp(tmp, O_CLOEXEC);
  bool ok = fd >= 0;
  if (!ok) error = std::strerror(errno);
  if (fd >= 0) {
    // The page file gets the permissions of any file the user creates.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
  }
  if (ok) ok = write_display_png(c, display_rows(s), tmp, error);
  if (ok && c.os.rename(tmp, path) != 0) {
    error = std::strerror(errno);
    ok = false;
  }
  if (!ok) {
    if (fd >= 0) c.os.unlink(tmp);
    K7MSG(c, " FATAL ERROR: can not write the display page " + path + ": " + error);
    c.request_stop(1);
    return;
  }
  ++s.page;
  if (c.dev.IDEBUG >= 1) {
    K7MSG(c, " Display page written: " + path);
  }
}

// Shows the planes in the window, when the pages go there.
void show(Context& c) {
  if (c.disp.output == DisplayOutput::Window)
    c.os.window_show(c.disp.planes.data(), kPlaneBytes, display_rows(c.disp));
}

} // namespace

// --- Register level ---------------------------------------------------------

uint8_t display_read(DisplayState& s, int32_t offset) {
  if (!in_memory(s, offset)) return 0;
  for (int p = 0; p < 4; ++p)
    s.latch[p] = s.planes[static_cast<size_t>(p) * kPlaneBytes + static_cast<size_t>(offset)];
  return s.latch[s.read_map & 3];
}

void display_write(DisplayState& s, int32_t offset, uint8_t data) {
  if (!in_memory(s, offset)) return;
  for (int p = 0; p < 4; ++p) {
    if (!(s.map_mask & (1u << p))) continue;
    uint8_t src = data;
    if (s.enable_set_reset & (1u << p)) src = (s.set_reset & (1u << p)) ? 0xFF : 0x00;
    uint8_t& b = s.planes[static_cast<size_t>(p) * kPlaneBytes + static_cast<size_t>(offset)];
    b = static_cast<uint8_t>((src & s.bit_mask) | (s.latch[p] & ~s.bit_mask));
  }
}

void K7VION(DisplayState& s, int32_t colour) {
  fill(s, colour, kPlaneBytes);
}

void K7VIOQ(DisplayState& s, int32_t colour) {
  fill(s, colour, kEgaRows * kRowBytes);
}

void K7VIOP(DisplayState& s, int32_t colour, int32_t column, int32_t row) {
  if (column < 0 || column >= kScreenWidth || row < 0 || row >= kVgaRows) return;
  const int32_t offset = row * kRowBytes + column / 8;
  s.bit_mask = static_cast<uint8_t>(1u << (7 - column % 8));
  s.map_mask = static_cast<uint8_t>(colour & 0x0F);
  display_read(s, offset);
  display_write(s, offset, 0xFF);
  s.map_mask = 0x0F;
  s.bit_mask = 0xFF;
}

void K7VIOR(DisplayState& s, int32_t plane) {
  s.read_map = static_cast<uint8_t>(plane & 3);
}

void K7VIOK(DisplayState& s, int32_t plane) {
  s.map_mask = static_cast<uint8_t>(1u << (plane & 3));
  s.enable_set_reset = 0;
  s.bit_mask = 0xFF;
}

int32_t display_colour(const DisplayState& s, int32_t column, int32_t row) {
  if (column < 0 || column >= kScreenWidth || row < 0 || row >= kVgaRows) return 0;
  const size_t offset = static_cast<size_t>(row) * kRowBytes + static_cast<size_t>(column) / 8;
  if (s.planes.size() != 4u * kPlaneBytes) return 0;
  const int bit = 7 - column % 8;
  int32_t colour = 0;
  for (int p = 0; p < 4; ++p)
    colour |= ((s.planes[static_cast<size_t>(p) * kPlaneBytes + offset] >> bit) & 1) << p;
  return colour;
}

int32_t display_rows(const DisplayState& s) {
  return s.mode == 2 ? kEgaRows : kVgaRows;
}

uint32_t display_rgb(int32_t colour) {
  static constexpr uint32_t kPalette[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  return kPalette[colour & 0x0F];
}

// A page as a PNG file, through the program's one PNG writer.
bool write_display_png(Context& c, int32_t rows, const std::string& path, std::string& error) {
  const DisplayState& s = c.disp;
  rows = std::clamp(rows, 1, kVgaRows);
  std::vector<uint32_t> pixels(static_cast<size_t>(kScreenWidth) * static_cast<size_t>(rows));
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < kScreenWidth; ++x)
      pixels[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)] =
          display_rgb(display_colour(s, x, y));
  std::FILE* f = c.os.fopen(path, "wbe");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  // The display page is 10.2 x 7.5 inches on the screen (the device rows'
  // units per inch): about 63 pixels an inch on the VGA screen, and 63 across
  // by 47 down on the EGA screen, whose pixels are taller than wide. The file
  // says so, and opens elsewhere at the page's size.
  const PngResolution ppi{(kScreenWidth - 1) / 10.2, (rows - 1) / 7.5};
  bool ok = write_png_rgb24(c, f, kScreenWidth, rows, pixels.data(), kScreenWidth, ppi);
  if (std::fclose(f) != 0) ok = false;
  if (!ok) error = "the PNG could not be written";
  return ok;
}

// --- Modes, pixels and background --------------------------------------------

void K7VSEL(Context& c, int32_t mode) {
  K7VMOD(c, mode == 18 ? 1 : mode == 16 ? 2 : 0);
}

void K7VMOD(Context& c, int32_t mode) {
  DisplayState& s = c.disp;
  if (mode == 1 || mode == 2) {
    s.mode = mode;
    if (!K7VSET(c, mode)) return;
    K7VBUF(c, mode);
    s.first_switch = false;
    if (mode == 1)
      K7VION(s, 0);
    else
      K7VIOQ(s, 0);
    show(c);
    return;
  }
  if (s.first_switch) {
    K7MSG(c, " Warning: can not set text mode");
    return;
  }
  // The page is shown (or written) in the mode it was drawn in.
  K7VSET(c, 0);
  s.mode = 0;
}

bool K7VSET(Context& c, int32_t mode) {
  DisplayState& s = c.disp;
  if (mode <= 0) {
    if (s.output == DisplayOutput::Png) {
      write_page(c);
    } else if (s.output == DisplayOutput::Window) {
      c.os.window_close();
    }
    return !c.stopping();
  }
  if (mode != 1 && mode != 2) {
    fatal(c, " FATAL ERROR: Invalid resolution.");
    return false;
  }
  // The first page decides (and opens the window); a later one reopens it.
  if (s.output == DisplayOutput::None) return choose_output(c, mode);
  if (s.output == DisplayOutput::Window) {
    const int32_t code = c.os.window_open(kScreenWidth, mode == 1 ? kVgaRows : kEgaRows);
    if (code != 0) {
      K7MSGI(c, " FATAL ERROR: VioSetMode code ", code);
      c.request_stop(1);
      return false;
    }
  }
  return true;
}

void K7VBUF(Context& c, int32_t mode) {
  if (mode != 1 && mode != 2) {
    fatal(c, " FATAL ERROR: Invalid resolution.");
    return;
  }
  if (c.disp.planes.size() != 4u * kPlaneBytes) c.disp.planes.assign(4u * kPlaneBytes, 0);
}

void K7VPIX(Context& c, int32_t column, int32_t row, int32_t colour) {
  DisplayState& s = c.disp;
  // Only the screen is drawn: a pixel beyond an edge is dropped, never
  // folded back onto the screen or written past the planes.
  if (column < 0 || column >= kScreenWidth || row < 0 || row >= display_rows(s)) return;
  if (s.mode == 0) return;
  K7VIOP(s, colour, column, row);
  if (s.output == DisplayOutput::Window && ++s.since_pump >= kPumpEvery) {
    s.since_pump = 0;
    c.os.window_pump();
  }
}

void K7VBAK(Context& c, int32_t colour) {
  DisplayState& s = c.disp;
  // Before the first graphics page there is no screen to fill.
  if (s.planes.empty() || s.mode == 0) return;
  if (s.mode == 2)
    K7VIOQ(s, colour);
  else
    K7VION(s, colour);
  show(c);
}

// --- The device rows ----------------------------------------------------------

namespace {

// Raster point of a plotter-unit point: column from the left, row from the top.
void screen_point(const Context& c, int32_t ix, int32_t iy, int64_t& col, int64_t& row) {
  if (c.plot.ROTANG == 90.0f) {
    col = iy;
    row = ix;
  } else {
    // Rows count down from the page's top edge; a point above it has a
    // negative row and is dropped, never mirrored back onto the screen.
    col = ix;
    row = static_cast<int64_t>(c.dev.IPGY) - iy;
  }
}

void display_dot(Context& c, int32_t ix, int32_t iy) {
  int64_t col = 0, row = 0;
  screen_point(c, ix, iy, col, row);
  if (col < 0 || col >= kScreenWidth || row < 0 || row >= display_rows(c.disp)) return;
  K7VPIX(c, static_cast<int32_t>(col), static_cast<int32_t>(row), c.dev.ICOLOR);
}

// A block of dots: the pixels of each screen row it covers get the colour's
// planes set whole bytes at a time, as K7VPIX sets them one by one (the new
// colour is the old one OR the colour). Pixels off the screen are dropped.
void display_block(Context& c, int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
  DisplayState& s = c.disp;
  if (s.mode == 0 || s.planes.size() != 4u * kPlaneBytes) return; // no screen: nothing drawn
  int64_t col1 = x1, col2 = x2, row1 = int64_t{c.dev.IPGY} - y2, row2 = int64_t{c.dev.IPGY} - y1;
  if (c.plot.ROTANG == 90.0f) col1 = y1, col2 = y2, row1 = x1, row2 = x2;
  col1 = std::max<int64_t>(col1, 0);
  col2 = std::min<int64_t>(col2, kScreenWidth - 1);
  row1 = std::max<int64_t>(row1, 0);
  row2 = std::min<int64_t>(row2, display_rows(s) - 1);
  if (col1 > col2 || row1 > row2) return;
  const size_t b1 = static_cast<size_t>(col1) / 8, b2 = static_cast<size_t>(col2) / 8;
  auto first = static_cast<uint8_t>(0xFFu >> (col1 % 8));
  auto last = static_cast<uint8_t>(0xFFu << (7 - col2 % 8));
  if (b1 == b2) first = last = static_cast<uint8_t>(first & last);
  for (int p = 0; p < 4; ++p) {
    if (!(c.dev.ICOLOR & (1 << p))) continue;
    uint8_t* plane = s.planes.data() + static_cast<size_t>(p) * kPlaneBytes;
    for (int64_t row = row1; row <= row2; ++row) {
      uint8_t* line = plane + static_cast<size_t>(row) * kRowBytes;
      line[b1] |= first;
      if (b1 == b2) continue;
      std::fill(line + b1 + 1, line + b2, uint8_t{0xFF});
      line[b2] |= last;
    }
  }
  // The window looks at its events as often as the pixels one by one would.
  if (s.output == DisplayOutput::Window) {
    s.since_pump += static_cast<uint32_t>((col2 - col1 + 1) * (row2 - row1 + 1));
    if (s.since_pump >= kPumpEvery) {
      s.since_pump = 0;
      c.os.window_pump();
    }
  }
}

// The EGA's own path for solid horizontal lines: rows y1..y2 from x1 to x2
// straight onto the screen, without the window and inset tests.
void ega_span(Context& c, int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
  const int64_t rows = display_rows(c.disp);
  const int64_t ipgy = c.dev.IPGY;
  // Only the rows on the screen are visited: row = IPGY - y lies in 0..rows-1.
  const int64_t from = std::max<int64_t>(y1, ipgy - rows + 1);
  const int64_t to = std::min<int64_t>(y2, ipgy);
  const int32_t xa = std::max<int32_t>(x1, 0);
  const int32_t xb = std::min<int32_t>(x2, kScreenWidth - 1);
  for (int64_t y = from; y <= to; ++y)
    for (int32_t x = xa; x <= xb; ++x)
      K7VPIX(c, x, static_cast<int32_t>(ipgy - y), c.dev.ICOLOR);
}

void vga_page(Context& c, int32_t mode) {
  if (mode == 2) return K7VSEL(c, 3);
  K7VSEL(c, 18);
  if (c.stopping()) return;
  K7VBAK(c, c.col[0]);
}

void ega_page(Context& c, int32_t mode) {
  if (mode == 2) return K7VSEL(c, 3);
  K7VSEL(c, 16);
  if (c.stopping()) return;
  if (c.col[0] >= 1 && c.col[0] <= 7) K7VBAK(c, c.col[0]);
}

// The page is drawn: the window shows all of it before any pause.
void display_page_done(Context& c) {
  show(c);
}

// A page written to a file is not on any screen: nothing to wait for.
bool shows_page(const Context& c) {
  return c.disp.output != DisplayOutput::Png;
}

} // namespace

const DeviceEntry kEgaDevice{.name = "EGA",
                             .code = 3,
                             .setfil = "k7ega.set",
                             .params = DeviceParams{.ipgx = 639, .ipgy = 349},
                             .palette = Palette::Display,
                             .end_waits = true,
                             .page = ega_page,
                             .page_eject = display_page_done,
                             .dot = display_dot,
                             .dot_block = display_block,
                             .span = ega_span,
                             .background = K7VBAK,
                             .shows_page = shows_page};

const DeviceEntry kVgaDevice{.name = "VGA",
                             .code = 6,
                             .setfil = "k7vga.set",
                             .params = DeviceParams{.ipgx = 639, .ipgy = 479},
                             .palette = Palette::Display,
                             .end_waits = true,
                             .page = vga_page,
                             .page_eject = display_page_done,
                             .dot = display_dot,
                             .dot_block = display_block,
                             .background = K7VBAK,
                             .shows_page = shows_page};

} // namespace k7
