// Run-level state of the command front end: the template arguments, the
// command file's directory, the debug flag, what the command line asked for,
// and a request to stop the run with an exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/text.h"

namespace k7 {

struct RunState {
  Text<255> TARGS;      // template argument string
  std::string INDIR;    // directory part of the command file name, with its final '/'
  bool NEWFIL = true;   // a command file was opened from the queue
  bool DEBUGF = false;  // debug mode
  std::string infile;   // name of the open command file (empty: standard input)
  std::string prevfile; // command file open before a queue switch
  bool queue_mode = false;
  std::string queue_file;
  std::string config_file; // the configuration file's path (read at the start)
  // In queue mode, where the server's own messages go (the message unit and
  // the DEBUG file it had) before a job runs: a job's DEBUG:file lasts only
  // as long as the job.
  bool server_messages_known = false;
  int32_t server_msg_unit = 0;
  std::string server_debug_file;
  bool output_given = false;   // -F was on the command line
  int64_t statements = 0;      // statements run so far (a warning's "once per statement")
  bool after_move = false;     // the last statement was MOVE or MOVER (a KEY there stays put)
  int64_t spacing_warned = -1; // the statement that last warned of a raised spacing
  // Message lines written while debugging, counted per statement, so that the
  // traces of one statement stay bounded.
  int64_t trace_statement = -1; // the statement trace_lines counts for
  int64_t trace_lines = 0;
  bool trace_line_left_out = false; // the open message line is being left out
  bool epoch_warned = false;        // an unusable SOURCE_DATE_EPOCH was reported
  bool write_failed = false;        // a plot or message channel could not be written: status 1
  // The data files of an installed program (beside it, in ../share/xqos2);
  // empty for a program run from its build tree.
  std::string installed_libdir;
  // Error messages written so far (warnings and traces do not count): a run
  // that finishes after any ends with status 2.
  int32_t errors_reported = 0;
  // A checking run: every message line starts with the command file and the
  // line that caused it.
  bool check_run = false;
  std::string source_name; // the file whose lines are being read (empty: standard input)
  int64_t source_line = 0; // lines read from it so far
  // Set when something asks the run to end; the driver stops at the next
  // statement boundary and main returns this status.
  std::optional<int> stop;
};

} // namespace k7
