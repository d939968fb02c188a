// Message files: the file of -E and the file a DEBUG statement names. A
// message file this program starts begins with a line of its own, so that it
// can be told from any other file; a file named inside a command file is
// appended to only when it is such a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/context.h"

namespace k7 {

// The first line of every message file this program creates.
inline constexpr std::string_view kMessageFileHeader = "# xqos2 message file";

// Who named the file, which decides what it may be.
enum class MessageFileOrigin {
  // -E on the command line, the user's own choice: a new file, any existing
  // regular file or a device; through a symbolic link only a message file or
  // a device, and a link to nothing is not followed.
  CommandLine,
  // DEBUG:file inside a command file: a new file, or an existing regular
  // file that is a message file; never a symbolic link.
  CommandFile,
};

// Opens a message file and makes it the message unit (kUnitErrorFile for the
// command line, kUnitDebugFile for a command file). A file the run reads (the
// command stream, the configuration, the queue file, the plot output, a file
// being read) is refused whoever named it. On refusal or failure the reason is
// written (with the name), nothing is created and the message unit stays as
// it was; false is returned. A checking run looks at the file as a real run
// would but neither creates nor writes it: its messages stay on the console.
bool open_message_file(Context& c, const std::string& path, MessageFileOrigin origin);

// True when the first line of the open file fd is kMessageFileHeader.
bool starts_as_message_file(int fd);

} // namespace k7
