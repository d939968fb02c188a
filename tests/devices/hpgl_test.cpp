// The HP-GL driver: pen-up economy, rotation, line types, pens, window,
// character size, circles, labels and what the character output hands it.
#include <gtest/gtest.h>

#include "devices/device_table.h"
#include "devices/hpgl.h"
#include "graphics/clip.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "test_context.h"
#include "text/glyphs.h"

namespace k7 {
namespace {

// An HP-GL context with the device parameters set and no page output yet.
struct Hpgl : test::TestContext {
  Hpgl() {
    K7LIBD(c, " ");
    K7DEV(c, "HPGL");
    K7SGRA(c, 0);
  }
};

TEST(HpglSegment, ContinuingSegmentsSendNoMove) {
  Hpgl t;
  hpgl_segment(t.c, 0, 0, 100, 0);
  hpgl_segment(t.c, 100, 0, 100, 100);
  EXPECT_EQ(t.output(), "PU127,127;\nPD227,127;\nPD227,227;\n");
}

TEST(HpglSegment, LabelBetweenSegmentsForcesMove) {
  Hpgl t;
  hpgl_segment(t.c, 0, 0, 100, 0);
  hpgl_label(t.c, 500, 500, "A", 1);
  hpgl_segment(t.c, 100, 0, 100, 100);
  EXPECT_EQ(t.output(), "PU127,127;\nPD227,127;\nPU;PA627,627;\nLB"
                        "A\x03\nPU227,127;\nPD227,227;\n");
}

TEST(HpglSegment, PenUpMotionBreaksTheLine) {
  Hpgl t;
  hpgl_segment(t.c, 0, 0, 100, 0);
  t.c.plot.IPENUP = 1;
  hpgl_segment(t.c, 100, 0, 100, 100);
  EXPECT_EQ(t.output(), "PU127,127;\nPD227,127;\nPU227,127;\nPD227,227;\n");
}

TEST(HpglSegment, RotatedPageTurnsPointsOntoTheDevicePage) {
  Hpgl t;
  t.c.plot.ROTANG = 90.0f;
  hpgl_segment(t.c, 0, 0, 7650, 10300);
  EXPECT_EQ(t.output(), "PU127,7777;\nPD10427,127;\n");
}

TEST(HpglSegment, NumberTooWideForItsFieldIsReported) {
  Hpgl t;
  hpgl_segment(t.c, 0, 0, 5000000, 0);
  EXPECT_EQ(t.output(), "");
  EXPECT_EQ(t.messages(), "ERROR WRITING HPGL PLOT STATEMENT\n");
  // A field holds six characters, a minus sign among them (the page offset is 127).
  struct Case {
    int32_t x;
    const char* out;
  } cases[] = {{999999 - 127, "PU127,127;\nPD999999,127;\n"},
               {1000000 - 127, ""},
               {-99999 - 127, "PU127,127;\nPD-99999,127;\n"},
               {-100000 - 127, ""},
               {-127, "PU127,127;\nPD0,127;\n"}};
  for (const Case& k : cases) {
    Hpgl u;
    hpgl_segment(u.c, 0, 0, k.x, 0);
    EXPECT_EQ(u.output(), k.out) << k.x;
    EXPECT_EQ(u.messages().empty(), *k.out != '\0') << k.x;
  }
}

TEST(HpglLineType, PatternsAndErrors) {
  struct Case {
    int32_t lt;
    float patlen;
    const char* out;
    const char* msg;
  } cases[] = {
      {2, 0.4851f, "LT2,4.000;\n", ""},
      {7, 0.0f, "LT;\n", ""},
      {4, 0.9702f, "LT4,8.000;\n", ""},
      {2, 0.0f, "", "Error: HPGL line type.\n"},
  };
  for (const Case& k : cases) {
    Hpgl t;
    t.c.dev.LTYPE = k.lt;
    t.c.dev.PATLEN = k.patlen;
    hpgl_line_type(t.c);
    EXPECT_EQ(t.output(), k.out) << k.lt << " " << k.patlen;
    EXPECT_EQ(t.messages(), k.msg) << k.lt << " " << k.patlen;
  }
}

TEST(HpglLineType, DottedLineOnFilterPlotterIsNegated) {
  Hpgl t;
  t.c.files.SETFIL = "k7pm.set";
  t.c.dev.LTYPE = 1;
  t.c.dev.PATLEN = 0.4851f;
  hpgl_line_type(t.c);
  EXPECT_EQ(t.output(), "LT-1,4.000;\n");
  EXPECT_EQ(t.c.dev.LTYPE, -1);
}

TEST(HpglPen, OutOfRangePenBecomesOne) {
  Hpgl t;
  int32_t pen = 9;
  hpgl_pen(t.c, pen);
  EXPECT_EQ(pen, 1);
  EXPECT_EQ(t.output(), "SP1;\n");
  EXPECT_EQ(t.messages(), "Invalid Pen number.\n");
}

TEST(HpglWindow, WindowCornersAreTurnedAndOffset) {
  Hpgl t;
  K7WIND(t.c, 1.0f, 1.0f, 2.0f, 2.0f, 1);
  t.c.plot.ROTANG = 90.0f;
  hpgl_window(t.c, 1);
  // Unrotated: 1016..2032 plus the offset 127. Rotated: Y values exchanged so
  // that the lower comes first.
  EXPECT_EQ(t.output(), "IW1143,1143,2159,2159;\nIW1143,5745,2159,6761;\n");
}

TEST(HpglCharSize, InchesBecomeCentimetresOrPlotterDefaults) {
  Hpgl t;
  hpgl_char_size(t.c, 0.5f, 1.0f);
  hpgl_char_size(t.c, 0.0f, -1.0f);
  EXPECT_EQ(t.output(), "SI1.270,2.540;\nSI0.190,0.270;\n");
}

TEST(HpglCircle, RadiusInPlotterUnits) {
  Hpgl t;
  t.c.dev.IXCUR = 1000;
  t.c.dev.IYCUR = 2000;
  hpgl_circle(t.c, 0.5f);
  hpgl_circle(t.c, 1.5f);
  hpgl_circle(t.c, 200.0f); // large radii stay plain numbers
  hpgl_circle(t.c, 0.001f);
  EXPECT_EQ(t.output(),
            "PU1127,2127;\nCI508,1;\nPU1127,2127;\nCI1524,0;\nPU1127,2127;\nCI203200,0;\n"
            "PU1127,2127;\nCI1.016,1;\n");
}

TEST(HpglLabel, ItalicAndDirectionAreSentOnlyWhenTheyChange) {
  Hpgl t;
  t.c.dev.ITALIC = 1;
  t.c.text.TXANG = 90.0f;
  hpgl_label(t.c, 0, 0, "A", 1);
  hpgl_label(t.c, 0, 0, "B", 1);
  EXPECT_EQ(t.output(), "SL0.1745;\nDI0.000,127.000;\nPU;PA127,127;\nLBA\x03\n"
                        "PU;PA127,127;\nLBB\x03\n");
}

TEST(HpglLabel, NewPageStartsWithTheDirectionAndSlantTheTextNeeds) {
  // The page start resets the plotter to upright, unslanted text; a label at
  // 90 degrees on the next page must turn it again.
  Hpgl t;
  t.c.dev.ITALIC = 1;
  t.c.text.TXANG = 90.0f;
  hpgl_label(t.c, 0, 0, "A", 1);
  hpgl_page(t.c, 2);
  hpgl_page(t.c, 1);
  const size_t page = t.output().size();
  hpgl_label(t.c, 0, 0, "B", 1);
  EXPECT_EQ(t.output().substr(page), "SL0.1745;\nDI0.000,127.000;\nPU;PA127,127;\nLBB\x03\n");
  // On a turned page, horizontal text has its own direction: a label at 0
  // after the turn sends none, one at 90 sends it.
  Hpgl r;
  r.c.text.TXANG = 90.0f;
  hpgl_label(r.c, 0, 0, "A", 1);
  r.c.plot.ROTANG = 90.0f;
  hpgl_rotate(r.c, 90.0f);
  hpgl_page(r.c, 1);
  r.c.text.TXANG = 0.0f;
  const size_t turned = r.output().size();
  hpgl_label(r.c, 0, 0, "B", 1);
  EXPECT_EQ(r.output().substr(turned), "DI0.000,-127.000;\nPU;PA127,7777;\nLBB\x03\n");
}

TEST(HpglLabel, OutsideWindowOrInsideInsetIsNotWritten) {
  Hpgl t;
  K7INST(t.c, 1.0f, 1.0f, 2.0f, 2.0f, 1); // 1016..2032
  hpgl_label(t.c, 20000, 100, "A", 1);    // outside the page window
  hpgl_label(t.c, 1000, 1500, "A", 1);    // within half a cell (37) of the inset
  hpgl_label(t.c, 970, 1500, "A", 1);     // clear of it
  EXPECT_EQ(t.output(), "PU;PA1097,1627;\nLBA\x03\n");
}

TEST(HpglLabel, BoldDrawsTwiceAndKeepsThePen) {
  // Through the character output, which hands the label its bold shift: two
  // per cent of the cell along and across the text.
  Hpgl t;
  t.c.dev.BOLD = 1;
  t.c.dev.IXCUR = 1000;
  t.c.dev.IYCUR = 1000;
  t.c.dev.ICELLW = 100;
  t.c.dev.ICELLH = 200;
  K7GWR(t.c, "A", 1);
  EXPECT_EQ(t.output(), "PU;PA1127,1127;\nLBA\x03\nPU;PA1129,1131;\nLBA\x03\n");
  EXPECT_EQ(t.c.dev.IXCUR, 1000);
  EXPECT_EQ(t.c.dev.IYCUR, 1000);
}

TEST(HpglText, SymbolsGoAsTheirStrokeCommandsAndOtherFontsAsVectors) {
  Hpgl t;
  t.c.dev.IXCUR = 1000;
  t.c.dev.IYCUR = 1000;
  const std::string name(symbol_name(1));
  K7GWR(t.c, name, static_cast<int32_t>(name.size()));
  K7GWR(t.c, "nosuch", 6); // neither a symbol nor a stroke command: nothing reaches the plotter
  EXPECT_EQ(t.output(), "PU;PA1127,1127;\n" + std::string(symbol_uc(1)) + "\n");
  t.c.files.DEVFONT = "Other"; // not the plotter's own font: the label is not used
  K7GWR(t.c, "A", 1);
  EXPECT_EQ(t.output().find("LB"), std::string::npos);
}

TEST(HpglText, MalformedStrokeCommandIsDroppedWithAMessage) {
  // A stroke command carried by a text escape goes to the plotter only when
  // the plotter can parse it; every named symbol's command passes.
  struct Case {
    const char* uc;
    bool sent;
  };
  const Case cases[] = {
      {"UC4,0,99,-2,8,-2,-8,4,0;", true},
      {"UC1,.5,-99,-2.,+3;", true},
      {"UC1,abc,99;", false},     // not a number
      {"UC1,2,99,3;", false},     // a step without its second half
      {"UC1,99,2;", false},       // a pen code inside a step
      {"UC1,2", false},           // no end
      {"UC1,2;LB;", false},       // a second command behind it
      {"UC1,,2,3;", false},       // empty field
      {"UC1e3,2;", false},        // exponent
      {"UC1234567890,2;", false}, // field too long
      {"UC1.2.3,2;", false},      // two points
      {"UC;", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.uc);
    Hpgl t;
    t.c.dev.IXCUR = 1000;
    t.c.dev.IYCUR = 1000;
    const std::string uc = k.uc;
    K7GWR(t.c, uc, static_cast<int32_t>(uc.size()));
    if (k.sent) {
      EXPECT_EQ(t.output(), "PU;PA1127,1127;\n" + uc + "\n");
      EXPECT_EQ(t.messages(), "");
    } else {
      EXPECT_EQ(t.output(), "");
      EXPECT_EQ(t.messages(), "ERROR: UC string\n");
    }
  }
  for (int32_t idx = 1; idx <= 65; ++idx) {
    Hpgl t;
    const std::string name(symbol_name(idx));
    K7GWR(t.c, name, static_cast<int32_t>(name.size()));
    EXPECT_NE(t.output().find(std::string(symbol_uc(idx))), std::string::npos) << name;
    EXPECT_EQ(t.messages(), "") << name;
  }
}

} // namespace
} // namespace k7
