// The services a checking run (--check) gets: those of the real platform,
// except that nothing is created, changed, started or waited for. Files are
// read as a real run reads them; what a real run would write goes nowhere,
// after the same checks a real run's open makes (an existing file opened as a
// new one fails as it would). The run therefore draws on the device it names
// and reports what that run would report, and leaves no trace.
#pragma once

#include "common/platform.h"

namespace k7 {

class CheckPlatform final : public Platform {
public:
  explicit CheckPlatform(Platform& real) : real_(real) {}
  ~CheckPlatform() override;

  std::optional<std::string> getenv(const std::string& name) override { return real_.getenv(name); }
  void sleep_ms(int64_t) override {}
  std::time_t now() override { return real_.now(); }
  // A page that waits for Enter is answered at once where there is a
  // terminal; without one the run goes the way a real run without one goes.
  KeyRead read_key(bool wait, StdinKeys from_stdin) override;
  bool has_terminal() override { return real_.has_terminal(); }
  // A program is never started; one that cannot be found fails as it would.
  SpawnResult spawn(const std::vector<std::string>& argv, bool wait) override;
  bool display_server() override { return real_.display_server(); }
  int32_t window_open(int32_t, int32_t) override { return real_.display_server() ? 0 : 1; }

  int open(const std::string& path, int flags, int mode) override;
  int status(const std::string& path, struct ::stat& st) override { return real_.status(path, st); }
  int link_status(const std::string& path, struct ::stat& st) override {
    return real_.link_status(path, st);
  }
  int access(const std::string& path, int how) override { return real_.access(path, how); }
  int rename(const std::string&, const std::string&) override { return 0; }
  int unlink(const std::string&) override { return 0; }
  int make_temp(std::string& tmpl, int flags) override;
  std::FILE* temp_file() override { return real_.temp_file(); }

  // A stream that takes everything written to it: the plot of a checking run.
  std::FILE* discard_stream();

private:
  int discard(int flags);
  Platform& real_;
  std::FILE* discard_ = nullptr;
};

} // namespace k7
