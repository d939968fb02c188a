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
#include "frontend/interpreter.h"

namespace {

class QuietPlatform final : public k7::Platform {
public:
  std::optional<std::string> getenv(const std::string&) override { return std::nullopt; }
  void sleep_ms(int64_t) override {}
  std::time_t now() override { return 1700000000; }
  k7::KeyRead read_key(bool) override { return {k7::KeyRead::NoTerminal, 0}; }
  k7::SpawnResult spawn(const std::vector<std::string>&, bool) override { return {ENOENT}; }
};

// True for a statement that would open a file by a name taken from its text.
bool touches_files(k7::Context& c, const std::string& line) {
  std::string copy = line;
  k7::Text<255> buf;
  const int32_t kw = k7::K7KWD(c, copy, buf);
  if (kw == k7::kwLOAD || kw == k7::kwSCAN || kw == k7::kwTEXT) return true;
  if (kw != k7::kwDEBUG) return false;
  const std::string w = k7::upper(k7::sub(buf.view(), 1, 3));
  const bool names_file = !(w == "OFF" || w.compare(0, 2, "ON") == 0 || w[0] == ' ' ||
                            (w[0] >= '1' && w[0] <= '3'));
  return names_file || buf(1) == '$';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietPlatform os;
  char* outbuf = nullptr;
  char* errbuf = nullptr;
  size_t outlen = 0, errlen = 0;
  std::FILE* in = std::fopen("/dev/null", "r");
  std::FILE* out = open_memstream(&outbuf, &outlen);
  std::FILE* err = open_memstream(&errbuf, &errlen);
  {
    k7::Context c(os);
    c.io.set_standard(in, out, err);
    k7::K7LIBD(c, "/nonexistent-k7fuzz-library");
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t pos = 0;
    while (pos <= text.size() && !c.stopping()) {
      size_t nl = text.find('\n', pos);
      if (nl == std::string::npos) nl = text.size();
      const std::string line = text.substr(pos, nl - pos);
      pos = nl + 1;
      if (!touches_files(c, line)) k7::K7STMT(c, line);
    }
    c.io.close_all();
    c.io.set_standard(stdin, stdout, stderr);
  }
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  std::free(outbuf);
  std::free(errbuf);
  return 0;
}
