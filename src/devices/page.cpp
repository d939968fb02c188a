// Page start and end: the per-device page frame (K7SETM), the end of a page
// with its pause, wait for Enter or filter program (K7ENDP, K7WAIT, K7EXEC),
// and the keyboard and sleep services (K7KEY, K7SLEP).
#include "devices/page.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/channels.h"
#include "common/messages.h"
#include "devices/device_table.h"
#include "devices/filter.h"
#include "devices/output.h"

namespace k7 {

namespace {

// How standard input answers a wait for Enter. Read by the program itself
// (the statements, or data of LOAD:STDIN), its lines are the program's and
// only its end answers; otherwise a line on it or its end does.
StdinKeys stdin_keys(Context& c) {
  if (c.io.INCHAN == kUnitStdin || c.io.stdin_read) {
    std::FILE* f = c.io.file(kUnitStdin);
    return f && std::feof(f) ? StdinKeys::AtEnd : StdinKeys::None;
  }
  return StdinKeys::Lines;
}

void fatal_definition(Context& c, const std::string& path) {
  K7MSG(c, " FATAL ERROR determining the DosExecPgm data.");
  K7MSGP(c, " File was: ");
  K7MSG(c, Text<80>(path).view());
  c.request_stop(1);
}

} // namespace

void K7SETM(Context& c, int32_t mode) {
  if (c.dev.IDEBUG >= 2) K7MSG(c, "ENTERED K7SETM");
  if (mode != 2) c.devl.page_open = true;
  // A device without a page hook has no page frame of its own.
  const DeviceEntry& d = device(c);
  if (d.page) d.page(c, mode);
}

void K7ENDP(Context& c, int32_t& pause) {
  c.devl.page_open = false;
  const DeviceEntry& d = device(c);
  if (d.page_eject) d.page_eject(c);
  const bool reset_output = d.end_resets_output && !(d.joins_pages && c.devl.next_page);
  const bool pausable = d.end_waits && (!d.shows_page || d.shows_page(c));
  if (is_filter_device(c)) {
    K7SETM(c, 2);
    if (c.stopping()) return;
    K7EXEC(c);
    if (c.stopping()) return;
    if (pause > 0) {
      if (pause > 60) pause = 60;
      K7SLEP(c, pause);
    }
    return;
  }
  // A device that shows its page waits for Enter by default; without a
  // terminal only a wait the user asked for (SET PAUSE) is made (standard
  // input may answer it, else it fails on the keyboard), so that batch runs
  // end their page as if no pause were set.
  const bool waits = pausable && (c.st.pause_given || c.os.has_terminal());
  if (pause == -2 && waits) {
    if (c.dev.IDEBUG >= 2) K7MSG(c, "Pause for <cr>");
    K7WAIT(c);
  } else if (pause == -2 || pause == 0) {
    if (c.dev.IDEBUG >= 2) K7MSG(c, "No Pause");
    K7SETM(c, 2);
  } else if (pause < 0) {
    K7WAIT(c);
  } else {
    if (c.dev.IDEBUG >= 2) K7MSG(c, "Timed Pause");
    if (pause > 60) pause = 60;
    K7SLEP(c, pause);
    K7SETM(c, 2);
  }
  if (c.stopping()) return;
  // A page begun on a filter device and ended after a change of device is
  // still delivered under its page name.
  if (!c.devl.filter_temp.empty()) filter_finish_page(c);
  if (reset_output) K7OUTU(c, kUnitStdout);
}

void end_page_before_next(Context& c, int32_t& pause) {
  // The next page is on this device unless another one was named for it.
  c.devl.next_page = c.devl.pending_device.empty();
  K7ENDP(c, pause);
  c.devl.next_page = false;
}

bool take_pending_device(Context& c) {
  if (c.devl.pending_device.empty()) return true;
  const std::string name = std::move(c.devl.pending_device);
  c.devl.pending_device.clear();
  if (c.devl.page_open) {
    int32_t pause = 0;
    K7ENDP(c, pause);
    if (c.stopping()) return false;
  }
  K7DEV(c, name);
  return !c.stopping();
}

void end_output(Context& c) {
  const DeviceEntry& d = device(c);
  if (d.end_output) d.end_output(c);
}

void K7WAIT(Context& c) {
  c.io.flush_all();
  for (;;) {
    int32_t code = 0, status = 0;
    std::string scan;
    K7KEY(c, code, scan, status);
    if (c.stopping()) return;
    if (status != 0) {
      K7SLEP(c, 0);
      continue;
    }
    if (code == 13 || code == 10) break;
  }
  K7SETM(c, 2);
}

void K7SLEP(Context& c, int32_t seconds) {
  c.io.flush_all();
  // A zero wait still sleeps briefly, so a retry loop never spins at full speed.
  c.os.sleep_ms(seconds <= 0 ? 10 : static_cast<int64_t>(seconds) * 1000);
}

void K7KEY(Context& c, int32_t& code, std::string& scan, int32_t& status) {
  code = 0;
  scan = "  ";
  KeyRead k = c.os.read_key(status != 1, stdin_keys(c));
  if (k.status == KeyRead::NoTerminal) {
    K7MSG(c, " Fatal Keyboard error.");
    K7MSG(c, " Detached processes have no keyboard access.");
    c.request_stop(1);
    status = 1;
    return;
  }
  if (k.status == KeyRead::NoKey) {
    status = 1;
    return;
  }
  status = 0;
  code = k.code & 0xFF;
  scan[0] = '\0';
  scan[1] = ' ';
}

void K7EXEC(Context& c) {
  // The page is complete: it takes the page name now.
  const bool delivered = filter_finish_page(c);
  const std::string path = c.files.LIBDIR + filter_definition_name(c.files.SETFIL.str());
  std::FILE* f = c.os.fopen(path, "re");
  if (!f) {
    fatal_definition(c, path);
    return;
  }
  std::string l1, l2, l3, l4, l5;
  const bool read_ok = read_line(f, l1, 255) && read_line(f, l2, 80) && read_line(f, l3, 255) &&
                       read_line(f, l4, 255) && read_line(f, l5, 255);
  std::fclose(f);
  int32_t flags = 0;
  if (!read_ok || !parse_int(sub(l5, 1, 2), flags)) {
    fatal_definition(c, path);
    return;
  }
  const std::string program(trimmed(l3));
  const std::string args(trimmed(l4));
  K7MSGP(c, " Executing Program: ");
  K7MSG(c, program);
  K7MSGP(c, "Arguments: ");
  K7MSG(c, args);
  const bool detached = flags == 1 || flags == 2 || flags == 4;
  if (delivered) {
    std::vector<std::string> argv{program};
    for (std::string& w : split_words(args))
      argv.push_back(std::move(w));
    c.io.flush_all();
    c.os.reap();
    SpawnResult r = c.os.spawn(argv, !detached);
    if (r.error != 0 || r.signaled || r.status != 0) {
      K7MSG(c, "DosExecPgm error.");
      K7MSGI(c, "IRET = ", r.error);
      K7MSGI(c, "IRESULT[1] = ", r.signaled ? 1 : 0);
      K7MSGI(c, "IRESULT[2] = ", r.status);
      K7MSGP(c, "Buffer: ");
      K7MSG(c, program);
    }
  } else {
    K7MSG(c, " Error writing the page file for the filter.");
  }
  K7SLEP(c, detached ? 5 : 0);
  if (!filter_open_page(c, std::string(trimmed(Text<80>(l2).view())))) {
    K7MSG(c, " Error opening the temporary file.");
    c.request_stop(1);
  }
}

} // namespace k7
