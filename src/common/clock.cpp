// The time written into plots.
#include "common/clock.h"

#include <cerrno>
#include <cstdlib>

#include "common/messages.h"

namespace k7 {

RunClock run_clock(Context& c) {
  const std::optional<std::string> epoch = c.os.getenv("SOURCE_DATE_EPOCH");
  if (epoch) {
    const char* s = epoch->c_str();
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s, &end, 10);
    // The platform's clock reads the fixed date itself.
    if (errno == 0 && end != s && *end == '\0' && v >= 0) return {c.os.now(), true};
    if (!c.run.epoch_warned) {
      c.run.epoch_warned = true;
      K7MSG(c, " Warning: SOURCE_DATE_EPOCH is not a whole number of seconds; the clock is used.");
    }
  }
  return {c.os.now(), false};
}

} // namespace k7
