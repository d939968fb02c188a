// Checked writing on the plot and message channels (see write_check.h).
#include "common/write_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace k7 {

namespace {

bool is_message_unit(int32_t unit) {
  return unit == kUnitConsole || unit == kUnitErrorFile || unit == kUnitDebugFile;
}

bool put(std::FILE* f, std::string_view s) {
  return s.empty() || std::fwrite(s.data(), 1, s.size(), f) == s.size();
}

// The stream messages go to: the message unit, or the console when that unit
// is gone or has failed; nothing when the console has failed too.
int32_t message_unit(const Context& c) {
  const int32_t u = c.io.msg_unit;
  if (c.io.file(u) && !c.io.failed(u)) return u;
  return c.io.failed(kUnitConsole) ? -1 : kUnitConsole;
}

} // namespace

void write_message(Context& c, std::string_view s, bool end_line) {
  const int32_t unit = message_unit(c);
  if (unit < 0) return;
  std::FILE* f = c.io.file(unit);
  if (!f) return;
  bool ok = put(f, s);
  if (end_line) ok = std::fputc('\n', f) != EOF && ok;
  if (end_line && unit == kUnitConsole) ok = std::fflush(f) == 0 && ok;
  if (!ok) write_failure(c, unit, errno);
}

void write_failure(Context& c, int32_t unit, int err) {
  if (c.io.failed(unit)) return;
  c.io.set_failed(unit);
  c.run.write_failed = true;
  const std::string reason = err ? std::strerror(err) : "write failed";
  if (is_message_unit(unit)) {
    // Said once on the console, which takes the messages from here on.
    if (unit == kUnitConsole || c.io.failed(kUnitConsole)) return;
    std::FILE* f = c.io.file(kUnitConsole);
    if (!f) return;
    const std::string line =
        " Write error on error output file " + c.io.path(unit) + ": " + reason + "\n";
    if (!put(f, line) || std::fflush(f) != 0) c.io.set_failed(kUnitConsole);
    return;
  }
  // A message line left open belongs to someone else: end it first.
  if (c.io.msg_line_open) write_message(c, "", true);
  write_message(c, "Write error in K7OUT: " + reason, true);
  c.io.msg_line_open = false;
}

void close_checked(Context& c, int32_t unit) {
  if (!c.io.is_open(unit)) return;
  const bool failed_before = c.io.failed(unit);
  errno = 0;
  if (!c.io.close(unit) && !failed_before) write_failure(c, unit, errno);
}

void close_channels_checked(Context& c) {
  // Plot output first: its failures are reported on the message channels.
  std::FILE* out = c.io.file(kUnitStdout);
  const int held = c.io.take_held_error(kUnitStdout); // plot output held back, written just now
  errno = 0;
  if (out && !c.io.failed(kUnitStdout) && (std::fflush(out) != 0 || std::ferror(out)))
    write_failure(c, kUnitStdout, held != 0 ? held : errno);
  close_checked(c, kUnitOutputFile);
  close_checked(c, kUnitFilter);
  close_checked(c, kUnitDebugFile);
  close_checked(c, kUnitErrorFile);
  std::FILE* err = c.io.file(kUnitConsole);
  errno = 0;
  if (err && !c.io.failed(kUnitConsole) && (std::fflush(err) != 0 || std::ferror(err)))
    write_failure(c, kUnitConsole, errno);
  c.io.close_all();
}

} // namespace k7
