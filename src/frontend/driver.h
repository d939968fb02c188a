// Program start and the run driver: argument collection, the command line and
// its options, the configuration file, the command stream and the queue of
// command files, and the channel setters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"

namespace k7 {

// The whole run for the given program arguments (without the program name);
// returns the exit status.
int run_program(Context& c, const std::vector<std::string>& args);

// The run driver proper, given the rebuilt 255-character command line.
void K7DRIV(Context& c, std::string_view cmdline);
// Records the directory part of a command file name in INDIR.
void K7FDIR(Context& c, std::string_view name);

} // namespace k7
