// A fresh run context for tests: plot output and messages go to memory, the
// clock is fixed, sleeps and keys are recorded or scripted, and programs are
// not started.
#pragma once

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/context.h"
#include "common/platform.h"

namespace k7::test {

class FakePlatform final : public Platform {
public:
  std::optional<std::string> getenv(const std::string& name) override {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  }
  void sleep_ms(int64_t ms) override { sleeps.push_back(ms); }
  std::time_t now() override { return clock; }
  KeyRead read_key(bool, StdinKeys from_stdin) override {
    stdin_keys.push_back(from_stdin);
    if (from_stdin == StdinKeys::AtEnd) return {KeyRead::Key, 13};
    if (from_stdin == StdinKeys::Lines && stdin_line) return {KeyRead::Key, 13};
    if (!terminal) return {KeyRead::NoTerminal, 0};
    if (keys.empty()) return {KeyRead::NoKey, 0};
    int k = keys.front();
    keys.pop_front();
    return {KeyRead::Key, k};
  }
  bool has_terminal() override { return terminal; }
  SpawnResult spawn(const std::vector<std::string>& argv, bool wait) override {
    spawned.push_back(argv);
    waited.push_back(wait);
    return spawn_result;
  }
  bool display_server() override { return server; }
  int32_t window_open(int32_t width, int32_t height) override {
    window_sizes.push_back({width, height});
    return window_code;
  }
  void window_show(const uint8_t*, int32_t, int32_t rows) override { shown_rows.push_back(rows); }
  void window_pump() override { ++pumps; }
  void window_close() override { ++closes; }

  std::map<std::string, std::string> env;
  bool server = false;                                   // a display server is there
  int32_t window_code = 0;                               // what opening a window answers (0 opened)
  std::vector<std::pair<int32_t, int32_t>> window_sizes; // windows opened
  std::vector<int32_t> shown_rows;                       // pictures shown, by rows
  int pumps = 0;                                         // window event looks while drawing
  int closes = 0;                                        // windows closed
  std::vector<int64_t> sleeps;
  std::time_t clock = 0;
  bool terminal = false;
  std::deque<int> keys;
  std::vector<StdinKeys> stdin_keys; // how standard input could answer, each key read
  bool stdin_line = false;           // standard input answers when it may
  std::vector<std::vector<std::string>> spawned;
  std::vector<bool> waited;
  SpawnResult spawn_result;
};

// A context whose standard output and error stream are memory buffers and
// whose standard input is an optional text.
class TestContext {
public:
  explicit TestContext(const std::string& input = {});
  ~TestContext();
  TestContext(const TestContext&) = delete;
  TestContext& operator=(const TestContext&) = delete;

  std::string output();   // everything written to standard output so far
  std::string messages(); // everything written to the console error stream so far

  FakePlatform os;
  Context c;

private:
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
  char* outbuf_ = nullptr;
  size_t outlen_ = 0;
  char* errbuf_ = nullptr;
  size_t errlen_ = 0;
  std::string input_;
};

// A fresh empty temporary directory, removed with everything in it at the end.
class TempDir {
public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

private:
  std::string path_;
};

} // namespace k7::test
