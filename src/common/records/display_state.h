// The full-screen display: four bit planes in memory with the registers that
// decide how a write reaches them (map mask, bit mask, set/reset, latches),
// the display mode, and where the finished pages go (a window or PNG files).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace k7 {

// Bytes of one bit plane: 80 bytes a pixel row, 480 rows (VGA); the EGA
// screen uses the first 28000 (350 rows).
inline constexpr int32_t kPlaneBytes = 38400;
inline constexpr int32_t kScreenWidth = 640;
inline constexpr int32_t kRowBytes = 80;

// Where the display's pages are shown.
enum class DisplayOutput {
  None,   // not decided yet (no graphics page so far)
  Window, // a window on the display server
  Png,    // one PNG file per page (headless)
};

struct DisplayState {
  int32_t mode = 0;         // display mode state: 0 text, 1 VGA 640 x 480, 2 EGA 640 x 350
  bool first_switch = true; // no graphics mode was set yet
  // Plane p is bytes p * kPlaneBytes .. (p + 1) * kPlaneBytes - 1; the
  // leftmost pixel of a byte is its most significant bit. Allocated by the
  // first graphics page and kept for the run.
  std::vector<uint8_t> planes;
  // Registers.
  uint8_t map_mask = 0x0F;      // planes a write reaches
  uint8_t bit_mask = 0xFF;      // bits a write changes; the others come from the latches
  uint8_t set_reset = 0;        // value written to the planes enabled below
  uint8_t enable_set_reset = 0; // planes that take set/reset instead of the data
  uint8_t read_map = 0;         // plane a read returns
  uint8_t latch[4] = {};        // bytes loaded by the last read
  DisplayOutput output = DisplayOutput::None;
  std::string png_dir;     // headless: directory of the page files, ending with '/'
  int32_t page = 0;        // pages written so far (headless)
  uint32_t since_pump = 0; // pixels drawn since the window last handled its events
};

} // namespace k7
