// Fuzz target for the queue file and the filter definition files, all in
// memory, with no program ever started and no wait. The first byte chooses:
// even, a queue run ("-Q"): the rest is the queue file, followed by command
// files and data files each starting at a line "@@@ NAME", and the run serves
// jobs until the queue has none left; odd, a filter device (SPAWN, PM or API
// by the byte): the rest is its definition file in the library directory, and
// two pages are drawn and handed to the filter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/context.h"
#include "devices/device_table.h"
#include "devices/page.h"
#include "frontend/driver.h"
#include "fuzz_support.h"

namespace {

// Command files of a queue run: the first one serves each job in turn.
const char* const kServer = "NAME:\nPOINT:s\nNAME:\nNAME:\nNAME:\n";

const char* const kPage = "XAXIS:0,10\nYAXIS:0,10\nMOVE:1,1\nDRAW:9,9\nCIRCLE:0.5\n"
                          "PRINT:Ag\nNEWPAGE:\nDRAW:1,9\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  k7::fuzz::MemoryRun<k7::fuzz::MemoryFilesPlatform> run;
  run.os.run = &run.c;
  run.os.set_underlay(&k7::fuzz::library_files());
  if (data[0] % 2 == 0) {
    run.os.put("cmd", kServer);
    run.os.put("q.txt", k7::fuzz::put_files(run.os, body));
    k7::run_program(run.c, {"-DHPGL", "-Slib/", "-Qq.txt", "cmd"});
  } else {
    static const char* const kFilters[] = {"SPAWN", "PM", "API"};
    const char* filter = kFilters[(data[0] / 2) % 3];
    const std::string definition = filter == std::string("SPAWN") ? "spawn.k7"
                                   : filter == std::string("PM")  ? "pm.k7"
                                                                  : "api.k7";
    run.os.put("lib/" + definition, body);
    run.os.put("cmd", kPage);
    k7::run_program(run.c, {"-D" + std::string(filter), "-Slib/", "cmd"});
  }
  return 0;
}
