// Program start and the run driver: arguments and the command line, options,
// the library directory, the configuration file, the first-line rules, the
// main loop over the command stream with its queue switch, the end of input,
// and the channel setters.
#include "frontend/driver.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "common/budget.h"
#include "common/message_file.h"
#include "common/messages.h"
#include "common/write_check.h"
#include "data/key_place.h"
#include "devices/device_table.h"
#include "devices/output.h"
#include "devices/page.h"
#include "frontend/check_platform.h"
#include "frontend/held_plot.h"
#include "frontend/help.h"
#include "frontend/interpreter.h"
#include "frontend/queue.h"
#include "frontend/startup.h"

namespace k7 {

namespace {

constexpr size_t kLineMax = 255;

bool is_option_letter(char ch) {
  return ch == 'R' || ch == 'Q' || ch == 'S' || ch == 'D' || ch == 'E' || ch == 'F';
}

std::string cut(std::string_view s, size_t n) {
  return std::string(s.substr(0, std::min(s.size(), n)));
}

void write_stdout(Context& c, std::string_view text) {
  std::FILE* out = c.io.file(kUnitStdout);
  if (out) std::fwrite(text.data(), 1, text.size(), out);
}

void fatal_open(Context& c, std::string_view what, std::string_view name) {
  K7MSGP(c, what);
  K7MSG(c, name);
  c.request_stop(1);
}

// The library directory from K7LIB, or the built-in default with a warning.
std::string library_from_environment(Context& c) {
  std::optional<std::string> v = c.os.getenv("K7LIB");
  if (v) return std::string(trimmed(cut(*v, 80)));
  const std::string dir =
      c.run.installed_libdir.empty() ? std::string(K7_DEFAULT_LIBDIR) : c.run.installed_libdir;
  K7MSG(c, " Warning - Set environment variable:");
  K7MSG(c, "K7LIB");
  K7MSG(c, "Using " + dir);
  return dir;
}

void write_usage(Context& c) {
  write_stdout(c, usage_text());
}

// Reads the next line of the command stream. A read error is reported and the
// read tried again; a second error in a row ends the input.
bool read_input_line(Context& c, std::string& line) {
  for (int errors = 0;;) {
    bool error = false, overlong = false;
    if (read_line(c.io.file(c.io.INCHAN), line, kLineMax, &error, &overlong)) {
      ++c.run.source_line;
      return true;
    }
    if (!error) return false;
    if (overlong) {
      K7MSG(c, " Error: input line of more than 1 MB without a line end; input ends.");
      return false;
    }
    K7MSG(c, " Error reading input line.");
    if (++errors >= 2) return false;
  }
}

// Where the server's own messages go while the next job runs: the start
// file's and the queue's setting lines' choice.
void note_server_messages(Context& c) {
  c.run.server_messages_known = true;
  c.run.server_msg_unit = c.io.msg_unit;
  c.run.server_debug_file = c.io.is_open(kUnitDebugFile) ? c.io.path(kUnitDebugFile) : "";
}

// At the end of a job its DEBUG file (if it named one) is closed and the
// server's messages go where they went before the job.
void end_job_messages(Context& c) {
  if (!c.run.server_messages_known) return note_server_messages(c);
  const std::string job_file = c.io.is_open(kUnitDebugFile) ? c.io.path(kUnitDebugFile) : "";
  if (job_file == c.run.server_debug_file && c.io.msg_unit == c.run.server_msg_unit) return;
  if (job_file != c.run.server_debug_file) {
    K7ERRU(c, kUnitConsole);
    close_checked(c, kUnitDebugFile);
    // The server's own DEBUG file is a message file it started or took on.
    if (!c.run.server_debug_file.empty() &&
        !open_message_file(c, c.run.server_debug_file, MessageFileOrigin::CommandFile))
      c.run.server_debug_file.clear();
  }
  if (c.run.server_msg_unit == kUnitDebugFile && c.run.server_debug_file.empty())
    c.run.server_msg_unit = c.io.is_open(kUnitErrorFile) ? kUnitErrorFile : kUnitConsole;
  K7ERRU(c, c.run.server_msg_unit);
}

// The queue switch at a NAME line in queue mode: the current command file is
// closed, a plot written to an output file is finished, and the next command
// file comes from the queue.
void queue_switch(Context& c) {
  draw_placed_key(c);
  end_job_messages(c);
  // Lines outside a job (the start, the queue's setting lines) set the
  // server's budget; a job's own setting lasts only as long as the job.
  if (c.budget.in_job)
    c.budget.megabytes = c.budget.server_megabytes;
  else
    c.budget.server_megabytes = c.budget.megabytes;
  c.budget.in_job = false;
  c.run.prevfile = c.run.infile;
  if (c.io.INCHAN != kUnitStdin) c.io.close(c.io.INCHAN);
  K7MSG(c, " Closed XQ Input file.");
  if (c.io.is_open(kUnitOutputFile)) {
    int32_t pause = -2;
    K7ENDP(c, pause);
    end_output(c);
    K7MSG(c, " Closing output file");
    close_checked(c, kUnitOutputFile);
    K7OUTU(c, kUnitStdout);
    // A plot written to a file ends the queue run there, as documented: a
    // normal end, not an error.
    K7MSG(c, " The plot file is complete: the queue run ends here.");
    c.request_stop(0);
    return;
  }
  int32_t status = 3;
  for (;;) {
    std::string name = K7QUEU(c, c.run.queue_file, c.run.prevfile, status);
    if (c.stopping()) return;
    if (c.io.open(kUnitCommand, name, OpenMode::Read)) {
      c.io.INCHAN = kUnitCommand;
      c.run.infile = name;
      c.run.source_name = name;
      c.run.source_line = 0;
      break;
    }
    K7MSGP(c, " Could not open input file:");
    K7MSG(c, name);
  }
  c.run.NEWFIL = true;
  c.budget.server_megabytes = c.budget.megabytes;
  reset_budget(c, c.budget.megabytes);
  c.budget.in_job = true;
  note_server_messages(c);
  debug_msg(c, " Opened new file.");
  if (status != 1) K7STMT(c, "NAME:");
}

// True for a STOP or EXIT line: the run (or the server) ends there even when
// its budget is spent.
bool ends_run(std::string_view line) {
  std::string key(line.substr(0, 5));
  for (char& ch : key)
    K7UPC(ch);
  return key == "STOP:" || key == "EXIT:";
}

// One line of the command stream from the queue test on.
void run_line_from_queue_test(Context& c, std::string& line) {
  if (c.run.queue_mode) {
    for (size_t k = 0; k < 4 && k < line.size(); ++k)
      K7UPC(line[k]);
    if (sub(line, 1, 4) == "NAME") {
      end_hold(c);
      if (c.stopping()) return;
      queue_switch(c);
      return;
    }
  }
  // Past the budget the rest of the run (of the queue job) is read and left
  // out: nothing more is drawn, no page begins, and its end still comes.
  if (c.budget.spent && !ends_run(line)) return;
  K7STMT(c, line);
}

// One line of the command stream: debug echo, comment, queue switch or statement.
void run_line(Context& c, std::string& line) {
  if (c.run.DEBUGF) {
    K7MSG(c, "");
    K7MSG(c, line);
  }
  if (at(line, 1) == '#') return;
  run_line_from_queue_test(c, line);
}

void end_of_input(Context& c) {
  // A plot held for its autoscaling ends with the input and is drawn first.
  end_hold(c);
  if (c.stopping()) return;
  K7MSG(c, " Error: Unexpected end of input.");
  if (c.run.queue_mode) {
    std::string stop = "STOP:";
    run_line_from_queue_test(c, stop);
  } else {
    draw_placed_key(c);
    int32_t pause = -2;
    K7ENDP(c, pause);
  }
  c.request_stop(0);
}

void main_loop(Context& c) {
  std::string line;
  while (!c.stopping()) {
    if (!read_input_line(c, line)) {
      end_of_input(c);
      return;
    }
    run_line(c, line);
  }
}

// The configuration file: statement lines run before the command stream.
// Returns false when there is none.
bool read_configuration(Context& c, const std::string& libdir) {
  const std::string path = join_path(libdir, "xq.ini");
  c.run.config_file = path;
  if (!c.io.open(kUnitConfig, path, OpenMode::Read)) return false;
  // Messages of the configuration's lines name the configuration file.
  const std::string command_file = c.run.source_name;
  c.run.source_name = path;
  c.run.source_line = 0;
  std::string line;
  while (!c.stopping() && read_line(c.io.file(kUnitConfig), line, kLineMax)) {
    ++c.run.source_line;
    if (at(line, 1) == '#') continue;
    // The command line's device wins over the file's (lower-case) device line.
    if (c.devl.device_given && sub(line, 1, 10) == "set:device") continue;
    K7STMT(c, line);
  }
  c.io.close(kUnitConfig);
  c.run.source_name = command_file;
  c.run.source_line = 0;
  return true;
}

// Without a configuration file the first line decides the device (a leading
// SET:DEVICE line, else HP-GL) and every stream starts with a NAME statement,
// which may name the plot output file.
void first_line_rules(Context& c) {
  std::string line;
  if (!read_input_line(c, line)) return end_of_input(c);
  if (sub(line, 1, 10) == "SET:DEVICE") {
    K7STMT(c, line);
    if (c.stopping()) return;
    if (!read_input_line(c, line)) return end_of_input(c);
  } else if (!c.devl.device_given) {
    K7DEV(c, "HPGL");
    if (c.stopping()) return;
  }
  for (size_t k = 0; k < 4 && k < line.size(); ++k)
    K7UPC(line[k]);
  // Blanks may come before NAME: as before any keyword (its colon within the
  // first 20 characters): a statement file this program wrote into a file has
  // one before every record, and it opens the stream as its first line.
  const size_t lead = std::min(line.find_first_not_of(' '), line.size());
  std::string head = lead <= 15 ? line.substr(lead) : std::string();
  for (size_t k = 0; k < 4 && k < head.size(); ++k)
    K7UPC(head[k]);
  if (sub(head, 1, 5) == "NAME:") {
    if (K7LEN(head) > 5 && !c.run.output_given) {
      const std::string name = std::string(trimmed_both(sub(head, 6, K7LEN(head))));
      if (!c.io.open(kUnitOutputFile, name, OpenMode::CreateNew))
        return fatal_open(c, " Could not open output file:", name);
      K7OUTU(c, kUnitOutputFile);
      K7STMT(c, "NAME:");
    } else {
      K7STMT(c, line);
    }
    return;
  }
  K7STMT(c, "NAME:");
  if (c.stopping()) return;
  run_line(c, line);
}

// Opens a command file on the command unit and records its directory.
bool open_command_file(Context& c, const std::string& name, const std::string& fallback_dir,
                       bool try_fallback) {
  K7FDIR(c, name);
  c.io.INCHAN = kUnitCommand;
  if (c.io.open(kUnitCommand, name, OpenMode::Read)) {
    c.run.infile = c.run.source_name = name;
    return true;
  }
  bool busy = errno == EBUSY;
  if (try_fallback) {
    const std::string other = join_path(fallback_dir, name);
    if (c.io.open(kUnitCommand, other, OpenMode::Read)) {
      c.run.infile = c.run.source_name = other;
      return true;
    }
    busy = busy || errno == EBUSY;
  }
  if (busy) {
    // It is the error-output file of -E: say so on the console.
    K7ERRU(c, kUnitConsole);
    close_checked(c, kUnitErrorFile);
    fatal_open(c, " Error: message file is a file this run reads or writes:", name);
    return false;
  }
  fatal_open(c, " Could not open input file:", name);
  return false;
}

// The error-output file of -E may not be the command file, which is opened
// after it: messages appended to it would be read back as statements.
bool error_file_apart(Context& c) {
  std::FILE* f = c.io.file(kUnitErrorFile);
  struct stat st {};
  if (!f || ::fstat(fileno(f), &st) != 0 || !c.io.is_run_file(st)) return true;
  const std::string name = c.io.path(kUnitErrorFile);
  c.io.close(kUnitErrorFile);
  K7ERRU(c, kUnitConsole);
  fatal_open(c, " Error: message file is a file this run reads or writes:", name);
  return false;
}

// Everything before the first statement line: options, files, configuration.
// Returns true when a configuration file was read.
bool start_up(Context& c, std::string_view cmdline, bool& config) {
  K7OUTU(c, -1);
  std::string libdir = library_from_environment(c);
  const CommandOptions o = scan_options(cmdline);
  c.run.TARGS = o.targs;
  if (o.usage) {
    write_usage(c);
    K7STMT(c, "VERSION:");
    c.request_stop(0);
    return false;
  }
  if (o.R && !open_command_file(c, cut(*o.R, 80), libdir, true)) return false;
  if (o.Q && c.run.check_run) {
    // A server runs without end: there is no one run to check.
    fatal_open(c, " Error: a checking run does not serve a queue:", cut(*o.Q, 80));
    return false;
  }
  if (o.Q) {
    c.run.queue_mode = true;
    c.run.queue_file = cut(*o.Q, 80);
  }
  if (o.S) libdir = cut(*o.S, 80);
  K7LIBD(c, libdir);
  if (o.D) {
    c.devl.device_given = true;
    K7DEV(c, cut(*o.D, 10));
    if (c.stopping()) return false;
  }
  c.run.config_file = join_path(libdir, "xq.ini");
  if (o.E && !open_message_file(c, cut(*o.E, 80), MessageFileOrigin::CommandLine)) {
    c.request_stop(1);
    return false;
  }
  if (o.F) {
    const std::string name = cut(*o.F, 80);
    c.run.output_given = true;
    if (!c.io.open(kUnitOutputFile, name, OpenMode::CreateNew)) {
      fatal_open(c, " Could not open output file:", name);
      return false;
    }
    K7OUTU(c, kUnitOutputFile);
  }
  // Without -R the first template word names the command file.
  if (c.io.INCHAN == kUnitStdin && !c.run.TARGS.blank()) {
    const std::vector<TemplateWord> words = template_words(c.run.TARGS.view());
    const std::string name = words.empty() ? std::string() : cut(K7UNES(words[0].text), 80);
    if (!open_command_file(c, name, {}, false)) return false;
  }
  if (!error_file_apart(c)) return false;
  config = read_configuration(c, libdir);
  return !c.stopping();
}

} // namespace

std::string usage_text() {
  return "Usage: xq [-Ddevice] [-Efile] [-Spath] [-Ffile] [-R][file]\n"
         "Options:\n"
         " -Ddevice (type to use HPGL/POST/etc)\n"
         " -Efilename (Error output file)\n"
         " -Sfilename (Font file path)\n"
         " -Ffilename (Write into file)\n"
         " -Rfilename (Read path/file)\n"
         " Template arguments follow the dash options\n"
         "\n";
}

std::vector<std::string> K7ARGS(Context& c, const std::vector<std::string>& args) {
  size_t count = args.size();
  if (count > kMaxArgs) {
    count = kMaxArgs;
    K7MSG(c, " Exceeded the maximum number of arguments.");
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < count; ++i) {
    // The platform hands over at most 127 characters of an argument.
    std::string a = cut(args[i], 127);
    a.resize(static_cast<size_t>(K7LEN(a)));
    if (a.size() > kArgWidth) {
      K7MSG(c, " Error: Argument buffer exceeded.");
      a.resize(kArgWidth);
    }
    out.push_back(std::move(a));
  }
  return out;
}

std::string rebuild_command_line(Context& c, const std::vector<std::string>& args) {
  std::string line;
  size_t p = 1;
  for (const std::string& arg : args) {
    const std::string_view t = trimmed(arg);
    std::string w;
    size_t n = t.size();
    for (char ch : t) {
      if (ch == '"' && n + 1 <= kArgWidth) {
        w.push_back('\\');
        ++n;
      }
      w.push_back(ch);
    }
    if (n <= 78 && w.find(' ') != std::string::npos) {
      w = '"' + w + '"';
      n += 2;
    }
    if (p + n - 1 > kCmdlineWidth) {
      K7MSG(c, " Command line options too long");
      break;
    }
    line += w;
    line += ' ';
    p += n + 1;
  }
  return line;
}

CommandOptions scan_options(std::string_view cmdline) {
  CommandOptions o;
  const std::string_view line = sub(cmdline, 1, std::min<int64_t>(K7LEN(cmdline), kCmdlineWidth));
  const int32_t L = static_cast<int32_t>(line.size());

  // The option words: leading words that begin with '-', up to a word "--".
  int32_t region_end = 0; // last position of the option words
  int32_t tail = 0;       // position of the blank that starts the template text
  int32_t pos = 1;
  while (pos <= L && at(line, pos) == '-') {
    int32_t we = pos;
    while (we < L && at(line, we + 1) != ' ')
      ++we;
    if (sub(line, pos, we) == "--") {
      tail = we + 1;
      break;
    }
    region_end = we;
    tail = we + 1;
    pos = we + 2;
  }
  if (tail == 0) {
    o.targs = std::string(line);
    return o;
  }
  if (tail < L) o.targs = std::string(sub(line, tail, L));

  const std::string_view region = sub(line, 1, region_end);
  o.usage = at(region, 2) == '?';
  auto value_of = [&](char letter) -> std::optional<std::string> {
    const char key[2] = {'-', letter};
    const size_t k = region.find(std::string_view(key, 2));
    if (k == std::string_view::npos) return std::nullopt;
    size_t e = k + 2;
    while (e < region.size()) {
      const char ch = region[e];
      if (ch == ' ' || ch == '<' || ch == '|' || ch == '>') break;
      if (ch == '-' && e + 1 < region.size() && is_option_letter(region[e + 1])) break;
      ++e;
    }
    return std::string(region.substr(k + 2, e - (k + 2)));
  };
  o.R = value_of('R');
  o.Q = value_of('Q');
  o.S = value_of('S');
  if (o.S) {
    // -S followed directly by a blank keeps the directory from K7LIB.
    const size_t k = region.find("-S");
    if (at(line, static_cast<int64_t>(k) + 3) == ' ') o.S.reset();
  }
  o.D = value_of('D');
  o.E = value_of('E');
  o.F = value_of('F');
  return o;
}

std::string join_path(std::string_view dir, std::string_view name) {
  dir = trimmed(dir);
  if (dir.empty()) return std::string(name);
  std::string p(dir);
  if (p.back() != '/') p += '/';
  p += name;
  return p;
}

void K7FDIR(Context& c, std::string_view name) {
  std::string_view n = trimmed(name);
  size_t p = n.rfind('/');
  c.run.INDIR = (p == std::string_view::npos) ? std::string() : std::string(n.substr(0, p + 1));
}

void K7DRIV(Context& c, std::string_view cmdline) {
  bool config = false;
  if (!start_up(c, cmdline, config)) return;
  if (!config) first_line_rules(c);
  main_loop(c);
}

namespace {

// The run proper for the statement language's own command line.
int run_words(Context& c, const std::vector<std::string>& words) {
  const std::vector<std::string> a = K7ARGS(c, words);
  K7DRIV(c, rebuild_command_line(c, a));
  // The one exit path: a document the device holds open is ended, every
  // channel flushed and closed; a plot or message that could not be written
  // makes it a failed run.
  end_output(c);
  close_channels_checked(c);
  if (c.run.write_failed) return 1;
  const int status = c.run.stop.value_or(0);
  // A run that finished but reported errors says so to the script that ran it.
  return status == 0 && c.run.errors_reported > 0 ? 2 : status;
}

} // namespace

int run_program(Context& c, const std::vector<std::string>& args) {
  if (args.size() == 4 && args[0] == "--enqueue") {
    const int status = enqueue_job(c, args[1], args[2], args[3]);
    close_channels_checked(c);
    return c.run.write_failed ? 1 : status;
  }
  // The long options (and -h, -v) stand among the leading option words;
  // everything else is the statement language's own command line.
  bool check = false;
  std::vector<std::string> words;
  bool in_options = true;
  for (const std::string& a : args) {
    if (in_options && (a.empty() || a[0] != '-' || a == "--")) in_options = false;
    if (in_options && (a == "--help" || a == "-h" || a == "--version" || a == "-v")) {
      const bool help = a == "--help" || a == "-h";
      write_stdout(c, help ? help_text() : std::string(kVersionLine) + "\n");
      c.io.close_all();
      return 0;
    }
    if (in_options && a == "--check") {
      check = true;
      continue;
    }
    words.push_back(a);
  }
  if (!check) return run_words(c, words);
  // A checking run is the run it checks on a platform that writes nothing,
  // starts nothing and never waits: the same device, the same messages (each
  // with the file and line it comes from), the same status.
  CheckPlatform quiet(c.os);
  Context cc(quiet);
  cc.io.set_standard(c.io.file(kUnitStdin), quiet.discard_stream(), c.io.file(kUnitConsole));
  cc.run.installed_libdir = c.run.installed_libdir;
  cc.run.check_run = true;
  return run_words(cc, words);
}

} // namespace k7
