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

} // namespace k7::fuzz
