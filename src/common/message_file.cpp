// Opening message files (-E, DEBUG:file) so that messages never land in a
// file they could spoil: a file the run reads, a file someone else owns behind
// a symbolic link, a FIFO that would block the run.
#include "common/message_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/messages.h"

namespace k7 {

namespace {

bool same(const struct ::stat& a, const struct ::stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when st is a file the run reads by name: the queue file or the
// configuration file (the other files the run reads are open units).
bool named_run_file(Context& c, const struct ::stat& st) {
  for (const std::string* p : {&c.run.queue_file, &c.run.config_file}) {
    struct ::stat other {};
    if (!p->empty() && c.os.status(*p, other) == 0 && same(st, other)) return true;
  }
  return false;
}

bool refuse(Context& c, int fd, std::string_view why, const std::string& path) {
  if (fd >= 0) ::close(fd);
  K7MSGP(c, why);
  K7MSG(c, path);
  return false;
}

// A regular file reached through a symbolic link by the command line's -E:
// it must be a message file. The write descriptor cannot read, so the file is
// opened again for reading and must be the same file.
bool linked_file_is_message_file(Context& c, const std::string& path, const struct ::stat& st) {
  const int rd = c.os.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (rd < 0) return false;
  struct ::stat again {};
  const bool ok = ::fstat(rd, &again) == 0 && same(st, again) && starts_as_message_file(rd);
  ::close(rd);
  return ok;
}

} // namespace

bool starts_as_message_file(int fd) {
  std::string head(kMessageFileHeader.size() + 1, '\0');
  size_t got = 0;
  while (got < head.size()) {
    const ssize_t n = ::pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got == head.size() &&
         head.compare(0, kMessageFileHeader.size(), kMessageFileHeader) == 0 && head.back() == '\n';
}

bool open_message_file(Context& c, const std::string& path, MessageFileOrigin origin) {
  const bool from_command_file = origin == MessageFileOrigin::CommandFile;
  const int32_t unit = from_command_file ? kUnitDebugFile : kUnitErrorFile;
  if (path.empty() || path.find('\0') != std::string::npos)
    return refuse(c, -1, " Could not open error output file:", path);

  struct ::stat lst {};
  const bool link = c.os.link_status(path, lst) == 0 && S_ISLNK(lst.st_mode);
  if (link && from_command_file)
    return refuse(c, -1, " Error: message file is a symbolic link:", path);

  // A new file, never through a link (O_EXCL does not follow one).
  bool created = true;
  int fd = c.os.open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    // An existing file. Without O_NONBLOCK a FIFO would wait for a reader;
    // with it, a FIFO nobody reads fails at once. A DEBUG file is opened for
    // reading too, to look at its first line.
    created = false;
    const int access = from_command_file ? O_RDWR : O_WRONLY;
    fd = c.os.open(path, access | O_APPEND | O_NONBLOCK | O_CLOEXEC | (link ? 0 : O_NOFOLLOW), 0);
    if (fd < 0 && errno == ELOOP)
      return refuse(c, -1, " Error: message file is a symbolic link:", path);
  }
  if (fd < 0) return refuse(c, -1, " Could not open error output file:", path);

  struct ::stat st {};
  if (::fstat(fd, &st) != 0) return refuse(c, fd, " Could not open error output file:", path);
  if (!created) {
    if (S_ISREG(st.st_mode)) {
      const bool needs_header = from_command_file || link;
      const bool header =
          from_command_file ? starts_as_message_file(fd) : linked_file_is_message_file(c, path, st);
      if (needs_header && !header)
        return refuse(c, fd, " Error: not a message file of this program, left alone:", path);
    } else if (from_command_file) {
      return refuse(c, fd, " Error: message file is not a regular file:", path);
    }
  }
  if (!created && (c.io.is_run_file(st) || named_run_file(c, st)))
    return refuse(c, fd, " Error: message file is a file this run reads or writes:", path);

  if (c.run.check_run) {
    // A checking run writes its messages where it was asked to look.
    ::close(fd);
    return true;
  }
  if (const int fl = ::fcntl(fd, F_GETFL); fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "a");
  if (!f) return refuse(c, fd, " Could not open error output file:", path);
  if (created)
    std::fprintf(f, "%.*s\n", static_cast<int>(kMessageFileHeader.size()),
                 kMessageFileHeader.data());
  c.io.attach(unit, f, path);
  K7ERRU(c, unit);
  return true;
}

} // namespace k7
