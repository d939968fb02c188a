// The font families of the cairo devices: a family fontconfig has is drawn
// as asked; one it lacks is replaced and reported once per run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "devices/cairo_fonts.h"
#include "devices/cairo_lib.h"
#include "test_context.h"

namespace k7 {
namespace {

TEST(check_font_family, InstalledFamiliesPassWithoutAWord) {
  test::TestContext t;
  for (const char* family : {"Nimbus Sans", "Nimbus Roman", "Nimbus Mono PS", "nimbus sans"}) {
    EXPECT_TRUE(check_font_family(t.c, family)) << family;
    EXPECT_EQ(matched_font_family(*cairo_lib(t.c), family), family);
  }
  EXPECT_EQ(t.messages(), "");
}

TEST(check_font_family, AMissingFamilyIsReportedOncePerRun) {
  const char* missing = "Xqos Nonexistent Family";
  test::TestContext lib;
  const std::string drawn = matched_font_family(*cairo_lib(lib.c), missing);
  EXPECT_NE(drawn, missing);
  test::TestContext t;
  EXPECT_FALSE(check_font_family(t.c, missing));
  EXPECT_FALSE(check_font_family(t.c, missing));
  EXPECT_FALSE(check_font_family(t.c, "Another Missing Family"));
  const std::string said = t.messages();
  EXPECT_EQ(said.find("Warning: font family Xqos Nonexistent Family is not installed; drawn with " +
                      (drawn.empty() ? std::string("no font") : drawn) + " instead.\n"),
            0u)
      << said;
  EXPECT_NE(said.find("Warning: font family Another Missing Family is not installed"),
            std::string::npos);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2);
  // A fresh run reports it again.
  test::TestContext u;
  EXPECT_FALSE(check_font_family(u.c, missing));
  EXPECT_NE(u.messages(), "");
}

} // namespace
} // namespace k7
