// Tick, grid and hatch spacings raised to one device unit.
#include "graphics/spacing.h"

#include <gtest/gtest.h>

#include "test_context.h"

namespace k7 {
namespace {

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
    ++n;
  return n;
}

TEST(RaiseSpacing, FinerThanOneUnitBecomesOneUnitWithOneWarningPerStatement) {
  test::TestContext t;
  t.c.dev.XPU = t.c.dev.YPU = 1016.0f;
  t.c.plot.SCALE = 0.5f; // one unit is 2/1016 inch of the page
  const double unit = 2.0 / 1016.0;
  struct Case {
    double in, out;
  } cases[] = {{1.0e-30, unit}, {unit / 2, unit}, {unit, unit}, {0.1, 0.1}, {0.0, 0.0}, {-1, -1}};
  for (const Case& k : cases)
    EXPECT_NEAR(raise_spacing(t.c, k.in), k.out, 1e-12) << k.in;
  EXPECT_EQ(count(t.messages(), "spacing below one device unit"), 1u);
  ++t.c.run.statements;
  raise_spacing(t.c, 1.0e-9);
  EXPECT_EQ(count(t.messages(), "spacing below one device unit"), 2u);
}

TEST(RaiseSpacing, DataSpacingFollowsTheAxisScale) {
  test::TestContext t;
  t.c.dev.XPU = t.c.dev.YPU = 1016.0f;
  // 10 data units per inch: one unit is 10/1016 data units.
  EXPECT_NEAR(raise_data_spacing(t.c, 1.0e-30, 10.0), 10.0 / 1016.0, 1e-12);
  EXPECT_EQ(raise_data_spacing(t.c, 2.0, 10.0), 2.0);
}

} // namespace
} // namespace k7
