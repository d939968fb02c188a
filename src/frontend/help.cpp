// The --help text: the usage lines, then every device that can be chosen
// with -D or SET:DEVICE, with a line on what it writes.
#include "frontend/help.h"

#include <string_view>

#include "devices/device_table.h"
#include "frontend/startup.h"

namespace k7 {

namespace {

// Pairs a device name with the text shown beside it. Both are views, so they must point at storage
// that outlives them, as the string literals below do.
struct DeviceHelp {
  std::string_view name;
  std::string_view what;
};

// The order here has no effect on the output, which follows device_rows(). An entry whose name
// matches no listed row is never printed.
constexpr DeviceHelp kDeviceHelp[] = {
    {"HPGL", "HP-GL pen plotter commands (the default)"},
    {"POST", "PostScript, an encapsulated page"},
    {"PCL75", "PCL raster page at 75 dots per inch"},
    {"PCL150", "PCL raster page at 150 dots per inch, gray by dot patterns"},
    {"PCL", "PCL raster page at 300 dots per inch, gray by dot patterns"},
    {"EPSON", "dot-matrix printer page, 8-dot bands"},
    {"DMPL", "DMPL pen plotter commands"},
    {"TEK", "Tektronix terminal graphics"},
    {"XQ", "this program's own statements, in inches"},
    {"LINE", "gnuplot data, with the gnuplot script on standard output"},
    {"DOT", "the coordinates of every dot, one a line"},
    {"NULL", "nothing: reads and checks the command file"},
    {"SVG", "SVG figure, upright and cropped, in colour"},
    {"PDF", "PDF figure, upright and cropped, in colour"},
    {"EPS", "EPS figure, upright, cropped to the ink, in colour, text in its fonts"},
    {"PNG300", "PNG picture, 300 dots per inch, upright and cropped, in colour"},
    {"PNG600", "PNG picture, 600 dots per inch, upright and cropped, in colour"},
    {"PNG", "PNG picture, 150 dots per inch, upright and cropped, in colour"},
    {"VGA", "full-screen display, 640 x 480, 16 colours"},
    {"EGA", "full-screen display, 640 x 350, 16 colours"},
    {"SPAWN", "a filter program named by k7spawn.set"},
    {"PM", "a filter program named by k7pm.set"},
    {"API", "a filter program named by k7api.set"},
};

} // namespace

// Starts from usage_text(), whose closing blank line sets the next heading apart. run_program
// prints the result and returns 0 before any run begins.
std::string help_text() {
  std::string t = usage_text();
  t += "Other options:\n"
       " --help, -h        this text\n"
       " --version, -v     the version\n"
       " --check ARGS      check the run ARGS describe: messages with FILE:LINE:, nothing written\n"
       "\n"
       "Devices (-Ddevice or SET:DEVICE=device):\n";
  for (const DeviceEntry* row : device_rows()) {
    if (row->rejected) continue;
    std::string line(1, ' ');
    line += row->name;
    // Pads to ten characters, so descriptions line up: " HPGL" is 5 long and gets 5 blanks. A name
    // of nine letters or more still gets one blank.
    line.resize(std::max<size_t>(line.size() + 1, 10), ' ');
    std::string_view what = "";
    // Names must match in full, so PCL does not pick up the text of PCL75. A device without an
    // entry is still listed, with an empty description.
    for (const DeviceHelp& h : kDeviceHelp)
      if (h.name == row->name) what = h.what;
    t += line + std::string(what) + "\n";
  }
  // Keep in step with run_words, which turns status 0 into 2 when errors were reported.
  t += "\nExit status: 0 no error, 2 finished after reporting errors, 1 stopped.\n";
  return t;
}

} // namespace k7
