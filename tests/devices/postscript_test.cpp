// The PostScript driver: prolog and trailer, creation date, segments, dash
// patterns, gray levels, line width, clip path and the character path with
// its font changes, symbols and escapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/device_table.h"
#include "devices/postscript.h"
#include "graphics/clip.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "test_context.h"
#include "text/glyphs.h"

namespace k7 {
namespace {

// A PostScript context after NAME without a page, the clock fixed at
// 14 Dec 2004 10:05:03 UTC; new() gives what was written since the last call.
struct Post : test::TestContext {
  Post() {
    os.env["SOURCE_DATE_EPOCH"] = "1103018703";
    os.clock = 1103018703;
    K7LIBD(c, " ");
    K7DEV(c, "POST");
    K7INIT(c, 1);
    mark = output().size();
  }
  std::string fresh() {
    const std::string all = output();
    std::string s = all.substr(mark);
    mark = all.size();
    return s;
  }
  size_t mark = 0;
};

std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> v;
  size_t p = 0;
  while (p < s.size()) {
    size_t e = s.find('\n', p);
    if (e == std::string::npos) e = s.size();
    v.push_back(s.substr(p, e - p));
    p = e + 1;
  }
  return v;
}

TEST(PostPage, PrologAndTrailerLineByLine) {
  Post t;
  post_page(t.c, 1);
  const std::vector<std::string> got = lines_of(t.fresh());
  const std::vector<std::string> want = {
      "%!PS-Adobe-2.0 EPSF-2.0",
      "%%Creator: xqos2 - the xqos2 project",
      "%%Title: K7 Figure",
      "%%CreationDate:14-DEC-04 10:05:03  ",
      "%%Pages: 1",
      "%%BoundingBox:0 0 612 792",
      "%%EndComments",
      "/M {moveto} def",
      "/L {lineto} def",
      "/S {stroke} def",
      "/P {moveto stroke} def",
      "/oldcex 1 def",
      "/coffset 105 0.375 mul def",
      "/T",
      "  { /pos exch def",
      "    /srot exch def",
      "    /cex exch def",
      "    /ypos exch def",
      "    /xpos exch def",
      "    /str exch def",
      "    xpos ypos moveto",
      "    oldcex cex ne",
      "      { currentfont cex oldcex div scalefont setfont",
      "        /coffset coffset cex oldcex div mul store",
      "        /oldcex cex store",
      "      } if",
      "  gsave",
      "        srot rotate",
      "        str stringwidth pop neg",
      "        pos mul pop",
      "        str show",
      "  grestore",
      "  } store",
      "/D {moveto lineto stroke} def",
      ".10 .10 scale",
      "1 setlinecap",
      "1 setlinejoin",
      "/Helvetica findfont 105 scalefont setfont",
      "/oldcex 1 def",
      "/coffset 105 0.375 mul def",
      "90 rotate",
      "0 -6120 translate",
      "0.0 setgray",
      "[] 0 setdash",
      "5 setlinewidth",
      "10 setmiterlimit",
      "%%End Prolog",
      "%%Page: 1 1",
      "gsave",
  };
  EXPECT_EQ(got, want);
  EXPECT_EQ(got[1].size(), 36u);
  EXPECT_EQ(got[3].size(), 35u);
  post_page(t.c, 2);
  EXPECT_EQ(t.fresh(), "grestore\ngsave showpage grestore\n%%Trailer\n\x04\n");
  EXPECT_EQ(t.messages(), "");
}

TEST(PostPage, NameStartsThePageWithBlackSolidPen) {
  Post t;
  K7INIT(t.c, 0);
  const std::string out = t.fresh();
  const std::string tail = "%%Page: 1 1\ngsave\n[] 0 setdash\n0.0 setgray\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(K7DATE, FieldsOfTimeAndDate) {
  struct Case {
    std::time_t when;
    const char* time;
    const char* date;
  } cases[] = {
      {786618303, "09:05:03  ", " 5-DEC-94 "},  // one-digit day, leading zeros in the time
      {1111103999, "23:59:59  ", "17-MAR-05 "}, // the year's last two digits
      {946684800, "00:00:00  ", " 1-JAN-00 "},
  };
  for (const Case& k : cases) {
    Post t;
    t.os.clock = k.when;
    std::string time, date;
    K7DATE(t.c, time, date);
    EXPECT_EQ(time, k.time) << k.when;
    EXPECT_EQ(date, k.date) << k.when;
  }
}

TEST(PostSegment, OffsetsRotationAndOverflow) {
  Post t;
  post_segment(t.c, 0, 0, 100, 50);
  EXPECT_EQ(t.fresh(), "  360   180   460   230 D\n");
  t.c.plot.ROTANG = 90.0f; // x becomes y, y the distance from the page's short side
  post_segment(t.c, 0, 0, 100, 50);
  EXPECT_EQ(t.fresh(), "  360  5940   410  5840 D\n");
  t.c.plot.ROTANG = 0.0f;
  post_segment(t.c, 0, 0, 200000, 0);
  EXPECT_EQ(t.fresh(), "");
  EXPECT_EQ(t.messages(), "ERROR: Postscript draw statement.\n");
  // The edges of a 5-column field, a minus sign among its characters (the x offset is 360).
  struct Case {
    int32_t x;
    const char* out;
  } cases[] = {{99999 - 360, "  360   180 99999   180 D\n"},
               {100000 - 360, ""},
               {-9999 - 360, "  360   180 -9999   180 D\n"},
               {-10000 - 360, ""},
               {-360, "  360   180     0   180 D\n"}};
  for (const Case& k : cases) {
    Post u;
    post_segment(u.c, 0, 0, k.x, 0);
    EXPECT_EQ(u.fresh(), k.out) << k.x;
    EXPECT_EQ(u.messages().empty(), *k.out != '\0') << k.x;
  }
}

TEST(PostLineType, PatternOfEachLineType) {
  struct Case {
    int32_t lt;
    float patlen;
    const char* line;
  } cases[] = {
      {0, 0.5f, "[] 0 setdash"},
      {7, 0.5f, "[] 0 setdash"},
      {2, 0.0f, "[] 0 setdash"},
      {1, 0.5f, "[1   360] 0 setdash"},
      {2, 0.5f, "[  180   180] 0 setdash"},
      {3, 0.5f, "[  270    90] 0 setdash"},
      {4, 0.5f, "[  288    36     1    36] 0 setdash"},
      {5, 0.5f, "[  270    29    29    29] 0 setdash"},
      {6, 0.5f, "[  180    36    36    36    36    36] 0 setdash"},
      // A period under one unit would be all zeros, which setdash rejects.
      {2, 0.001f, "[] 0 setdash"},
      {6, 0.002f, "[] 0 setdash"},
  };
  for (const Case& k : cases) {
    Post t;
    t.c.dev.LTYPE = k.lt;
    t.c.dev.PATLEN = k.patlen;
    post_line_type(t.c);
    EXPECT_EQ(t.fresh(), std::string(k.line) + "\n") << k.lt << " " << k.patlen;
    EXPECT_EQ(t.messages(), "");
  }
}

TEST(PostLineType, LineTypeSetterSendsThePattern) {
  Post t;
  K7LTYP(t.c, 2, 0.5f);
  t.c.plot.SCALE = 2.0f; // the pattern scales with the plot
  K7LTYP(t.c, 2, 0.5f);
  EXPECT_EQ(t.fresh(), "[  180   180] 0 setdash\n[  360   360] 0 setdash\n");
}

TEST(PostLineType, BadTypeAndUnformattablePattern) {
  Post t;
  t.c.dev.LTYPE = -1;
  post_line_type(t.c);
  t.c.dev.LTYPE = 2;
  t.c.dev.PATLEN = 1000.0f;
  post_line_type(t.c);
  EXPECT_EQ(t.fresh(), "");
  EXPECT_EQ(t.messages(), "Error: line pattern\nERROR: Postscript setdash.\n");
}

TEST(PostPen, GrayLevelsAndWidth) {
  Post t;
  for (int32_t v : {0, 100, 50, 25, 5, 101, -1})
    post_pen(t.c, v);
  t.c.dev.LHALFW = 35;
  post_line_width(t.c);
  t.c.dev.LHALFW = 500; // four digits: nothing
  post_line_width(t.c);
  EXPECT_EQ(t.fresh(), "0.0 setgray\n1.0 setgray\n0.5 setgray\n0.25 setgray\n0.05 setgray\n"
                       "71 setlinewidth\n");
  EXPECT_EQ(t.messages(), "Invalid postscript gray scale.\nInvalid postscript gray scale.\n");
}

TEST(PostClip, WrittenOnlyAtDebugLevelThreeAndRestoresAttributes) {
  Post t;
  K7WIND(t.c, 1.0f, 1.0f, 4.0f, 3.0f, 1);
  EXPECT_EQ(t.fresh(), "");
  t.c.dev.IDEBUG = 3;
  K7SETC(t.c, 4, 50);
  K7SETP(t.c, 4);
  K7LTYP(t.c, 2, 0.5f);
  t.fresh();
  K7WIND(t.c, 1.0f, 1.0f, 4.0f, 3.0f, 1);
  const std::string out = t.fresh();
  EXPECT_EQ(out, "grestore\ngsave\nnewpath\n"
                 " 1080   900 M\n 1080  2340 L\n 3240  2340 L\n 3240   900 L\n"
                 "closepath clip\n"
                 // the restored state is the prolog's: pen, dash, width and size come back
                 "0.5 setgray\n[  180   180] 0 setdash\n5 setlinewidth\n/oldcex 1 def\n");
}

// One character line "(c) x y cex srot .5 T" at the page origin.
TEST(K7PSC, CharacterLineAndEscapes) {
  struct Case {
    std::string ch;
    const char* line;
  } cases[] = {
      {"A", "(A)   360   180  1.0   0 .5 T"},        {"(", "(\\()   360   180  1.0   0 .5 T"},
      {")", "(\\))   360   180  1.0   0 .5 T"},      {"\\", "(\\\\)   360   180  1.0   0 .5 T"},
      {"\xe9", "(\\351)   360   180  1.0   0 .5 T"}, {"\n", "(\\012)   360   180  1.0   0 .5 T"},
      {"%", "(%)   360   180  1.0   0 .5 T"},
  };
  for (const Case& k : cases) {
    Post t;
    K7PSC(t.c, 0, 0, k.ch, 1);
    EXPECT_EQ(t.fresh(), std::string(k.line) + "\n") << k.ch;
  }
}

TEST(K7PSC, SizeAndAngleFitTheirFields) {
  struct Case {
    float csize, angle;
    const char* tail;
  } cases[] = {
      {0.04f, 0.0f, "  0.1   0 .5 T"}, // 0.0 would be a zero scale
      {150.0f, 0.0f, " 99.9   0 .5 T"},  {1.0f, -135.0f, "  1.0 225 .5 T"}, // reduced modulo 360
      {1.0f, -90.0f, "  1.0 -90 .5 T"},                                     // fits: kept
      {1.0f, 1125.0f, "  1.0  45 .5 T"},
  };
  for (const Case& k : cases) {
    Post t;
    t.c.plot.CSIZE = k.csize;
    t.c.text.TXANG = k.angle;
    K7PSC(t.c, 0, 0, "x", 1);
    EXPECT_EQ(t.fresh(), std::string("(x)   360   180") + k.tail + "\n")
        << k.csize << " " << k.angle;
  }
}

TEST(K7PSC, ClippedToTheWindowAndAroundTheInset) {
  Post t;
  K7WIND(t.c, 1.0f, 1.0f, 4.0f, 3.0f, 1);
  K7INST(t.c, 2.0f, 2.0f, 3.0f, 3.0f, 1);
  K7PSC(t.c, 100, 1000, "a", 1);  // left of the window
  K7PSC(t.c, 1800, 1800, "b", 1); // inside the inset
  K7PSC(t.c, 1420, 1800, "c", 1); // within half a cell of the inset
  K7PSC(t.c, 1000, 1000, "d", 1); // visible
  EXPECT_EQ(t.fresh(), "(d)  1360  1180  1.0   0 .5 T\n");
}

TEST(K7PSC, FontCommandsFollowTheStyle) {
  Post t;
  K7PSC(t.c, 0, 0, "a", 1);
  K7PSC(t.c, 0, 0, "b", 1); // same font: no command
  t.c.dev.BOLD = 1;
  K7PSC(t.c, 0, 0, " ", 1); // a blank writes only the font change
  K7PSC(t.c, 0, 0, "c", 1);
  t.c.dev.BOLD = 0;
  t.c.files.DEVFONT = "Times";
  t.c.fonts.PSFONT[0] = "Times-Roman";
  K7PSC(t.c, 0, 0, "d", 1);
  t.c.files.DEVFONT = "Courier";
  t.c.fonts.PSFONT[0] = "Courier";
  K7PSC(t.c, 0, 0, "e", 1);
  EXPECT_EQ(t.fresh(), "(a)   360   180  1.0   0 .5 T\n"
                       "(b)   360   180  1.0   0 .5 T\n"
                       "/Helvetica-Bold findfont 105 scalefont setfont\n/oldcex 1 def\n"
                       "/coffset 105 0.375 mul def\n"
                       "(c)   360   180  1.0   0 .5 T\n"
                       "/Times-Roman findfont 114 scalefont setfont\n/oldcex 1 def\n"
                       "/coffset 114 0.375 mul def\n"
                       "(d)   360   180  1.0   0 .5 T\n"
                       "/Courier findfont 136 scalefont setfont\n/oldcex 1 def\n"
                       "/coffset 136 0.375 mul def\n"
                       "(e)   360   180  1.0   0 .5 T\n");
}

TEST(K7PSC, FontNameFromTheMapCannotCarryCode) {
  Post t;
  t.c.files.DEVFONT = "Odd";
  t.c.fonts.PSFONT[0] = "Odd/x 0 0 D";
  K7PSC(t.c, 0, 0, "a", 1);
  EXPECT_EQ(t.fresh(), "/Helvetica findfont 105 scalefont setfont\n/oldcex 1 def\n"
                       "/coffset 105 0.375 mul def\n(a)   360   180  1.0   0 .5 T\n");
}

TEST(K7PSC, GreekSymbolThenLetterSwitchesFontAndBack) {
  Post t;
  K7PSC(t.c, 0, 0, "alpha", 5, K7SYMN("alpha", 5));
  K7PSC(t.c, 0, 0, "beta", 4, K7SYMN("beta", 4)); // still in Symbol: no command
  K7PSC(t.c, 0, 0, "b", 1);
  EXPECT_EQ(t.fresh(), "/Symbol findfont 105 scalefont setfont\n/oldcex 1 def\n"
                       "/coffset 105 0.375 mul def\n"
                       "(\\141)   360   180  1.0   0 .5 T\n"
                       "(\\142)   360   180  1.0   0 .5 T\n"
                       "/Helvetica findfont 105 scalefont setfont\n/oldcex 1 def\n"
                       "/coffset 105 0.375 mul def\n"
                       "(b)   360   180  1.0   0 .5 T\n");
}

TEST(K7PSC, SymbolsFromTimesAndZapfDingbats) {
  // The dagger is code 262 of the standard encoding (263 is the double
  // dagger), the same sign the other devices draw with strokes.
  Post t;
  const std::string times(symbol_name(56)), zapf(symbol_name(58));
  K7PSC(t.c, 0, 0, times, static_cast<int32_t>(times.size()), 56);
  K7PSC(t.c, 0, 0, zapf, static_cast<int32_t>(zapf.size()), 58);
  EXPECT_EQ(t.fresh(), "/Times-Roman findfont 105 scalefont setfont\n/oldcex 1 def\n"
                       "/coffset 105 0.375 mul def\n"
                       "(\\262)   360   180  1.0   0 .5 T\n"
                       "/ZapfDingbats findfont 105 scalefont setfont\n/oldcex 1 def\n"
                       "/coffset 105 0.375 mul def\n"
                       "(l)   360   180  1.0   0 .5 T\n");
}

TEST(K7PSC, VectorSymbolsAndUnknownNamesAreLeftToStrokes) {
  // K7PSC declines them; the character output then draws them as segments.
  for (int32_t idx : {62, 65}) {
    Post t;
    t.c.dev.IXCUR = 1000;
    t.c.dev.IYCUR = 1000;
    const std::string name(symbol_name(idx));
    const int32_t n = static_cast<int32_t>(name.size());
    EXPECT_FALSE(K7PSC(t.c, 1000, 1000, name, n, idx)) << idx;
    EXPECT_EQ(t.fresh(), "") << idx;
    K7GWR(t.c, name, n);
    const std::string out = t.fresh();
    EXPECT_NE(out.find(" D\n"), std::string::npos) << idx;
    EXPECT_EQ(out.find(" T\n"), std::string::npos) << idx;
  }
  Post t;
  EXPECT_FALSE(K7PSC(t.c, 0, 0, "nosuch", 6));
  K7GWR(t.c, "nosuch", 6); // not a symbol and not a stroke string
  EXPECT_EQ(t.fresh(), "");
}

TEST(K7GWR, PostScriptCharactersStartALittleBeforeThePen) {
  // The device font's characters are shifted back by 0.0286 of a cell (80
  // units): 2 units.
  Post t;
  t.c.dev.IXCUR = 1000;
  t.c.dev.IYCUR = 1000;
  K7GWR(t.c, "a", 1);
  EXPECT_EQ(t.fresh(), "(a)  1358  1180  1.0   0 .5 T\n");
  EXPECT_EQ(t.c.dev.IXCUR, 998);
}

TEST(K7PSC, NewPageSetsTheFontAgain) {
  // The prolog selects Helvetica, so a page that goes on in Times needs the
  // Times command again although the style has not changed since.
  Post t;
  t.c.files.DEVFONT = "Times";
  t.c.fonts.PSFONT[0] = "Times-Roman";
  K7PSC(t.c, 0, 0, "a", 1);
  post_page(t.c, 2);
  post_page(t.c, 1);
  t.fresh();
  K7PSC(t.c, 0, 0, "b", 1);
  EXPECT_EQ(t.fresh(), "/Times-Roman findfont 114 scalefont setfont\n/oldcex 1 def\n"
                       "/coffset 114 0.375 mul def\n(b)   360   180  1.0   0 .5 T\n");
}

TEST(PostPage, SameClockGivesTheSameFile) {
  auto page = [] {
    Post t;
    K7INIT(t.c, 0);
    K7PSC(t.c, 0, 0, "a", 1);
    post_page(t.c, 2);
    return t.fresh();
  };
  EXPECT_EQ(page(), page());
}

} // namespace
} // namespace k7
