// The platform of a checking run: reads pass through, writes vanish, nothing
// is started or waited for.
#include "frontend/check_platform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace k7 {

namespace {

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

ssize_t swallow(void*, const char*, size_t n) {
  return static_cast<ssize_t>(n);
}

} // namespace

CheckPlatform::~CheckPlatform() {
  if (discard_) std::fclose(discard_);
}

std::FILE* CheckPlatform::discard_stream() {
  if (!discard_) {
    cookie_io_functions_t io{};
    io.write = swallow;
    discard_ = ::fopencookie(nullptr, "w", io);
  }
  return discard_;
}

int CheckPlatform::discard(int flags) {
  return ::open("/dev/null", O_RDWR | (flags & O_CLOEXEC));
}

int CheckPlatform::open(const std::string& path, int flags, int mode) {
  const bool writes = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
  if (!writes) return real_.open(path, flags, mode);
  struct ::stat st {};
  const bool exists = real_.status(path, st) == 0 || real_.link_status(path, st) == 0;
  if (exists && (flags & O_CREAT) && (flags & O_EXCL)) {
    errno = EEXIST;
    return -1;
  }
  if (exists && !(flags & O_TRUNC)) {
    // A file written in place (appended to, rewritten): the file as it is,
    // for reading only, so that what a run looks at first can be looked at.
    const int keep = flags & ~(O_ACCMODE | O_CREAT | O_EXCL | O_APPEND | O_TRUNC);
    return real_.open(path, keep | O_RDONLY, 0);
  }
  // A new or emptied file: only where a real run could make it.
  if (exists) {
    if (real_.access(path, W_OK) != 0) return -1;
  } else if (!(flags & O_CREAT)) {
    errno = ENOENT;
    return -1;
  } else if (real_.access(directory_of(path), W_OK | X_OK) != 0) {
    return -1;
  }
  return discard(flags);
}

int CheckPlatform::make_temp(std::string& tmpl, int flags) {
  if (real_.access(directory_of(tmpl), W_OK | X_OK) != 0) return -1;
  return discard(flags);
}

KeyRead CheckPlatform::read_key(bool, StdinKeys) {
  if (real_.has_terminal()) return {KeyRead::Key, 13};
  return {KeyRead::NoTerminal, 0};
}

SpawnResult CheckPlatform::spawn(const std::vector<std::string>& argv, bool) {
  SpawnResult r;
  if (argv.empty() || argv[0].empty()) {
    r.error = ENOENT;
    return r;
  }
  const std::string& prog = argv[0];
  if (prog.find('/') != std::string::npos) {
    if (real_.access(prog, X_OK) != 0) r.error = errno;
    return r;
  }
  const std::string path = real_.getenv("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  for (size_t from = 0;;) {
    const size_t to = path.find(':', from);
    const size_t n = to == std::string::npos ? path.size() - from : to - from;
    const std::string dir = n == 0 ? std::string(".") : path.substr(from, n);
    if (real_.access(dir + "/" + prog, X_OK) == 0) return r;
    if (to == std::string::npos) break;
    from = to + 1;
  }
  r.error = ENOENT;
  return r;
}

} // namespace k7
