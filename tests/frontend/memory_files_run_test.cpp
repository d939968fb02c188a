// A run reads and writes its files through the platform it was given: with
// the memory file system, nothing of the run reaches the disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/context.h"
#include "frontend/driver.h"
#include "memory_platform.h"

namespace k7 {
namespace {

// The shipped library files a plot with text reads, as "lib/NAME".
std::map<std::string, std::string> library() {
  std::map<std::string, std::string> files;
  for (const char* name : {"fontmap.k7", "Helv.k7v", "Helv.k7w", "Cour.k7v", "Cour.k7w"}) {
    std::ifstream in(std::string(K7_SOURCE_DIR) + "/lib/" + name, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    files[std::string("lib/") + name] = body.str();
  }
  return files;
}

// A whole run whose command file, data file and plot output exist only in
// memory: LOAD reads the data, NAME writes the plot, DEBUG appends messages to
// a file of its own, and no file of the run reaches the disk.
TEST(run_program, ReadsAndWritesOnlyThePlatformsFiles) {
  const std::map<std::string, std::string> lib = library();
  test::MemoryPlatform os;
  os.set_underlay(&lib);
  Context c(os);
  char* out = nullptr;
  char* err = nullptr;
  size_t outlen = 0, errlen = 0;
  std::FILE* fout = open_memstream(&out, &outlen);
  std::FILE* ferr = open_memstream(&err, &errlen);
  std::FILE* fin = std::fopen("/dev/null", "r");
  c.io.set_standard(fin, fout, ferr);
  os.put("run/cmd", "NAME:plot.xq\nXAXIS:0,10\nYAXIS:0,10\nDEBUG:dbg.txt\nLOAD:pts.dat\nSTOP:\n");
  os.put("run/pts.dat", "1 2\n3 4\n5 6\n");
  const int status = run_program(c, {"-DXQ", "-Slib/", "run/cmd"});
  c.io.close_all();
  c.io.set_standard(stdin, stdout, stderr);
  std::fclose(fout);
  std::fclose(ferr);
  std::fclose(fin);
  const std::string messages(err, errlen);
  std::free(out);
  std::free(err);
  EXPECT_EQ(status, 0) << messages << os.get("dbg.txt").value_or("");
  const auto plot = os.get("plot.xq");
  ASSERT_TRUE(plot.has_value()) << messages;
  EXPECT_NE(plot->find("DRAW"), std::string::npos) << *plot;
  const auto debug = os.get("dbg.txt");
  ASSERT_TRUE(debug.has_value());
  EXPECT_NE(debug->find("Total points: 3  File: run/pts.dat"), std::string::npos) << *debug;
  EXPECT_FALSE(std::filesystem::exists("plot.xq"));
  EXPECT_FALSE(std::filesystem::exists("dbg.txt"));
}

} // namespace
} // namespace k7
