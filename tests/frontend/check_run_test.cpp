// Checking runs (--check): wherever the option stands, the run reads what the
// run it checks reads, on that run's device, reports what it would report,
// and never creates a file, starts a program or waits.
#include "frontend/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "test_context.h"

namespace k7 {
namespace {

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A filter device that writes each page to a file and starts a program on it,
// a plot file named on the command line and in the command file, and a pause
// of a day after the page.
struct FilterRun {
  FilterRun() {
    d.write("spawn.k7", "HPGL\n" + d.file("page.hgl") + "\nsh\n-c true\n0\n");
    d.write("c.cmd",
            "NAME:" + d.file("named.hgl") + "\nSET:PAUSE=86400\nMOVE:1,1\nDRAW:2,2\nSTOP:\n");
  }
  test::TempDir d;
};

TEST(CheckRun, NeverCreatesStartsOrWaitsWhereverTheOptionStands) {
  FilterRun f;
  const std::string lib = "-S" + f.d.path(), cmd = f.d.file("c.cmd");
  const std::string plot = "-F" + f.d.file("plot.hgl");
  const std::vector<std::vector<std::string>> cases = {
      {"--check", "-DSPAWN", lib, cmd},
      {lib, "--check", "-DSPAWN", cmd},
      {"-DSPAWN", lib, "--check", cmd, "an argument"},
      {"-DHPGL", lib, plot, "--check", cmd},
  };
  const std::vector<std::string> before = entries(f.d.path());
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2]);
    test::TestContext t;
    EXPECT_EQ(run_program(t.c, args), 0) << t.messages();
    EXPECT_TRUE(t.os.spawned.empty());
    EXPECT_TRUE(t.os.sleeps.empty());
    EXPECT_EQ(t.output(), "");
    EXPECT_EQ(entries(f.d.path()), before);
  }
  // The same run for real does all three.
  test::TestContext t;
  EXPECT_EQ(run_program(t.c, {"-DSPAWN", lib, cmd}), 0) << t.messages();
  EXPECT_EQ(t.os.spawned.size(), 1u);
  EXPECT_FALSE(t.os.sleeps.empty()); // the page's pause
  EXPECT_TRUE(f.d.exists("page.hgl"));
  EXPECT_TRUE(f.d.exists("named.hgl"));
}

// A file that a real run would refuse to overwrite is refused by its check.
TEST(CheckRun, FailsWhereTheRealRunWouldFail) {
  FilterRun f;
  f.d.write("named.hgl", "someone's plot\n");
  test::TestContext t;
  EXPECT_EQ(run_program(t.c, {"--check", "-S" + f.d.path(), f.d.file("c.cmd")}), 1);
  EXPECT_NE(t.messages().find("Could not open output file:" + f.d.file("named.hgl")),
            std::string::npos)
      << t.messages();
  EXPECT_EQ(f.d.read("named.hgl"), "someone's plot\n");
}

// The messages of a check are those of the run it checks, each with its place:
// on a library without the fonts that a device never opens, a clean file is
// clean for its check too.
TEST(CheckRun, ReportsWhatTheRunItChecksReports) {
  const char* cmds[] = {
      "NAME:\nXAXIS:0,10\nYAXIS:0,10\nPRINT:Hello\nSTOP:\n",
      "NAME:\nPRINT:Hello\nBOGUS:1\nXAXIS:0,x\nSTOP:\n",
  };
  for (const char* device : {"HPGL", "POST", "PCL75", "SVG", "XQ"}) {
    for (const char* body : cmds) {
      SCOPED_TRACE(std::string(device) + ": " + body);
      test::TempDir d;
      d.write("c.cmd", body);
      const std::vector<std::string> args = {"-D" + std::string(device), "-S" + d.path(),
                                             d.file("c.cmd")};
      test::TestContext real, check;
      real.os.env["K7LIB"] = check.os.env["K7LIB"] = d.path();
      const int real_status = run_program(real.c, args);
      std::vector<std::string> checked = args;
      checked.insert(checked.begin(), "--check");
      EXPECT_EQ(run_program(check.c, checked), real_status);
      const std::string prefix = d.file("c.cmd") + ":[0-9]+: ";
      EXPECT_EQ(std::regex_replace(check.messages(), std::regex("(^|\n)" + prefix), "$1"),
                real.messages());
    }
  }
}

// A line without a colon is no statement: an error, for the run and its check.
TEST(CheckRun, ALineWithoutAColonIsAnErrorForBoth) {
  test::TempDir d;
  d.write("c.cmd", "NAME:\nXAXIS 0,10\nSTOP:\n");
  for (bool check : {false, true}) {
    test::TestContext t;
    t.os.env["K7LIB"] = d.path();
    std::vector<std::string> args = {"-DNULL", d.file("c.cmd")};
    if (check) args.insert(args.begin(), "--check");
    EXPECT_EQ(run_program(t.c, args), 2) << t.messages();
    EXPECT_NE(t.messages().find("SYNTAX ERROR: XAXIS 0,10"), std::string::npos);
  }
}

} // namespace
} // namespace k7
