// What the fuzz targets share: a platform that never waits, reads no
// terminal and starts nothing, and a context whose standard streams are
// memory buffers (standard input empty).
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/context.h"
#include "common/platform.h"
#include "common/text.h"
#include "frontend/interpreter.h"

namespace k7::fuzz {

class QuietPlatform final : public Platform {
public:
  std::optional<std::string> getenv(const std::string&) override { return std::nullopt; }
  void sleep_ms(int64_t) override {}
  std::time_t now() override { return 1700000000; }
  KeyRead read_key(bool) override { return {KeyRead::NoTerminal, 0}; }
  bool has_terminal() override { return false; }
  SpawnResult spawn(const std::vector<std::string>&, bool) override { return {ENOENT}; }
};

// A fresh context on memory streams; everything is closed and freed at the end.
class MemoryRun {
public:
  MemoryRun()
      : in_(std::fopen("/dev/null", "r")), out_(open_memstream(&outbuf_, &outlen_)),
        err_(open_memstream(&errbuf_, &errlen_)), c(os) {
    c.io.set_standard(in_, out_, err_);
  }
  ~MemoryRun() {
    c.io.close_all();
    c.io.set_standard(stdin, stdout, stderr);
    std::fclose(in_);
    std::fclose(out_);
    std::fclose(err_);
    std::free(outbuf_);
    std::free(errbuf_);
  }
  MemoryRun(const MemoryRun&) = delete;
  MemoryRun& operator=(const MemoryRun&) = delete;

private:
  char* outbuf_ = nullptr;
  char* errbuf_ = nullptr;
  size_t outlen_ = 0, errlen_ = 0;
  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;

public:
  QuietPlatform os;
  Context c;
};

// True for a statement that would open a file by a name taken from its text
// (LOAD, SCAN, TEXT, a DEBUG output file, a template argument): the targets
// leave those to the ones that give them files of their own.
inline bool touches_files(Context& c, const std::string& line) {
  std::string copy = line;
  Text<255> buf;
  const int32_t kw = K7KWD(c, copy, buf);
  if (kw == kwLOAD || kw == kwSCAN || kw == kwTEXT) return true;
  if (kw != kwDEBUG) return false;
  const std::string w = upper(sub(buf.view(), 1, 3));
  const bool names_file =
      !(w == "OFF" || w.compare(0, 2, "ON") == 0 || w[0] == ' ' || (w[0] >= '1' && w[0] <= '3'));
  return names_file || buf(1) == '$';
}

// Runs each line of text as a statement, leaving out those that open files.
inline void run_lines(Context& c, const std::string& text) {
  size_t pos = 0;
  while (pos <= text.size() && !c.stopping()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (!touches_files(c, line)) K7STMT(c, line);
  }
}

} // namespace k7::fuzz
