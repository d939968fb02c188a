// Page start and end for every device, pauses, the wait for Enter, and the
// filter programs started after each page.
#pragma once

#include <cstdint>
#include <string>

#include "common/context.h"

namespace k7 {

// mode 2 ends the page, any other value starts one.
void K7SETM(Context& c, int32_t mode);
// Ends the page: trailer, pause or wait, filter program, output reset.
void K7ENDP(Context& c, int32_t& pause);
void K7WAIT(Context& c);
void K7SLEP(Context& c, int32_t seconds);
// Reads one key. status in: 1 do not wait, else wait; out: 0 a key, 1 none.
// A process without a terminal stops the run (status out 1).
void K7KEY(Context& c, int32_t& code, std::string& scan, int32_t& status);
void K7EXEC(Context& c);

}  // namespace k7
