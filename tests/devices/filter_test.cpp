// Filter devices: the definition file, the page file delivered under its
// configured name, and the program started on it without a shell.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <stdio.h>

#include "common/platform.h"
#include "devices/device_table.h"
#include "devices/filter.h"
#include "devices/page.h"
#include "graphics/primitives.h"
#include "test_context.h"

namespace k7 {
namespace {

// Draws one page the way NAME ... PAUSE or STOP does.
void draw_page(Context& c, float len) {
  K7INIT(c, 0);
  // Mode -3 moves the origin to 2.0, 1.5, so the line below starts there and its length alone
  // tells the pages apart.
  K7PLOT(c, 2.0f, 1.5f, -3);
  K7PLOT(c, 0.0f, 0.0f, 3);
  K7PLOT(c, len, 0.0f, 2);
  int32_t pause = -2;
  K7ENDP(c, pause);
}

std::vector<std::string> dir_entries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path))
    names.push_back(e.path().filename().string());
  // A directory iterator gives its entries in no set order, so they are sorted for comparison.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(K7EXEC, RunsTheProgramOncePerPageWithoutAShell) {
  test::TempDir dir;
  const std::string script = dir.file("filter.sh");
  // The script logs each argument on a line of its own and then the page named by the first, so
  // the log shows both how the arguments were split and what the page held at that moment.
  dir.write("filter.sh", "#!/bin/sh\n"
                         "for a in \"$@\"; do echo \"arg:$a\" >> " +
                             dir.file("log") +
                             "; done\n"
                             "cat \"$1\" >> " +
                             dir.file("log") + "\n");
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  // The lines are page type, page file, program, arguments and start flags. The arguments hold
  // characters a shell would act on.
  dir.write("spawn.k7", "hpgl\n" + dir.file("page.hgl") + "\n" + script + "\n" +
                            dir.file("page.hgl") + " page done;$HOME > x\n0\n");

  {
    // The real platform is used here, not the recording one of the other tests, so a process is
    // started.
    PosixPlatform os;
    Context c(os);
    char* out = nullptr;
    char* err = nullptr;
    size_t outlen = 0, errlen = 0;
    std::FILE* fout = open_memstream(&out, &outlen);
    std::FILE* ferr = open_memstream(&err, &errlen);
    c.io.set_standard(stdin, fout, ferr);
    K7LIBD(c, dir.path());
    K7DEV(c, "SPAWN");
    EXPECT_EQ(c.dev.IDEV, 0);
    EXPECT_EQ(c.files.SETFIL.str(), "k7spawn.set");
    draw_page(c, 1.0f);
    draw_page(c, 2.0f);
    EXPECT_FALSE(c.stopping());
    c.io.close_all();
    // Puts the standard streams back before the memory streams are closed, so the context, which
    // lives to the end of the block, holds no closed stream. Closing them also brings the buffers
    // and lengths up to date for reading.
    c.io.set_standard(stdin, stdout, stderr);
    std::fclose(fout);
    std::fclose(ferr);
    const std::string messages(err, errlen);
    EXPECT_EQ(std::string(out, outlen), ""); // nothing on standard output
    free(out);
    free(err);
    const std::string line = " Executing Program:" + script +
                             "\nArguments:" + dir.file("page.hgl") + " page done;$HOME > x\n";
    EXPECT_EQ(messages, line + line);
  }

  // An unexpanded $HOME and a plain > as an argument show that no shell saw the line.
  const std::string args =
      "arg:" + dir.file("page.hgl") + "\narg:page\narg:done;$HOME\narg:>\narg:x\n";
  const std::string log = dir.read("log");
  const std::string page_end = "DF;PU;SP0;PA11420,8140;\nPA0,0;SP0;\n";
  // The search starts at 1 to pass over the first run's arguments at position 0. What lies between
  // the two matches is page one, and the rest is page two.
  const size_t second = log.find(args, 1);
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_EQ(log.rfind(args, 0), 0u);
  const std::string page1 = log.substr(args.size(), second - args.size());
  const std::string page2 = log.substr(second + args.size());
  for (const std::string& page : {page1, page2}) {
    EXPECT_EQ(page.rfind("IN;DI1.0,0.0;PA0,0;SP1;CS;SI;IW;SL;\n", 0), 0u) << page;
    EXPECT_EQ(page.substr(page.size() - page_end.size()), page_end) << page;
  }
  // At 1016 units per inch and an offset of 127, page one ends at (2 + 1) * 1016 + 127 = 3175 and
  // page two at (2 + 2) * 1016 + 127 = 4191. The height is 1.5 * 1016 + 127 = 1651.
  EXPECT_NE(page1.find("PD3175,1651;"), std::string::npos);
  EXPECT_NE(page2.find("PD4191,1651;"), std::string::npos);
  // The last page stays under its name, no temporary file is left, no file x.
  EXPECT_EQ(dir.read("page.hgl"), page2);
  EXPECT_EQ(dir_entries(dir.path()),
            (std::vector<std::string>{"filter.sh", "log", "page.hgl", "spawn.k7"}));
  EXPECT_FALSE(std::filesystem::exists("x"));
}

// Flags 0 and 3 wait for the program and then need only a 10 ms sleep; 1 and 4 do not wait and
// sleep 5000 ms instead. The test platform records the calls, so no time is spent.
TEST(K7EXEC, StartFlagsDecideWhetherToWait) {
  struct Case {
    const char* flags;
    bool wait;
    int64_t sleep_ms;
  } cases[] = {{"0", true, 10}, {"1", false, 5000}, {"4", false, 5000}, {"3", true, 10}};
  for (const Case& k : cases) {
    test::TestContext t;
    test::TempDir dir;
    dir.write("spawn.k7", "HPGL\n" + dir.file("p") + "\nprog\n\"a b\" c\n" + k.flags + "\n");
    K7LIBD(t.c, dir.path());
    K7DEV(t.c, "SPAWN");
    K7INIT(t.c, 0);
    int32_t pause = 0;
    K7ENDP(t.c, pause);
    ASSERT_EQ(t.os.spawned.size(), 1u) << k.flags;
    EXPECT_EQ(t.os.spawned[0], (std::vector<std::string>{"prog", "a b", "c"}));
    EXPECT_EQ(t.os.waited[0], k.wait) << k.flags;
    EXPECT_EQ(t.os.sleeps, std::vector<int64_t>{k.sleep_ms}) << k.flags;
  }
}

TEST(K7EXEC, FailedStartIsReportedAndTheRunGoesOn) {
  test::TestContext t;
  test::TempDir dir;
  dir.write("pm.k7", "POST\n" + dir.file("p") + "\nnosuchprog\n\n0\n");
  K7LIBD(t.c, dir.path());
  K7DEV(t.c, "PM");
  EXPECT_EQ(t.c.dev.IDEV, 13);
  EXPECT_EQ(t.c.files.SETFIL.str(), "k7pm.set");
  // Makes the platform refuse the start with code 2, which comes back in the message as IRET.
  t.os.spawn_result.error = 2;
  K7EXEC(t.c);
  EXPECT_EQ(t.messages(), " Executing Program:nosuchprog\nArguments:\nDosExecPgm error.\nIRET = 2\n"
                          "IRESULT[1] = 0\nIRESULT[2] = 0\nBuffer:nosuchprog\n");
  EXPECT_FALSE(t.c.stopping());
  // The page outlives the failed start and is there under its configured name.
  EXPECT_TRUE(dir.exists("p"));
}

// These errors show up at device selection, before a page is begun. A definition with only the
// type line is treated like a missing file, because the page file name is needed as well.
TEST(K7DEV, FilterDefinitionErrorsStopTheRun) {
  struct Case {
    const char* file; // nullptr: no definition file
    const char* content;
    const char* msg; // after the directory is put in
  } cases[] = {
      {nullptr, "", " FATAL ERROR obtaining spawn data.\n File was:@spawn.k7\n"},
      {"spawn.k7", "HPGL\n", " FATAL ERROR obtaining spawn data.\n File was:@spawn.k7\n"},
      {"spawn.k7", "pcl\np\n", " Unable to execute filter for:pcl\n"},
  };
  for (const Case& k : cases) {
    test::TestContext t;
    test::TempDir dir;
    if (k.file) dir.write(k.file, k.content);
    K7LIBD(t.c, dir.path());
    K7DEV(t.c, "SPAWN");
    std::string msg = k.msg;
    // The directory is known only at run time, so @ holds its place in the table.
    if (size_t at = msg.find('@'); at != std::string::npos) msg.replace(at, 1, dir.path() + "/");
    EXPECT_EQ(t.messages(), msg);
    ASSERT_TRUE(t.c.stopping());
    EXPECT_EQ(*t.c.run.stop, 1);
    EXPECT_FALSE(dir.exists("p"));
  }
}

// Two lines are enough to select the device, so the run only stops at K7EXEC, which needs the
// program line too. Unlike a failed start, this ends the run with status 1.
TEST(K7EXEC, MissingDefinitionAtPageEndStopsTheRun) {
  test::TestContext t;
  test::TempDir dir;
  dir.write("api.k7", "HPGL\n" + dir.file("p") + "\n");
  K7LIBD(t.c, dir.path());
  K7DEV(t.c, "API");
  ASSERT_FALSE(t.c.stopping());
  K7EXEC(t.c);
  EXPECT_EQ(t.messages(), " FATAL ERROR determining the DosExecPgm data.\n File was:" +
                              dir.file("api.k7") + "\n");
  EXPECT_EQ(t.c.run.stop.value_or(0), 1);
}

// Quotes may open inside a word, so d"e f"g becomes the one word de fg. Runs of blanks yield no
// empty words, and shell characters are ordinary text.
TEST(SplitWords, BlanksSeparateAndQuotesGroup) {
  EXPECT_EQ(split_words("  a  \"b c\" d\"e f\"g ;|$>  "),
            (std::vector<std::string>{"a", "b c", "de fg", ";|$>"}));
  EXPECT_TRUE(split_words("   ").empty());
}

} // namespace
} // namespace k7
