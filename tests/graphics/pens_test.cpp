// Line types, widths and colours: the commands the devices get and the dots
// of software-drawn lines on the DOT device (one "x y" line per dot).
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <utility>

#include "devices/device_table.h"
#include "graphics/clip.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "test_context.h"

namespace k7 {
namespace {

using Dots = std::vector<std::pair<int, int>>;

Dots parse_dots(const std::string& out) {
  Dots d;
  std::istringstream in(out);
  int x = 0, y = 0;
  while (in >> x >> y)
    d.emplace_back(x, y);
  return d;
}

// A DOT page (100 units per inch) with nothing written yet.
struct DotPage : test::TestContext {
  DotPage() {
    K7DEV(c, "DOT");
    K7INIT(c, 1);
  }
  Dots dots() { return parse_dots(output()); }
};

// The x of the dots a horizontal segment 0..99 at y 100 draws in a line type.
std::vector<int> dash_xs(int32_t lt, float patlen = 0.4851f) {
  DotPage t;
  K7LTYP(t.c, lt, patlen);
  K7GL(t.c, 0, 100, 99, 100);
  std::vector<int> xs;
  for (auto [x, y] : t.dots())
    xs.push_back(x);
  return xs;
}

std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i)
    v.push_back(i);
  return v;
}

TEST(SoftwareLine, DashPatternsOfEachLineType) {
  // At 0.4851 inch and 100 dots per inch the period is 48 dots; types 4 to 6
  // have cells of 4 dots.
  EXPECT_EQ(dash_xs(1), (std::vector<int>{0, 48, 96}));
  std::vector<int> t2 = range(0, 23);
  for (int x : range(48, 71))
    t2.push_back(x);
  t2.push_back(96), t2.push_back(97), t2.push_back(98), t2.push_back(99);
  EXPECT_EQ(dash_xs(2), t2);
  std::vector<int> t3 = range(0, 35);
  for (int x : range(48, 83))
    t3.push_back(x);
  for (int x : range(96, 99))
    t3.push_back(x);
  EXPECT_EQ(dash_xs(3), t3);
  // Type 4, row 1 1 1 1 1 0 0 1 0 0 of 4-dot cells: 0..19, 28..31, then again from 40.
  std::vector<int> t4 = range(0, 19);
  for (int x : range(28, 31))
    t4.push_back(x);
  for (int x : range(40, 59))
    t4.push_back(x);
  for (int x : range(68, 71))
    t4.push_back(x);
  for (int x : range(80, 99))
    t4.push_back(x);
  EXPECT_EQ(dash_xs(4), t4);
  EXPECT_EQ(dash_xs(7), range(0, 99));
}

TEST(SoftwareLine, ShortPeriodsUseTheCoarseRows) {
  // A period under 10 dots: 5 cells of 1 dot from row 11, 1 1 0 1 0.
  EXPECT_EQ(dash_xs(4, 0.05f),
            (std::vector<int>{0,  1,  3,  5,  6,  8,  10, 11, 13, 15, 16, 18, 20, 21, 23,
                              25, 26, 28, 30, 31, 33, 35, 36, 38, 40, 41, 43, 45, 46, 48,
                              50, 51, 53, 55, 56, 58, 60, 61, 63, 65, 66, 68, 70, 71, 73,
                              75, 76, 78, 80, 81, 83, 85, 86, 88, 90, 91, 93, 95, 96, 98}));
}

TEST(SoftwareLine, ZeroLengthSegmentDrawsOneDot) {
  for (int32_t lt : {1, 2, 4, 7}) {
    DotPage t;
    K7LTYP(t.c, lt, 0.4851f);
    K7GL(t.c, 50, 60, 50, 60);
    EXPECT_EQ(t.dots(), (Dots{{50, 60}})) << lt;
  }
}

TEST(SoftwareLine, WidthThickensAcrossTheLine) {
  DotPage t;
  float w = 0.05f; // 5 dots: half-width 2
  K7LWID(t.c, w);
  EXPECT_EQ(t.c.dev.LHALFW, 2);
  K7GL(t.c, 10, 100, 12, 100); // solid horizontal: five rows of spans
  Dots expected;
  for (int y = 98; y <= 102; ++y)
    for (int x = 8; x <= 14; ++x)
      expected.emplace_back(x, y); // the ends grow too
  EXPECT_EQ(t.dots(), expected);
  DotPage v;
  float one = 0.03f; // 3 dots: half-width 1
  K7LWID(v.c, one);
  K7LTYP(v.c, 2, 0.4851f);
  K7GL(v.c, 100, 10, 100, 11); // dashed vertical: widened along x
  EXPECT_EQ(v.dots(), (Dots{{99, 10}, {100, 10}, {101, 10}, {99, 11}, {100, 11}, {101, 11}}));
}

TEST(K7LWID, NarrowWidthIsOneDot) {
  DotPage t;
  float w = 0.02f;
  K7LWID(t.c, w);
  EXPECT_EQ(t.c.dev.LHALFW, 0);
  EXPECT_FLOAT_EQ(w, 1.0f); // the working values are left in the argument
}

TEST(K7LWID, WidthBeyondThePageIsClampedToIt) {
  DotPage t;
  t.c.dev.IPGX = 800;
  t.c.dev.IPGY = 600;
  for (float w : {1.0e5f, 1.0e30f, 2147483647.0f}) {
    K7LWID(t.c, w);
    EXPECT_EQ(t.c.dev.LHALFW, 800);
  }
}

TEST(K7LTYP, PatternLengthAndTypeChecks) {
  test::TestContext t;
  K7LTYP(t.c, 3, -1.0f);
  EXPECT_EQ(t.c.dev.PATLEN, 0.4851f);
  EXPECT_EQ(t.c.dev.LTYPE, 3);
  K7LTYP(t.c, 8, 0.0f);
  EXPECT_EQ(t.c.dev.LTYPE, 7);
  EXPECT_EQ(t.messages(), "Error: Negative pattern length.\nError: Invalid line pattern.\n");
}

TEST(K7COLR, NamesComparedOnTenCharacters) {
  struct Case {
    const char* name;
    int32_t col;
  } cases[] = {{"XOR", -1},  {"BLACK", 15}, {"LIGHTMAGENTA", 13}, {"LIGHTMAGEN", 13}, {"RE", -99},
               {"red", -99}, {"", -99},     {"BACKGROUND", 0}};
  for (const Case& k : cases) {
    int32_t col = 0;
    K7COLR(k.name, col);
    EXPECT_EQ(col, k.col) << k.name;
  }
}

TEST(K7SETP, OutOfRangeColourUsesBlue) {
  test::TestContext t;
  K7DEV(t.c, "HPGL");
  K7INIT(t.c, 1);
  const size_t start = t.output().size();
  K7SETP(t.c, 16);
  K7SETP(t.c, 4);
  EXPECT_EQ(t.messages(), "K7SETP Color value out of range: 16\n");
  EXPECT_EQ(t.output().substr(start), "SP2;\nSP3;\n");
}

TEST(K7SETP, PostScriptGrayLevels) {
  test::TestContext t;
  K7DEV(t.c, "POST");
  K7SGRA(t.c, 13);
  const int32_t values[] = {0, 100, 50, 25, 29, 53, 59, 5, 101};
  for (int32_t v : values) {
    K7SETC(t.c, 2, v);
    K7SETP(t.c, 2);
  }
  EXPECT_EQ(t.output(), "0.0 setgray\n1.0 setgray\n0.5 setgray\n0.25 setgray\n0.29 setgray\n"
                        "0.53 setgray\n0.59 setgray\n0.05 setgray\n");
  EXPECT_EQ(t.messages(), "Invalid postscript gray scale.\n");
}

TEST(K7LWID, PostScriptLineWidth) {
  test::TestContext t;
  K7DEV(t.c, "POST");
  K7SGRA(t.c, 13);
  float w = 0.1f; // 72 units: half-width 35, width 71
  K7LWID(t.c, w);
  float huge = 10.0f; // 7199 units: more than three digits, nothing written
  K7LWID(t.c, huge);
  EXPECT_EQ(t.output(), "71 setlinewidth\n");
}

} // namespace
} // namespace k7
