// The operating-system services of a POSIX system: environment, sleep, clock,
// the terminal (and standard input) for the wait for Enter, and starting
// filter programs without a shell.
#include "common/platform.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace k7 {

void open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the closed one.
    const int got = ::open("/dev/null", fd == 1 ? O_RDONLY : O_RDWR);
    if (got >= 0 && got != fd) {
      ::dup2(got, fd);
      ::close(got);
    }
  }
}

PosixPlatform::PosixPlatform() = default;

PosixPlatform::~PosixPlatform() {
  if (tty_ >= 0) ::close(tty_);
}

std::optional<std::string> PosixPlatform::getenv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

void PosixPlatform::sleep_ms(int64_t ms) {
  if (ms < 0) ms = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::time_t PosixPlatform::now() {
  if (const char* e = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(e, &end, 10);
    if (errno == 0 && end != e && *end == '\0' && v >= 0) return static_cast<std::time_t>(v);
  }
  return std::time(nullptr);
}

bool PosixPlatform::has_terminal() {
  // An open display window takes keys too.
  if (window_) return true;
  if (tty_ == -2) tty_ = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  return tty_ >= 0;
}

KeyRead PosixPlatform::read_tty_key(bool wait, int timeout_ms) {
  if (tty_ == -2) tty_ = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (tty_ < 0) return {KeyRead::NoTerminal, 0};
  // Raw, non-echoing reads for the duration of one key.
  termios saved{};
  bool restore = ::tcgetattr(tty_, &saved) == 0;
  if (restore) {
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(tty_, TCSANOW, &raw);
  }
  KeyRead r{KeyRead::NoKey, 0};
  pollfd p{tty_, POLLIN, 0};
  int ready = ::poll(&p, 1, wait ? timeout_ms : 0);
  if (ready > 0) {
    unsigned char ch = 0;
    ssize_t n = ::read(tty_, &ch, 1);
    if (n == 1)
      r = {KeyRead::Key, ch};
    else if (n == 0)
      r = {KeyRead::NoTerminal, 0};
  }
  if (restore) ::tcsetattr(tty_, TCSANOW, &saved);
  return r;
}

KeyRead PosixPlatform::read_stdin_line() {
  if (stdin_ended_) return {KeyRead::Key, 13};
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || p.revents == 0) return {KeyRead::NoKey, 0};
    // One byte at a time: what follows the line stays for whoever reads next.
    char ch = 0;
    const ssize_t n = ::read(STDIN_FILENO, &ch, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {KeyRead::NoKey, 0};
    if (n <= 0) {
      // The end (or an input that fails): no line will come any more, and
      // every later wait is answered at once.
      stdin_ended_ = true;
      return {KeyRead::Key, 13};
    }
    if (ch == '\n') return {KeyRead::Key, 13};
  }
}

KeyRead PosixPlatform::read_key(bool wait, StdinKeys from_stdin) {
  if (from_stdin != StdinKeys::None) {
    // A terminal on standard input is the terminal read below: typing ends
    // the wait there, and its end of input (a user done typing statements)
    // is no answer.
    if (stdin_tty_ < 0) stdin_tty_ = ::isatty(STDIN_FILENO) ? 1 : 0;
    if (stdin_tty_ == 1) from_stdin = StdinKeys::None;
  }
  if (from_stdin == StdinKeys::AtEnd) return {KeyRead::Key, 13};
  const bool lines = from_stdin == StdinKeys::Lines;
  if (!window_ && !lines) return read_tty_key(wait, 200);
  // More than the terminal can answer: the window, standard input and the
  // terminal are each looked at every 20 ms of the wait.
  for (int slice = 0; slice < (wait ? 10 : 1); ++slice) {
    if (window_) {
      KeyRead w = window_->events(false);
      if (w.status == KeyRead::Key) return w;
    }
    if (lines) {
      KeyRead l = read_stdin_line();
      if (l.status == KeyRead::Key) return l;
    }
    KeyRead k = read_tty_key(wait, 20);
    if (k.status == KeyRead::Key) return k;
    if (k.status == KeyRead::NoTerminal && wait) sleep_ms(20);
  }
  return {KeyRead::NoKey, 0};
}

bool PosixPlatform::display_server() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

int32_t PosixPlatform::window_open(int32_t width, int32_t height) {
  if (window_) return 0;
  if (!window_factory_) return 1;
  int32_t code = 0;
  window_ = window_factory_(width, height, code);
  return window_ ? 0 : (code != 0 ? code : 1);
}

void PosixPlatform::window_show(const uint8_t* planes, int32_t plane_bytes, int32_t rows) {
  if (window_) window_->show(planes, plane_bytes, rows);
}

void PosixPlatform::window_pump() {
  // A key pressed while the program draws is not a pause's answer: it is
  // read and dropped, as the terminal would drop it.
  if (window_) window_->events(true);
}

void PosixPlatform::window_close() {
  window_.reset();
}

SpawnResult PosixPlatform::spawn(const std::vector<std::string>& argv, bool wait) {
  SpawnResult res;
  if (argv.empty() || argv[0].empty()) {
    res.error = ENOENT;
    return res;
  }
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    res.error = rc;
    return res;
  }
  if (!wait) {
    children_.push_back(pid);
    return res;
  }
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0) {
    if (errno != EINTR) {
      res.error = errno;
      return res;
    }
  }
  if (WIFSIGNALED(st)) {
    res.signaled = true;
    res.status = WTERMSIG(st);
  } else {
    res.status = WEXITSTATUS(st);
  }
  return res;
}

void PosixPlatform::reap() {
  for (size_t i = 0; i < children_.size();) {
    int st = 0;
    if (::waitpid(children_[i], &st, WNOHANG) != 0)
      children_.erase(children_.begin() + static_cast<long>(i));
    else
      ++i;
  }
}

} // namespace k7
