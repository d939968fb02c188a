// A platform whose files live in memory: nothing a run opens, creates,
// renames or removes reaches the disk. Each file is an anonymous memory file;
// opening it opens a fresh description of that file through /proc/self/fd, so
// the program's descriptor calls (read, write, lseek, fstat, flock, ftruncate)
// work on it unchanged. The other services are quiet: no environment, no
// waits, a fixed clock, no terminal, and programs are never started.
#pragma once

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/platform.h"

namespace k7::test {

class MemoryPlatform : public Platform {
public:
  MemoryPlatform() = default;
  ~MemoryPlatform() override {
    for (auto& [path, fd] : files_)
      ::close(fd);
  }
  MemoryPlatform(const MemoryPlatform&) = delete;
  MemoryPlatform& operator=(const MemoryPlatform&) = delete;

  // Quiet services.
  std::optional<std::string> getenv(const std::string&) override { return std::nullopt; }
  void sleep_ms(int64_t) override {}
  std::time_t now() override { return 1700000000; }
  KeyRead read_key(bool, StdinKeys) override { return {KeyRead::NoTerminal, 0}; }
  bool has_terminal() override { return false; }
  SpawnResult spawn(const std::vector<std::string>&, bool) override {
    ++spawns;
    return {ENOENT};
  }

  // Puts a file (replacing one of that name).
  void put(const std::string& path, std::string_view body) {
    const int fd = create(normal(path));
    if (fd < 0) return;
    size_t done = 0;
    while (done < body.size()) {
      const ssize_t n =
          ::pwrite(fd, body.data() + done, body.size() - done, static_cast<off_t>(done));
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }
  // The contents of a file, or nothing when there is none.
  std::optional<std::string> get(const std::string& path) const {
    auto it = files_.find(normal(path));
    if (it == files_.end()) return std::nullopt;
    std::string body;
    char buf[4096];
    off_t at = 0;
    for (;;) {
      const ssize_t n = ::pread(it->second, buf, sizeof buf, at);
      if (n <= 0) break;
      body.append(buf, static_cast<size_t>(n));
      at += n;
    }
    return body;
  }
  // Files that are there from the start without being made one by one: a
  // file of the underlay is copied in when it is first looked at. The map
  // must outlive the platform; a path of it removed or renamed stays gone.
  void set_underlay(const std::map<std::string, std::string>* files) { underlay_ = files; }
  // Makes a directory (its parents are implied).
  void mkdir(const std::string& path) { dirs_.insert(normal(path)); }
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (const auto& [path, fd] : files_)
      v.push_back(path);
    return v;
  }
  // Total bytes held, to bound what a run may write.
  size_t total_size() const {
    size_t total = 0;
    for (const auto& [path, fd] : files_) {
      struct ::stat st {};
      if (::fstat(fd, &st) == 0) total += static_cast<size_t>(st.st_size);
    }
    return total;
  }

  int open(const std::string& path, int flags, int) override {
    const std::string p = normal(path);
    surface(p);
    if (p.empty()) return fail(ENOENT);
    if (is_dir(p)) return fail(EISDIR);
    auto it = files_.find(p);
    if (it == files_.end()) {
      if (!(flags & O_CREAT)) return fail(ENOENT);
      if (!parent_exists(p)) return fail(ENOENT);
      if (create(p) < 0) return -1;
      it = files_.find(p);
    } else if ((flags & O_CREAT) && (flags & O_EXCL)) {
      return fail(EEXIST);
    }
    if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY && ::ftruncate(it->second, 0) != 0)
      return -1;
    // A memory file is never a symbolic link, but its /proc name is one.
    const std::string proc = "/proc/self/fd/" + std::to_string(it->second);
    return ::open(proc.c_str(), flags & ~(O_CREAT | O_EXCL | O_TRUNC | O_NOCTTY | O_NOFOLLOW));
  }

  int status(const std::string& path, struct ::stat& st) override {
    const std::string p = normal(path);
    surface(p);
    auto it = files_.find(p);
    if (it != files_.end()) return ::fstat(it->second, &st);
    if (!p.empty() && is_dir(p)) {
      st = {};
      st.st_mode = S_IFDIR | 0755;
      return 0;
    }
    return fail(ENOENT);
  }

  int access(const std::string& path, int) override {
    struct ::stat st {};
    return status(path, st);
  }

  int rename(const std::string& from, const std::string& to) override {
    const std::string f = normal(from), t = normal(to);
    surface(f);
    surface(t);
    auto it = files_.find(f);
    if (it == files_.end()) return fail(ENOENT);
    if (t.empty() || !parent_exists(t)) return fail(ENOENT);
    if (is_dir(t)) return fail(EISDIR);
    if (f == t) return 0;
    const int fd = it->second;
    files_.erase(it);
    auto old = files_.find(t);
    if (old != files_.end()) {
      ::close(old->second);
      files_.erase(old);
    }
    files_[t] = fd;
    return 0;
  }

  int unlink(const std::string& path) override {
    const std::string p = normal(path);
    surface(p);
    auto it = files_.find(p);
    if (it == files_.end()) return fail(ENOENT);
    ::close(it->second);
    files_.erase(it);
    return 0;
  }

  int make_temp(std::string& tmpl, int flags) override {
    if (tmpl.size() < 6 || tmpl.compare(tmpl.size() - 6, 6, "XXXXXX") != 0) return fail(EINVAL);
    for (int tries = 0; tries < 1000; ++tries) {
      std::string name = tmpl.substr(0, tmpl.size() - 6);
      unsigned v = ++temp_serial_;
      for (int i = 0; i < 6; ++i, v /= 26)
        name += static_cast<char>('a' + v % 26);
      if (files_.count(normal(name))) continue;
      const int fd = open(name, O_RDWR | O_CREAT | O_EXCL | (flags & O_CLOEXEC), 0600);
      if (fd >= 0) tmpl = name;
      return fd;
    }
    return fail(EEXIST);
  }

  std::FILE* temp_file() override {
    const int fd = ::memfd_create("k7scratch", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "w+");
    if (!f) ::close(fd);
    return f;
  }

  int spawns = 0; // programs the run tried to start

private:
  static int fail(int e) {
    errno = e;
    return -1;
  }
  // One spelling per path: no doubled slashes, no "./" pieces, no trailing slash.
  static std::string normal(const std::string& path) {
    std::string out;
    size_t i = 0;
    while (i < path.size()) {
      size_t j = path.find('/', i);
      if (j == std::string::npos) j = path.size();
      const std::string piece = path.substr(i, j - i);
      if (piece == "." || (piece.empty() && i > 0)) {
        // dropped
      } else {
        if (!out.empty() && out != "/") out += '/';
        out += piece.empty() ? "/" : piece;
      }
      i = j + 1;
    }
    if (path.size() > 0 && out.empty()) out = ".";
    return out;
  }
  // Copies a file of the underlay in the first time its path is used.
  void surface(const std::string& p) {
    if (!underlay_ || files_.count(p) || !surfaced_.insert(p).second) return;
    auto it = underlay_->find(p);
    if (it != underlay_->end()) put(p, it->second);
  }
  bool is_dir(const std::string& p) const {
    if (p == "." || p == "/" || dirs_.count(p)) return true;
    const std::string prefix = p + "/";
    if (underlay_) {
      auto u = underlay_->lower_bound(prefix);
      if (u != underlay_->end() && u->first.compare(0, prefix.size(), prefix) == 0) return true;
    }
    for (const std::string& d : dirs_)
      if (d.compare(0, prefix.size(), prefix) == 0) return true;
    auto it = files_.lower_bound(prefix);
    return it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
  }
  bool parent_exists(const std::string& p) const {
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) return true;
    if (slash == 0) return true;
    return is_dir(p.substr(0, slash));
  }
  // A new empty file under p; -1 when no memory file can be made.
  int create(const std::string& p) {
    const int fd = ::memfd_create("k7file", MFD_CLOEXEC);
    if (fd < 0) return -1;
    auto it = files_.find(p);
    if (it != files_.end()) ::close(it->second);
    files_[p] = fd;
    return fd;
  }

  std::map<std::string, int> files_; // path -> the memory file's own descriptor
  std::set<std::string> dirs_;
  const std::map<std::string, std::string>* underlay_ = nullptr;
  std::set<std::string> surfaced_; // underlay paths looked at once already
  unsigned temp_serial_ = 0;
};

} // namespace k7::test
