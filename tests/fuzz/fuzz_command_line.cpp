// Fuzz target for the command line: the input is the program's arguments,
// separated by NUL bytes, up to an empty argument; what follows it is standard
// input. The run goes through the same entry as the program, with a command
// file, a data file, a queue file and the shipped fonts in a memory file system
// and the standard streams in memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "frontend/driver.h"
#include "fuzz_support.h"

namespace {

const char* const kCommands = "NAME:\nXAXIS:0,10\nYAXIS:0,10\nLOAD:d.dat\nPRINT:Ag\nDRAW:9,9\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  size_t pos = 0;
  while (pos < input.size()) {
    size_t nul = input.find('\0', pos);
    if (nul == std::string_view::npos) nul = input.size();
    if (nul == pos) {
      ++pos;
      break;
    }
    args.emplace_back(input.substr(pos, nul - pos));
    pos = nul + 1;
  }
  k7::fuzz::MemoryRun<k7::fuzz::MemoryFilesPlatform> run(input.substr(std::min(pos, input.size())));
  run.os.run = &run.c;
  run.os.set_underlay(&k7::fuzz::library_files());
  run.os.put("cmd", kCommands);
  run.os.put("d.dat", "1 2\n3 4\n5 1\n");
  run.os.put("q.txt", "%XQ queue file.\n.\ncmd\n");
  run.os.put("lib/xq.ini", "SET:DEVICE=HPGL\n");
  k7::run_program(run.c, args);
  return 0;
}
