// Fuzz target that starts on every device (so the dot routine, the software
// lines, the raster stores, the bitmap fonts and the cairo pages are reached,
// not only HP-GL) and feeds the files a device reads. The first byte picks the
// device, the second what the rest of the input is: 0 statement lines, 1 the
// device's setup file, 2 a bitmapped font file of every size. The files are
// in a library directory in memory, as are output and messages.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/context.h"
#include "devices/device_table.h"
#include "devices/page.h"
#include "fuzz_support.h"
#include "graphics/primitives.h"

namespace {

// A few statements that draw lines, figures and text in every size.
const char* const kDrawing = "XAXIS:0,10\nYAXIS:0,10\nPEN:2\nMOVE:1,1\nDRAW:9,9\n"
                             "SET:LINE_WIDTH=0.05\nLINE:DASH\nDRAW:1,9\nCIRCLE:0.5\n"
                             "CSIZE:0.1\nPRINT:Ag\\\"alpha\"\nCSIZE:0.3\nPRINT:Ag\nSTOP:\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const k7::DeviceEntry& device = k7::fuzz::pick_device(data[0]);
  const int mode = data[1] % 3;
  const std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);
  {
    k7::fuzz::MemoryRun<k7::test::MemoryPlatform> run;
    k7::Context& c = run.c;
    run.os.mkdir("lib");
    if (mode == 1) run.os.put("lib/" + std::string(device.setfil), body);
    if (mode == 2)
      for (const char* base : {"Helv", "Cour"})
        for (const char* n : {"5", "8", "12", "16"})
          run.os.put(std::string("lib/") + base + n + ".k7f", body);
    k7::K7LIBD(c, "lib/");
    k7::K7DEV(c, device.name);
    k7::K7INIT(c, 0);
    k7::fuzz::run_lines(c, mode == 0 ? body : std::string(kDrawing));
    if (!c.stopping()) {
      int32_t pause = 0;
      k7::K7ENDP(c, pause);
    }
  }
  return 0;
}
