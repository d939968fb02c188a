// xqos2: batch plotting program. Reads statements from a command file or
// standard input and plots them on one device.
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/context.h"
#include "common/platform.h"
#include "frontend/driver.h"
#include "raster/display.h"

namespace {

// The data directory of an installed program: share/xqos2 beside the bin/
// that holds it. Empty when there is none (a program in its build tree).
std::string installed_data_directory() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string exe(buf, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  const std::string dir = exe.substr(0, slash) + "/../share/xqos2";
  struct stat st {};
  if (stat((dir + "/fontmap.k7").c_str(), &st) != 0) return {};
  return dir;
}

} // namespace

int main(int argc, char** argv) {
  k7::open_standard_descriptors();
  // Past a file-size limit a write fails (and is reported) instead of the
  // signal ending the run without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  k7::PosixPlatform platform;
  platform.set_window_factory(k7::display_window_factory());
  k7::Context c(platform);
  c.run.installed_libdir = installed_data_directory();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return k7::run_program(c, args);
}
