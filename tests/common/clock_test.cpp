// The time plots are stamped with.
#include "common/clock.h"

#include <gtest/gtest.h>

#include "test_context.h"

namespace k7 {
namespace {

// (The test platform's clock stands for the fixed date when one is set.)
TEST(RunClock, FixedBySourceDateEpochOrTheClockWithOneWarning) {
  struct Case {
    const char* epoch; // nullptr: unset
    std::time_t t;
    bool fixed;
    bool warned;
  };
  const Case cases[] = {
      {nullptr, 500, false, false},
      {"1700000000", 500, true, false},
      {"0", 500, true, false},
      {"12abc", 500, false, true},
      {"", 500, false, true},
      {"-5", 500, false, true},
      {"99999999999999999999999", 500, false, true},
  };
  for (const Case& k : cases) {
    test::TestContext t;
    t.os.clock = 500;
    if (k.epoch) t.os.env["SOURCE_DATE_EPOCH"] = k.epoch;
    const RunClock a = run_clock(t.c);
    const RunClock b = run_clock(t.c);
    EXPECT_EQ(a.t, k.t) << (k.epoch ? k.epoch : "unset");
    EXPECT_EQ(a.fixed, k.fixed) << (k.epoch ? k.epoch : "unset");
    EXPECT_EQ(b.t, a.t);
    EXPECT_EQ(t.messages(),
              k.warned ? " Warning: SOURCE_DATE_EPOCH is not a whole number of seconds; the clock "
                         "is used.\n"
                       : "")
        << (k.epoch ? k.epoch : "unset");
  }
}

} // namespace
} // namespace k7
