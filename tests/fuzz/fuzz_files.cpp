// Fuzz target for a whole run on a command file and the files it reads, all
// in memory: LOAD and SCAN of data files, TEXT of a text file, DEBUG output
// files, inline data, output files named by NAME. The first byte picks the
// device (every drawing device); the rest is the command file followed by
// files, each starting at a line "@@@ NAME". The library directory "lib/"
// holds the shipped fonts and any file the input puts there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/context.h"
#include "devices/device_table.h"
#include "frontend/driver.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  const k7::DeviceEntry& device = k7::fuzz::pick_device(data[0]);
  k7::fuzz::MemoryRun<k7::fuzz::MemoryFilesPlatform> run;
  run.os.run = &run.c;
  run.os.set_underlay(&k7::fuzz::library_files());
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  run.os.put("cmd", k7::fuzz::put_files(run.os, input));
  k7::run_program(run.c, {"-D" + std::string(device.name), "-Slib/", "cmd"});
  return 0;
}
