// The queue server: reads setting lines and pairs of a data directory and a
// command file from the queue file, hands out the next command file and
// rewrites the queue, all under an exclusive lock so that a job appended by
// another program meanwhile is not lost.
#include "frontend/queue.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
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

// The queue file could not be used at all: the run ends with status 1.
void queue_unusable(Context& c, const std::string& name) {
  K7MSGP(c, "Could not open XQ queue file:");
  K7MSG(c, name);
  if (!c.os.exists(name)) {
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

// Reads bytes from..to of a file.
bool read_range(int fd, off_t from, off_t to, std::string& out) {
  out.assign(static_cast<size_t>(to - from), '\0');
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n =
        ::pread(fd, out.data() + got, out.size() - got, from + static_cast<off_t>(got));
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool write_at(int fd, std::string_view s, off_t at) {
  size_t put = 0;
  while (put < s.size()) {
    const ssize_t n = ::pwrite(fd, s.data() + put, s.size() - put, at + static_cast<off_t>(put));
    if (n <= 0) return false;
    put += static_cast<size_t>(n);
  }
  return true;
}

// True when the byte before offset `end` is a line end.
bool ends_a_line(int fd, long end) {
  char ch = 0;
  return end > 0 && ::pread(fd, &ch, 1, static_cast<off_t>(end - 1)) == 1 && ch == '\n';
}

// Writes the new queue over the old one, which was read up to `seen`. A
// producer that appends without the lock writes at the end of the file at
// that moment; whatever lies beyond the end we know of is carried over behind
// the new contents before the file is cut to length.
bool rewrite_queue(int fd, std::string content, off_t seen) {
  off_t end = seen; // the end of the file as far as we know it
  bool written = false;
  for (;;) {
    struct stat sb;
    if (::fstat(fd, &sb) != 0) return false;
    if (sb.st_size > end) {
      std::string tail;
      if (!read_range(fd, end, sb.st_size, tail)) return false;
      if (written && !write_at(fd, tail, static_cast<off_t>(content.size()))) return false;
      content += tail;
      end = sb.st_size;
      continue;
    }
    if (written) break;
    if (!write_at(fd, content, 0)) return false;
    written = true;
    end = std::max(end, static_cast<off_t>(content.size()));
  }
  return ::ftruncate(fd, static_cast<off_t>(content.size())) == 0;
}

} // namespace

int enqueue_job(Context& c, const std::string& queue_file, const std::string& dir,
                const std::string& file) {
  // A job is two lines: a line end (or any control character) inside either
  // would shift the pairs of every job after it.
  for (const std::string* w : {&dir, &file}) {
    if (std::any_of(w->begin(), w->end(),
                    [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; })) {
      K7MSG(c, "ERROR: XQ queue entry holds a control character; nothing was queued.");
      return 2;
    }
  }
  int fd = c.os.open(queue_file, O_RDWR | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd >= 0 && !regular_file(fd)) fd = -1;
  if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
    if (fd >= 0) ::close(fd);
    K7MSGP(c, "Could not open XQ queue file:");
    K7MSG(c, queue_file);
    return 1;
  }
  // Entries follow the '%' line; a queue without one gets it first.
  struct stat sb;
  std::string old;
  bool ok = ::fstat(fd, &sb) == 0 && read_range(fd, 0, sb.st_size, old);
  const bool has_header = old.starts_with('%') || old.find("\n%") != std::string::npos;
  std::string add;
  if (!old.empty() && old.back() != '\n') add += '\n';
  if (!has_header) add += "%XQ queue file.\n";
  add += dir + "\n" + file + "\n";
  ok = ok && ::write(fd, add.data(), add.size()) == static_cast<ssize_t>(add.size());
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    K7MSGP(c, "ERROR: XQ queue file rewrite.");
    K7MSG(c, queue_file);
    return 1;
  }
  return 0;
}

std::string K7QUEU(Context& c, const std::string& queue_file, const std::string& previous,
                   int32_t& status) {
  for (;;) {
    if (c.stopping()) return {};
    status = 3;
    // A FIFO or a device is no queue: it would block the server or never end.
    const int fd = c.os.open(queue_file, O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0 || !regular_file(fd)) {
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
    // The bytes read as whole lines. A last line without its line end is
    // still being written by a producer: it is left unread, and carried over
    // as it is, for a later pass to read whole.
    long seen = std::ftell(f);
    while (read_line(f, line, 255)) {
      const long after = std::ftell(f);
      if (std::feof(f) && !ends_a_line(fileno(f), after)) break;
      seen = after;
      if (in_entries) {
        if (entries.size() < kQueueEntries) {
          std::string e = line.substr(0, std::min(line.size(), kEntryWidth));
          e.resize(static_cast<size_t>(K7LEN(e)));
          entries.push_back(std::move(e));
        } else {
          // Nothing is lost: the entries past the tenth are kept for a later pass.
          if (overflow.empty())
            K7MSG(c, "Warning: XQ queue holds more than ten entries; the rest wait.");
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
    // lines), the overflow; then what others appended since the read, and the
    // file is cut to what was written.
    std::string body = "%XQ queue file.\n";
    auto write_back = [&](const std::string& e) {
      if (at(e, 1) == '%') return;
      body += e;
      body += '\n';
      K7MSG(c, e);
    };
    for (size_t i = static_cast<size_t>(status); i <= entries.size(); ++i)
      write_back(entries[i - 1]);
    for (const std::string& e : overflow)
      write_back(e);
    if (seen < 0 || !rewrite_queue(fileno(f), body, seen))
      K7MSG(c, "ERROR: XQ queue file rewrite.");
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
      if (!c.os.exists(name)) name = c.run.INDIR + name;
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
