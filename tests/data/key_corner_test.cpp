// The key that places itself: the choice of the emptiest corner from the
// point counts, and which KEY statements become entries of the placed key.
#include "data/key_place.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/interpreter.h"
#include "test_context.h"

namespace k7 {
namespace {

// Fills the cells of one quarter of the plot area with n points each.
void fill_quarter(KeyPlaceState& k, bool right, bool upper, int64_t n) {
  const int h = kKeyCells / 2;
  for (int j = upper ? h : 0; j < (upper ? kKeyCells : h); ++j)
    for (int i = right ? h : 0; i < (right ? kKeyCells : h); ++i)
      k.cells[static_cast<size_t>(j * kKeyCells + i)] = n;
}

TEST(EmptiestCorner, TakesTheCornerWhoseBoxCoversFewestPoints) {
  struct Case {
    const char* what;
    bool full[4]; // upper right, upper left, lower left, lower right
    KeyCorner want;
  } cases[] = {
      {"nothing drawn: the upper right", {false, false, false, false}, KeyCorner::UpperRight},
      {"all but the lower left", {true, true, false, true}, KeyCorner::LowerLeft},
      {"all but the lower right", {true, true, true, false}, KeyCorner::LowerRight},
      {"the right half: the upper left before the lower left",
       {true, false, false, true},
       KeyCorner::UpperLeft},
      {"everything: the upper right", {true, true, true, true}, KeyCorner::UpperRight},
  };
  for (const Case& c : cases) {
    KeyPlaceState k;
    fill_quarter(k, true, true, c.full[0] ? 5 : 0);
    fill_quarter(k, false, true, c.full[1] ? 5 : 0);
    fill_quarter(k, false, false, c.full[2] ? 5 : 0);
    fill_quarter(k, true, false, c.full[3] ? 5 : 0);
    EXPECT_EQ(emptiest_corner(k, 2.0f, 1.0f, 6.5f, 4.5f, 0.25f), c.want) << c.what;
  }
}

TEST(EmptiestCorner, CountsOnlyTheCellsTheBoxCovers) {
  // The lower left quarter is crowded except its very corner, where a small
  // key fits; a key as large as the quarter would cover the crowd.
  KeyPlaceState k;
  fill_quarter(k, false, false, 10);
  k.cells[0] = k.cells[1] = k.cells[kKeyCells] = k.cells[kKeyCells + 1] = 0;
  fill_quarter(k, true, true, 1);
  fill_quarter(k, false, true, 1);
  fill_quarter(k, true, false, 1);
  EXPECT_EQ(emptiest_corner(k, 0.5f, 0.4f, 6.5f, 4.5f, 0.1f), KeyCorner::LowerLeft);
  EXPECT_EQ(emptiest_corner(k, 3.0f, 2.0f, 6.5f, 4.5f, 0.1f), KeyCorner::UpperRight);
}

TEST(KeyPlace, KeyWithoutMoveBecomesAnEntryDrawnWhenThePlotEnds) {
  test::TestContext t;
  K7STMT(t.c, "NAME:");
  K7STMT(t.c, "SET:KEY_PLACE=AUTO");
  K7STMT(t.c, "XAXIS:0,10");
  K7STMT(t.c, "YAXIS:0,10");
  const std::string before = t.output();
  K7STMT(t.c, "PEN:3");
  K7STMT(t.c, "KEY:first");
  K7STMT(t.c, "MOVE:1,1");
  K7STMT(t.c, "KEY:by hand"); // right after a MOVE: drawn at the pen
  K7STMT(t.c, "KEY:second");
  const KeyPlaceState& k = t.c.series.key;
  ASSERT_EQ(k.entries.size(), 2u);
  EXPECT_EQ(k.entries[0].text, "first");
  EXPECT_EQ(k.entries[0].pen, 3);
  EXPECT_EQ(k.entries[1].text, "second");
  const std::string drawn = t.output().substr(before.size());
  K7STMT(t.c, "NAME:"); // the plot ends: the key is drawn and forgotten
  EXPECT_TRUE(k.entries.empty());
  EXPECT_GT(t.output().size(), before.size() + drawn.size());
  K7STMT(t.c, "SET:KEY_PLACE=MOVE");
  K7STMT(t.c, "KEY:at the pen");
  EXPECT_TRUE(k.entries.empty());
  K7STMT(t.c, "SET:KEY_PLACE=ANYWHERE");
  EXPECT_EQ(t.messages(), "ERROR: KEY_PLACE is AUTO or MOVE\n");
}

TEST(KeyPlace, SeriesPointsAreCountedInTheirCells) {
  test::TestContext t;
  K7STMT(t.c, "NAME:");
  K7STMT(t.c, "SET:KEY_PLACE=AUTO");
  K7STMT(t.c, "XAXIS:0,10");
  K7STMT(t.c, "YAXIS:0,10");
  // A line of two points from the lower left to the upper right corner.
  test::TempDir dir;
  dir.write("diagonal.dat", "0 0\n10 10\n");
  K7STMT(t.c, "LOAD:" + dir.file("diagonal.dat"));
  const KeyPlaceState& k = t.c.series.key;
  int64_t diagonal = 0, other = 0;
  for (int j = 0; j < kKeyCells; ++j)
    for (int i = 0; i < kKeyCells; ++i)
      (std::abs(i - j) <= 1 ? diagonal : other) += k.cells[static_cast<size_t>(j * kKeyCells + i)];
  EXPECT_GT(diagonal, 2 * kKeyCells); // sampled along the line, not just its ends
  EXPECT_LT(other, diagonal / 4);
}

} // namespace
} // namespace k7
