// xqos2: batch plotting program. Reads statements from a command file or
// standard input and plots them on one device.
#include <csignal>
#include <string>
#include <vector>

#include "common/context.h"
#include "common/platform.h"
#include "frontend/driver.h"

int main(int argc, char** argv) {
  k7::open_standard_descriptors();
  // Past a file-size limit a write fails (and is reported) instead of the
  // signal ending the run without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  k7::PosixPlatform platform;
  k7::Context c(platform);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return k7::run_program(c, args);
}
