// Channel table: opening, closing and looking up the program's files by unit.
#include "common/channels.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/platform.h"

namespace k7 {

// Maps unit numbers to stdio streams and gathers plot output in one 64 KiB block in front of them.
// The block holds bytes for one unit at a time, so members that hand out, switch or close streams
// call release first, which keeps the output in order. A failed write of held bytes is noted with
// its unit and errno until close collects it through take_held_error.
Channels::Channels(Platform& os) : os_(os), in_(stdin), out_(stdout), err_(stderr) {}

Channels::~Channels() {
  close_all();
}

void Channels::set_standard(std::FILE* in, std::FILE* out, std::FILE* err) {
  // Held bytes belong to the old stream, so they must leave before the pointers change.
  release();
  in_ = in;
  out_ = out;
  err_ = err;
}

namespace {

// A directory opens for reading but yields only read errors: refuse it.
bool is_directory(int fd) {
  struct stat sb;
  return ::fstat(fd, &sb) == 0 && S_ISDIR(sb.st_mode);
}

// Compares device and inode, so two different paths or links to one file still match.
bool same_file(const struct stat& a, std::FILE* f) {
  struct stat b;
  return f && ::fstat(fileno(f), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool is_message_unit(int32_t unit) {
  return unit == kUnitConsole || unit == kUnitErrorFile || unit == kUnitDebugFile;
}

} // namespace

bool Channels::open(int32_t unit, const std::string& path, OpenMode mode) {
  // The unit is closed even if the open below fails; it then has no stream.
  close(unit);
  if (path.empty() || path.find('\0') != std::string::npos) {
    errno = ENOENT;
    return false;
  }
  int fd = -1;
  const char* fmode = "r";
  switch (mode) {
  case OpenMode::Read:
    // A FIFO would wait for a writer: it is refused below, without waiting.
    fd = os_.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    fmode = "r";
    if (fd >= 0 && !regular_file(fd)) return false;
    if (fd >= 0 && is_message_file(fd)) {
      ::close(fd);
      errno = EBUSY; // see is_message_file
      return false;
    }
    break;
  case OpenMode::CreateNew:
    fd = os_.open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    fmode = "w";
    break;
  case OpenMode::Truncate:
    fd = os_.open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    fmode = "w";
    break;
  case OpenMode::Append:
    fd = os_.open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    fmode = "a";
    break;
  case OpenMode::ReadWrite:
    fd = os_.open(path, O_RDWR | O_CLOEXEC, 0);
    fmode = "r+";
    break;
  }
  if (fd < 0) return false;
  if (is_directory(fd)) {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  std::FILE* f = ::fdopen(fd, fmode);
  if (!f) {
    // The close may overwrite errno, and the caller needs the reason fdopen failed.
    int e = errno;
    ::close(fd);
    errno = e;
    return false;
  }
  files_[unit] = Entry{f, path};
  failed_.erase(unit);
  return true;
}

void Channels::attach(int32_t unit, std::FILE* f, const std::string& path) {
  close(unit);
  files_[unit] = Entry{f, path};
  failed_.erase(unit);
}

// Standard streams are not in the table unless attached, so closing their units only writes the
// held bytes and returns true.
bool Channels::close(int32_t unit) {
  release();
  auto it = files_.find(unit);
  if (it == files_.end()) return true;
  bool ok = true;
  if (it->second.f) {
    ok = std::fflush(it->second.f) == 0 && !std::ferror(it->second.f);
    // The note is taken even when the flush succeeded, so it cannot be charged to the next file on
    // this unit.
    if (const int held = take_held_error(unit); !ok && held != 0) errno = held;
    const int e = errno;
    if (std::fclose(it->second.f) != 0)
      ok = false;
    else if (!ok)
      errno = e;
  }
  files_.erase(it);
  return ok;
}

bool Channels::is_open(int32_t unit) const {
  if (unit == kUnitConsole || unit == kUnitStdout || unit == kUnitStdin) return true;
  return files_.count(unit) != 0;
}

std::FILE* Channels::file(int32_t unit) const {
  release();
  return stream(unit);
}

// Does not call release, because release itself looks its stream up here.
std::FILE* Channels::stream(int32_t unit) const {
  switch (unit) {
  case kUnitConsole:
    return err_;
  case kUnitStdout:
    return out_;
  case kUnitStdin:
    return in_;
  default:
    break;
  }
  auto it = files_.find(unit);
  return it == files_.end() ? nullptr : it->second.f;
}

bool Channels::release() const {
  if (held_used_ == 0) return true;
  std::FILE* f = stream(held_unit_);
  const size_t n = held_used_;
  // Emptied before the write, so a block that fails is dropped and never written twice.
  held_used_ = 0;
  if (!f || std::fwrite(held_.get(), 1, n, f) == n) return true;
  held_errno_ = errno != 0 ? errno : EIO;
  held_failed_unit_ = held_unit_;
  return false;
}

// Slow path of hold and hold_line. The unit starts at -1, so the first call lands here and
// allocates the block. With 65,530 bytes held, 10 more do not fit in the 6 left: the block is
// written out and the 10 start a new one.
bool Channels::hold_block(int32_t unit, std::string_view bytes) {
  if (!held_) held_ = std::make_unique<char[]>(kHeldBlock);
  if (unit == held_unit_ && bytes.size() <= kHeldBlock - held_used_) {
    std::memcpy(held_.get() + held_used_, bytes.data(), bytes.size());
    held_used_ += bytes.size();
    return true;
  }
  const bool ok = release();
  if (!ok) held_failed_unit_ = -1; // reported by the caller, as the failure of this write
  held_unit_ = unit;
  // Too large for the block: written straight to the stream, in order since release has just
  // emptied it.
  if (bytes.size() > kHeldBlock) {
    std::FILE* f = stream(unit);
    return (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size()) && ok;
  }
  std::memcpy(held_.get(), bytes.data(), bytes.size());
  held_used_ = bytes.size();
  return ok;
}

const std::string& Channels::path(int32_t unit) const {
  static const std::string none;
  auto it = files_.find(unit);
  return it == files_.end() ? none : it->second.path;
}

bool Channels::is_run_file(const struct stat& st) const {
  // A device (/dev/null as both the plot and the messages) keeps nothing.
  if (!S_ISREG(st.st_mode)) return false;
  for (int32_t unit : {int32_t{kUnitStdin}, int32_t{kUnitStdout}})
    if (same_file(st, file(unit))) return true;
  for (const auto& [unit, e] : files_)
    if (!is_message_unit(unit) && same_file(st, e.f)) return true;
  return false;
}

bool Channels::is_message_file(int fd) const {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  for (int32_t unit : {int32_t{kUnitErrorFile}, int32_t{kUnitDebugFile}})
    if (same_file(st, file(unit))) return true;
  return false;
}

void Channels::flush_all() {
  release();
  if (out_) std::fflush(out_);
  if (err_) std::fflush(err_);
  for (auto& [u, e] : files_)
    if (e.f) std::fflush(e.f);
}

// Standard streams are flushed but stay open.
void Channels::close_all() {
  flush_all();
  for (auto& [u, e] : files_)
    if (e.f) std::fclose(e.f);
  files_.clear();
}

bool read_line(std::FILE* f, std::string& line, size_t max, bool* error, bool* overlong) {
  line.clear();
  if (error) *error = false;
  if (overlong) *overlong = false;
  if (!f) {
    if (error) *error = true;
    return false;
  }
  bool any = false;
  int ch;
  size_t raw = 0;
  while ((ch = std::getc(f)) != EOF) {
    any = true;
    if (ch == '\n') break;
    // Counts discarded characters too, so a long line cut to max still reaches the limit.
    if (++raw > kMaxRawLine) {
      if (error) *error = true;
      if (overlong) *overlong = true;
      return false;
    }
    // One character beyond max is kept so a carriage return there can be recognised: with max 80,
    // 80 characters and a return store 81, and dropping the return leaves the full 80.
    if (line.size() < max + 1) line.push_back(static_cast<char>(ch));
  }
  if (ch == EOF && std::ferror(f)) {
    std::clearerr(f);
    if (error) *error = true;
    return false;
  }
  // An empty line has read its line end and returns true; a last line without one is also
  // returned.
  if (!any) return false;
  // One trailing carriage return is a DOS line end, not text.
  if (!line.empty() && line.back() == '\r' && line.size() <= max + 1) line.pop_back();
  if (line.size() > max) line.resize(max);
  return true;
}

} // namespace k7
