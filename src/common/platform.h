// The services the program takes from the operating system, behind one small
// interface so that tests run without waiting, without a terminal, with a
// fixed clock and without starting programs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace k7 {

// One key read from the terminal.
struct KeyRead {
  enum Status { Key, NoKey, NoTerminal } status = NoKey;
  int32_t code = 0; // character byte 0..255 when status is Key
};

// What standard input may do while a page waits for Enter. When it is not a
// terminal (a terminal's keys are read from the terminal itself), a line on
// it, or its end, answers the wait as Enter would.
enum class StdinKeys {
  None,  // it does not answer: the program reads it and its end is not reached
  AtEnd, // the program has read it to its end: that end answers at once
  Lines, // the program never reads it: its lines are read here, a byte at a time
};

// Outcome of starting a program.
struct SpawnResult {
  int error = 0;         // 0 started; otherwise the errno of the failed start
  bool signaled = false; // the program ended on a signal (only when waited for)
  int status = 0;        // exit status or signal number (only when waited for)
};

// A window that shows the full-screen display. It paints itself from the
// display's bit planes, again whenever it was covered and is uncovered.
class DisplayWindow {
public:
  virtual ~DisplayWindow() = default;
  // Shows the planes (plane p at p * plane_bytes, 80 bytes a pixel row) and
  // keeps them for later repaints; rows is 480 or 350.
  virtual void show(const uint8_t* planes, int32_t plane_bytes, int32_t rows) = 0;
  // Handles the events waiting: a window uncovered is repainted from the
  // planes, Enter (13) in the window or a close (also 13) is the key
  // returned, otherwise NoKey. drawn: the planes have changed since they
  // were shown; they are painted again, at most every few milliseconds.
  virtual KeyRead events(bool drawn) = 0;
};

// Opens a display window of width x height pixels; nullptr with a failure
// code in code when it cannot.
using WindowFactory = std::unique_ptr<DisplayWindow> (*)(int32_t width, int32_t height,
                                                         int32_t& code);

class Platform {
public:
  virtual ~Platform() = default;
  // Value of an environment variable, or nothing when it is unset.
  virtual std::optional<std::string> getenv(const std::string& name) = 0;
  virtual void sleep_ms(int64_t ms) = 0;
  // Seconds since the epoch; SOURCE_DATE_EPOCH wins when it is set.
  virtual std::time_t now() = 0;
  // Reads one key from the terminal (or the display's open window, or
  // standard input as from_stdin says), waiting or not. NoTerminal when nothing
  // can answer.
  virtual KeyRead read_key(bool wait, StdinKeys from_stdin) = 0;
  // True when the program has a terminal to read keys from.
  virtual bool has_terminal() = 0;
  // Starts argv[0] (looked up in PATH when it has no '/') with argv, standard
  // input from /dev/null and the environment inherited; waits for it when asked.
  virtual SpawnResult spawn(const std::vector<std::string>& argv, bool wait) = 0;
  // Collects programs started without waiting that have ended since.
  virtual void reap() {}

  // The full-screen display's window. True when a display server is there
  // to open a window on.
  virtual bool display_server() { return false; }
  // Opens the window, or keeps the one open; 0 when it is open, else a failure code.
  virtual int32_t window_open(int32_t /*width*/, int32_t /*height*/) { return 1; }
  // Shows the display's planes in the open window (see DisplayWindow::show).
  virtual void window_show(const uint8_t* /*planes*/, int32_t /*plane_bytes*/, int32_t /*rows*/) {}
  // Lets the open window handle its events while the program draws.
  virtual void window_pump() {}
  // Closes the window: the screen returns to text.
  virtual void window_close() {}

  // Files. Every file the program opens by name goes through these, so that a
  // test or a fuzzer can keep them all in memory; by default they are the
  // real calls on the real file system. Each answers as its system call
  // does: -1 (nullptr) with errno set on failure.
  // Opens path with open(2) flags; a new descriptor the caller closes.
  virtual int open(const std::string& path, int flags, int mode);
  // The status of path (following links), as stat(2).
  virtual int status(const std::string& path, struct ::stat& st);
  // The status of path itself, a symbolic link not followed, as lstat(2).
  virtual int link_status(const std::string& path, struct ::stat& st);
  virtual int access(const std::string& path, int how);
  virtual int rename(const std::string& from, const std::string& to);
  virtual int unlink(const std::string& path);
  // Creates and opens a new file named after tmpl, whose last six characters
  // "XXXXXX" are replaced to make the name unique (as mkostemp).
  virtual int make_temp(std::string& tmpl, int flags);
  // An unnamed scratch file for reading and writing, gone when closed.
  virtual std::FILE* temp_file();

  // A stream on open(path): mode as fopen's ("r", "w", "a", "r+", with "b"
  // ignored, "e" close-on-exec and "x" exclusive creation). A file opened
  // only for reading must be a regular file: anything else (a FIFO, a device,
  // a directory) fails with EINVAL (EISDIR for a directory) without waiting
  // for a writer.
  std::FILE* fopen(const std::string& path, const char* mode);
  bool exists(const std::string& path);
};

// Keeps a descriptor opened (with O_NONBLOCK) for reading a file by name only
// when it is a regular file, and then makes its reads blocking again.
// Otherwise closes it and returns false with errno EISDIR for a directory,
// EINVAL for anything else that is not a regular file (a FIFO, a device).
bool regular_file(int fd);

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no
// file the program opens later lands on a standard descriptor (a queue file on
// descriptor 2 would receive the program's own messages). Standard output is
// opened read-only: a plot written there then fails and is reported instead of
// vanishing. Call it first, before anything else is opened.
void open_standard_descriptors();

// The real services of a POSIX system.
class PosixPlatform final : public Platform {
public:
  PosixPlatform();
  ~PosixPlatform() override;
  std::optional<std::string> getenv(const std::string& name) override;
  void sleep_ms(int64_t ms) override;
  std::time_t now() override;
  KeyRead read_key(bool wait, StdinKeys from_stdin) override;
  bool has_terminal() override;
  SpawnResult spawn(const std::vector<std::string>& argv, bool wait) override;
  void reap() override;
  bool display_server() override;
  int32_t window_open(int32_t width, int32_t height) override;
  void window_show(const uint8_t* planes, int32_t plane_bytes, int32_t rows) override;
  void window_pump() override;
  void window_close() override;
  // How windows are made (none: the program has no window support).
  void set_window_factory(WindowFactory f) { window_factory_ = f; }

private:
  KeyRead read_tty_key(bool wait, int timeout_ms);
  // A line or the end of standard input, read without waiting: Key 13 when
  // one came, NoKey when not yet.
  KeyRead read_stdin_line();
  int tty_ = -2;             // -2 not opened yet, -1 no terminal
  int stdin_tty_ = -1;       // standard input is a terminal: -1 not known yet, 0 no, 1 yes
  bool stdin_ended_ = false; // the end of standard input was read
  std::vector<int> children_;
  WindowFactory window_factory_ = nullptr;
  std::unique_ptr<DisplayWindow> window_;
};

} // namespace k7
