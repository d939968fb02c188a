// Fuzz target that starts on every device (so the dot routine, the software
// lines, the raster stores, the bitmap fonts and the cairo pages are reached,
// not only HP-GL) and feeds the files a device reads. The first byte picks the
// device, the second what the rest of the input is: 0 statement lines, 1 the
// device's setup file, 2 a bitmapped font file of every size. Files are
// written into a private temporary library directory, removed afterwards;
// output and messages stay in memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/context.h"
#include "devices/device_table.h"
#include "devices/page.h"
#include "fuzz_support.h"
#include "graphics/primitives.h"

namespace {

void write_file(const std::string& path, const std::string& body) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(body.data(), 1, body.size(), f);
    std::fclose(f);
  }
}

// Devices a run can draw on without a screen or another program.
std::vector<const k7::DeviceEntry*> drawing_devices() {
  std::vector<const k7::DeviceEntry*> rows;
  for (const k7::DeviceEntry* row : k7::device_rows())
    if (!row->rejected && row->code >= 0 && row->name != "VGA" && row->name != "EGA")
      rows.push_back(row);
  return rows;
}

// A few statements that draw lines, figures and text in every size.
const char* const kDrawing = "XAXIS:0,10\nYAXIS:0,10\nPEN:2\nMOVE:1,1\nDRAW:9,9\n"
                             "SET:LINE_WIDTH=0.05\nLINE:DASH\nDRAW:1,9\nCIRCLE:0.5\n"
                             "CSIZE:0.1\nPRINT:Ag\\\"alpha\"\nCSIZE:0.3\nPRINT:Ag\nSTOP:\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const std::vector<const k7::DeviceEntry*> devices = drawing_devices();
  const k7::DeviceEntry& device = *devices[data[0] % devices.size()];
  const int mode = data[1] % 3;
  const std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);
  char tmpl[] = "/tmp/k7fuzzXXXXXX";
  if (!mkdtemp(tmpl)) return 0;
  const std::string dir = std::string(tmpl) + "/";
  {
    k7::fuzz::MemoryRun run;
    k7::Context& c = run.c;
    if (mode == 1) write_file(dir + std::string(device.setfil), body);
    if (mode == 2)
      for (const char* base : {"Helv", "Cour"})
        for (const char* n : {"5", "8", "12", "16"})
          write_file(dir + base + n + ".k7f", body);
    k7::K7LIBD(c, dir);
    k7::K7DEV(c, device.name);
    k7::K7INIT(c, 0);
    k7::fuzz::run_lines(c, mode == 0 ? body : std::string(kDrawing));
    if (!c.stopping()) {
      int32_t pause = 0;
      k7::K7ENDP(c, pause);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
  return 0;
}
