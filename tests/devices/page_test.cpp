// Page start and end: the HP-GL page frame, pauses, the wait for Enter and
// the page frames of the devices that have one of their own.
#include <gtest/gtest.h>

#include "common/channels.h"
#include "devices/device_table.h"
#include "devices/page.h"
#include "graphics/primitives.h"
#include "test_context.h"

namespace k7 {
namespace {

// A page as the NAME statement starts it and STOP ends it.
void start_page(Context& c, std::string_view device) {
  K7LIBD(c, " ");
  K7DEV(c, device);
  K7INIT(c, 0);
  K7PLOT(c, 2.0f, 1.5f, -3);
}

TEST(K7INIT, EmptyHpglPageIsComplete) {
  test::TestContext t;
  start_page(t.c, "HPGL");
  int32_t pause = -2;
  K7ENDP(t.c, pause);
  EXPECT_EQ(t.output(), "IN;DI1.0,0.0;PA0,0;SP1;CS;SI;IW;SL;\n"
                        "IW;\n"
                        "SI0.190,0.270;\n"
                        "IW;DI1.0,0.0;\n"
                        "LT;\n"
                        "SI0.190,0.270;\n"
                        "SP1;\n"
                        "DF;PU;SP0;PA11420,8140;\n"
                        "PA0,0;SP0;\n");
  EXPECT_EQ(t.messages(), "");
  EXPECT_FALSE(t.c.stopping());
  // The origin is 2.0, 1.5 inches from the page corner; the window is the page.
  EXPECT_EQ(t.c.plot.ORIGX, 2032);
  EXPECT_EQ(t.c.plot.ORIGY, 1524);
  EXPECT_EQ(t.c.dev.WXMAX, 10300);
  EXPECT_EQ(t.c.dev.WYMAX, 7650);
}

TEST(K7ENDP, PauseSettingsOnHpgl) {
  // -2 and 0 never wait on a plotter; the trailer is the same whatever the setting.
  for (int32_t setting : {-2, 0}) {
    test::TestContext t;
    start_page(t.c, "HPGL");
    int32_t pause = setting;
    K7ENDP(t.c, pause);
    EXPECT_NE(t.output().find("DF;PU;SP0;PA11420,8140;\nPA0,0;SP0;\n"), std::string::npos);
    EXPECT_TRUE(t.os.sleeps.empty());
    EXPECT_FALSE(t.c.stopping());
  }
}

TEST(K7ENDP, LongTimedPauseIsCutToAMinuteAndWrittenBack) {
  test::TestContext t;
  start_page(t.c, "HPGL");
  int32_t pause = 100;
  K7ENDP(t.c, pause);
  EXPECT_EQ(pause, 60);
  ASSERT_EQ(t.os.sleeps.size(), 1u);
  EXPECT_EQ(t.os.sleeps[0], 60000);
  EXPECT_NE(t.output().find("PA0,0;SP0;\n"), std::string::npos);
}

TEST(K7ENDP, WaitWithoutTerminalStopsAfterFirstTrailerLine) {
  test::TestContext t;
  start_page(t.c, "HPGL");
  int32_t pause = -1;
  K7ENDP(t.c, pause);
  EXPECT_EQ(t.messages(), " Fatal Keyboard error.\n"
                          " Detached processes have no keyboard access.\n");
  ASSERT_TRUE(t.c.stopping());
  EXPECT_EQ(*t.c.run.stop, 1);
  const std::string out = t.output();
  EXPECT_EQ(out.substr(out.size() - 24), "DF;PU;SP0;PA11420,8140;\n");
}

TEST(K7WAIT, IgnoresOtherKeysUntilEnter) {
  test::TestContext t;
  start_page(t.c, "HPGL");
  t.os.terminal = true;
  t.os.keys = {'a', 'x', 13, 'z'};
  int32_t pause = -1;
  K7ENDP(t.c, pause);
  EXPECT_FALSE(t.c.stopping());
  EXPECT_EQ(t.os.keys.size(), 1u); // the key after Enter is left unread
  EXPECT_NE(t.output().find("PA0,0;SP0;\n"), std::string::npos);
}

TEST(K7WAIT, StandardInputAnswersUnlessTheProgramReadsItsLines) {
  // With no terminal, standard input answers the wait as Enter: a line on it
  // when the program does not read it, its end when the program has read it
  // to the end (statements or LOAD:STDIN data), never a line of its own.
  struct Case {
    const char* what;
    bool statements;    // the statements come from standard input
    bool data;          // LOAD:STDIN read from it
    bool read_to_end;   // the program has read it to its end
    StdinKeys expected; // what the keyboard read is told
    bool stops;         // no answer: the keyboard failure, status 1
  } cases[] = {
      {"statements, more to come", true, false, false, StdinKeys::None, true},
      {"statements, all read", true, false, true, StdinKeys::AtEnd, false},
      {"data, more to come", false, true, false, StdinKeys::None, true},
      {"data, all read", false, true, true, StdinKeys::AtEnd, false},
      {"not read by the program", false, false, false, StdinKeys::Lines, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TestContext t("1 2\n3 4\n");
    start_page(t.c, "HPGL");
    t.c.io.INCHAN = k.statements ? kUnitStdin : kUnitCommand;
    t.c.io.stdin_read = k.data;
    if (k.read_to_end) {
      std::string line;
      while (read_line(t.c.io.file(kUnitStdin), line, 255)) {
      }
    }
    t.os.stdin_line = true; // a line waits there for whoever may read it
    int32_t pause = -1;
    K7ENDP(t.c, pause);
    ASSERT_FALSE(t.os.stdin_keys.empty());
    EXPECT_EQ(t.os.stdin_keys.front(), k.expected);
    EXPECT_EQ(t.c.stopping(), k.stops) << t.messages();
    EXPECT_EQ(t.messages().empty(), !k.stops) << t.messages();
  }
}

TEST(K7WAIT, PauseForDisplaysWaitsOnlyOnDevicesThatShowAPage) {
  // -2 waits on the Tektronix terminal but not on a PostScript file.
  test::TestContext tek;
  start_page(tek.c, "TEK");
  tek.os.terminal = true;
  tek.os.keys = {13};
  int32_t pause = -2;
  K7ENDP(tek.c, pause);
  EXPECT_TRUE(tek.os.keys.empty());

  test::TestContext ps;
  start_page(ps.c, "POST");
  ps.os.terminal = true;
  ps.os.keys = {13};
  K7ENDP(ps.c, pause);
  EXPECT_EQ(ps.os.keys.size(), 1u);
}

TEST(K7SETM, PageFramesOfStatementAndPlotterStreams) {
  struct Case {
    const char* device;
    const char* expected;
  } cases[] = {
      {"XQ", "NAME:\nORIGIN:-2.0,-1.5\nSTOP:\n"},
      {"DMPL", " ;: A H,Z"},
      {"NULL", ""},
  };
  for (const Case& k : cases) {
    test::TestContext t;
    K7LIBD(t.c, " ");
    K7DEV(t.c, k.device);
    K7SGRA(t.c, t.c.dev.IDEV);
    K7SETM(t.c, 1);
    K7SETM(t.c, 2);
    EXPECT_EQ(t.output(), k.expected) << k.device;
  }
}

TEST(K7SLEP, SleepsWholeSecondsAndAZeroWaitBriefly) {
  test::TestContext t;
  K7SLEP(t.c, 5);
  K7SLEP(t.c, 0);
  K7SLEP(t.c, -3);
  EXPECT_EQ(t.os.sleeps, (std::vector<int64_t>{5000, 10, 10}));
}

} // namespace
} // namespace k7

// The whole program, detached from any terminal, asked to wait for Enter.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace k7 {
namespace {

TEST(K7KEY, ProgramWithoutTerminalTakesEnterFromStandardInputOrStops) {
  // The end of standard input, or a line on it, answers the wait as Enter;
  // statements on standard input are not an answer, and without any the run
  // stops with the keyboard failure.
  struct Case {
    const char* what;
    const char* stdin_text;
    bool statements_on_stdin;
    int status;
  } cases[] = {
      {"end of standard input", "", false, 0},
      {"a line on standard input", "\n", false, 0},
      {"statements on standard input ended by STOP", nullptr, true, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir dir;
    dir.write("t.cmd", "SET:PAUSE=-1\nNAME:\nSTOP:\n");
    dir.write("in", k.stdin_text ? k.stdin_text : "SET:PAUSE=-1\nNAME:\nSTOP:\n");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, dir.file("in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, dir.file("out").c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, dir.file("err").c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID); // no controlling terminal
    const std::string cmd = dir.file("t.cmd");
    std::vector<char*> argv{const_cast<char*>(K7_XQOS2)};
    if (!k.statements_on_stdin) argv.push_back(const_cast<char*>(cmd.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, K7_XQOS2, &fa, &attr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), k.status);
    const std::string err = dir.read("err");
    EXPECT_EQ(err.find(" Fatal Keyboard error.\n"
                       " Detached processes have no keyboard access.\n") != std::string::npos,
              k.status == 1)
        << err;
    const std::string out = dir.read("out");
    ASSERT_GE(out.size(), 24u);
    if (k.status == 1) {
      // Stopped in the wait: the page's trailer, without the pen put away.
      EXPECT_EQ(out.substr(out.size() - 24), "DF;PU;SP0;PA11420,8140;\n");
    } else {
      EXPECT_EQ(out.substr(out.size() - 11), "PA0,0;SP0;\n");
    }
  }
}

} // namespace
} // namespace k7
