// Fuzz target for data files as people have them: the first byte picks the
// file's form (CSV, TSV, a semicolon export with decimal commas, a plain file,
// a JSON array of records)
// and the plot style, the first line is the specifier list (column names,
// numbers past the ninth, whole expressions, dates by format and Unix
// seconds), the rest is the file.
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
  static const char* const kNames[4] = {"d.csv", "d.tsv", "d.txt", "d.dat"};
  // With the debug traces on, the file is a JSON array of records.
  const char* name = (mode & 0x80) != 0 ? "d.json" : kNames[mode & 0x03];
  std::string arg = std::string(name) + "," + rest.substr(0, nl == std::string::npos ? 0 : nl);
  if (arg.size() > 255) arg.resize(255);
  const std::string body = nl == std::string::npos ? rest : rest.substr(nl + 1);

  k7::test::MemoryPlatform os; // the data file and the scratch file in memory
  os.put("/data/" + std::string(name), body);
  k7::Context c(os);
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* err = std::fopen("/dev/null", "w");
  c.io.set_standard(stdin, out, err);
  c.run.INDIR = "/data/";
  if ((mode & 0x03) == 2) {
    c.data.SEPMODE = 1;
    c.data.SEPCH = ';';
    c.data.DECIMAL = ',';
  }
  c.st.STYLE = 1 + ((mode >> 2) & 0x07) % 6;
  c.st.X.AUTO = (mode & 0x20) != 0;
  c.st.Y.AUTO = (mode & 0x40) != 0;
  c.run.DEBUGF = (mode & 0x80) != 0;

  int32_t status = 0;
  k7::K7LOAD(c, arg, true, true, nullptr, status);
  k7::fuzz::walk_scratch(c, status);

  c.io.close_all();
  c.io.set_standard(stdin, stdout, stderr);
  std::fclose(out);
  std::fclose(err);
  return 0;
}
