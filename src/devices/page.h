// Page start and end for every device, pauses, the wait for Enter, and the
// filter programs started after each page.
#pragma once

#include <cstdint>
#include <string>

#include "common/context.h"

namespace k7 {

// Sends the device's page frame: mode 2 ends the page, any other value starts one.
void K7SETM(Context& c, int32_t mode);
// Ends the page: trailer, pause or wait, filter program, output reset.
void K7ENDP(Context& c, int32_t& pause);
// Ends the page as K7ENDP does when another page follows at once (PAUSE): a
// device that joins its pages keeps them in one output.
void end_page_before_next(Context& c, int32_t& pause);
// At the start of a page: a device named while the last page was open takes
// over now; a page still open (NAME without PAUSE) ends on its own device first.
// False when the run stops there.
bool take_pending_device(Context& c);
// Ends what the device keeps open across pages on its output (the PDF
// document): called before the output file closes and at the end of the run.
void end_output(Context& c);
// Waits for Enter, then ends the page.
void K7WAIT(Context& c);
// Flushes the output and sleeps that many seconds (a short moment for 0 or less).
void K7SLEP(Context& c, int32_t seconds);
// Reads one key. status in: 1 do not wait, else wait; out: 0 a key, 1 none.
// A process without a terminal stops the run (status out 1).
void K7KEY(Context& c, int32_t& code, std::string& scan, int32_t& status);
// Delivers the filter device's page, starts its program and opens the next page file.
void K7EXEC(Context& c);

} // namespace k7
