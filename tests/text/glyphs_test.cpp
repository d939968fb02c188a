// Vector fonts in the glyph store (loading, substitution, slant, bold, a full
// store, unsafe names), the character output dispatch, the special symbols
// and their UC strokes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "text/glyphs.h"
#include "text/text.h"
#include "text_fixture.h"

namespace k7 {
namespace {

using test::HpglText;

// A .k7v font: a header, then codes 33..127, each a title line and its
// triples; glyph(code) gives the triples of a code (the end triple is added).
std::string k7v(const std::function<std::string(int)>& glyph, int codes = 95) {
  std::string s = "test font\n";
  for (int code = 33; code < 33 + codes; ++code) {
    s += "char " + std::to_string(code) + "\n";
    s += glyph(code);
    s += "  1050     0    0\n";
  }
  return s;
}

std::string triple(int x, int y, int p) {
  char line[32];
  std::snprintf(line, sizeof line, "%6d%6d%5d\n", x, y, p);
  return line;
}

// Every glyph a vertical stroke from the baseline to the cap height.
std::string stroke(int) {
  return triple(0, 0, 3) + triple(0, 1000, 2);
}

// HP-GL drawing with vector strokes from fonts in a temporary library.
struct VectorText : HpglText {
  test::TempDir lib;
  VectorText() {
    c.dev.LTYPE = 7;
    c.dev.IFONTK = 2;
    c.files.LIBDIR = lib.path() + "/";
  }
  std::string draw(const std::string& s) {
    c.dev.IXCUR = 1000;
    c.dev.IYCUR = 2000;
    K7GWR(c, s, static_cast<int32_t>(s.size()));
    return fresh();
  }
};

TEST(K7CV, BuiltInFontGlyphsEndWithinTheStore) {
  test::TestContext t;
  const TextState& s = t.c.text;
  for (int32_t idx = 1; idx <= 128; ++idx) {
    int32_t k = s.word(idx);
    ASSERT_GE(k, 1);
    int steps = 0;
    while (s.word(k + 2) != 0) {
      ASSERT_TRUE(s.word(k + 2) == 2 || s.word(k + 2) == 3) << idx;
      k += 3;
      ASSERT_LT(++steps, 200) << idx;
    }
  }
  // Codes 0..32 have the empty glyph: a blank draws nothing.
  EXPECT_EQ(s.word(s.word(33) + 2), 0);
}

TEST(K7CV, DrawsStrokesScaledFromThePen) {
  VectorText t;
  t.lib.write("Test.k7v", k7v(stroke));
  t.c.files.DEVFONT = "Test";
  // 1000 font units at size 1 are 0.106299 inch: 107.99 plotter units.
  EXPECT_EQ(t.draw("A"), "PU1127,2127;\nPD1127,2234;\n");
  EXPECT_EQ(t.c.dev.IXCUR, 1000); // the pen stays
  // Strokes are solid whatever the line type; the line type is put back.
  t.c.dev.LTYPE = 2;
  EXPECT_EQ(t.draw("A"), "LT;\nPU1127,2127;\nPD1127,2234;\nLT2,4.000;\n");
  EXPECT_EQ(t.c.dev.LTYPE, 2);
}

TEST(K7CV, ItalicWithoutItalicFontSlantsByAFifteenthOfTheHeight) {
  VectorText t;
  t.lib.write("Test.k7v", k7v(stroke));
  t.c.files.DEVFONT = "Test";
  t.c.dev.ITALIC = 1;
  // 150 font units: 16 plotter units to the right at the top.
  EXPECT_EQ(t.draw("A"), "PU1127,2127;\nPD1143,2234;\n");
  EXPECT_TRUE(t.c.text.vfont_slant);

  VectorText u;
  u.lib.write("Test.k7v", k7v(stroke));
  u.lib.write("Testi.k7v", k7v([](int) { return triple(0, 0, 3) + triple(500, 1000, 2); }));
  u.c.files.DEVFONT = "Test";
  u.c.dev.ITALIC = 1;
  EXPECT_EQ(u.draw("A"), "PU1127,2127;\nPD1180,2234;\n"); // the italic font, not slanted
  EXPECT_FALSE(u.c.text.vfont_slant);
}

TEST(K7CV, BoldDrawsTwiceShiftedAlongAndAcross) {
  VectorText t;
  t.lib.write("Test.k7v", k7v(stroke));
  t.c.files.DEVFONT = "Test";
  t.c.dev.BOLD = 1;
  // The second pass is 0.02 of the 113 x 215 cell further: 2 and 4 units.
  EXPECT_EQ(t.draw("A"), "PU1127,2127;\nPD1127,2234;\nPU1129,2131;\nPD1129,2238;\n");
  EXPECT_EQ(t.c.dev.IXCUR, 1000);
}

TEST(K7CV, BlankStaysEmptyAfterAFontIsLoaded) {
  VectorText t;
  t.lib.write("Test.k7v", k7v(stroke));
  t.c.files.DEVFONT = "Test";
  t.draw("A");
  EXPECT_EQ(t.draw(" "), "");
  EXPECT_EQ(t.draw(std::string(1, '\0')), "");
}

TEST(K7CV, BoxCentreAndIndexLimits) {
  VectorText t;
  t.lib.write("Test.k7v", k7v([](int) { return triple(100, 200, 3) + triple(700, 1000, 2); }));
  t.c.files.DEVFONT = "Test";
  float cx = 0, cy = 0;
  K7CV(t.c, 'A' + 1, 1, cx, cy);
  EXPECT_FLOAT_EQ(cx, 400.0f / 1050.0f);
  EXPECT_FLOAT_EQ(cy, 600.0f / 2000.0f);
  K7CV(t.c, 200, 0, cx, cy);
  EXPECT_FLOAT_EQ(cx, 0.33f);
  EXPECT_FLOAT_EQ(cy, 0.25f);
  K7CV(t.c, 0, 0, cx, cy);
  EXPECT_EQ(t.messages(), "ERROR calling K7CV routine\n");
  EXPECT_EQ(t.fresh(), "");
}

TEST(K7CV, FullStoreStopsLoadingWithoutWritingPastIt) {
  // 95 glyphs of 60 triples need 17100 words; the store holds 11906.
  VectorText t;
  t.lib.write("Big.k7v", k7v([](int) {
                std::string s;
                for (int i = 0; i < 60; ++i)
                  s += triple(i, 1000, i == 0 ? 3 : 2);
                return s;
              }));
  t.c.files.DEVFONT = "Big";
  t.c.dev.IDEBUG = 0;
  EXPECT_NE(t.draw("!"), ""); // the first glyphs are there
  EXPECT_EQ(t.messages(), "Font size is too large for K7CV\n");
  EXPECT_EQ(t.draw("~"), ""); // a glyph never stored draws nothing
  EXPECT_EQ(t.c.text.vfont, "Big");
  EXPECT_EQ(t.messages(), "Font size is too large for K7CV\n"); // loaded once
}

TEST(K7CV, OneHugeGlyphCannotOverrunTheStore) {
  VectorText t;
  t.lib.write("Huge.k7v", k7v([](int code) {
                std::string s;
                const int n = code == 33 ? 5000 : 1;
                for (int i = 0; i < n; ++i)
                  s += triple(i % 100, 500, 2);
                return s;
              }));
  t.c.files.DEVFONT = "Huge";
  EXPECT_EQ(t.draw("!"), "");
  EXPECT_EQ(t.messages(), "Font size is too large for K7CV\n");
}

TEST(K7CV, BadFontFileSubstitutesCourierAndIsRetriedLater) {
  VectorText t;
  const std::string full = k7v(stroke);
  t.lib.write("Shrt.k7v", k7v(stroke, 40));
  t.c.files.DEVFONT = "Shrt";
  const std::string lib = t.lib.path() + "/";
  EXPECT_EQ(t.draw("A"), "");
  const std::string failed =
      "Error reading font file section:\n  1050     0    0\nFont file name:\n" + lib +
      "Shrt.k7v\nSubstituting Courier:\n"
      "Error opening font file:\nFont file name:\n" +
      lib + "Cour.k7v\nSubstitution Failed!\n";
  EXPECT_EQ(t.messages(), failed);
  EXPECT_EQ(t.c.files.DEVFONT, "Courier");
  // With Courier available the substitution sticks.
  t.lib.write("Cour.k7v", full);
  t.c.files.DEVFONT = "Shrt";
  EXPECT_EQ(t.draw("A"), "PU1127,2127;\nPD1127,2234;\n");
  EXPECT_EQ(t.c.files.DEVFONT, "Courier");
  EXPECT_EQ(t.c.fonts.VBASE, "Cour");
}

TEST(K7CV, GarbledStrokeLineIsAReadError) {
  VectorText t;
  std::string f = k7v(stroke);
  f.replace(f.find("  1000    2"), 11, "  10x0    2");
  t.lib.write("Garb.k7v", f);
  t.c.files.DEVFONT = "Garb";
  t.draw("A");
  EXPECT_EQ(t.messages().rfind("Error reading font file section:\n     0  10x0    2\n", 0), 0u)
      << t.messages();
}

TEST(K7CV, FontNameCannotLeaveTheLibrary) {
  // A font named in a text escape becomes part of a path: names that climb
  // out of the library or hold control characters are never opened.
  VectorText t;
  test::TempDir root;
  t.c.files.LIBDIR = root.path() + "/lib/";
  std::filesystem::create_directory(root.path() + "/lib");
  root.write("x.k7v", k7v(stroke));
  root.write("lib/a\x01.k7v", k7v(stroke));
  for (const char* name : {"../x", "..", "a/b", "a\x01"}) {
    t.c.files.DEVFONT = name;
    t.draw("A");
    EXPECT_EQ(t.messages().rfind("Error opening font file:", 0), 0u) << name;
    EXPECT_EQ(t.c.files.DEVFONT, "Courier");
    t.mark();
  }
}

TEST(K7GWR, AlphaLoadsTheSymbolFontAndTheNextLetterItsOwn) {
  HpglText t;
  t.c.dev.IFONTK = 2;
  t.c.files.DEVFONT = "Helvetica";
  t.c.dev.IDEBUG = 1;
  K7GWR(t.c, "a", 1);
  K7GWR(t.c, "alpha", 5);
  EXPECT_EQ(t.c.text.vfont, "K7symbols");
  EXPECT_EQ(t.c.files.DEVFONT, "Helvetica");
  K7GWR(t.c, "b", 1);
  EXPECT_EQ(t.c.text.vfont, "Helvetica");
  const std::string lib = test::kLibDir;
  EXPECT_EQ(t.messages(), "K7CV: Reading vector font:\n" + lib + "Helv.k7v\n" +
                              "K7CV: Reading vector font:\n" + lib + "K7sy.k7v\n" +
                              "K7CV: Reading vector font:\n" + lib + "Helv.k7v\n");
}

TEST(K7GWR, PlotterLabelsSendSymbolsAsTheirUcStrings) {
  HpglText t;
  K7GWR(t.c, "A", 1);
  K7GWR(t.c, "alpha", 5);
  K7GWR(t.c, "UC1,1,99,1,1;", 13);
  K7GWR(t.c, "nosuch", 6); // neither a symbol nor a UC string: nothing reaches the plotter
  EXPECT_EQ(t.fresh(), "PU;PA1127,2127;\nLBA\x03\n"
                       "PU;PA1127,2127;\n" +
                           std::string(symbol_uc(12)) +
                           "\n"
                           "PU;PA1127,2127;\nUC1,1,99,1,1;\n");
}

TEST(K7GWR, MarkersAndUcStringsDrawWithStrokesOnVectorDevices) {
  VectorText t;
  t.c.files.LIBDIR = test::kLibDir;
  EXPECT_NE(t.draw("circle"), "");
  EXPECT_EQ(t.c.dev.IXCUR, 1113); // the stroke interpreter moves one cell on
  EXPECT_NE(t.draw("UC1,1,99,3,0;"), "");
  EXPECT_EQ(t.draw("nosuch"), "");
  EXPECT_EQ(t.draw("\x7f"), "");
  EXPECT_EQ(t.messages(), "");
}

TEST(K7SYMN, NamesAreCaseSensitiveAndBlankPadded) {
  struct Case {
    std::string name;
    int32_t idx;
  };
  const Case cases[] = {{"DELTA", 1},   {"alpha", 12},  {"zeta", 34},    {"<-", 35},
                        {"member", 57}, {"CIRCLE", 58}, {"DIAMOND", 61}, {"dot", 65},
                        {"dot  ", 65},  {"Alpha", 0},   {"TRIANGLE", 0}, {"alphabe", 0},
                        {"", 0}};
  for (const Case& k : cases)
    EXPECT_EQ(K7SYMN(k.name, static_cast<int32_t>(k.name.size())), k.idx) << k.name;
  for (int32_t i = 1; i <= kSymbolCount; ++i) {
    EXPECT_EQ(K7SYMN(symbol_name(i), static_cast<int32_t>(symbol_name(i).size())), i);
    const std::string_view uc = symbol_uc(i);
    EXPECT_EQ(uc.substr(0, 2), "UC") << i;
    EXPECT_EQ(uc.back(), ';') << i;
    EXPECT_LE(uc.size(), 255u) << i;
  }
}

TEST(K7UCDR, StepsOnTheGridAndEndsOneCellOn) {
  VectorText t;
  // A cell 113 wide with the vector insets 24 and 37: one grid unit across is
  // (113 - 37) / 4 = 19 units, one unit up (113 - 24) / 8 * 1.1765 = 13.09.
  const std::string uc = "UC0,0,99,4,0,0,8;";
  K7UCDR(t.c, uc, static_cast<int32_t>(uc.size()));
  EXPECT_EQ(t.fresh(), "PU1127,2127;\nPD1203,2127;\nPD1203,2231;\n");
  EXPECT_EQ(t.c.dev.IXCUR, 1113);
  EXPECT_EQ(t.c.dev.IYCUR, 2000);
}

TEST(K7UCDR, UnreadableNumberEndsTheString) {
  VectorText t;
  const std::string uc = "UC0,0,99,4,x,0,8;";
  K7UCDR(t.c, uc, static_cast<int32_t>(uc.size()));
  EXPECT_EQ(t.c.dev.IXCUR, 1113);
  EXPECT_NE(t.messages().find("ERROR: UC string\n"), std::string::npos);
  EXPECT_EQ(t.fresh(), "");
  K7UCDR(t.c, "XY1,2;", 6); // not a UC string: nothing at all
  EXPECT_EQ(t.c.dev.IXCUR, 1113);
}

} // namespace
} // namespace k7
