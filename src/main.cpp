// xqos2: batch plotting program. Reads statements from a command file or
// standard input and plots them on one device.
#include <string>
#include <vector>

#include "common/context.h"
#include "common/platform.h"
#include "frontend/driver.h"
#include "raster/display.h"

int main(int argc, char** argv) {
  k7::PosixPlatform platform;
  platform.set_window_factory(k7::display_window_factory());
  k7::Context c(platform);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return k7::run_program(c, args);
}
