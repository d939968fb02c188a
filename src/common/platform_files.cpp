// The file services of the platform: by default the real calls on the real
// file system, and the stream helpers built on whichever open() is in use.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "common/platform.h"

namespace k7 {

// On true the descriptor stays open with O_NONBLOCK cleared, so later reads block as usual. On
// false it has already been closed and errno holds the reason: EISDIR for a directory, EINVAL for
// a FIFO, device or socket, otherwise the failed call's own error.
bool regular_file(int fd) {
  struct ::stat st {};
  int e = 0;
  if (::fstat(fd, &st) != 0)
    e = errno;
  else if (S_ISDIR(st.st_mode))
    e = EISDIR;
  else if (!S_ISREG(st.st_mode))
    e = EINVAL;
  else if (const int fl = ::fcntl(fd, F_GETFL);
           fl == -1 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) == -1)
    e = errno;
  if (e == 0) return true;
  ::close(fd);
  // Set only after close(), which may overwrite errno.
  errno = e;
  return false;
}

int Platform::open(const std::string& path, int flags, int mode) {
  return ::open(path.c_str(), flags, mode);
}

int Platform::status(const std::string& path, struct ::stat& st) {
  return ::stat(path.c_str(), &st);
}

int Platform::link_status(const std::string& path, struct ::stat& st) {
  return ::lstat(path.c_str(), &st);
}

int Platform::access(const std::string& path, int how) {
  return ::access(path.c_str(), how);
}

int Platform::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int Platform::unlink(const std::string& path) {
  return ::unlink(path.c_str());
}

// mkostemp writes the chosen name into tmpl in place, so the caller reads it back from there; tmpl
// must end in XXXXXX.
int Platform::make_temp(std::string& tmpl, int flags) {
  return ::mkostemp(tmpl.data(), flags);
}

std::FILE* Platform::temp_file() {
  return std::tmpfile();
}

std::FILE* Platform::fopen(const std::string& path, const char* mode) {
  // c_str() would end at an embedded NUL and open a different, shorter path.
  if (path.find('\0') != std::string::npos) {
    errno = ENOENT;
    return nullptr;
  }
  const std::string m(mode);
  const bool plus = m.find('+') != std::string::npos;
  int flags = 0;
  const char* stream_mode = "r";
  // Mode "a+e" gives O_RDWR | O_CREAT | O_APPEND here, O_CLOEXEC below, and stream mode "a+". An
  // empty mode or another first letter reads.
  switch (m.empty() ? 'r' : m[0]) {
  case 'w':
    flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    stream_mode = plus ? "w+" : "w";
    break;
  case 'a':
    flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    stream_mode = plus ? "a+" : "a";
    break;
  default:
    flags = plus ? O_RDWR : O_RDONLY;
    stream_mode = plus ? "r+" : "r";
    break;
  }
  if (m.find('e') != std::string::npos) flags |= O_CLOEXEC;
  if (m.find('x') != std::string::npos) flags |= O_EXCL;
  const bool read_only = (flags & O_ACCMODE) == O_RDONLY;
  // A FIFO opened for reading would wait for a writer: never wait.
  if (read_only) flags |= O_NONBLOCK;
  const int fd = open(path, flags, 0666);
  if (fd < 0) return nullptr;
  // No close here: regular_file has already closed a descriptor it refuses. Modes that can write,
  // "r+" included, skip this check.
  if (read_only && !regular_file(fd)) return nullptr;
  std::FILE* f = ::fdopen(fd, stream_mode);
  if (!f) {
    const int e = errno;
    ::close(fd);
    errno = e;
  }
  return f;
}

bool Platform::exists(const std::string& path) {
  struct ::stat st {};
  // Any failure counts as absent, an unsearchable directory as much as a missing file.
  return status(path, st) == 0;
}

} // namespace k7
