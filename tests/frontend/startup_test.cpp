// Program start: argument limits, the rebuilt command line, the option scan,
// path joining and the channel setters.
#include "frontend/startup.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "devices/output.h"
#include "frontend/driver.h"
#include "test_context.h"

namespace k7 {
namespace {

using Opt = std::optional<std::string>;

// One row holds the text to scan, the rest expected in targs, the usage flag and six option
// values. An empty optional means the option took no value, which differs from a present but empty
// string, as "-F" alone gives.
struct ScanCase {
  const char* line;
  const char* targs;
  bool usage;
  Opt R, Q, S, D, E, F;
};

// A new option may begin inside a word, so "-DHPGL-Eerr.txt" yields both D and E, yet the dashes
// in "/tmp/my-dir/o.hgl" and "/a-b/" stay part of the value. A value ends at '|' or '>', the first
// of two -F options wins, and "-?" raises usage only when it leads the line.
TEST(ScanOptions, FindsOptionsOnlyInTheLeadingDashWords) {
  const Opt no;
  const ScanCase cases[] = {
      {"", "", false, no, no, no, no, no, no},
      {"plot.cmd x y", "plot.cmd x y", false, no, no, no, no, no, no},
      {"-Dhpgl plot.cmd x y", " plot.cmd x y", false, no, no, no, "hpgl", no, no},
      {"-- a b", " a b", false, no, no, no, no, no, no},
      {"-Dhpgl -- a b", " a b", false, no, no, no, "hpgl", no, no},
      {"-Dhpgl --", "", false, no, no, no, "hpgl", no, no},
      {"-? -Dx", "", true, no, no, no, "x", no, no},
      {"-Dx -?", "", false, no, no, no, "x", no, no},
      {"-DHPGL-Eerr.txt t.cmd", " t.cmd", false, no, no, no, "HPGL", "err.txt", no},
      {"-F/tmp/my-dir/o.hgl t.cmd", " t.cmd", false, no, no, no, no, no, "/tmp/my-dir/o.hgl"},
      {"/home/u/my-proj/plot.cmd", "/home/u/my-proj/plot.cmd", false, no, no, no, no, no, no},
      {"/x/run-Final/p.cmd -Fo.hgl", "/x/run-Final/p.cmd -Fo.hgl", false, no, no, no, no, no, no},
      {"-Rin.cmd -Qq.txt -S/lib -Eerr -Fout", "", false, "in.cmd", "q.txt", "/lib", no, "err",
       "out"},
      {"-S -Dnull t.cmd", " t.cmd", false, no, no, no, "null", no, no},
      {"-S/a-b/ t.cmd", " t.cmd", false, no, no, "/a-b/", no, no, no},
      {"-Fo.hgl|x -Dps>y", "", false, no, no, no, "ps", no, "o.hgl"},
      {"-Fa -Fb", "", false, no, no, no, no, no, "a"},
      {"-x t.cmd", " t.cmd", false, no, no, no, no, no, no},
      {"-F", "", false, no, no, no, no, no, ""},
  };
  for (const ScanCase& k : cases) {
    const CommandOptions o = scan_options(k.line);
    EXPECT_EQ(o.targs, k.targs) << k.line;
    EXPECT_EQ(o.usage, k.usage) << k.line;
    EXPECT_EQ(o.R, k.R) << k.line;
    EXPECT_EQ(o.Q, k.Q) << k.line;
    EXPECT_EQ(o.S, k.S) << k.line;
    EXPECT_EQ(o.D, k.D) << k.line;
    EXPECT_EQ(o.E, k.E) << k.line;
    EXPECT_EQ(o.F, k.F) << k.line;
  }
}

// A blank follows each argument, even an empty one, so {"", "a"} becomes " a ". Quotes are added
// for an argument with a blank in it, while an inner quote gets its backslash with or without
// them.
TEST(RebuildCommandLine, QuotesAndEscapesLikeAUserWouldType) {
  test::TestContext t;
  EXPECT_EQ(rebuild_command_line(t.c, {"-Dhpgl", "plot.cmd", "x"}), "-Dhpgl plot.cmd x ");
  EXPECT_EQ(rebuild_command_line(t.c, {"a \"b\""}), R"("a \"b\"" )");
  EXPECT_EQ(rebuild_command_line(t.c, {"x\"y"}), R"(x\"y )");
  EXPECT_EQ(rebuild_command_line(t.c, {"", "a"}), " a ");
  // No room to quote an argument of 79 characters with a blank.
  const std::string long_arg = std::string(40, 'a') + " " + std::string(38, 'b');
  // The argument comes back bare and without a message, so its inner blank now looks like a
  // separator.
  EXPECT_EQ(rebuild_command_line(t.c, {long_arg}), long_arg + " ");
  EXPECT_EQ(t.messages(), "");
}

// Each argument takes 81 characters with its blank. Three make 243, a fourth would make 324, so it
// is left out whole and reported.
TEST(RebuildCommandLine, StopsBeforeTheLinePasses255Characters) {
  test::TestContext t;
  const std::vector<std::string> args(4, std::string(80, 'x'));
  const std::string line = rebuild_command_line(t.c, args);
  EXPECT_EQ(line.size(), 3u * 81u);
  EXPECT_EQ(t.messages(), " Command line options too long\n");
}

// Of 17 arguments 15 remain, the 200-character one is cut to 80 and trailing blanks are dropped.
TEST(K7ARGS, KeepsFifteenArgumentsOfEightyCharacters) {
  test::TestContext t;
  std::vector<std::string> args(17, "a");
  args[0] = std::string(200, 'x');
  args[1] = "b   ";
  const std::vector<std::string> got = K7ARGS(t.c, args);
  // The test must end here on a wrong count, because the lines below index the result.
  ASSERT_EQ(got.size(), 15u);
  EXPECT_EQ(got[0], std::string(80, 'x'));
  EXPECT_EQ(got[1], "b");
  EXPECT_EQ(t.messages(),
            " Exceeded the maximum number of arguments.\n Error: Argument buffer exceeded.\n");
}

// A directory of blanks counts as empty, and a trailing slash is not doubled.
TEST(JoinPath, UsesOneSlashAndTheCurrentDirectoryForAnEmptyOne) {
  EXPECT_EQ(join_path("/usr/lib/xq", "xq.ini"), "/usr/lib/xq/xq.ini");
  EXPECT_EQ(join_path("/usr/lib/xq/", "xq.ini"), "/usr/lib/xq/xq.ini");
  EXPECT_EQ(join_path("", "xq.ini"), "xq.ini");
  EXPECT_EQ(join_path("   ", "xq.ini"), "xq.ini");
}

// Only '/' ends the directory; the colon and the backslash are ordinary characters. The second
// call shows that a path without a slash clears INDIR instead of keeping the previous directory.
TEST(K7FDIR, DirectoryEndsAtTheLastSlash) {
  test::TestContext t;
  K7FDIR(t.c, "/a/b:c\\d/plot.cmd  ");
  EXPECT_EQ(t.c.run.INDIR, "/a/b:c\\d/");
  K7FDIR(t.c, "c:plot.cmd");
  EXPECT_EQ(t.c.run.INDIR, "");
}

TEST(K7OUTU, FirstCallSelectsStandardOutputAndDisplaysRefuseRedirection) {
  test::TestContext t;
  K7OUTU(t.c, -1);
  EXPECT_EQ(t.c.io.out_unit, kUnitStdout);
  K7OUTU(t.c, 0);
  K7OUTU(t.c, -1);
  EXPECT_EQ(t.c.io.out_unit, kUnitStdout);
  K7OUTU(t.c, kUnitOutputFile);
  EXPECT_EQ(t.c.io.out_unit, kUnitOutputFile);
  // With this device the switch back to standard output is refused and the unit stays on the file;
  // with device 13 the same call succeeds. The message is expected once, from the refused call.
  t.c.dev.IDEV = 6; // a display
  K7OUTU(t.c, kUnitStdout);
  EXPECT_EQ(t.c.io.out_unit, kUnitOutputFile);
  t.c.dev.IDEV = 13;
  K7OUTU(t.c, kUnitStdout);
  EXPECT_EQ(t.c.io.out_unit, kUnitStdout);
  EXPECT_EQ(t.messages(), "Can not redirect output for specified device.\n");
}

} // namespace
} // namespace k7
