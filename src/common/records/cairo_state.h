// The state of the cairo devices (SVG, PDF, PNG) kept between calls: the page
// being drawn, the PDF document being written, and the run-wide
// notes (a missing font is reported once).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace k7 {

struct CairoPage;     // the drawing of the open page (devices/cairo_devices.cpp)
struct CairoDocument; // the PDF document being written
struct CairoLib;      // the drawing and font libraries (devices/cairo_lib.h)

struct CairoState {
  std::shared_ptr<CairoPage> page;     // open page; none between pages
  std::shared_ptr<CairoDocument> doc;  // the PDF document of the current output
  int32_t pages = 0;                   // pages finished on the current output
  int32_t out_unit = -1;               // the output unit those pages went to
  std::string out_path;                // and its file name (empty: standard output)
  std::set<std::string> missing_fonts; // font families already reported missing
  // The font families asked of fontconfig this run, and whether each is installed.
  std::map<std::string, bool, std::less<>> families;
  // The drawing and font libraries, opened on first use; failed: they could
  // not be, which was reported.
  std::shared_ptr<const CairoLib> lib;
  bool lib_failed = false;
};

} // namespace k7
