// Drawing texts with escapes, measuring them, moving in character cells,
// snapping angles, and the TITLE, TEXT and PRINT statements. Positions are read
// from HP-GL labels: one PU;PA position per character.
#include <gtest/gtest.h>

#include <string>

#include "frontend/interpreter.h"

#include <string>
#include <vector>

#include "common/numeric.h"
#include "text/fonts.h"
#include "text/text.h"
#include "text/text_statements.h"
#include "text_fixture.h"

namespace k7 {
namespace {

using test::HpglText;
using Label = test::CharLabel;
using test::labels;

// Cell of character size 1 on HP-GL: 113 x 215 plotter units; at 0.77: 87 x 166.

TEST(K7TEXT, SuperscriptAndReturnToBaseline) {
  HpglText t;
  K7TEXT(t.c, "a\\+2\\|b", 7, 0.0f);
  const std::string out = t.fresh();
  // The digit starts where the a ends, 0.3 heights up (in heights of the
  // smaller size: trunc(166 * 0.3 / 0.77) = 64); the b follows the digit's
  // width counted in full-size cells from where the superscript began.
  EXPECT_EQ(labels(out),
            (std::vector<Label>{{'a', 1000, 2000}, {'2', 1113, 2064}, {'b', 1226, 2000}}));
  EXPECT_NE(out.find("SI0.146,0.208;\nPU;PA1240,2191;\nLB2"), std::string::npos) << out;
  EXPECT_NE(out.find("SI0.190,0.270;\nPU;PA1353,2127;\nLBb"), std::string::npos) << out;
  // The pen ends one cell past the last character; the line start and the
  // size are as before.
  EXPECT_EQ(t.c.dev.IXCUR, 1339);
  EXPECT_EQ(t.c.dev.IXLAST, 1000);
  EXPECT_EQ(t.c.dev.IYLAST, 2000);
  EXPECT_EQ(t.c.plot.CSIZE, 1.0f);
}

TEST(K7TEXT, TrailingBackslashIsDrawn) {
  HpglText t;
  K7TEXT(t.c, "ab\\", 3, 0.0f);
  EXPECT_EQ(labels(t.fresh()),
            (std::vector<Label>{{'a', 1000, 2000}, {'b', 1113, 2000}, {'\\', 1226, 2000}}));
  EXPECT_EQ(t.messages(), "");
  t.c.dev.IDEBUG = 1;
  K7TEXT(t.c, "ab\\", 3, 0.0f);
  EXPECT_EQ(t.messages(), "Warning: unknown TEXT escape sequence.\nCurrent string:\n\\\n");
}

TEST(K7TEXT, SizeEscapeAtTheStartAppliesAtOnceElsewhereAtTheNextCharacter) {
  {
    HpglText t;
    K7TEXT(t.c, "\\S\"2\"ab", 7, 0.0f);
    const std::string out = t.fresh();
    // Cell at size 2 is 227 wide: both characters are at size 2.
    EXPECT_EQ(labels(out), (std::vector<Label>{{'a', 1000, 2000}, {'b', 1227, 2000}}));
    EXPECT_EQ(out.rfind("SI0.380,0.540;", 0), 0u) << out;
  }
  {
    HpglText t;
    K7TEXT(t.c, "a\\S\"2\"b", 7, 0.0f);
    const std::string out = t.fresh();
    EXPECT_EQ(labels(out), (std::vector<Label>{{'a', 1000, 2000}, {'b', 1113, 2000}}));
    EXPECT_LT(out.find("LBa"), out.find("SI0.380,0.540;"));
    EXPECT_LT(out.find("SI0.380,0.540;"), out.find("LBb"));
    EXPECT_EQ(t.c.plot.CSIZE, 1.0f);
  }
}

TEST(K7TEXT, CountZeroOnlySetsTheAngle) {
  HpglText t;
  K7TEXT(t.c, "abc", 0, 30.0f);
  EXPECT_EQ(t.c.text.TXANG, 30.0f);
  EXPECT_EQ(t.c.plot.TANGLE, 30.0f);
  EXPECT_EQ(t.c.dev.IXCUR, 1000);
  EXPECT_EQ(t.fresh(), "");
}

TEST(K7TEXT, TwoBackspacesFollowTheScanRule) {
  // On the width-table path "A" is 0.96 of a cell. The first backspace takes
  // the A's width back; with nothing drawn since, the second takes one whole
  // cell, so B starts one cell left of the A and the pen ends where A began.
  HpglText t;
  t.c.files.DEVFONT = "Helvetica";
  K7TEXT(t.c, "A\b\bB", 4, 0.0f);
  EXPECT_EQ(t.c.dev.IXCUR, 1000);
}

TEST(K7TEXT, NumberEscapeNeverLooksPastTheText) {
  // The closing delimiter lies just past the counted text.
  HpglText t;
  const std::string buf = "\\S\"2\"";
  K7TEXT(t.c, buf, 4, 0.0f);
  EXPECT_EQ(t.messages(), "Missing delimiter in font sequence:\n\\S\"2\n");
  EXPECT_EQ(labels(t.fresh()),
            (std::vector<Label>{
                {'\\', 1000, 2000}, {'S', 1113, 2000}, {'"', 1226, 2000}, {'2', 1339, 2000}}));
}

TEST(K7TEXT, UnreadableNumberDrawsTheEscapeAsText) {
  HpglText t;
  K7TEXT(t.c, "\\H\"x\"", 5, 0.0f);
  EXPECT_NE(t.messages().find("ERROR: K7GF Internal read."), std::string::npos);
  std::string drawn;
  for (const Label& l : labels(t.fresh()))
    drawn += l.ch;
  EXPECT_EQ(drawn, "\\H\"x\"");
}

TEST(K7TEXT, SymbolWithoutClosingDelimiterEndsTheText) {
  HpglText t;
  K7TEXT(t.c, "a\\\"alpha b", 10, 0.0f);
  EXPECT_EQ(t.messages(), "ERROR: Missing delimiter in subroutine TEXT\n");
  EXPECT_EQ(labels(t.fresh()), (std::vector<Label>{{'a', 1000, 2000}}));
}

TEST(K7TEXT, UcStringEscapeDrawsLikeTheNamedSymbol) {
  HpglText t;
  K7TEXT(t.c, "\\\"DELTA\"", 8, 0.0f);
  const std::string named = t.fresh();
  t.c.dev.IXCUR = 1000;
  K7TEXT(t.c, "\\\"UC4,0,99,-2,8,-2,-8,4,0;\"", 27, 0.0f);
  EXPECT_EQ(t.fresh(), named);
  EXPECT_NE(named.find("UC4,0,99,-2,8,-2,-8,4,0;"), std::string::npos);
}

// UTF-8 text on a device with single-byte fonts: a character with a named
// symbol draws (and measures) as that symbol, the degree sign as a raised o,
// any other character as "?" with one warning per run; bytes that are not
// UTF-8 draw as they always did.
TEST(K7TEXT, Utf8CharactersDrawAsTheirSymbols) {
  struct Case {
    std::string utf8;
    std::string same_as;
  } cases[] = {
      {"\xCE\x94t=5\xC2\xB5s", "\\\"DELTA\"t=5\\\"mu\"s"},
      {"20\xC2\xB0"
       "C",
       "20\\+o\\|C"},
      {"a\xE2\x88\x9E"
       "b",
       "a\\\"inf\"b"},
      {"x\xE2\x82\xAC", "x?"},
      {"\xE9t\xE9", "\xE9t\xE9"}, // Latin-1: not UTF-8
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.same_as);
    HpglText t;
    const int32_t n = static_cast<int32_t>(k.utf8.size());
    const int32_t m = static_cast<int32_t>(k.same_as.size());
    K7TEXT(t.c, k.utf8, n, 0.0f);
    const std::string got = t.fresh();
    const int32_t end = t.c.dev.IXCUR;
    t.c.dev.IXCUR = 1000;
    t.c.dev.IYCUR = 2000;
    K7TEXT(t.c, k.same_as, m, 0.0f);
    EXPECT_EQ(got, t.fresh());
    EXPECT_EQ(end, t.c.dev.IXCUR);
    int32_t nctrl = 0;
    float up = 0.0f, down = 0.0f, w1 = 0.0f, w2 = 0.0f;
    K7TWID(t.c, k.utf8, n, nctrl, up, down, w1);
    K7TWID(t.c, k.same_as, m, nctrl, up, down, w2);
    EXPECT_EQ(w1, w2);
  }
  HpglText t;
  K7TEXT(t.c, "\xE2\x82\xAC\xE2\x82\xAC", 6, 0.0f);
  K7TEXT(t.c, "\xE2\x82\xAC", 3, 0.0f);
  EXPECT_EQ(t.messages(), "Warning: character \xE2\x82\xAC (U+20AC) has no symbol on this device; "
                          "drawn as ?\n");
}

TEST(K7TEXT, FontStylesStayAfterTheText) {
  HpglText t;
  K7TEXT(t.c, "\\fBa\\fIb", 8, 0.0f);
  EXPECT_EQ(t.c.dev.BOLD, 1);
  EXPECT_EQ(t.c.dev.ITALIC, 1);
  K7TEXT(t.c, "\\fNc", 4, 0.0f);
  EXPECT_EQ(t.c.dev.BOLD, 0);
  EXPECT_EQ(t.c.dev.ITALIC, 0);
}

TEST(K7TEXT, HostileTextsStayInBounds) {
  // Nested size changes, bytes above 127, NULs, control characters and
  // unclosed escapes of every kind: nothing may crash or read past the text.
  HpglText t;
  std::string deep;
  for (int i = 0; i < 3000; ++i)
    deep += "\\+";
  deep += "x";
  const std::string texts[] = {
      deep, std::string("a\0b\x01\x7f\xff\xe9", 7), "\\f\"Helvetic", "\\S\"", "\\V", "\\\"", "\\f",
      "\\"};
  for (const std::string& s : texts) {
    K7TEXT(t.c, s, static_cast<int32_t>(s.size()), 0.0f);
    int32_t nctrl = 0;
    float nup = 0, ndown = 0, w = 0;
    K7TWID(t.c, s, static_cast<int32_t>(s.size()), nctrl, nup, ndown, w);
    EXPECT_EQ(t.c.plot.CSIZE, 1.0f);
  }
}

TEST(K7TA, SnapsNearRightAnglesAndNamesTheQuadrant) {
  struct Case {
    float in, angle, q;
  };
  const Case cases[] = {
      {0.5f, 0.0f, 0.0f},       {30.0f, 30.0f, 0.0f},     {89.5f, 90.0f, 90.0f},
      {100.0f, 100.0f, 90.0f},  {179.5f, 180.0f, 180.0f}, {200.0f, 200.0f, 180.0f},
      {269.5f, 270.0f, 270.0f}, {300.0f, 300.0f, 270.0f}, {-30.0f, -30.0f, 0.0f}};
  HpglText t;
  for (const Case& k : cases) {
    float a = k.in, q = -1.0f;
    K7TA(t.c, a, q);
    EXPECT_EQ(a, k.angle) << k.in;
    EXPECT_EQ(q, k.q) << k.in;
  }
  t.c.plot.ANYANG = true;
  float a = 89.5f, q = 0.0f;
  K7TA(t.c, a, q);
  EXPECT_EQ(a, 89.5f);
  EXPECT_EQ(q, 89.5f);
}

TEST(K7CMOV, RightAnglesMoveInPlotterUnitsWithoutOutput) {
  HpglText t;
  t.c.text.TXANG = 0.0f;
  K7CMOV(t.c, 2.0f, 1.0f);
  EXPECT_EQ(t.c.dev.IXCUR, 1226);
  EXPECT_EQ(t.c.dev.IYCUR, 2215);
  EXPECT_EQ(t.c.dev.IXLAST, 1000); // untouched
  K7CMOV(t.c, 0.0f, 0.0f);         // new line: back to the line start, one cell down
  EXPECT_EQ(t.c.dev.IXCUR, 1000);
  EXPECT_EQ(t.c.dev.IYCUR, 2000);
  EXPECT_EQ(t.c.dev.IYLAST, 2000);

  t.c.text.TXANG = 90.0f;
  K7CMOV(t.c, 1.0f, 0.0f); // along the text is up the page
  EXPECT_EQ(t.c.dev.IXCUR, 1000);
  EXPECT_EQ(t.c.dev.IYCUR, 2113);
  K7CMOV(t.c, 0.0f, 0.0f); // the next line is to the right
  EXPECT_EQ(t.c.dev.IXCUR, 1215);
  EXPECT_EQ(t.c.dev.IYCUR, 2000);
  EXPECT_EQ(t.fresh(), "");
}

TEST(K7CMOV, OtherAnglesMoveThroughThePlotPrimitives) {
  HpglText t;
  t.c.text.TXANG = 30.0f;
  K7CMOV(t.c, 1.0f, 0.0f);
  EXPECT_EQ(t.c.dev.IXCUR, 1097);  // 113 cos 30
  EXPECT_EQ(t.c.dev.IYCUR, 2056);  // 113 sin 30
  EXPECT_EQ(t.c.dev.IXLAST, 1097); // a relative move starts a new line there
  EXPECT_EQ(t.c.dev.IYLAST, 2056);
}

TEST(K7TWID, MeasuresEscapesAsTheScannerDrawsThem) {
  struct Case {
    const char* text;
    float width, nup, ndown;
    int32_t nctrl;
  };
  const Case cases[] = {
      {"AiM", 2.56f, 0, 0, 0},
      {"a\\+2\\|b", 2.4f, 1, 0, 4}, // superscript widths are not scaled
      {"x\\-2", 1.52f, 0, 1, 2},
      {"\\S\"2\"A", 1.92f, 0, 0, 5}, // later widths scaled by 2 / 1
      {"\\H\"1.5\"A", 2.46f, 0, 0, 7},
      {"\\V\"0.5\"", 0.0f, 0.5f, 0, 7},
      {"\\\"alpha\"", 0.88f, 0, 0, 8},
      {"\\\\", 0.4f, 0, 0, 1},
      {"\\fCA\\fHA", 1.96f, 0, 0, 6}, // Courier is fixed-pitch
      {"ab\\\"alp", 3.6f, 0, 0, 2},   // unclosed name: the rest as characters
      {"\x01"
       "A",
       0.96f, 0, 0, 1},
  };
  HpglText t;
  t.c.files.DEVFONT = "Helvetica";
  for (const Case& k : cases) {
    int32_t nctrl = -1;
    float nup = -1, ndown = -1, w = -1;
    const std::string s = k.text;
    K7TWID(t.c, s, static_cast<int32_t>(s.size()), nctrl, nup, ndown, w);
    EXPECT_NEAR(w, k.width, 1e-5f) << s;
    EXPECT_EQ(nup, k.nup) << s;
    EXPECT_EQ(ndown, k.ndown) << s;
    EXPECT_EQ(nctrl, k.nctrl) << s;
  }
  EXPECT_EQ(t.messages(), "");
  EXPECT_EQ(t.c.files.DEVFONT, "Helvetica");
  EXPECT_EQ(t.c.plot.CSIZE, 1.0f);
}

TEST(K7TWID, WidthIsWhereK7TEXTDrawsTheNextCharacter) {
  // Texts whose escapes neither resize nor raise: the measured width, in
  // cells, is how far the drawing moves before a character that follows.
  const char* const texts[] = {
      "AiM",
      "a\\\\b\\#c",                  // the backslash and # themselves
      "\\\"alpha\"x\\\"UC4,0,99;\"", // named symbol, UC string
      "\\fCAB\\fHAB",                // alias letters: fixed pitch, then not
      "\\f\"Courier\"AB",            // font by name
      "\\fBAb\\fIc\\fNA",            // styles
      "x\\H\"1.5\"y\\H\"-0.25\"z",
      "\001A", // a control character
  };
  for (const char* text : texts) {
    HpglText t;
    t.c.files.DEVFONT = "Helvetica";
    const std::string s = text;
    int32_t nctrl = 0;
    float nup = 0, ndown = 0, w = 0;
    K7TWID(t.c, s, static_cast<int32_t>(s.size()), nctrl, nup, ndown, w);
    const std::string drawn = s + "|";
    K7TEXT(t.c, drawn, static_cast<int32_t>(drawn.size()), 0.0f);
    // The pen ends one cell past where the | was drawn.
    const int32_t cell = t.c.dev.ICELLW;
    EXPECT_EQ(t.c.dev.IXCUR - cell, 1000 + to_i32(static_cast<float>(cell) * w)) << s;
    EXPECT_EQ(t.messages(), "") << s;
  }
}

TEST(K7TWID, UnknownEscapeAlwaysWarns) {
  HpglText t;
  int32_t nctrl = 0;
  float nup = 0, ndown = 0, w = 0;
  K7TWID(t.c, "A\\qB", 4, nctrl, nup, ndown, w);
  EXPECT_EQ(w, 2.0f); // fixed pitch; nothing for the escape
  EXPECT_EQ(t.messages(), "WARNING: Unknown escape sequence\nCurrent string:\nA\\qB\n");
}

TEST(K7TWID, LeavesFontStyleAndSizeAsTheyWere) {
  HpglText t;
  int32_t nctrl = 0;
  float nup = 0, ndown = 0, w = 0;
  K7TWID(t.c, "\\fB\\fI\\fR\\S\"3\"x", 14, nctrl, nup, ndown, w);
  EXPECT_EQ(t.c.dev.BOLD, 0);
  EXPECT_EQ(t.c.dev.ITALIC, 0);
  EXPECT_EQ(t.c.files.DEVFONT, "Linedraw");
  EXPECT_EQ(t.c.plot.CSIZE, 1.0f);
  EXPECT_EQ(t.c.dev.ICELLW, 113);
}

TEST(PRINT, AlignsOnThePenPosition) {
  struct Case {
    const char* arg;
    int first_x;
  };
  const Case cases[] = {{"AB", 1000}, {"AB,C", 887}, {"AB,c", 887}, {"AB,R", 774}, {"AB,X", 1000}};
  for (const Case& k : cases) {
    HpglText t;
    K7STMT(t.c, std::string("PRINT:") + k.arg);
    const std::vector<Label> got = labels(t.fresh());
    ASSERT_EQ(got.size(), 2u) << k.arg;
    EXPECT_EQ(got[0], (Label{'A', k.first_x, 2000})) << k.arg;
    EXPECT_EQ(got[1], (Label{'B', k.first_x + 113, 2000})) << k.arg;
  }
}

TEST(TITLE, CentredAboveThePlotAndRaisedForSubscripts) {
  HpglText t;
  t.c.dev.IXCUR = t.c.dev.IYCUR = 0;
  K7STMT(t.c, "TITLE:AB");
  // X axis 6.5 inches: centre 3.25 inch = 3302 units; 4.75 inches up = 4826.
  std::vector<Label> got = labels(t.fresh());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (Label{'A', 3302 - 113, 4826}));
  t.c.dev.IXCUR = t.c.dev.IYCUR = 0;
  K7STMT(t.c, "TITLE:A\\-2");
  got = labels(t.fresh());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (Label{'A', 3302 - 113, 4826 + 107})); // half a cell height up
}

TEST(TITLE, ThreeDimensionalPlotHasItsTitleAboveThePlotArea) {
  // The 3-D picture is fitted into the plot area, so its title stands where a
  // flat plot's does, whatever angle the Z axis took on the box edge (up the
  // front left edge: 90 degrees), and stays on the page.
  for (const float angle : {90.0f, 30.0f, -45.0f}) {
    HpglText t;
    t.c.st.STYLE = kStyle3D;
    t.c.st.Z.ANGLE = angle;
    t.c.st.Z.LENGTH = 3.0f;
    t.c.dev.IXCUR = t.c.dev.IYCUR = 0;
    K7STMT(t.c, "TITLE:AB");
    const std::vector<Label> got = labels(t.fresh());
    ASSERT_EQ(got.size(), 2u) << angle;
    EXPECT_EQ(got[0], (Label{'A', 3302 - 113, 4826})) << angle;
  }
}

TEST(TITLE, UpTitleSetsTheHeightAboveThePlot) {
  HpglText t;
  t.c.dev.IXCUR = t.c.dev.IYCUR = 0;
  K7STMT(t.c, "SET:UP_TITLE=1");
  t.fresh();
  K7STMT(t.c, "TITLE:AB");
  // 4.5 inches of Y axis and 1 inch above it: 5.5 inches = 5588 units.
  const std::vector<Label> got = labels(t.fresh());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (Label{'A', 3302 - 113, 5588}));
}

TEST(SetDelimiter, TheNewDelimiterClosesNamedSymbols) {
  HpglText t;
  K7STMT(t.c, "PRINT:\\\"alpha\"");
  const std::string with_quote = t.fresh();
  K7STMT(t.c, "SET:DELIMITER=!");
  t.c.dev.IXCUR = 1000;
  K7STMT(t.c, "PRINT:\\!alpha!");
  EXPECT_EQ(t.fresh(), with_quote);
  EXPECT_EQ(t.messages(), "");
  // The double quote is an ordinary character now: the escape is unknown and
  // the backslash is drawn as it stands.
  t.c.dev.IXCUR = 1000;
  K7STMT(t.c, "PRINT:\\\"alpha\"");
  EXPECT_NE(t.fresh(), with_quote);
  EXPECT_EQ(t.messages(), "WARNING: Unknown escape sequence\nCurrent string:\n\\\"alpha\"\n");
}

TEST(SetDelimiter, AnyDelimiterKeepsTheScannerInBounds) {
  // Whatever character closes the escapes, even one that opens them, drawing
  // and measuring end within the text.
  const std::string texts[] = {"\\Xalpha", "a\\fXHelvetica",     "\\SX2", "\\HX",
                               "\\X",      "\\\\X\\#X\\+\\-\\|", "XXX\\", "\\fX"};
  for (int ch = 33; ch < 127; ++ch) {
    HpglText t;
    K7STMT(t.c, std::string("SET:DELIMITER=") + static_cast<char>(ch));
    for (std::string s : texts) {
      for (char& x : s)
        if (x == 'X') x = t.c.files.DELIM;
      K7TEXT(t.c, s, static_cast<int32_t>(s.size()), 0.0f);
      int32_t nctrl = 0;
      float nup = 0, ndown = 0, w = 0;
      K7TWID(t.c, s, static_cast<int32_t>(s.size()), nctrl, nup, ndown, w);
      EXPECT_EQ(t.c.plot.CSIZE, 1.0f) << static_cast<char>(ch) << " " << s;
    }
  }
}

TEST(TITLE, ZeroWidthTitleIsReported) {
  HpglText t;
  K7STMT(t.c, "TITLE:\\fB");
  EXPECT_EQ(t.messages(), "Warning: TITLE string\n");
}

TEST(TEXT, DrawsTheNextLinesOfTheCommandStreamOneUnderTheOther) {
  HpglText t("ab\nc\nNAME:\n");
  t.c.io.INCHAN = kUnitStdin;
  K7STMT(t.c, "TEXT:2");
  EXPECT_EQ(labels(t.fresh()),
            (std::vector<Label>{{'a', 1000, 2000}, {'b', 1113, 2000}, {'c', 1000, 1785}}));
  std::string rest;
  ASSERT_TRUE(read_line(t.c.io.file(kUnitStdin), rest, 255));
  EXPECT_EQ(rest, "NAME:");
  K7STMT(t.c, "TEXT:1");
  EXPECT_EQ(t.messages(), "ERROR: reading TEXT lines or unexpected EOF.\n");
}

TEST(TEXT, DrawsEveryLineOfAFileAtTheAngle) {
  test::TempDir dir;
  dir.write("notes.txt", "ab\r\nc\n");
  HpglText t;
  t.c.run.INDIR = dir.path() + "/";
  K7STMT(t.c, "TEXT:notes.txt,90");
  EXPECT_EQ(labels(t.fresh()),
            (std::vector<Label>{{'a', 1000, 2000}, {'b', 1000, 2113}, {'c', 1215, 2000}}));
  EXPECT_EQ(t.c.text.TXANG, 90.0f);
}

TEST(TEXT, MissingFileOrBadAngleEndsTheStatement) {
  HpglText t;
  K7STMT(t.c, "TEXT:nosuchfile.txt");
  K7STMT(t.c, "TEXT:3,x");
  EXPECT_EQ(t.messages(), "ERROR: in TEXT statement or file not found.\n"
                          "ERROR: K7GF Internal read. Buffer:\nx\n"
                          "ERROR: in TEXT statement or file not found.\n");
  EXPECT_EQ(t.fresh(), "");
}

TEST(TEXT, ShortNameThatIsNotANumberIsReportedThenOpened) {
  test::TempDir dir;
  dir.write("ab", "z\n");
  HpglText t;
  t.c.run.INDIR = dir.path() + "/";
  K7STMT(t.c, "TEXT:ab");
  EXPECT_EQ(t.messages(), "ERROR: Internal read - buffer:\nab\n");
  EXPECT_EQ(labels(t.fresh()), (std::vector<Label>{{'z', 1000, 2000}}));
}

} // namespace
} // namespace k7
