// Bitmapped text: the built-in 8-dot font at the four angles, enlarged cells,
// DEL, symbols and UC strings, and the .k7f loader with its substitution.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "devices/device_table.h"
#include "graphics/primitives.h"
#include "raster/raster.h"
#include "test_context.h"
#include "text/bitmap_font.h"

namespace k7 {
namespace {

using Dots = std::set<std::pair<int, int>>; // (x, y) offsets from the pen, plotter units

constexpr int32_t kX = 300, kY = 300; // the pen, well inside the PCL 75 page

// Draws one character or symbol at the pen on a fresh PCL 75 page and returns
// the dots set, relative to the pen.
struct Page {
  test::TestContext t;
  explicit Page(const std::string& lib = " ") {
    K7LIBD(t.c, lib);
    K7DEV(t.c, "PCL75");
    K7INIT(t.c, 0);
    t.c.dev.ICOLOR = 1;
    t.c.dev.IXCUR = kX;
    t.c.dev.IYCUR = kY;
  }
  Dots draw(std::string_view s, int32_t cell = 8, float angle = 0.0f) {
    t.c.dev.ICELLW = cell;
    t.c.text.TXQANG = angle;
    bitmap_gwr(t.c, s, static_cast<int32_t>(s.size()));
    return dots();
  }
  Dots dots() const {
    Dots d;
    const auto& buf = t.c.raster.RASTBUF;
    for (int rx = 0; rx < 752; ++rx)
      for (int ry = 0; ry < 608; ++ry)
        if (buf[static_cast<size_t>(rx) * 38 + ry / 16] & (0x8000 >> (ry % 16)))
          d.insert({rx - kX, ry - kY});
    return d;
  }
};

std::pair<int, int> lo(const Dots& d) {
  int x = 1 << 30, y = 1 << 30;
  for (auto [a, b] : d)
    x = std::min(x, a), y = std::min(y, b);
  return {x, y};
}
std::pair<int, int> hi(const Dots& d) {
  int x = -(1 << 30), y = -(1 << 30);
  for (auto [a, b] : d)
    x = std::max(x, a), y = std::max(y, b);
  return {x, y};
}

TEST(BitmapFont, BuiltInLettersSitOnTheBaseLine) {
  const Dots a = Page().draw("A");
  EXPECT_EQ(lo(a), (std::pair{0, 0}));
  EXPECT_EQ(hi(a), (std::pair{5, 6}));
  const Dots g = Page().draw("g");
  EXPECT_EQ(lo(g).second, -1); // one dot below the base line
  EXPECT_TRUE(Page().draw(" ").empty());
  EXPECT_TRUE(Page().draw("\xc4").empty()); // above 127: not drawn
}

TEST(BitmapFont, QuarterTurnsOfTheSameGlyph) {
  const Dots a0 = Page().draw("A");
  struct Case {
    float angle;
    std::pair<int, int> (*turn)(int, int);
  };
  const Case cases[] = {
      {90.0f,
       [](int x, int y) {
         return std::pair{-y, x - 1};
       }},
      {180.0f,
       [](int x, int y) {
         return std::pair{-x, -y};
       }},
      {270.0f,
       [](int x, int y) {
         return std::pair{y, -x - 1};
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.angle);
    Dots want;
    for (auto [x, y] : a0)
      want.insert(k.turn(x, y));
    EXPECT_EQ(Page().draw("A", 8, k.angle), want);
  }
  // 180 degrees: upside down and to the left of the pen.
  EXPECT_EQ(hi(Page().draw("A", 8, 180.0f)), (std::pair{0, 0}));
}

const std::string kLib = K7_SOURCE_DIR "/lib";

TEST(BitmapFont, EnlargedCellsDrawOverlappingBlocks) {
  // Cell 24: the 8-dot file, each dot a 4 x 4 block, blocks 3 dots apart.
  auto courier = [] {
    auto p = std::make_unique<Page>(kLib);
    p->t.c.fonts.BBASE = "Cour";
    return p;
  };
  const Dots a0 = courier()->draw("A");
  ASSERT_FALSE(a0.empty());
  Dots want;
  for (auto [x, y] : a0)
    for (int i = 0; i <= 3; ++i)
      for (int j = 0; j <= 3; ++j)
        want.insert({3 * x + i, 3 * y + j});
  EXPECT_EQ(courier()->draw("A", 24), want);

  // Cell 32: the 16-dot file, each dot a 3 x 3 block, blocks 2 apart.
  const std::string lib = kLib;
  const Dots a16 = Page(lib).draw("A", 16);
  ASSERT_FALSE(a16.empty());
  want.clear();
  for (auto [x, y] : a16)
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 2; ++j)
        want.insert({2 * x + i, 2 * y + j});
  EXPECT_EQ(Page(lib).draw("A", 32), want);
}

// The 8-dot file of each face is the built-in font glyph for glyph: a
// superscript, a symbol or a size change that makes the store read a file
// leaves the rest of the line in the face it began in.
TEST(BitmapFont, TheEightDotFilesAreTheBuiltInFont) {
  for (const char* base : {"Helv", "Cour"}) {
    SCOPED_TRACE(base);
    Page p(kLib);
    std::vector<std::array<int16_t, 16>> builtin;
    for (int32_t k = 0; k < kBitmapGlyphs; ++k)
      builtin.push_back(bitmap_glyph(p.t.c, k));
    p.t.c.fonts.BBASE = base;
    p.draw("2", 24); // cell 24 reads the 8-dot file, as a size change does
    ASSERT_FALSE(p.t.c.bitmap.builtin);
    EXPECT_EQ(p.t.messages(), "");
    std::vector<int32_t> differ;
    for (int32_t k = 0; k < kBitmapGlyphs; ++k)
      if (bitmap_glyph(p.t.c, k) != builtin[static_cast<size_t>(k)]) differ.push_back(k);
    EXPECT_TRUE(differ.empty()) << differ.size() << " glyphs differ, the first "
                                << (differ.empty() ? -1 : differ[0]);
  }
}

TEST(BitmapFont, OddCellsAndAnglesStayBounded) {
  // K = 625: blocks far wider than the page, clipped to it.
  Page p(kLib);
  p.t.c.dev.IXCUR = 0;
  p.t.c.dev.IYCUR = 0;
  const Dots big = p.draw("A", 10000);
  EXPECT_FALSE(big.empty());
  EXPECT_LE(hi(big).first, 751 - kX);
  EXPECT_FALSE(Page(kLib).draw("A", 0).empty()); // cell 0: the 16-dot size, unscaled
  Page q;
  EXPECT_TRUE(q.draw("A", 8, 45.0f).empty());
  const std::string m = q.t.messages();
  size_t count = 0;
  for (size_t p0 = m.find("ERROR: K7CH8 text angle\n"); p0 != std::string::npos;
       p0 = m.find("ERROR: K7CH8 text angle\n", p0 + 1))
    ++count;
  EXPECT_EQ(count, Page().draw("A").size()); // once per set bit
}

TEST(BitmapFont, DelPaintsTheBlockInColourZero) {
  Page p;
  p.draw("A");
  p.t.c.dev.ICOLOR = 7;
  const Dots after = p.draw("\x7f");
  EXPECT_TRUE(after.empty()); // colour 0 clears on PCL 75
  EXPECT_EQ(p.t.c.dev.ICOLOR, 7);
}

TEST(BitmapFont, SymbolsFromTheStoreAndUcStrings) {
  Page p;
  const Dots alpha = p.draw("alpha");
  EXPECT_FALSE(alpha.empty());
  EXPECT_EQ(p.t.c.dev.IXCUR, kX); // the pen stays where it was
  Page q;
  const Dots uc = q.draw("UC0,0,99,4,0;");
  EXPECT_FALSE(uc.empty()); // not a symbol name: drawn as a UC string
  EXPECT_NE(q.t.c.dev.IXCUR, kX);
}

TEST(BitmapFont, LoaderRefusesBadFilesAndSubstitutesCourier) {
  test::TempDir lib;
  std::string cour(193 * 12 * 2, '\0');
  cour[2 * (65 * 12 + 3)] = 1; // one dot in "A"
  lib.write("Cour12.k7f", cour);
  lib.write("Trun12.k7f", cour.substr(1));
  lib.write("Long12.k7f", cour + "x");
  struct Case {
    const char* base;
    const char* first;
  };
  const Case cases[] = {{"Trun", "Error reading font file:"},
                        {"Long", "Error reading font file:"},
                        {"../x", "Error opening font file:"},
                        {"None", "Error opening font file:"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.base);
    Page p(lib.path());
    p.t.c.fonts.BBASE = k.base;
    EXPECT_EQ(p.draw("A", 12).size(), 1u);
    EXPECT_EQ(p.t.messages(), std::string(k.first) + "\n" + lib.path() + "/" + k.base +
                                  "12.k7f\nSubstituting Courier.\n");
    EXPECT_EQ(p.t.c.fonts.BBASE.str(), "Cour");
    EXPECT_EQ(p.t.c.files.DEVFONT.str(), "Courier");
  }
  // Courier failing too: nothing drawn, and the next character tries again.
  Page p(lib.path());
  p.t.c.fonts.BBASE = "None";
  EXPECT_TRUE(p.draw("A", 5).empty());
  EXPECT_NE(p.t.messages().find("Substitution Failed!\n"), std::string::npos);
  EXPECT_TRUE(p.t.c.bitmap.builtin);
}

} // namespace
} // namespace k7
