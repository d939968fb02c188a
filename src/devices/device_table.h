// Device selection: the device table in the order names are tried, the library
// directory, the per-device setup files and the device parameters.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/context.h"

namespace k7 {

// Selects the device named by a device string. A display type of the other
// edition stops the run with dos_status (1 when the user named it).
void K7DEV(Context& c, std::string_view name, int dos_status = 1);
// Sets the library directory.
void K7LIBD(Context& c, std::string_view dir);
// Reads the current device's setup file into the colour table.
int32_t K7PREF(Context& c);
// Sets every device field of DEVSTATE for a device code.
void K7SGRA(Context& c, int32_t idev);

// Device codes.
enum : int32_t {
  kDevHpgl = 0,
  kDevEga = 3,
  kDevVga = 6,
  kDevTek = 10,
  kDevEpson = 11,
  kDevPost = 13,
  kDevPcl75 = 15,
  kDevPcl150 = 16,
  kDevPcl300 = 17,
  kDevNull = 18,
  kDevLine = 19,
  kDevXq = 20,
  kDevDot = 21,
  kDevDmpl = 22,
};

// What a device driver offers the graphics core. A driver that is missing
// (nullptr) means: nothing to send for that step; a missing segment function
// means the segment is drawn in software, dot by dot.
using SegmentFn = void (*)(Context&, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
using PageFn = void (*)(Context&, int32_t mode);  // mode 2 ends the page
using LineTypeFn = void (*)(Context&);              // sends LTYPE and PATLEN
using PenFn = void (*)(Context&, int32_t& pen);     // sends a pen selection

struct DeviceEntry {
  std::string_view name;     // prefix of the device string, upper case
  int32_t code;              // IDEV; -1 for the filter rows (code from the definition file)
  std::string_view setfil;   // setup file
  bool rejected;             // a display type of the other edition
};

// The rows in the order K7DEV tries the names.
std::span<const DeviceEntry> device_rows();

// The driver of a device code: segment, page frame, line type and pen.
struct DeviceDriver {
  SegmentFn segment = nullptr;
  bool solid_only = false;   // the segment function draws only solid lines
  PageFn page = nullptr;
  LineTypeFn line_type = nullptr;
  PenFn pen = nullptr;
};
const DeviceDriver& device_driver(int32_t idev);

// True when the current setup file is that of a filter device (SPAWN, PM, API).
bool is_filter_device(const Context& c);

}  // namespace k7
