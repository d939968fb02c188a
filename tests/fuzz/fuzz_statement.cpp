// Fuzz target for the statement interpreter: each input line goes to K7STMT
// on a fresh context whose streams are in memory, with no library directory,
// no waits, no terminal and no programs started. The library directory is one
// that does not exist, so no filter definition is ever found; statements that
// read or name files (LOAD, SCAN, TEXT, a DEBUG output file) are left to their
// own targets, so nothing is written outside memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/context.h"
#include "common/platform.h"
#include "devices/device_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  k7::fuzz::MemoryRun<> run;
  k7::Context& c = run.c;
  k7::K7LIBD(c, "/nonexistent-k7fuzz-library");
  k7::fuzz::run_lines(c, std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
