// What the fuzz targets share: a platform that never waits, reads no
// terminal, starts nothing and keeps its files in memory, a context whose standard streams are
// memory buffers (standard input empty or given), the devices a run can draw on, and the split of
// an input into a command file and the files it reads.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "common/platform.h"
#include "common/text.h"
#include "devices/device_table.h"
#include "frontend/interpreter.h"
#include "memory_platform.h"

namespace k7::fuzz {

// Reads the data set of the last LOAD back the way the plot phase walks it,
// then closes its scratch file.
inline void walk_scratch(Context& c, int32_t status) {
  DataState& d = c.data;
  if (status == 0 && d.scratch.is_open() && d.scratch.rewind()) {
    for (int32_t left = d.NOFF; left > 0; left -= kBlock)
      if (!d.scratch.read(d.A, left < kBlock ? left : kBlock)) break;
  }
  d.scratch.close();
}

// No waits, no terminal, no programs started, and files only in memory: a
// page file a device names on its own is never written to the disk.
using QuietPlatform = test::MemoryPlatform;

// Files in memory, and the run ends at its fourth wait: a queue with nothing
// more to hand out would otherwise be polled for ever.
class MemoryFilesPlatform final : public test::MemoryPlatform {
public:
  void sleep_ms(int64_t) override {
    if (run && ++waits >= 4) run->request_stop(0);
  }
  Context* run = nullptr;
  int waits = 0;
};

// A fresh context on memory streams; everything is closed and freed at the
// end. Standard input holds the given text.
template <class P = QuietPlatform> class MemoryRun {
public:
  explicit MemoryRun(std::string_view input = {})
      : in_buf_(input), in_(in_buf_.empty() ? std::fopen("/dev/null", "r")
                                            : fmemopen(in_buf_.data(), in_buf_.size(), "r")),
        out_(open_memstream(&outbuf_, &outlen_)), err_(open_memstream(&errbuf_, &errlen_)), c(os) {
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

  // Everything written to standard output so far.
  std::string output() {
    std::fflush(out_);
    return std::string(outbuf_ ? outbuf_ : "", outlen_);
  }

private:
  std::string in_buf_;
  char* outbuf_ = nullptr;
  char* errbuf_ = nullptr;
  size_t outlen_ = 0, errlen_ = 0;
  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;

public:
  P os;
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

// Devices a run can draw on without a screen or another program. The PNG
// pages of 300 and 600 dots an inch are left out: they run the code of the
// plain PNG device, only on a page so large that one run takes seconds to
// minutes under the sanitizers, past the fuzzers' time limit.
inline std::vector<const DeviceEntry*> drawing_devices() {
  std::vector<const DeviceEntry*> rows;
  for (const DeviceEntry* row : device_rows())
    if (!row->rejected && row->code >= 0 && row->name != "VGA" && row->name != "EGA" &&
        row->name != "PNG300" && row->name != "PNG600")
      rows.push_back(row);
  return rows;
}

// The device a byte picks.
inline const DeviceEntry& pick_device(uint8_t b) {
  static const std::vector<const DeviceEntry*> devices = drawing_devices();
  return *devices[b % devices.size()];
}

// The files of the library directory, read once from the source tree, as
// they are in "lib/" of the memory file system.
inline const std::map<std::string, std::string>& library_files() {
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> m;
    for (const char* name :
         {"fontmap.k7", "Cour.k7v", "Cour.k7w", "Cour.k7m", "Helv.k7v", "Helv.k7w", "Helv.k7m",
          "Time.k7m", "K7sy.k7v", "Line.k7v", "Cour5.k7f", "Cour8.k7f", "Cour12.k7f", "Cour16.k7f",
          "Helv5.k7f", "Helv8.k7f", "Helv12.k7f", "Helv16.k7f"}) {
      std::ifstream in(std::string(K7_SOURCE_DIR) + "/lib/" + name, std::ios::binary);
      std::ostringstream body;
      body << in.rdbuf();
      if (in) m["lib/" + std::string(name)] = body.str();
    }
    return m;
  }();
  return files;
}

// Splits an input into the command file (everything before the first marker
// line) and named files: a line "@@@ NAME" starts the file NAME, which runs to
// the next marker line. The files are put into the platform; the command file
// is returned.
inline std::string put_files(test::MemoryPlatform& fs, std::string_view input) {
  std::string cmd;
  std::string* into = &cmd;
  std::string name, body;
  auto flush = [&] {
    if (!name.empty()) fs.put(name, body);
    body.clear();
  };
  size_t pos = 0;
  while (pos < input.size()) {
    size_t nl = input.find('\n', pos);
    const size_t end = nl == std::string_view::npos ? input.size() : nl + 1;
    const std::string_view line = input.substr(pos, end - pos);
    pos = end;
    if (line.starts_with("@@@ ")) {
      flush();
      std::string_view rest = line.substr(4);
      while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
      name = std::string(trimmed_both(rest));
      into = &body;
      continue;
    }
    into->append(line);
  }
  flush();
  return cmd;
}

} // namespace k7::fuzz
