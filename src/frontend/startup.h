// Program start: collecting the arguments, rebuilding them into one command
// line, and taking the options apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"

namespace k7 {

inline constexpr size_t kMaxArgs = 15;
inline constexpr size_t kArgWidth = 80;
inline constexpr size_t kCmdlineWidth = 255;

// The program arguments as the statement language sees them: at most 15, each
// cut to 80 characters and trimmed, with the limits reported.
std::vector<std::string> K7ARGS(Context& c, const std::vector<std::string>& args);

// Joins the arguments into one command line: a backslash before each double
// quote, double quotes around an argument holding a blank, one blank after
// each; stops (with a message) when the line would pass 255 characters.
std::string rebuild_command_line(Context& c, const std::vector<std::string>& args);

// What the option scan finds in the command line.
struct CommandOptions {
  std::string targs;  // template argument string (a leading blank after options)
  bool usage = false; // -? as the first option
  std::optional<std::string> R, Q, S, D, E, F; // option values; S only when a value follows
};

// The usage lines -? writes.
std::string usage_text();

// Options are the leading words that begin with '-' (a word "--" ends them);
// each option letter is taken at its first occurrence there. A value ends at a
// blank, '<', '|', '>' or a '-' directly followed by an option letter.
CommandOptions scan_options(std::string_view cmdline);

// Joins a directory and a file name with '/'; an empty directory means the
// current one.
std::string join_path(std::string_view dir, std::string_view name);

} // namespace k7
