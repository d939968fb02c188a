// The program's files, addressed by the small channel numbers the statement
// language's routines share: 0 the console error stream, 1 standard output,
// 5 standard input, 9 the command file, 15 the error-output file of -E, 16 the
// plot output file, 17 the queue file, 18 the message file of a DEBUG
// statement, 19 the configuration file, and others that the devices open (the
// filter page file). One object owns them all.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace k7 {

class Platform;

enum : int32_t {
  kUnitConsole = 0,
  kUnitStdout = 1,
  kUnitStdin = 5,
  kUnitCommand = 9,
  kUnitErrorFile = 15,
  kUnitOutputFile = 16,
  kUnitQueue = 17,
  kUnitDebugFile = 18,
  kUnitConfig = 19,
  kUnitFilter = 20,
};

// How a file is opened.
enum class OpenMode {
  Read,      // must exist
  CreateNew, // fails when the file exists (never overwrites a plot)
  Truncate,  // created or emptied
  ReadWrite, // must exist, read and written in place
  Append,    // created when missing, written at its end (never emptied)
};

class Channels {
public:
  // Files are opened by name through the platform's file services.
  explicit Channels(Platform& os);
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // The three standard streams; tests replace them with memory streams.
  void set_standard(std::FILE* in, std::FILE* out, std::FILE* err);

  // Opens a file on a unit (closing what the unit held). False on failure,
  // errno kept. A file opened to be read must be a regular file (see
  // regular_file) and may not be a message file of this run (errno EBUSY).
  bool open(int32_t unit, const std::string& path, OpenMode mode);
  // Connects an already open stream (taken over: closed with the unit).
  void attach(int32_t unit, std::FILE* f, const std::string& path = {});
  // Closes a unit; false when its buffered bytes could not be written or the
  // close failed (errno kept).
  bool close(int32_t unit);
  bool is_open(int32_t unit) const;
  // The unit's stream (units 0, 1, 5 are the standard streams); the held
  // plot output is written first, so whoever writes or reads a stream finds
  // it in order.
  std::FILE* file(int32_t unit) const;

  // Plot output held back to be written to the unit's stream in large
  // blocks: K7OUT's short commands, which one call each to the stream would
  // cost more than the copying. Bytes are held for one unit at a time and
  // written when they fill the block, when another unit is held for, and
  // before any other member here touches a stream. False when a write of
  // held bytes failed here (errno kept).
  bool hold(int32_t unit, std::string_view bytes) {
    if (unit != held_unit_ || bytes.size() > kHeldBlock - held_used_)
      return hold_block(unit, bytes);
    std::memcpy(held_.get() + held_used_, bytes.data(), bytes.size());
    held_used_ += bytes.size();
    return true;
  }
  // The text and a line end.
  bool hold_line(int32_t unit, std::string_view text) {
    if (unit != held_unit_ || text.size() >= kHeldBlock - held_used_)
      return hold_block(unit, text) && hold_block(unit, "\n");
    char* p = held_.get() + held_used_;
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\n';
    held_used_ += text.size() + 1;
    return true;
  }
  // True when the unit has a stream (looked up without writing held bytes).
  bool has_stream(int32_t unit) const { return stream(unit) != nullptr; }
  // The error number of the unit's held bytes whose write failed away from
  // hold (in file, flush_all ...), once; else 0. The failure is reported
  // where the unit is closed or checked.
  int take_held_error(int32_t unit) const {
    if (unit != held_failed_unit_) return 0;
    held_failed_unit_ = -1;
    return held_errno_;
  }
  const std::string& path(int32_t unit) const;

  // Flushes every stream and closes every file.
  void close_all();
  void flush_all();

  // True when st is a regular file and the file of an open unit other than
  // the message units: the command stream, the configuration and queue
  // files, the plot output, a file being read (standard input and output
  // count when they are files). Messages written there would be read back or
  // would spoil the plot.
  bool is_run_file(const struct ::stat& st) const;
  // True when fd is the file an open message unit (-E, DEBUG) writes to: a
  // run that read it would read its own messages back.
  bool is_message_file(int fd) const;

  // A unit whose write failed takes no more writes until it is opened again.
  bool failed(int32_t unit) const { return failed_.count(unit) != 0; }
  void set_failed(int32_t unit) { failed_.insert(unit); }

  int32_t out_unit = kUnitStdout;  // where plot output goes
  int32_t msg_unit = kUnitConsole; // where messages go
  int32_t INCHAN = kUnitStdin;     // where statements come from
  bool stdin_read = false;         // data were read from standard input's stream
  bool msg_line_open = false;      // a message line was started and not ended

private:
  static constexpr size_t kHeldBlock = size_t{1} << 16;
  bool hold_block(int32_t unit, std::string_view bytes);
  // Writes the held bytes to their stream; false when that failed (errno
  // kept, and noted for take_held_error).
  bool release() const;
  std::FILE* stream(int32_t unit) const; // without writing the held bytes

  mutable std::unique_ptr<char[]> held_;
  mutable size_t held_used_ = 0;
  mutable int32_t held_unit_ = -1;
  mutable int held_errno_ = 0;
  mutable int32_t held_failed_unit_ = -1;

  struct Entry {
    std::FILE* f = nullptr;
    std::string path;
  };
  Platform& os_;
  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
  std::map<int32_t, Entry> files_;
  std::set<int32_t> failed_;
};

// Longest raw line a reader follows: past it without a line end the input is
// taken to be endless (a device, a FIFO without a writer) and reading stops.
inline constexpr size_t kMaxRawLine = size_t{1} << 20;

// Reads one text line: a trailing carriage return is dropped, a line longer
// than max characters is cut and the rest of that line discarded. Returns false
// at end of input (with no characters read) or on a read error (error set);
// also, with error and overlong set, after kMaxRawLine bytes without a line end.
bool read_line(std::FILE* f, std::string& line, size_t max, bool* error = nullptr,
               bool* overlong = nullptr);

} // namespace k7
