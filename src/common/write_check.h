// Checked writing on the plot and message channels: the first failed write,
// flush or close of a channel is reported once, the channel takes no more
// writes, and the run ends with status 1 instead of claiming success.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace k7 {

// Writes one message text (already trimmed) to the message channel, ending the
// line when asked. A failed error-output file is reported on the console,
// which then takes the messages.
void write_message(Context& c, std::string_view s, bool end_line);

// Records a failed write on a plot or message unit (errno of the failure in
// err) and reports it once.
void write_failure(Context& c, int32_t unit, int err);

// Closes a unit, reporting a failure to write its last bytes.
void close_checked(Context& c, int32_t unit);

// The end of a run: flushes and closes every channel, reporting what could not
// be written; the plot channels first, the message channels last.
void close_channels_checked(Context& c);

} // namespace k7
