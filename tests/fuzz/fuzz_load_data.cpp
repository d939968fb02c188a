// Fuzz target for LOAD: the first byte picks the plot style and the
// autoscaled axes, the first line is the argument text (read from standard
// input), the rest is the data set.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/context.h"
#include "common/platform.h"
#include "data/load.h"
#include "fuzz_support.h"
#include "memory_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t nl = rest.find('\n');
  std::string arg = "STDIN," + rest.substr(0, nl == std::string::npos ? rest.size() : nl);
  std::string body = nl == std::string::npos ? std::string() : rest.substr(nl + 1);
  if (arg.size() > 255) arg.resize(255);

  k7::test::MemoryPlatform os; // the scratch file in memory
  k7::Context c(os);
  std::FILE* in =
      body.empty() ? std::fopen("/dev/null", "r") : fmemopen(body.data(), body.size(), "r");
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* err = std::fopen("/dev/null", "w");
  c.io.set_standard(in, out, err);
  c.run.DEBUGF = (mode & 0x80) != 0;
  c.st.STYLE = 1 + (mode & 0x07) % 6;
  c.st.X.AUTO = (mode & 0x08) != 0;
  c.st.Y.AUTO = (mode & 0x10) != 0;
  c.st.Z.AUTO = (mode & 0x20) != 0;
  c.st.CGRID = (mode & 0x40) != 0;

  int32_t status = 0;
  k7::K7LOAD(c, arg, true, true, nullptr, status);
  k7::fuzz::walk_scratch(c, status);

  c.io.close_all();
  c.io.set_standard(stdin, stdout, stderr);
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  return 0;
}
