// VIEW and the side statements XSIDE, YSIDE, ZSIDE through the interpreter:
// what they store, what they report, and how the side words place 2-D axes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/interpreter.h"
#include "frontend/statements.h"
#include "test_context.h"

namespace k7 {
namespace {

// The reader's message for a field of unusable length; the same text appears in the table below
// for fields that are missing.
constexpr const char* kLength = "ERROR: K7GF Buffer length for read.\n";

// The fields are stored one by one from the left, so an error leaves the earlier ones changed:
// "VIEW:35" stores 35, then 0.0 for the missing angle, and leaves the distance at 10. An
// unreadable field keeps its old value. A distance below 2 is raised to 2 without a message, and
// an angle of 100 is reported but still stored. The last field takes the rest of the line, so
// "5,7" fails as one number.
TEST(VIEW, ReadsAnglesAndDistanceAndKeepsWhatWasReadBeforeAnError) {
  const struct {
    const char* line;
    float a1, a2, dist;
    const char* messages;
  } cases[] = {
      {"VIEW:45,20,15", 45.0f, 20.0f, 15.0f, ""},
      {"VIEW:30,-90,5", 30.0f, -90.0f, 5.0f, ""},
      {"VIEW:30,30,1", 30.0f, 30.0f, 2.0f, ""},
      {"VIEW:30,30,-7", 30.0f, 30.0f, 2.0f, ""},
      {"VIEW:40,100,10", 40.0f, 100.0f, 10.0f, "ERROR: VIEW position statement\n"},
      // Missing fields read as empty ones: 0.0 and the reader's length message.
      {"VIEW:35,25", 35.0f, 25.0f, 0.0f,
       "ERROR: K7GF Buffer length for read.\nERROR: VIEW position statement\n"},
      {"VIEW:35", 35.0f, 0.0f, 10.0f,
       "ERROR: K7GF Buffer length for read.\nERROR: VIEW position statement\n"},
      {"VIEW:", 0.0f, 30.0f, 10.0f,
       "ERROR: K7GF Buffer length for read.\nERROR: VIEW position statement\n"},
      {"VIEW:a,20,5", 30.0f, 30.0f, 10.0f,
       "ERROR: K7GF Internal read. Buffer:\na\nERROR: VIEW position statement\n"},
      {"VIEW:30,20,5,7", 30.0f, 20.0f, 10.0f,
       "ERROR: K7GF Internal read. Buffer:\n5,7\nERROR: VIEW position statement\n"},
      {"VIEW:30,20,1e99", 30.0f, 20.0f, 10.0f,
       "ERROR: K7GF Internal read. Buffer:\n1e99\nERROR: VIEW position statement\n"},
  };
  for (const auto& k : cases) {
    test::TestContext t;
    K7STMT(t.c, k.line);
    EXPECT_EQ(t.c.st.VANG1, k.a1) << k.line;
    EXPECT_EQ(t.c.st.VANG2, k.a2) << k.line;
    EXPECT_EQ(t.c.st.VDIST, k.dist) << k.line;
    EXPECT_EQ(t.c.st.STYLE, 3) << k.line; // whatever the handler reported
    EXPECT_EQ(t.messages(), k.messages) << k.line;
  }
}

// The field of 250 digits stores 0.0 and is reported, and reading stops there, so the messages
// appear once.
TEST(VIEW, AnOverlongFieldCountsTwentyCharactersAndNeverCrashes) {
  test::TestContext t;
  K7STMT(t.c, "VIEW:" + std::string(250, '1'));
  EXPECT_EQ(t.c.st.VANG1, 0.0f);
  EXPECT_EQ(t.messages(), std::string(kLength) + "ERROR: VIEW position statement\n");
  // The second text mixes many empty fields with a long run of digits. Only the style is checked,
  // as a sign that the statement ran to its end.
  K7STMT(t.c, "VIEW:" + std::string(120, ',') + std::string(120, '9'));
  EXPECT_EQ(t.c.st.STYLE, 3);
}

// Expected side state of one axis: the three words by slot, the side code and the origin. Slot 0
// holds the vertical word, slot 1 front or back, slot 2 left, right or center.
struct Side {
  const char* w0;
  const char* w1;
  const char* w2;
  int32_t code;
  float orgx, orgy;
};

// Compares the whole side state, so a statement that changes a field it should leave alone fails
// as well. The statement text labels each failure.
void expect_side(const AxisState& a, const Side& s, const std::string& line) {
  EXPECT_EQ(a.SIDEW[0].str(), s.w0) << line;
  EXPECT_EQ(a.SIDEW[1].str(), s.w1) << line;
  EXPECT_EQ(a.SIDEW[2].str(), s.w2) << line;
  EXPECT_EQ(a.SIDE, s.code) << line;
  EXPECT_EQ(a.ORGX, s.orgx) << line;
  EXPECT_EQ(a.ORGY, s.orgy) << line;
}

// A first field that is a position word selects the word form; otherwise it is read as a
// coordinate, so "TOPS" and " TOP" fail as numbers. UPPER and LOWER are stored as TOP and BOTTOM.
// A trailing code puts '*' in the marker slot, which is slot 2 for X and slot 1 for Y:
// "XSIDE:TOP,4" leaves TOP, FRONT, '*' and code 4. The words are blanked only after both
// coordinates have been read, so "XSIDE:1.5" stores 1.5 and keeps them.
TEST(SideStatements, StorePositionWordsCoordinatesAndSideCodes) {
  // Start: X BOTTOM, FRONT, blank, code 0; Y BOTTOM, blank, LEFT, code 3;
  // Z blank, FRONT, LEFT, code 4; every origin 0, 0.
  const struct {
    const char* line;
    AxisId axis;
    Side want;
    const char* messages;
  } cases[] = {
      {"XSIDE:TOP", kAxisX, {"TOP", "FRONT", "", 0, 0, 0}, ""},
      {"XSIDE:upper", kAxisX, {"TOP", "FRONT", "", 0, 0, 0}, ""},
      {"XSIDE:TOP,4", kAxisX, {"TOP", "FRONT", "*", 4, 0, 0}, ""},
      {"XSIDE:TOP , 4", kAxisX, {"TOP", "FRONT", "*", 4, 0, 0}, ""},
      {"xside:lower,back,5", kAxisX, {"BOTTOM", "BACK", "*", 5, 0, 0}, ""},
      {"XSIDE:CENTER", kAxisX, {"CENTER", "FRONT", "", 0, 0, 0}, ""},
      // A word in the axis's marker slot has no lasting effect.
      {"XSIDE:RIGHT", kAxisX, {"BOTTOM", "FRONT", "", 0, 0, 0}, ""},
      {"YSIDE:RIGHT,FRONT", kAxisY, {"BOTTOM", "", "RIGHT", 3, 0, 0}, ""},
      {"YSIDE:CENTER,2", kAxisY, {"BOTTOM", "*", "CENTER", 2, 0, 0}, ""},
      {"ZSIDE:CENTER", kAxisZ, {"", "FRONT", "CENTER", 4, 0, 0}, ""},
      {"ZSIDE:TOP,BACK", kAxisZ, {"", "BACK", "LEFT", 4, 0, 0}, ""},
      {"XSIDE:1.5,2", kAxisX, {"", "", "", 0, 1.5f, 2.0f}, ""},
      {"YSIDE:-1, 0.5 ,6", kAxisY, {"", "*", "", 6, -1.0f, 0.5f}, ""},
      // Errors: what was stored before the failing field stays.
      {"XSIDE:1.5",
       kAxisX,
       {"BOTTOM", "FRONT", "", 0, 1.5f, 0.0f},
       "ERROR: K7GF Buffer length for read.\nERROR: Axis SIDE statement\n"},
      {"XSIDE: TOP",
       kAxisX,
       {"BOTTOM", "FRONT", "", 0, 0, 0},
       "ERROR: K7GF Internal read. Buffer:\n TOP\nERROR: Axis SIDE statement\n"},
      {"XSIDE:TOPS",
       kAxisX,
       {"BOTTOM", "FRONT", "", 0, 0, 0},
       "ERROR: K7GF Internal read. Buffer:\nTOPS\nERROR: Axis SIDE statement\n"},
      {"XSIDE:TOP,FOO,3",
       kAxisX,
       {"TOP", "FRONT", "", 0, 0, 0},
       "Error in axis SIDE statement.\nERROR: K7GF Internal read. Buffer:\nTOP\n"
       "ERROR: Axis SIDE statement\n"},
      {"XSIDE:TOP,", kAxisX, {"TOP", "FRONT", "", 0, 0, 0}, "ERROR: Axis SIDE statement\n"},
      {"XSIDE:TOP,1234567890",
       kAxisX,
       {"TOP", "FRONT", "", 0, 0, 0},
       "ERROR: Internal integer conversion.\nFormat statement exceeded.\n"
       "ERROR: Axis SIDE statement\n"},
      {"XSIDE:1,2,3,4",
       kAxisX,
       {"", "", "", 0, 1.0f, 2.0f},
       "ERROR: Internal read - buffer:\n3,4\nERROR: Axis SIDE statement\n"},
      {"XSIDE:",
       kAxisX,
       {"BOTTOM", "FRONT", "", 0, 0, 0},
       "ERROR: K7GF Buffer length for read.\nERROR: Axis SIDE statement\n"},
  };
  for (const auto& k : cases) {
    // Each row needs a new context, since the values expected for untouched fields are the
    // starting ones.
    test::TestContext t;
    K7STMT(t.c, k.line);
    expect_side(t.c.st.axis(k.axis), k.want, k.line);
    EXPECT_EQ(t.messages(), k.messages) << k.line;
  }
}

// Long words, bare commas and long digit runs in each position must all end in the statement's own
// error line; what else is written or stored is left open.
TEST(SideStatements, OverlongAndCommaOnlyTextsAreReportedSafely) {
  for (const std::string& text :
       {std::string(250, 'T'), std::string(250, ','), "TOP," + std::string(240, '9'),
        "TOP,TOP," + std::string(240, '1'), std::string(30, '1') + "," + std::string(30, '2')}) {
    test::TestContext t;
    K7STMT(t.c, "XSIDE:" + text);
    EXPECT_NE(t.messages().find("ERROR: Axis SIDE statement\n"), std::string::npos) << text;
  }
}

// The two forms confirm differently: words are echoed on one line with any code after "And style
// to:", while coordinates are shown as numbers with the code after "Axis style:".
TEST(SideStatements, DebugModeConfirmsTheForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"XSIDE:TOP", "Set axis position to:\nTOP\n"},
      {"XSIDE:TOP,4", "Set axis position to:\nTOP\nAnd style to: 4\n"},
      {"YSIDE:RIGHT,FRONT", "Set axis position to:\nRIGHT,FRONT\n"},
      {"XSIDE:TOP,FRONT,2", "Set axis position to:\nTOP,FRONT\nAnd style to: 2\n"},
      {"XSIDE:1.5,2", "Set X =             1.5\nand Y =               2\n"},
      {"XSIDE:1.5,2,3", "Set X =             1.5\nand Y =               2\nAxis style: 3\n"},
  };
  for (const auto& [line, messages] : cases) {
    test::TestContext t;
    t.c.run.DEBUGF = true;
    K7STMT(t.c, line);
    EXPECT_EQ(t.messages(), messages) << line;
  }
}

// The side statements only store the position; the following XAXIS or YAXIS turns it into an
// origin and, without an explicit code, a side code. That is why an axis statement follows each
// change before the checks.
TEST(SideStatements, PlaceTheTwoDimensionalAxesUntilNameResetsThem) {
  test::TestContext t;
  K7STMT(t.c, "NAME:");
  K7STMT(t.c, "XSIDE:TOP");
  K7STMT(t.c, "YSIDE:RIGHT");
  K7STMT(t.c, "XAXIS:0,10");
  K7STMT(t.c, "YAXIS:0,10");
  EXPECT_EQ(t.c.st.X.ORGY, t.c.st.YLEN);
  EXPECT_EQ(t.c.st.X.SIDE, 1);
  EXPECT_EQ(t.c.st.Y.ORGX, t.c.st.XLEN);
  EXPECT_EQ(t.c.st.Y.SIDE, 2);

  // An explicit code stays until a later statement without one.
  K7STMT(t.c, "XSIDE:CENTER,5");
  K7STMT(t.c, "XAXIS:0,10");
  EXPECT_EQ(t.c.st.X.ORGY, t.c.st.YLEN / 2.0f);
  EXPECT_EQ(t.c.st.X.SIDE, 5);
  // Without a code in the statement the marker is removed, so the axis again derives its own code,
  // 0 for BOTTOM, instead of keeping the 5.
  K7STMT(t.c, "XSIDE:BOTTOM");
  K7STMT(t.c, "XAXIS:0,10");
  EXPECT_EQ(t.c.st.X.ORGY, 0.0f);
  EXPECT_EQ(t.c.st.X.SIDE, 0);

  // Coordinates put the axis where they say.
  K7STMT(t.c, "YSIDE:1.25,0.5");
  K7STMT(t.c, "YAXIS:0,10");
  EXPECT_EQ(t.c.st.Y.ORGX, 1.25f);
  EXPECT_EQ(t.c.st.Y.ORGY, 0.5f);

  // NAME undoes words, coordinates and codes alike, including the 1.25 and 0.5 just used for the Y
  // axis.
  K7STMT(t.c, "NAME:");
  expect_side(t.c.st.X, {"BOTTOM", "FRONT", "", 0, 0, 0}, "NAME");
  expect_side(t.c.st.Y, {"BOTTOM", "", "LEFT", 3, 0, 0}, "NAME");
}

TEST(K7STMT, OddValuesForEveryOptionAndSideStatementAreReportedNeverFatal) {
  // Empty, wrong kind, negative, enormous, blank-led and over-long values for
  // every statement of the group; the run goes on and then still draws.
  const char* heads[] = {"SET:ERROR_HAT=",
                         "SET:UP_TITLE=",
                         "SET:WIRE=",
                         "SET:KEY=",
                         "SET:TICKS=",
                         "SET:ASPECT=",
                         "SET:BACK=",
                         "SET:PAUSE=",
                         "SET:FONT=",
                         "SET:ARROW=",
                         "SET:LINE_WIDTH=",
                         "SET:CONTOUR=",
                         "SET:ROTATIONS=",
                         "SET:POLAR_LABELS=",
                         "SET:POLAR_TYPE=",
                         "SET:3DCONTOURS=",
                         "SET:TICK_LABELS=",
                         "SET:MANTISSA=",
                         "SET:EXPONENTS=",
                         "SET:LABEL_LENGTH=",
                         "SET:ERROR_BAR=",
                         "SET:LABEL_PREFIX=",
                         "SET:LABEL_SUFFIX=",
                         "SET:DELIMITER=",
                         "VIEW:",
                         "XSIDE:",
                         "YSIDE:",
                         "ZSIDE:",
                         "WINDOW:",
                         "INSET:"};
  const std::string values[] = {"",
                                " ",
                                "abc",
                                "-5",
                                "-1e30",
                                "1e38",
                                "3.4e38",
                                "0",
                                ",",
                                ",,,",
                                "1,2,3,4,5",
                                " 1,2",
                                "9999999999",
                                std::string(250, '9'),
                                std::string(250, 'Q')};
  for (const char* head : heads) {
    // One context serves all the values of a statement, so odd settings pile up and the plot at
    // the end is drawn with whatever they left behind.
    test::TestContext t;
    K7STMT(t.c, "NAME:");
    for (const std::string& v : values)
      K7STMT(t.c, head + v);
    // A bad value may be reported but must not end the run.
    EXPECT_FALSE(t.c.stopping()) << head;
    // Whatever was stored, a plot is still drawn and reaches the output.
    K7STMT(t.c, "STYLE:2");
    // The growth is measured over the five drawing statements together, so it shows that something
    // was drawn and not that each one drew.
    const size_t before = t.output().size();
    K7STMT(t.c, "XAXIS:0,10");
    K7STMT(t.c, "YAXIS:0,10");
    K7STMT(t.c, "TITLE:T");
    K7STMT(t.c, "KEY:k");
    K7STMT(t.c, "ARROW:1,1");
    EXPECT_GT(t.output().size(), before) << head;
  }
}

// The check looks for one phrase in the messages, so a statement may report other things and still
// pass.
TEST(K7STMT, NoStatementOrSetOptionOfTheWindowViewSideAndSetGroupIsLeftUnbuilt) {
  std::vector<std::string> lines = {"WINDOW:1,1,5,4", "INSET:",      "VIEW:30,30,10",
                                    "XSIDE:TOP",      "YSIDE:RIGHT", "ZSIDE:CENTER"};
  const char* options[] = {"ERROR_HAT=0.1",  "UP_TITLE=0.3",    "WIRE=X",
                           "KEY=1",          "DEVICE=HPGL",     "TICKS=0.1",
                           "ASPECT=1",       "BACK=1",          "PAUSE=N",
                           "FONT=V",         "ARROW=0.2",       "LINE_WIDTH=0",
                           "CONTOUR=TAGS",   "ROTATIONS=SHAPE", "POLAR_LABELS=PI",
                           "POLAR_TYPE=IN",  "3DCONTOURS=TOP",  "TICK_LABELS=FIXED",
                           "MANTISSA=4",     "EXPONENTS=E",     "LABEL_LENGTH=3",
                           "ERROR_BAR=HIGH", "LABEL_PREFIX=a",  "LABEL_SUFFIX=b",
                           "DELIMITER=!"};
  // The options are listed without their keyword, and each becomes a full SET statement here, run
  // like the others on a page of its own.
  for (const char* o : options)
    lines.push_back(std::string("SET:") + o);
  for (const std::string& line : lines) {
    test::TestContext t;
    K7STMT(t.c, "NAME:");
    K7STMT(t.c, line);
    EXPECT_EQ(t.messages().find("not implemented"), std::string::npos) << line;
  }
}

} // namespace
} // namespace k7
