// The queue server: reads setting lines and pairs of a data directory and a
// command file from the queue file, hands out the next command file and
// rewrites the queue, all under an exclusive lock so that a job appended by
// another program meanwhile is not lost.
#include "frontend/queue.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/messages.h"
#include "devices/output.h"
#include "devices/page.h"
#include "frontend/driver.h"
#include "frontend/interpreter.h"

namespace k7 {

namespace {

constexpr size_t kQueueEntries = 10;
constexpr size_t kEntryWidth = 80;

bool exists(const std::string& path) {
  struct stat sb;
  return ::stat(path.c_str(), &sb) == 0;
}

// The queue file could not be used at all: the run ends with status 1.
void queue_unusable(Context& c, const std::string& name) {
  K7MSGP(c, "Could not open XQ queue file:");
  K7MSG(c, name);
  if (!exists(name)) {
    std::FILE* out = c.io.file(kUnitStdout);
    if (out) std::fputs("ERROR no queue file\n", out);
  }
  c.request_stop(1);
}

// A setting line (in front of the '%' line) runs as a statement; NAME with a
// file name opens that file as the new plot output first.
void apply_setting(Context& c, const std::string& line) {
  K7MSGP(c, "Changing XQ setting with buffer:");
  K7MSG(c, line);
  const std::string_view head = sub(line, 1, 5);
  if (head == "NAME:" || head == "name:") {
    if (K7LEN(line) > 5) {
      K7MSG(c, "Opening output file.");
      const std::string_view name = trimmed_both(sub(line, 6, K7LEN(line)));
      if (c.io.open(kUnitOutputFile, std::string(name), OpenMode::CreateNew)) {
        K7OUTU(c, kUnitOutputFile);
      } else {
        K7MSGP(c, " Could not open output file:");
        K7MSG(c, name);
      }
    }
    K7STMT(c, "NAME:");
    return;
  }
  K7STMT(c, line);
}

} // namespace

std::string K7QUEU(Context& c, const std::string& queue_file, const std::string& previous,
                   int32_t& status) {
  for (;;) {
    if (c.stopping()) return {};
    status = 3;
    const int fd = ::open(queue_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      queue_unusable(c, queue_file);
      return {};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      ::close(fd);
      if (e == EWOULDBLOCK || e == EINTR) {
        // Another program is rewriting the queue: try again shortly.
        K7SLEP(c, 0);
        continue;
      }
      queue_unusable(c, queue_file);
      return {};
    }
    std::FILE* f = ::fdopen(fd, "r+");
    if (!f) {
      ::close(fd);
      queue_unusable(c, queue_file);
      return {};
    }
    c.io.attach(kUnitQueue, f, queue_file);

    std::vector<std::string> entries;  // the queue table
    std::vector<std::string> overflow; // lines past the tenth entry, kept as they are
    bool in_entries = false;
    std::string line;
    while (read_line(f, line, 255)) {
      if (in_entries) {
        if (entries.size() < kQueueEntries) {
          std::string e = line.substr(0, std::min(line.size(), kEntryWidth));
          e.resize(static_cast<size_t>(K7LEN(e)));
          entries.push_back(std::move(e));
        } else {
          if (overflow.empty()) K7MSG(c, "ERROR: XQ QUEUE size exceeded");
          overflow.push_back(line);
        }
        continue;
      }
      const char first = at(line, 1);
      if (first == '#' || first == ' ') continue;
      if (first == '%') {
        in_entries = true;
        continue;
      }
      status = 1;
      line.resize(static_cast<size_t>(K7LEN(line)));
      apply_setting(c, line);
    }

    // The rewrite: the header, the entries not taken (all of them after setting
    // lines), the overflow; then the file is cut to what was written.
    std::rewind(f);
    std::fputs("%XQ queue file.\n", f);
    auto write_back = [&](const std::string& e) {
      if (at(e, 1) == '%') return;
      std::fputs(e.c_str(), f);
      std::fputc('\n', f);
      K7MSG(c, e);
    };
    for (size_t i = static_cast<size_t>(status); i <= entries.size(); ++i)
      write_back(entries[i - 1]);
    for (const std::string& e : overflow)
      write_back(e);
    std::fflush(f);
    if (::ftruncate(fileno(f), std::ftell(f)) != 0) K7MSG(c, "ERROR: XQ queue file rewrite.");
    c.io.close(kUnitQueue);

    std::string name;
    if (status == 1) {
      name = previous;
    } else if (entries.size() == 1) {
      K7MSG(c, "Warning: queue corrupted");
      name = entries[0];
    } else if (entries.size() >= 2) {
      std::string dir = entries[0];
      if (dir.empty())
        K7MSG(c, "WARNING: NO DATA PATH");
      else if (dir.back() != '/')
        dir += '/';
      K7MSGP(c, "DATA path is:");
      K7MSG(c, dir);
      K7FDIR(c, dir);
      name = entries[1];
      if (!exists(name)) name = c.run.INDIR + name;
      K7MSGP(c, "FILE name is:");
      K7MSG(c, name);
    }
    if (c.stopping()) return {};
    if (K7LEN(name) == 0 || name[0] == '#') {
      K7SLEP(c, 2);
      continue;
    }
    if (c.run.DEBUGF) {
      K7MSGP(c, "XQ queue routine found:");
      K7MSG(c, name);
    }
    return name;
  }
}

} // namespace k7
