// The run driver in process: the library directory warnings, the queue's
// polling and locking, and the end of a run.
#include "frontend/driver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

#include "frontend/help.h"
#include "frontend/queue.h"
#include "test_context.h"

namespace k7 {
namespace {

TEST(RunProgram, WarnsThreeLinesWhenK7LIBIsUnset) {
  test::TestContext t;
  test::TempDir d;
  d.write("t.cmd", "STOP:\n");
  EXPECT_EQ(run_program(t.c, {"-DNULL", d.file("t.cmd")}), 0);
  const std::string m = t.messages();
  const std::string head = " Warning - Set environment variable:\nK7LIB\nUsing /";
  EXPECT_EQ(m.substr(0, head.size()), head);
  EXPECT_EQ(std::count(m.begin(), m.end(), '\n'), 3);
}

// The short forms of --help and --version, anywhere among the options, stop
// at once: standard input (here a plot) is never read.
TEST(RunProgram, HelpAndVersionNeverReadStandardInput) {
  const std::vector<std::vector<std::string>> cases = {
      {"-h"}, {"--help"}, {"-DNULL", "-h"}, {"-v"}, {"--version"}, {"-DPOST", "--version"}};
  for (const auto& args : cases) {
    test::TestContext t("NAME:\nMOVE:1,1\nDRAW:2,2\nSTOP:\n");
    EXPECT_EQ(run_program(t.c, args), 0);
    const bool help = args.back() == "-h" || args.back() == "--help";
    EXPECT_EQ(t.output(), help ? help_text() : std::string(kVersionLine) + "\n") << args.back();
    EXPECT_EQ(t.messages(), "");
  }
}

TEST(RunProgram, ADirectoryAsCommandFileCannotBeOpened) {
  test::TestContext t;
  test::TempDir d;
  t.os.env["K7LIB"] = d.path();
  EXPECT_EQ(run_program(t.c, {"-DNULL", d.path()}), 1);
  EXPECT_EQ(t.messages(), " Could not open input file:" + d.path() + "\n");
}

// A platform whose sleeps run a scripted action: a job arriving in the queue,
// another program letting go of the queue's lock.
class ScriptedPlatform final : public Platform {
public:
  std::optional<std::string> getenv(const std::string& name) override {
    return name == "K7LIB" ? std::optional<std::string>(lib) : std::nullopt;
  }
  void sleep_ms(int64_t ms) override {
    sleeps.push_back(ms);
    if (on_sleep) on_sleep();
    if (sleeps.size() > 100) throw std::runtime_error("the run does not end");
  }
  std::time_t now() override { return 0; }
  KeyRead read_key(bool, StdinKeys) override { return {KeyRead::NoTerminal, 0}; }
  bool has_terminal() override { return false; }
  SpawnResult spawn(const std::vector<std::string>&, bool) override { return {}; }

  std::string lib;
  std::vector<int64_t> sleeps;
  std::function<void()> on_sleep;
};

struct QueueRun {
  QueueRun() : c(os) {
    out = std::tmpfile();
    err = std::tmpfile();
    in = std::fopen("/dev/null", "r");
    c.io.set_standard(in, out, err);
    os.lib = d.path();
  }
  ~QueueRun() {
    c.io.close_all();
    c.io.set_standard(stdin, stdout, stderr);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
  }
  static std::string contents(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    for (int ch; (ch = std::fgetc(f)) != EOF;)
      s.push_back(static_cast<char>(ch));
    return s;
  }
  std::string messages() { return contents(err); }

  test::TempDir d;
  ScriptedPlatform os;
  Context c;
  std::FILE* in = nullptr;
  std::FILE* out = nullptr;
  std::FILE* err = nullptr;
};

TEST(K7QUEU, PollsAnEmptyQueueEveryTwoSecondsUntilAJobArrives) {
  QueueRun r;
  r.d.write("q.txt", "");
  r.d.write("job.cmd", "JOB:\nSTOP:\n");
  r.d.write("t.cmd", "NAME:\nNAME:\n");
  r.os.on_sleep = [&] {
    if (r.os.sleeps.size() == 2)
      r.d.write("q.txt", "%XQ queue file.\n" + r.d.path() + "\njob.cmd\n");
  };
  // The job's unknown statement is an error: the run ends with status 2.
  EXPECT_EQ(run_program(r.c, {"-DNULL", "-Q" + r.d.file("q.txt"), r.d.file("t.cmd")}), 2);
  EXPECT_EQ(r.os.sleeps, (std::vector<int64_t>{2000, 2000}));
  EXPECT_EQ(r.d.read("q.txt"), "%XQ queue file.\n");
  const std::string m = r.messages();
  EXPECT_NE(m.find(" Invalid instruction: JOB (Statement Ignored)"), std::string::npos) << m;
  EXPECT_NE(m.find("FILE name is:" + r.d.file("job.cmd") + "\n"), std::string::npos) << m;
}

TEST(K7QUEU, WaitsWhileAnotherProgramHoldsTheLock) {
  QueueRun r;
  r.d.write("q.txt", "%XQ queue file.\ndata\njob.cmd\nlater\nnext.cmd\n");
  const int fd = ::open(r.d.file("q.txt").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  r.os.on_sleep = [&] {
    // A job appended while the lock is held must survive the rewrite.
    if (r.os.sleeps.size() == 3) {
      ASSERT_EQ(::write(fd, "third\nthird.cmd\n", 16), 16);
      ::close(fd);
    }
  };
  int32_t status = 0;
  const std::string name = K7QUEU(r.c, r.d.file("q.txt"), "", status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(name, "data/job.cmd");
  EXPECT_EQ(r.os.sleeps.size(), 3u);
  EXPECT_EQ(r.d.read("q.txt"), "%XQ queue file.\nlater\nnext.cmd\nthird\nthird.cmd\n");
}

TEST(K7QUEU, SettingLinesRunAndTheSameFileIsReadAgain) {
  QueueRun r;
  r.d.write("q.txt", "# comment\n POINT:x ignored\nPOINT:s\n%\ndir\nf.cmd\n");
  int32_t status = 0;
  EXPECT_EQ(K7QUEU(r.c, r.d.file("q.txt"), "prev.cmd", status), "prev.cmd");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(r.c.st.POINT, 'S');
  EXPECT_EQ(r.d.read("q.txt"), "%XQ queue file.\ndir\nf.cmd\n");
  EXPECT_EQ(r.messages(), "Changing XQ setting with buffer:POINT:s\ndir\nf.cmd\n");
}

// The documented end of a queue run whose plot goes to a file loses nothing:
// no error, status 0.
TEST(RunProgram, AQueueRunIntoAPlotFileEndsNormally) {
  QueueRun r;
  r.d.write("q.txt", "%XQ queue file.\n");
  r.d.write("t.cmd", "NAME:\nMOVE:1,1\nDRAW:2,2\nNAME:\n");
  EXPECT_EQ(run_program(r.c, {"-DHPGL", "-F" + r.d.file("plot.hgl"), "-Q" + r.d.file("q.txt"),
                              r.d.file("t.cmd")}),
            0);
  const std::string m = r.messages();
  EXPECT_EQ(m.find("ERROR"), std::string::npos) << m;
  EXPECT_NE(m.find("the queue run ends here"), std::string::npos) << m;
  EXPECT_NE(r.d.read("plot.hgl").find("PD"), std::string::npos);
}

// A producer that has written part of a line is still writing it: the part is
// left as it is and read whole in a later pass, so no pair of lines shifts.
TEST(K7QUEU, LeavesALineStillBeingWrittenForTheNextPass) {
  QueueRun r;
  r.d.write("q.txt", "%XQ queue file.\na\nj1.cmd\nb\nj2");
  int32_t status = 0;
  EXPECT_EQ(K7QUEU(r.c, r.d.file("q.txt"), "", status), "a/j1.cmd");
  EXPECT_EQ(r.d.read("q.txt"), "%XQ queue file.\nb\nj2");
  r.d.write("q.txt", r.d.read("q.txt") + ".cmd\n");
  EXPECT_EQ(K7QUEU(r.c, r.d.file("q.txt"), "", status), "b/j2.cmd");
  EXPECT_EQ(r.d.read("q.txt"), "%XQ queue file.\n");
}

TEST(K7QUEU, KeepsEntriesPastTheTenth) {
  QueueRun r;
  std::string q = "%XQ queue file.\n";
  for (int i = 1; i <= 12; ++i)
    q += "e" + std::to_string(i) + "\n";
  r.d.write("q.txt", q);
  int32_t status = 0;
  EXPECT_EQ(K7QUEU(r.c, r.d.file("q.txt"), "", status), "e1/e2");
  std::string kept = "%XQ queue file.\n";
  for (int i = 3; i <= 12; ++i)
    kept += "e" + std::to_string(i) + "\n";
  EXPECT_EQ(r.d.read("q.txt"), kept);
  const std::string m = r.messages();
  // Nothing is lost, so it is no error.
  EXPECT_EQ(m.substr(0, 62), "Warning: XQ queue holds more than ten entries; the rest wait.\n");
  EXPECT_EQ(r.c.run.errors_reported, 0);
}

} // namespace
} // namespace k7
