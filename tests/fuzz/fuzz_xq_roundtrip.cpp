// Fuzz target for reading XQ statement files back: the input (a command file
// followed by files, each starting at a line "@@@ NAME") runs on the XQ
// device, and what it wrote runs again as a command file on the device the
// first byte picks. Both runs keep their files in memory. What the first run
// writes must stay bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/context.h"
#include "devices/device_table.h"
#include "frontend/driver.h"
#include "fuzz_support.h"

namespace {

// An XQ file larger than this is not read back (the round trip would only be slower).
constexpr size_t kMaxReadBack = 4u << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  const k7::DeviceEntry& device = k7::fuzz::pick_device(data[0]);
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string xq;
  {
    k7::fuzz::MemoryRun<k7::fuzz::MemoryFilesPlatform> run;
    run.os.run = &run.c;
    run.os.set_underlay(&k7::fuzz::library_files());
    run.os.put("cmd", k7::fuzz::put_files(run.os, input));
    k7::run_program(run.c, {"-DXQ", "-Slib/", "cmd"});
    xq = run.output();
  }
  if (xq.empty() || xq.size() > kMaxReadBack) return 0;
  k7::fuzz::MemoryRun<k7::fuzz::MemoryFilesPlatform> back;
  back.os.run = &back.c;
  back.os.set_underlay(&k7::fuzz::library_files());
  back.os.put("page.xq", xq);
  k7::run_program(back.c, {"-D" + std::string(device.name), "-Slib/", "page.xq"});
  return 0;
}
