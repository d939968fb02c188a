// The queue of command files served with -Q.
#pragma once

#include <cstdint>
#include <string>

#include "common/context.h"

namespace k7 {

// Takes the next command file from the queue file, rewriting the queue. Setting
// lines in front of the '%' line are run as statements; then status is 1 and
// the previous command file is named again, otherwise status is 3. Waits while
// the queue is empty or busy. Returns an empty name only when the run is to end.
std::string K7QUEU(Context& c, const std::string& queue_file, const std::string& previous,
                   int32_t& status);

// Appends one job (a data directory and a command file) to a queue file under
// the exclusive lock the server takes, writing the '%' line first when the
// file has none. Any producer that appends without this lock may lose its job
// to a rewrite. Returns the exit status: 0 appended, 1 failed (reported).
int enqueue_job(Context& c, const std::string& queue_file, const std::string& dir,
                const std::string& file);

} // namespace k7
