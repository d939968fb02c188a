// The drawing statements through the statement interpreter: their messages,
// the settings they change and what reaches the plotter.
#include <gtest/gtest.h>

#include "devices/device_table.h"
#include "frontend/interpreter.h"
#include "test_context.h"

namespace k7 {
namespace {

// A plot begun with NAME on a device; run() interprets statements and returns
// what they wrote to the plot output.
struct Plot : test::TestContext {
  explicit Plot(const char* device = "HPGL") {
    K7LIBD(c, " ");
    K7DEV(c, device);
    K7STMT(c, "NAME:");
    // Skipping past the text of the plot's opening lets the first run() return only what its own
    // statements wrote.
    skip = output().size();
  }
  std::string run(std::initializer_list<const char*> lines) {
    for (const char* l : lines)
      K7STMT(c, l);
    // output() holds everything since the plot began, so each call cuts off what earlier calls
    // returned and then moves skip to the new end.
    std::string all = output();
    std::string fresh = all.substr(skip);
    skip = all.size();
    return fresh;
  }
  size_t skip = 0;
};

// HP-GL has 1016 units an inch here, so CIRCLE:1 gives CI1016 and CIRCLE:200 gives CI203200. An
// empty out means a refused statement sends nothing to the plotter, while a bad LTYPE or PEN still
// selects some line type or pen besides its message.
TEST(DrawStatements, HpglAcceptanceCases) {
  struct Case {
    const char* stmt;
    const char* out;
    const char* msg;
  } cases[] = {
      {"LTYPE:2", "LT2,4.000;\n", ""},
      {"LTYPE:9", "LT;\n", "ERROR: Invalid line type\n"},
      {"PEN:XYZ", "SP1;\n", "ERROR: Internal read - buffer:\nXYZ\nERROR: setting PEN color\n"},
      {"PEN:16", "SP2;\n", "K7SETP Color value out of range: 16\n"},
      {"PEN:RED", "SP3;\n", ""},
      {"PEN:3", "SP4;\n", ""},
      {"MOVE:1.0", "", "ERROR: MOVE coordinates\n"},
      {"DRAW:1.0,x", "", "ERROR: K7GF Internal read. Buffer:\nx\nERROR: DRAW coordinates\n"},
      {"RECTAN:-2,1", "", "ERROR: Rectangle coordinates\n"},
      {"CIRCLE:1", "PU2159,1651;\nCI1016,1;\n", ""},
      {"CIRCLE:200", "PU2159,1651;\nCI203200,0;\n", ""},
      {"ARC:0,0,90", "", "ERROR: Non-positive ARC radius.\n"},
      {"ARC:1,1", "", "ERROR: ARC coordinates.\n"},
      {"PIE:0,0,1", "", "ERROR: PIE statement\n"},
      {"ARROW:1", "", "ERROR: ARROW coordinates\n"},
      {"SPACE:1", "", "ERROR: Character SPACE statement\n"},
      {"LINE:Y", "", "ERROR: LINE statement\n"},
  };
  for (const Case& k : cases) {
    // A new plot for each case keeps settings, pen position and messages of one statement out of
    // the next.
    Plot t;
    EXPECT_EQ(t.run({k.stmt}), k.out) << k.stmt;
    EXPECT_EQ(t.messages(), k.msg) << k.stmt;
  }
}

TEST(DrawStatements, SettingsAndTheirFallbacks) {
  Plot t;
  // A zero pattern length rejects the whole statement, so the valid type 4 is not taken either.
  t.run({"LTYPE:4,0"});
  EXPECT_EQ(t.c.st.LTYPE, 7); // unchanged
  t.run({"LTYPE:3,0.25"});
  EXPECT_EQ(t.c.st.LTYPE, 3);
  EXPECT_EQ(t.c.st.PATLEN, 0.25f);
  t.run({"FILL:q"});
  EXPECT_EQ(t.c.st.FILL, 'Q'); // kept although invalid
  t.run({"FILL:o"});
  EXPECT_EQ(t.c.st.FILL, 'N');
  // The pair stands or falls together: the valid height 3 is dropped along with the negative
  // width.
  t.run({"SIZE:-1,3"});
  EXPECT_EQ(t.c.st.XLEN, 6.5f);
  EXPECT_EQ(t.c.st.YLEN, 4.5f);
  t.run({"SIZE:7,5"});
  EXPECT_EQ(t.c.st.XLEN, 7.0f);
  t.run({"HATCH:0,30"});
  EXPECT_EQ(t.c.st.HATDST, 0.1f);
  t.run({"HATCH:0.2,30"});
  EXPECT_EQ(t.c.st.HATDST, 0.2f);
  EXPECT_EQ(t.c.st.HATANG, 30.0f);
  t.run({"SCALE:-2"});
  EXPECT_EQ(t.c.plot.SCALE, 1.0f);
  t.run({"PEN:STORE"});
  EXPECT_EQ(t.c.st.PENCOL, 0);
  // One read covers the whole test, so FILL:o and PEN:STORE are also shown to be silent.
  EXPECT_EQ(t.messages(), "ERROR: Pattern length\nERROR: Invalid FILL type\nERROR: SIZE statement\n"
                          "ERROR: HATCH statement\nERROR: Overall SCALE factor\n");
}

TEST(DrawStatements, OriginsAccumulate) {
  Plot t;
  t.run({"ORIGIN:1,1", "ORIGIN:1,1"});
  // Each ORIGIN:1,1 adds 1016 units to the origin in force, here 2032 in X and 1524 in Y, so two
  // of them add 2032 to both.
  EXPECT_EQ(t.c.plot.ORIGX, 2032 + 2032);
  EXPECT_EQ(t.c.plot.ORIGY, 1524 + 2032);
  t.run({"ORIGIN:1"});
  EXPECT_EQ(t.messages(), "ERROR: in ORIGIN statement. Buffer was:\n1\n");
}

TEST(DrawStatements, DrawInInchesOrDataUnits) {
  Plot t;
  // Without scales the numbers are inches from the origin: 2159 + 1016 = 3175 and 1651 + 2 * 1016
  // = 3683.
  EXPECT_EQ(t.run({"DRAW:1.0,2.0"}), "PU2159,1651;\nPD3175,3683;\n");
  t.c.st.X.MIN = 0.0f;
  t.c.st.X.SCALE = 2.0f;
  t.c.st.Y.MIN = 0.0f;
  t.c.st.Y.SCALE = 2.0f;
  t.run({"OFFSET:"});
  // At two data units an inch, 2,4 is the point the first DRAW reached, so the pen need not be
  // lifted. The relative 2,0 is then one inch: 3175 + 1016 = 4191.
  EXPECT_EQ(t.run({"DRAW:2.0,4.0", "DRAWR:2,0"}), "PD3175,3683;\nPD4191,3683;\n");
  t.c.st.STYLE = 3;
  t.run({"DRAWR:1,1"});
  EXPECT_EQ(t.messages(), "ERROR: Can not use 3d relative motions.\n");
}

TEST(DrawStatements, FullPieWhenShareIsAboveOne) {
  Plot a;
  const std::string full = a.run({"PIE:1.0,0,1.5"});
  Plot b;
  EXPECT_EQ(b.run({"PIE:1.0,0,1"}), full);
  // About 628 chords of some 13 bytes each come near 8000 bytes, while half a circle would stay
  // near 4000.
  EXPECT_GT(full.size(), 6000u); // a whole circle of 0.01 inch chords
}

TEST(DrawStatements, LineAcrossTheAxesCutToTheYRange) {
  Plot t;
  t.c.st.X.MIN = 0.0f;
  t.c.st.X.SCALE = 1.0f;
  t.c.st.Y.MIN = 0.0f;
  t.c.st.Y.SCALE = 1.0f;
  // X from 0 to 6.5, Y from 0 to 4.5: y = 2x + 1 leaves the top at x = 1.75.
  // The series plotter starts at the first end and draws to the second.
  auto ends = [](const std::string& out) {
    // Keeps the first pen-up move and the last pen-down move, so the points between them are not
    // compared.
    return out.substr(0, out.find(';') + 1) + out.substr(out.rfind("PD"));
  };
  // At x = 0, y = 1 gives 1651 + 1016 = 2667. The cut at x = 1.75 gives 2159 + 1778 = 3937, and
  // the top at 4.5 inches gives 1651 + 4572 = 6223.
  EXPECT_EQ(ends(t.run({"LINE:Y=2*X+1"})), "PU2159,2667;PD3937,6223;\n");
  EXPECT_EQ(ends(t.run({"LINE:X=2"})), "PU4191,1651;PD4191,6223;\n");
  // The S form takes slope and intercept: slope 0 at height 1 runs the full 6.5 inches, to 2159 +
  // 6604 = 8763.
  EXPECT_EQ(ends(t.run({"LINE:S 0,1"})), "PU2159,2667;PD8763,2667;\n");
  EXPECT_EQ(t.messages(), "");
}

TEST(DrawStatements, WindowForms) {
  Plot t;
  t.run({"WINDOW:1,1,5,4"});
  EXPECT_EQ(t.c.dev.WXMIN, 2032 + 1016);
  EXPECT_EQ(t.c.st.WBOX.X2, 5.0f);
  EXPECT_EQ(t.c.st.WBOX.MODE, 1.0f);
  t.run({"WINDOW: 1,1,5,4"}); // a leading blank: the plot area
  EXPECT_EQ(t.c.dev.WXMIN, 2032);
  EXPECT_EQ(t.c.dev.WXMAX, 2032 + 6604);
  // Three numbers are too few for a window, so the one set before stays in force.
  t.run({"WINDOW:1,1,5"});
  EXPECT_EQ(t.c.dev.WXMIN, 2032); // unchanged
  t.run({"WINDOW:off"});
  EXPECT_EQ(t.c.dev.WXMAX, 10300);
  EXPECT_EQ(t.c.st.WBOX.MODE, 0.0f);
  EXPECT_EQ(t.messages(), "ERROR: WINDOW statement.  Buffer was:\n1,1,5\n");
}

TEST(DrawStatements, InsetForms) {
  Plot t;
  t.run({"INSET:"});
  EXPECT_TRUE(t.c.dev.INSET);
  EXPECT_EQ(t.c.dev.IXMIN, 2032 + 4064);
  t.run({"INSET:OFF"});
  EXPECT_FALSE(t.c.dev.INSET);
  // Unlike WINDOW, a leading blank here does not change the meaning: the right edge comes from the
  // given 2, two inches from the origin.
  t.run({"INSET: 1,1,2,2"});
  EXPECT_TRUE(t.c.dev.INSET);
  EXPECT_EQ(t.c.dev.IXMAX, 2032 + 2032);
  // The bad statement leaves the earlier inset standing, which is why the line below has a gap
  // from 1 to 2 inches, 3175 to 4191.
  t.run({"INSET:1,2"});
  EXPECT_EQ(t.messages(), "ERROR: INSET statement\n1,2\n");
  // A horizontal line through the inset is drawn in two pieces.
  EXPECT_EQ(t.run({"MOVE:0,1.5", "DRAW:3,1.5"}),
            "PU2159,3175;\nPD3175,3175;\nPU4191,3175;\nPD5207,3175;\n");
}

TEST(DrawStatements, KeySampleAndText) {
  Plot t;
  t.run({"MOVE:1,1"});
  const std::string line_key = t.run({"KEY:A"});
  // A one-inch solid sample a quarter of a cell up, then the text after it.
  EXPECT_NE(line_key.find("LT;\nPU3175,2720;\nPD4191,2720;\nPU;\nPU;PA4304,2667;\n"),
            std::string::npos)
      << line_key;
  // HP-GL ends a label with the ETX character, so finding it shows that the text is exactly one
  // letter.
  EXPECT_NE(line_key.find("LBA\x03"), std::string::npos);
  t.c.st.POINT = 'Q'; // no such key type: nothing at all
  EXPECT_EQ(t.run({"KEY:B"}), "");
  // POINT is still 'Q', yet the bar key is drawn: the unknown key type does not suppress it for
  // this axis type.
  t.c.st.X.TYPE = "BAR";
  const std::string bar_key = t.run({"KEY:C"});
  EXPECT_NE(bar_key.find("LBC\x03"), std::string::npos);
  EXPECT_EQ(t.messages(), "");
}

TEST(DrawStatements, LineWidthOption) {
  Plot t("DOT");
  t.run({"SET:LINE_WIDTH=0.05"});
  // DOT has 100 units an inch, so 0.05 inch is 5 units: the centre unit and 2 on either side.
  EXPECT_EQ(t.c.dev.LHALFW, 2);
  t.run({"SET:LINE_WIDTH=abc"});
  EXPECT_EQ(t.c.dev.LHALFW, 2);
  EXPECT_EQ(t.messages(), "ERROR: K7GF Internal read. Buffer:\nABC\nERROR: SET command\n"
                          "A value is required for:\nLINE_WIDTH=ABC\n");
}

} // namespace
} // namespace k7
