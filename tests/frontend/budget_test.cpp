// The run's budget: SET BUDGET's values, a run that spends it (one error,
// nothing more drawn, the rest of the run skipped, the page still ended), and
// a queue job that cannot raise the server's budget.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "frontend/driver.h"
#include "frontend/interpreter.h"
#include "test_context.h"

namespace k7 {
namespace {

constexpr const char* kSpent = "ERROR: The run's budget of ";

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

TEST(SET, BudgetIsMegabytesOrOff) {
  const std::tuple<const char*, int64_t, bool> cases[] = {
      {"SET:BUDGET=OFF", 0, false}, {"SET:BUDGET=off", 0, false}, {"SET:BU=5", 5, false},
      {"SET:BUDGET=0", 64, true},   {"SET:BUDGET=-3", 64, true},  {"SET:BUDGET=lots", 64, true},
  };
  for (const auto& [line, megabytes, error] : cases) {
    test::TestContext t;
    K7STMT(t.c, line);
    EXPECT_EQ(t.c.budget.megabytes, megabytes) << line;
    EXPECT_EQ(t.c.run.errors_reported > 0, error) << line << t.messages();
  }
}

// A page of cross-hatching repeated far past one megabyte of HP-GL.
std::string hatch_run(const std::string& budget, int rectangles) {
  std::string cmd = "NAME:\n" + budget + "FILL:C\nHATCH:0.01,30\nMOVE:0,0\n";
  for (int i = 0; i < rectangles; ++i)
    cmd += "RECTANGLE:10,7.5\n";
  return cmd + "BOGUS:\nSTOP:\n";
}

TEST(Budget, ASpentRunStopsDrawingAndStillEndsItsPage) {
  test::TestContext t;
  test::TempDir d;
  t.os.env["K7LIB"] = d.path();
  d.write("c.cmd", hatch_run("SET:BUDGET=1\n", 200));
  EXPECT_EQ(run_program(t.c, {"-DHPGL", d.file("c.cmd")}), 2);
  const std::string m = t.messages();
  EXPECT_EQ(count(m, kSpent), 1u) << m;
  EXPECT_NE(m.find("The run's budget of 1 megabytes"), std::string::npos) << m;
  // The statements past it are skipped: the bad one is never reported.
  EXPECT_EQ(m.find("BOGUS"), std::string::npos) << m;
  // Page-wide lines are long work for few bytes: the work runs out first.
  const std::string out = t.output();
  EXPECT_GT(out.size(), 10'000u);
  EXPECT_LT(out.size(), 1'100'000u);
  // The page end is written after the last segment.
  EXPECT_NE(out.rfind("PA0,0;SP0;"), std::string::npos);
  EXPECT_GT(out.rfind("PA0,0;SP0;"), out.rfind("PD"));
}

TEST(Budget, OffLetsTheSameRunDrawEverything) {
  test::TestContext t;
  test::TempDir d;
  t.os.env["K7LIB"] = d.path();
  d.write("c.cmd", hatch_run("SET:BUDGET=OFF\n", 40));
  EXPECT_EQ(run_program(t.c, {"-DHPGL", d.file("c.cmd")}), 2); // BOGUS is reported
  const std::string m = t.messages();
  EXPECT_EQ(count(m, kSpent), 0u) << m;
  EXPECT_NE(m.find("BOGUS"), std::string::npos) << m;
  EXPECT_GT(t.output().size(), 1'100'000u);
}

// Data widens the budget: a large data file draws whole under a budget its
// output passes, while the same bytes drawn from a few lines do not.
TEST(Budget, EveryLoadedPointWidensIt) {
  test::TestContext t;
  test::TempDir d;
  t.os.env["K7LIB"] = d.path();
  std::string data;
  for (int i = 0; i < 200'000; ++i)
    data += std::to_string(i % 1000) + " " + std::to_string((i * 7) % 997) + "\n";
  d.write("zigzag.dat", data);
  d.write("c.cmd", "NAME:\nSET:BUDGET=1\nXAXIS:0,1000\nYAXIS:0,1000\nLOAD:zigzag.dat\nSTOP:\n");
  EXPECT_EQ(run_program(t.c, {"-DHPGL", d.file("c.cmd")}), 0) << t.messages();
  EXPECT_EQ(count(t.messages(), kSpent), 0u) << t.messages();
  EXPECT_GT(t.output().size(), 2'000'000u); // twice the megabyte given
}

// Each job starts from the server's budget: a job may not raise it, and one
// job's spending does not count against the next.
TEST(Budget, QueueJobsStartFromTheServersBudget) {
  test::TestContext t;
  test::TempDir d;
  t.os.env["K7LIB"] = d.path();
  std::string job = hatch_run("SET:BUDGET=OFF\n", 40);
  job.replace(job.rfind("BOGUS:\nSTOP:\n"), std::string::npos, "NAME:\n");
  job.erase(0, 6); // the queue switch itself begins the job's plot
  d.write("j1.cmd", job);
  d.write("j2.cmd", "SET:BUDGET=1\nMOVE:0,0\nDRAW:5,5\nSTOP:\n");
  d.write("q.txt", "%XQ queue file.\n" + d.path() + "\nj1.cmd\n" + d.path() + "\nj2.cmd\n");
  d.write("t.cmd", "SET:BUDGET=1\nNAME:\n");
  EXPECT_EQ(run_program(t.c, {"-DHPGL", "-Q" + d.file("q.txt"), d.file("t.cmd")}), 2);
  const std::string m = t.messages();
  EXPECT_EQ(count(m, "a queue job can not raise the server's BUDGET; it stays at 1 megabytes"), 1u)
      << m;
  EXPECT_EQ(count(m, kSpent), 1u) << m;
  // The second job drew its line after the first spent its budget.
  const std::string out = t.output();
  EXPECT_NE(out.rfind("PD"), std::string::npos);
  EXPECT_GT(out.rfind("PD"), out.rfind("IN;DI1.0,0.0;"));
}

} // namespace
} // namespace k7
