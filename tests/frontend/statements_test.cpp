// The statements the interpreter carries out itself, and SET.
#include "frontend/statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/device_table.h"
#include "frontend/interpreter.h"
#include "test_context.h"

namespace k7 {
namespace {

// The character right after the colon decides, in either case, so "POINT: S" fails on its leading
// blank. A bad letter is reported and still changes the setting, to 'B'.
TEST(POINT, TakesTheFirstLetterAndFallsBackToBoth) {
  const std::tuple<const char*, char, const char*> cases[] = {
      {"POINT:s", 'S', ""},
      {"POINT:Lines", 'L', ""},
      {"POINT:b", 'B', ""},
      {"POINT:q", 'B', "ERROR: Invalid POINT drawing style\nOptions: Lines - Points - Both\n"},
      {"POINT: S", 'B', "ERROR: Invalid POINT drawing style\nOptions: Lines - Points - Both\n"},
  };
  for (const auto& [line, style, messages] : cases) {
    // messages() keeps growing during a context's life, so a fresh context per row is what allows
    // comparing the whole text.
    test::TestContext t;
    K7STMT(t.c, line);
    EXPECT_EQ(t.c.st.POINT, style) << line;
    EXPECT_EQ(t.messages(), messages) << line;
  }
}

// The confirmation shows the letter as stored, so the lower-case s typed here comes back as S.
TEST(POINT, DebugModeConfirmsTheStyle) {
  test::TestContext t;
  t.c.run.DEBUGF = true;
  K7STMT(t.c, "POINT:s");
  EXPECT_EQ(t.messages(), "POINT drawing option set to: S\nL = Lines  S = Symbols  B = Both\n");
}

// Expected state after one STYLE statement: the style number, the two grid sizes, the IGRID3 flag
// that the 3W form sets, the two grid flags and the exact message text.
struct StyleCase {
  const char* line;
  int32_t style, nx, ny, igrid3;
  bool cgrid, grid3d;
  const char* messages;
};

// "3" alone takes a 64 x 64 grid, while "3W" alone leaves the sizes as they were. A single size
// serves both directions, so "3W,10" gives 10 x 10, and 200 is cut to 128 with a message. An
// unreadable first size becomes 64 and the second is still read, as "3W,abc,12" gives 64 x 12, but
// "CONTOUR 30,1" puts both sizes at 64.
TEST(STYLE, ChoosesTheStyleAndReadsGridSizes) {
  // The record starts with a 20 x 30 grid, so what STYLE leaves alone shows.
  const StyleCase cases[] = {
      {"STYLE:PIE", 1, 20, 30, 0, false, false, ""},
      {"STYLE:2D", 2, 20, 30, 0, false, false, ""},
      {"STYLE:3", 3, 64, 64, 0, false, true, ""},
      {"STYLE:3W", 3, 20, 30, 1, false, false, ""},
      {"STYLE:3W,40,40", 3, 40, 40, 1, false, true, ""},
      {"STYLE:3W 200 x 200", 3, 128, 128, 1, false, true, "ERROR: Maximum grid size exceeded.\n"},
      {"STYLE:3W,10", 3, 10, 10, 1, false, true, ""},
      {"STYLE:3W,abc,12", 3, 64, 12, 1, false, true,
       "ERROR: Internal read - buffer:\nabc\nERROR: Invalid grid size\n"},
      {"STYLE:3W,1,1", 3, 64, 64, 1, false, true,
       "ERROR: Invalid grid size\nERROR: Invalid grid size\n"},
      {"STYLE:CONTOUR 30,20", 4, 30, 20, 0, true, false, ""},
      {"STYLE:CONTOUR 30,1", 4, 64, 64, 0, true, false, "ERROR: Invalid grid size\n"},
      {"STYLE:CONTOUR", 4, 20, 30, 0, false, false, ""},
      {"STYLE:contour 15x16", 4, 15, 16, 0, true, false, ""},
      {"STYLE:CYLINDER 12,14", 6, 12, 14, 0, true, true, ""},
      {"STYLE:CYL", 6, 64, 64, 0, false, true, ""},
      {"STYLE:polar", 5, 20, 30, 0, false, false, ""},
      {"STYLE:XYZ", 2, 20, 30, 0, false, false, "ERROR: Unknown plot style.\n"},
      {"STYLE: 3", 2, 20, 30, 0, false, false, "ERROR: Unknown plot style.\n"},
  };
  for (const StyleCase& k : cases) {
    test::TestContext t;
    t.c.st.NX = 20;
    t.c.st.NY = 30;
    // The flag starts out true, so the rows expecting false prove that STYLE cleared it, and the
    // unknown styles are among them.
    t.c.st.GRID3D = true;
    K7STMT(t.c, k.line);
    EXPECT_EQ(t.c.st.STYLE, k.style) << k.line;
    EXPECT_EQ(t.c.st.NX, k.nx) << k.line;
    EXPECT_EQ(t.c.st.NY, k.ny) << k.line;
    EXPECT_EQ(t.c.st.IGRID3, k.igrid3) << k.line;
    EXPECT_EQ(t.c.st.CGRID, k.cgrid) << k.line;
    EXPECT_EQ(t.c.st.GRID3D, k.grid3d) << k.line;
    EXPECT_EQ(t.messages(), k.messages) << k.line;
  }
}

TEST(STYLE, PolarMakesTheXAxisRadianAndDebugShowsGridSizes) {
  test::TestContext t;
  // Debug mode is still off here, so this statement must add nothing to the messages compared at
  // the end of the test.
  K7STMT(t.c, "STYLE:POLAR");
  EXPECT_EQ(t.c.st.X.TYPE, "RAD");
  t.c.run.DEBUGF = true;
  // The literal text supplies the one blank; 16 then needs 13 blanks to fill 15 columns and 8
  // needs 14.
  K7STMT(t.c, "STYLE:CONTOUR 16,8");
  // Text, one blank, the value right-aligned in 15 columns.
  EXPECT_EQ(t.messages(), "X-direction grid size: " + std::string(13, ' ') + "16\n" +
                              "Y-direction grid size: " + std::string(14, ' ') + "8\n");
}

// The stored value runs opposite to the word: OFF stores 1 and ON stores 0. The statement also
// switches the plot style to 3, so no STYLE statement has to come first.
TEST(HIDE, SetsTheHiddenLineSettingAndStyleThree) {
  test::TestContext t;
  K7STMT(t.c, "HIDE:off");
  EXPECT_EQ(t.c.st.IHIDE, 1);
  EXPECT_EQ(t.c.st.STYLE, 3);
  K7STMT(t.c, "HIDE:ON");
  EXPECT_EQ(t.c.st.IHIDE, 0);
}

// The three letters are taken as they stand after the colon, so " lo" keeps its leading blank and
// becomes " LO". BAR on the Z axis is stored even though the message announces impulses instead.
TEST(XTYPE, CopiesThreeUpperCaseLetters) {
  test::TestContext t;
  K7STMT(t.c, "XTYPE:logarithmic");
  K7STMT(t.c, "YTYPE: lo");
  K7STMT(t.c, "ZTYPE:bar");
  EXPECT_EQ(t.c.st.X.TYPE.view(), "LOG");
  EXPECT_EQ(t.c.st.Y.TYPE.view(), " LO");
  EXPECT_EQ(t.c.st.Z.TYPE.view(), "BAR");
  EXPECT_EQ(t.messages(), "Z-BAR not supported: using impulses\n");
}

// An empty value and ON both mean level 1, a digit gives its own level, and OFF clears the mode
// and sets the level to 0.
TEST(DEBUG, SetsModeAndLevel) {
  const std::tuple<const char*, bool, int32_t> cases[] = {
      {"DEBUG:", true, 1},  {"DEBUG:on", true, 1},   {"DEBUG:2", true, 2},
      {"DEBUG:3", true, 3}, {"DEBUG:OFF", false, 0},
  };
  for (const auto& [line, on, level] : cases) {
    test::TestContext t;
    // The level starts at 2 and the mode at the opposite of what is expected, so a statement that
    // stored nothing would fail on the mode in each row.
    t.c.dev.IDEBUG = 2;
    t.c.run.DEBUGF = !on;
    K7STMT(t.c, line);
    EXPECT_EQ(t.c.run.DEBUGF, on) << line;
    EXPECT_EQ(t.c.dev.IDEBUG, level) << line;
  }
}

// A value that is a file name also turns debug mode on, which is why the bad POINT statement
// leaves its confirmation in the file after the error lines. Trailing blanks are not part of the
// name, and what the file held before must survive.
TEST(DEBUG, AFileNameAppendsLaterMessagesThere) {
  test::TestContext t;
  test::TempDir d;
  d.write("dbg.txt", "# xqos2 message file\nold contents\n");
  K7STMT(t.c, "DEBUG:" + d.file("dbg.txt") + "  ");
  K7STMT(t.c, "POINT:q");
  // The units are closed before the file is read back, so that text still held in a buffer has
  // reached it.
  t.c.io.close_all();
  EXPECT_EQ(t.messages(), "");
  EXPECT_EQ(d.read("dbg.txt"),
            "# xqos2 message file\nold contents\nERROR: Invalid POINT drawing style\n"
            "Options: Lines - Points - Both\n"
            "POINT drawing option set to: B\nL = Lines  S = Symbols  B = Both\n");
}

// When the open fails, both the failure message and later output such as the version line go to
// the unit that was current before, here the error file. Debug mode comes on all the same.
TEST(DEBUG, AFileThatCannotBeOpenedLeavesMessagesWhereTheyWere) {
  test::TestContext t;
  test::TempDir d;
  // Without this file open there would be nowhere to find the messages, so a failure ends the
  // test.
  ASSERT_TRUE(t.c.io.open(kUnitErrorFile, d.file("e.txt"), OpenMode::Truncate));
  t.c.io.msg_unit = kUnitErrorFile;
  K7STMT(t.c, "DEBUG:" + d.file("no/such/dir.txt"));
  K7STMT(t.c, "VERSION:");
  t.c.io.close_all();
  EXPECT_EQ(d.read("e.txt"), " Could not open error output file:" + d.file("no/such/dir.txt") +
                                 "\nxqos2 version 2.90\n");
  EXPECT_TRUE(t.c.run.DEBUGF);
}

// With style 3 and no grid yet, the statement only sets FRAMEP and keeps the current pen in
// FRAMEPEN. The later drawing can then use the pen in force at the FRAME statement, even if the
// pen changes in between.
TEST(FRAME, WaitsForTheDataInThreeDimensionsWithoutAGrid) {
  test::TestContext t;
  t.c.st.STYLE = 3;
  t.c.st.PENCOL = 4;
  K7STMT(t.c, "FRAME:");
  EXPECT_TRUE(t.c.st.FRAMEP);
  EXPECT_EQ(t.c.st.FRAMEPEN, 4);
  EXPECT_EQ(t.output(), "");
}

// On an autoscaled axis the grid is put off, and the current pen and line type are recorded per
// axis, with index 0 for X and index 1 for Y.
TEST(GRID, PostponesWithAutoscaleAndRefusesThreeDimensions) {
  test::TestContext t;
  t.c.st.X.AUTO = true;
  t.c.st.Y.AUTO = true;
  t.c.st.PENCOL = 3;
  t.c.st.LTYPE = 2;
  K7STMT(t.c, "GRID:");
  EXPECT_TRUE(t.c.st.XGRIDP);
  EXPECT_TRUE(t.c.st.YGRIDP);
  EXPECT_EQ(t.c.st.GRIDPEN[0], 3);
  EXPECT_EQ(t.c.st.GRIDLT[1], 2);

  // A new context keeps the flags set above from hiding a mistake: "GRID:y" must mark the Y grid
  // alone, and a lower-case letter will do.
  test::TestContext u;
  u.c.st.Y.AUTO = true;
  K7STMT(u.c, "GRID:y");
  EXPECT_FALSE(u.c.st.XGRIDP);
  EXPECT_TRUE(u.c.st.YGRIDP);

  // Style 3 is refused even with autoscale on, so the grid is not put off either.
  test::TestContext v;
  v.c.st.STYLE = 3;
  v.c.st.X.AUTO = true;
  K7STMT(v.c, "GRID:");
  EXPECT_FALSE(v.c.st.XGRIDP);
  EXPECT_EQ(v.messages(), "3d grid not supported.\n");
}

// In a polar plot the Y axis type decides: LIN is accepted and, as Y is autoscaled, waits in
// PGRIDP. LOG and RAD are refused, each with its own message, and leave nothing waiting.
TEST(GRID, PolarGridByTheYAxisType) {
  const std::tuple<const char*, bool, const char*> cases[] = {
      {"LIN", true, ""},
      {"LOG", false, "ERROR: Log style polar grid not supported.\n"},
      {"RAD", false, "ERROR: Unknown polar plot grid style.\n"},
  };
  for (const auto& [type, postponed, messages] : cases) {
    test::TestContext t;
    t.c.st.STYLE = 5;
    t.c.st.Y.TYPE = type;
    t.c.st.Y.AUTO = true;
    K7STMT(t.c, "GRID:");
    EXPECT_EQ(t.c.st.PGRIDP, postponed) << type;
    EXPECT_EQ(t.messages(), messages) << type;
  }
}

// A move gives 3 and a draw 2, and the absolute and relative forms share a code. With ICOORD at 10
// the codes are 10 higher: 3 becomes 13 and 2 becomes 12.
TEST(MoveDraw, PenCodesFollowTheCoordinateMode) {
  test::TestContext t;
  EXPECT_EQ(move_draw_pen_code(t.c, kMoveAbs), 3);
  EXPECT_EQ(move_draw_pen_code(t.c, kMoveRel), 3);
  EXPECT_EQ(move_draw_pen_code(t.c, kDrawAbs), 2);
  EXPECT_EQ(move_draw_pen_code(t.c, kDrawRel), 2);
  t.c.st.ICOORD = 10;
  EXPECT_EQ(move_draw_pen_code(t.c, kMoveAbs), 13);
  EXPECT_EQ(move_draw_pen_code(t.c, kMoveRel), 13);
  EXPECT_EQ(move_draw_pen_code(t.c, kDrawAbs), 12);
  EXPECT_EQ(move_draw_pen_code(t.c, kDrawRel), 12);
}

// Every value set here differs from its default, so the checks separate two groups. Style, point
// style, the waiting frame and the label interval go back, while the grid size, the pause setting
// and the axis maximum carry over to the next plot.
TEST(NAME, ResetsTheSettingsNameResetsAndKeepsTheOthers) {
  test::TestContext t;
  t.c.st.STYLE = 4;
  t.c.st.POINT = 'S';
  t.c.st.NX = 30;
  t.c.st.IPAUSE = 5;
  t.c.st.X.LABINT = 7.0f;
  t.c.st.X.MAX = 9.0f;
  t.c.st.FRAMEP = true;
  K7STMT(t.c, "NAME:");
  EXPECT_EQ(t.c.st.STYLE, 2);
  EXPECT_EQ(t.c.st.POINT, 'L');
  EXPECT_FALSE(t.c.st.FRAMEP);
  EXPECT_EQ(t.c.st.X.LABINT, 1.0f);
  EXPECT_EQ(t.c.st.NX, 30);
  EXPECT_EQ(t.c.st.IPAUSE, 5);
  EXPECT_EQ(t.c.st.X.MAX, 9.0f);
}

// PAUSE has two effects to prove: the output grows past the first page, and POINT is back at 'L',
// which shows that the resets done by NAME were applied. The run itself must go on.
TEST(PAUSE, EndsThePageAndStartsANewPlotWithDefaults) {
  test::TestContext t;
  // Zero is the value SET:PAUSE=never stores.
  t.c.st.IPAUSE = 0;
  K7STMT(t.c, "NAME:");
  const size_t first_page = t.output().size();
  K7STMT(t.c, "POINT:s");
  K7STMT(t.c, "PAUSE:");
  EXPECT_EQ(t.c.st.POINT, 'L');
  EXPECT_FALSE(t.c.stopping());
  EXPECT_GT(t.output().size(), first_page);
}

// The side word gives the position across the page. TOP puts the X axis at the height YLEN, 5,
// with side code 1; RIGHT puts the Y axis at XLEN, 8, with side code 2. X reads its word from slot
// 0 and Y from slot 2.
TEST(AxisDispatch, PlacesTwoDimensionalAxesBySideWord) {
  test::TestContext t;
  t.c.st.XLEN = 8.0f;
  t.c.st.YLEN = 5.0f;
  t.c.st.X.SIDEW[0] = "TOP";
  t.c.st.Y.SIDEW[2] = "RIGHT";
  K7STMT(t.c, "XAXIS:0,10");
  K7STMT(t.c, "YAXIS:0,10");
  EXPECT_EQ(t.c.st.X.ORGY, 5.0f);
  EXPECT_EQ(t.c.st.X.SIDE, 1);
  EXPECT_EQ(t.c.st.X.LENGTH, 8.0f);
  EXPECT_EQ(t.c.st.Y.ORGX, 8.0f);
  EXPECT_EQ(t.c.st.Y.SIDE, 2);
  EXPECT_EQ(t.c.st.Y.LENGTH, 5.0f);

  // An explicit side code (the marker slot holds '*') stays.
  t.c.st.X.SIDEW[0] = "CENTER";
  // CENTER halves YLEN, so the origin is 5 / 2 = 2.5, while the code 4 set below is not replaced
  // by one derived from the word.
  t.c.st.X.SIDEW[2] = "*";
  t.c.st.X.SIDE = 4;
  K7STMT(t.c, "XAXIS:0,10");
  EXPECT_EQ(t.c.st.X.ORGY, 2.5f);
  EXPECT_EQ(t.c.st.X.SIDE, 4);
}

// A ZAXIS statement moves a 2-D plot to style 3 and draws nothing yet. It stores the pen and a
// copy of the window box with the axis, so both are at hand when the axis is drawn later.
TEST(AxisDispatch, ThreeDimensionalAxesWaitForTheGrid) {
  test::TestContext t;
  t.c.st.WBOX = WindowBox{1.0f, 2.0f, 3.0f, 4.0f, 1.0f};
  t.c.st.PENCOL = 6;
  K7STMT(t.c, "ZAXIS:0,1");
  EXPECT_EQ(t.c.st.STYLE, 3);
  EXPECT_TRUE(t.c.st.Z.POSTP);
  EXPECT_EQ(t.c.st.Z.PEN, 6);
  EXPECT_EQ(t.c.st.Z.WBOX.X2, 3.0f);
  // Style 6, which STYLE:CYLINDER selects, must not be turned into style 3.
  t.c.st.STYLE = 6;
  K7STMT(t.c, "ZAXIS:0,1");
  EXPECT_EQ(t.c.st.STYLE, 6);
}

// Each flag is cleared as its part is drawn, and that is what keeps a second call from drawing
// anything again.
TEST(DrawPostponed, DrawsTheFrameAndGridsOnceAfterTheData) {
  test::TestContext t;
  K7STMT(t.c, "NAME:");
  const size_t page = t.output().size();
  // Debug mode comes on after NAME because the delayed drawing announces itself in the messages,
  // and those lines tell which parts were drawn.
  t.c.run.DEBUGF = true;
  t.c.st.FRAMEP = true;
  t.c.st.XGRIDP = true;
  draw_postponed(t.c);
  EXPECT_FALSE(t.c.st.FRAMEP);
  EXPECT_FALSE(t.c.st.XGRIDP);
  EXPECT_GT(t.output().size(), page);
  const std::string m = t.messages();
  EXPECT_NE(m.find("Drawing delayed frame\nFrame the 2-d axis system.\n"), std::string::npos) << m;
  EXPECT_NE(m.find("Drawing delayed x-grid.\n"), std::string::npos) << m;
  // With both flags down, the second call must leave the output at exactly this size.
  const size_t before = t.output().size();
  draw_postponed(t.c);
  EXPECT_EQ(t.output().size(), before);
}

// The keyword may be in lower case, and text after the colon does not matter, as "exit: now"
// shows.
TEST(STOP, EndsThePageAndAsksForStatusZero) {
  for (const char* line : {"STOP:", "EXIT:", "exit: now"}) {
    test::TestContext t;
    t.c.st.IPAUSE = 0;
    K7STMT(t.c, line);
    // The stop status is dereferenced on the next line, so the test may go on only when one has
    // been set.
    ASSERT_TRUE(t.c.stopping()) << line;
    EXPECT_EQ(*t.c.run.stop, 0) << line;
  }
}

TEST(LOAD, ASpecifierErrorStillDrawsWhatWaitsAndPlotsNoData) {
  // The statement loads nothing, writes the usage block, and goes on: the
  // axes and frame waiting for the data are drawn and the style's plot phase
  // says there is no data.
  struct Case {
    // The statements that leave something waiting for data; they run in order after NAME and
    // before the faulty LOAD.
    std::vector<const char*> lines;
    const char* no_data; // the plot phase's (or autoscaling's) message
  };
  const Case cases[] = {
      {{"XAXIS:AUTO", "YAXIS:AUTO", "FRAME:"}, "ERROR: K7SCAL input\n"},
      {{"STYLE:CONTOUR", "XAXIS:AUTO", "YAXIS:AUTO", "FRAME:"}, "ERROR: No data.\n"},
      {{"STYLE:3W", "XAXIS:AUTO", "YAXIS:AUTO", "ZAXIS:AUTO"}, "ERROR: No 3D data.\n"},
  };
  for (const Case& k : cases) {
    test::TestContext t;
    t.os.env["K7LIB"] = K7_SOURCE_DIR "/lib";
    K7STMT(t.c, "NAME:");
    for (const char* l : k.lines)
      K7STMT(t.c, l);
    // Measured after the set-up statements, so the growth checked below comes from the LOAD
    // statement alone.
    const size_t waiting = t.output().size();
    const std::string before = t.messages();
    K7STMT(t.c, "LOAD:x=#0");
    // Cutting off the earlier text keeps a message of the set-up statements from satisfying the
    // searches below.
    const std::string m = t.messages().substr(before.size());
    EXPECT_NE(m.find("ERROR: Improper LOAD syntax.\n"), std::string::npos) << k.lines[0] << m;
    EXPECT_NE(m.find(k.no_data), std::string::npos) << k.lines[0] << "\n" << m;
    // The margin of 100 characters asks for real drawing and not just a few control characters.
    EXPECT_GT(t.output().size(), waiting + 100) << k.lines[0];
    EXPECT_FALSE(t.c.st.FRAMEP) << k.lines[0];
    EXPECT_FALSE(t.c.stopping()) << k.lines[0];
  }
}

// Options are tried in a fixed order and the first one the text begins wins, so "T" gives 6 but
// "TICK_" must go on to 18, and an empty name gives 1. Trailing blanks are accepted after a full
// name such as "KEY " but not after a part such as "K ". Zero means no match. Moving an option in
// the list changes what users' short forms select.
TEST(SetOptionIndex, ALeadingPartSelectsTheFirstOptionItBegins) {
  const std::pair<const char*, int32_t> cases[] = {
      {"KEY", 4},
      {"K", 4},
      {"T", 6},
      {"TICK", 6},
      {"TICK_", 18},
      {"E", 1},
      {"", 1},
      {"L", 12},
      {"LA", 21},
      {"D", 5},
      {"DE", 5},
      {"DEL", 25},
      {"P", 9},
      {"PO", 15},
      {"A", 7},
      {"C", 13},
      {"KEY         ", 4},
      {"KEY ", 4},
      {" KEY", 0},
      {"K ", 0},
      {"KEYS", 0},
      {"DELIMITER    ", 0},
      {"3D", 17},
      {"G", 28}, // an option added after the first 25 takes only parts no earlier one began
      {"GRID_SIZE", 28},
      {"AU", 29},
      {"AUTOSCALE", 29},
      {"CL", 30},
      {"CLIP", 30},
      {"B", 8}, // BACK comes first
      {"BU", 33},
      {"BUDGET", 33},
      {"ROU", 31},
      {"ROUND_TICKS", 31},
      {"KEY_", 32},
      {"KEY_PLACE", 32},
      {"M", 19}, // MANTISSA comes first
      {"ME", 34},
      {"MERGE", 34},
  };
  for (const auto& [name, index] : cases)
    EXPECT_EQ(set_option_index(name), index) << name;
}

// A missing equal sign, a missing value and an unknown name have separate messages. The name is
// not stripped of a leading blank, so " KEY" is unknown, and the text is echoed in upper case.
TEST(SET, ReportsMalformedStatements) {
  const std::pair<const char*, const char*> cases[] = {
      {"SET:PAUSE", "Format is SET:<option>=<value>\nNo equal sign in buffer:PAUSE\n"},
      {"SET:ERROR_HAT=", "ERROR: SET command\nA value is required for:\nERROR_HAT=\n"},
      {"SET: KEY=1.5", "Invalid or mispelled option: KEY=1.5\n"},
      {"SET:bogus=1", "Invalid or mispelled option:BOGUS=1\n"},
  };
  for (const auto& [line, messages] : cases) {
    test::TestContext t;
    K7STMT(t.c, line);
    EXPECT_EQ(t.messages(), messages) << line;
  }
}

// ALWAYS, NEVER and CONTINUE store -1, 0 and -2, and a number is stored as it is, so "-1" equals
// ALWAYS. "P" reaches PAUSE because that option comes before the POLAR ones.
TEST(SET, PauseTakesAWordOrANumber) {
  const std::tuple<const char*, int32_t, const char*> cases[] = {
      {"SET:PAUSE=always", -1, ""},
      {"SET:PAUSE=never", 0, ""},
      {"SET:P=continue", -2, ""},
      {"SET:PAUSE=5", 5, ""},
      {"SET:PAUSE=-1", -1, ""},
      {"SET:PAUSE=xyz", 7,
       "ERROR: Internal read - buffer:\nXYZ\nERROR: SET command\nA value is required for:\n"
       "PAUSE=XYZ\n"},
      {"SET:PAUSE=1234567890", 7,
       "ERROR: Internal integer conversion.\nFormat statement exceeded.\nERROR: SET command\n"
       "A value is required for:\nPAUSE=1234567890\n"},
  };
  for (const auto& [line, pause, messages] : cases) {
    test::TestContext t;
    // No valid row yields 7, so finding 7 afterwards proves that a rejected value left the setting
    // alone.
    t.c.st.IPAUSE = 7;
    K7STMT(t.c, line);
    EXPECT_EQ(t.c.st.IPAUSE, pause) << line;
    EXPECT_EQ(t.messages(), messages) << line;
  }
}

// The device name is accepted in lower case and confirmed in upper case.
TEST(SET, DeviceSelectsTheDeviceAndDebugModeConfirmsIt) {
  test::TestContext t;
  t.c.run.DEBUGF = true;
  K7STMT(t.c, "SET:DEVICE=null");
  EXPECT_EQ(t.c.dev.IDEV, 18);
  EXPECT_EQ(t.messages(), "Set device type to:NULL\n");
}

// This is a stop with an error status, unlike the 0 that STOP leaves, so a caller can tell the two
// apart.
TEST(SET, DeviceOfTheOtherEditionEndsTheRunWithStatusOne) {
  test::TestContext t;
  K7STMT(t.c, "SET:DEVICE=VGAD");
  ASSERT_TRUE(t.c.stopping());
  EXPECT_EQ(*t.c.run.stop, 1);
}

// Each option's setting, read back as a number; a letter setting reads as its code.
using Getter = float (*)(const Context&);

// Statements run on a fresh page of a device (what a command file whose
// first line names the device does); returns standard output.
std::string page_on(test::TestContext& t, const char* dev, const std::vector<std::string>& lines) {
  // The library directory and the device must be set before NAME, because NAME starts the page on
  // whatever device is selected at that moment.
  K7LIBD(t.c, K7_SOURCE_DIR "/lib/");
  K7DEV(t.c, dev);
  K7STMT(t.c, "NAME:");
  for (const std::string& l : lines)
    K7STMT(t.c, l);
  return t.output();
}

// A device named in the middle of a page takes over at the next page: the page
// in progress is the page it would have been without the change, whole on its
// own device, and the next page, begun by PAUSE or NAME, is the new device's.
TEST(SET, DeviceInTheMiddleOfAPageTakesEffectAtTheNextPage) {
  const std::vector<std::string> first = {"MOVE:1,1", "DRAW:3,2", "LTYPE:2", "DRAW:5,1",
                                          "PRINT:Page"};
  const std::vector<std::string> second = {"MOVE:1,1", "RECTAN:2,1", "PRINT:next"};
  // The device asked for and the one that draws the next page are separate fields because JPEG
  // yields the NULL device; in the other rows they are equal.
  struct Case {
    const char *from, *to, *next; // next: the device of the next page
  } cases[] = {{"PCL75", "EPSON", "EPSON"}, {"HPGL", "XQ", "XQ"},    {"XQ", "HPGL", "HPGL"},
               {"POST", "DMPL", "DMPL"},    {"EPSON", "SVG", "SVG"}, {"TEK", "JPEG", "NULL"}};
  for (const Case& k : cases) {
    // PAUSE and NAME must both act as the page boundary at which the new device takes over.
    for (const char* breaks : {"PAUSE:", "NAME:"}) {
      SCOPED_TRACE(std::string(k.from) + " to " + k.to + ", then " + breaks);
      std::vector<std::string> lines = first;
      // Position 2 lies between the first DRAW and the LTYPE statement, so strokes fall on both
      // sides of the change and a switch made too early would alter the page.
      lines.insert(lines.begin() + 2, std::string("SET:DEVICE=") + k.to);
      lines.push_back(breaks);
      lines.insert(lines.end(), second.begin(), second.end());
      lines.push_back("STOP:");
      test::TestContext mixed;
      const std::string got = page_on(mixed, k.from, lines);
      std::vector<std::string> alone = first;
      alone.push_back("STOP:");
      test::TestContext a, b;
      std::vector<std::string> next = second;
      next.push_back("STOP:");
      // The expected text comes from two independent runs, the first page alone on the old device
      // and the second alone on the new one. Their joined output must equal the mixed run
      // character for character, so no trace of the change may appear in either page.
      const std::string want = page_on(a, k.from, alone) + page_on(b, k.next, next);
      EXPECT_EQ(got, want);
      EXPECT_EQ(mixed.c.dev.IDEV, b.c.dev.IDEV);
    }
  }
}

// The table ties each option to one stored number. In CONTOUR the values add up: COLOR is 1, TAGS
// 2 and VALUES 4, so COLOR_TAGS is 3 and COLOR_VALUES 5. A bad WIRE word stores 3 and reports it,
// ROTATIONS needs SHAPE in full, and DELIMITER keeps the first character in upper case.
TEST(SET, EachOptionStoresItsSetting) {
  // The lambdas capture nothing, so they convert to the plain function pointer type Getter and can
  // sit in the table.
  const Getter hat = [](const Context& c) { return c.series.ERRHAT; };
  const Getter uptitle = [](const Context& c) { return c.text.UPTITLE; };
  const Getter wire = [](const Context& c) { return float(c.surf.IWIRE); };
  const Getter key = [](const Context& c) { return c.plot.KEYLEN; };
  const Getter tick = [](const Context& c) { return c.axes.TICLEN; };
  const Getter arrow = [](const Context& c) { return c.plot.ARROWH; };
  const Getter contour = [](const Context& c) { return float(c.cont.ICONOP); };
  const Getter rots = [](const Context& c) { return float(c.st.IROTS); };
  const Getter pollb = [](const Context& c) { return float(c.st.IPOLLB); };
  const Getter polty = [](const Context& c) { return float(c.st.IPOLTY); };
  const Getter con3d = [](const Context& c) { return float(c.cont.I3DCON); };
  const Getter delim = [](const Context& c) { return float(c.files.DELIM); };
  // before: a statement that moves the setting away from the value expected.
  const struct {
    const char* before;
    const char* line;
    Getter get;
    float want;
    const char* messages;
  } cases[] = {
      {"", "SET:=2", hat, 2.0f, ""},
      {"", "SET:UP_TITLE=0.75", uptitle, 0.75f, ""},
      {"", "SET:U=-0.5", uptitle, -0.5f, ""},
      {"", "SET:WIRE=x", wire, 1.0f, ""},
      {"", "SET:W=Yes", wire, 2.0f, ""},
      {"SET:WIRE=X", "SET:WIRE=both", wire, 3.0f, ""},
      {"SET:WIRE=X", "SET:WIRE=Q", wire, 3.0f, "ERROR: Invalid wire connection style\n"},
      {"", "SET:K=1.5", key, 1.5f, ""},
      {"", "SET:KEY = 2", key, 2.0f, ""},
      {"", "SET:ticks=0.1", tick, 0.1f, ""},
      {"", "SET:ARROW=0.35", arrow, 0.35f, ""},
      {"", "SET:CONTOUR=COLORFUL", contour, 1.0f, ""},
      {"", "SET:C=tags", contour, 2.0f, ""},
      {"", "SET:CONTOUR=COLOR_TAGS", contour, 3.0f, ""},
      {"", "SET:CONTOUR=VALUES", contour, 4.0f, ""},
      {"", "SET:CONTOUR=COLOR_VALUES", contour, 5.0f, ""},
      {"SET:CONTOUR=TAGS", "SET:CONTOUR=PLAIN", contour, 0.0f, ""},
      {"", "SET:ROTATIONS=shape", rots, 1.0f, ""},
      {"SET:ROTATIONS=SHAPE", "SET:R=SHAP", rots, 0.0f, ""},
      {"", "SET:POLAR_LABELS=degrees", pollb, 2.0f, ""},
      {"SET:POLAR_LABELS=DE", "SET:PO=PI", pollb, 1.0f, ""},
      {"", "SET:POLAR_LABELS=RADIANS", pollb, 0.0f, ""},
      {"", "SET:POLAR_TYPE=OUTSIDE", polty, 1.0f, ""},
      {"SET:POLAR_TYPE=OUT", "SET:POLAR_T=in", polty, 0.0f, ""},
      {"", "SET:3D=levels", con3d, 3.0f, ""},
      {"", "SET:3DCONTOURS=TOP", con3d, 2.0f, ""},
      {"", "SET:3DCONTOURS=BOTTOM", con3d, 1.0f, ""},
      {"SET:3D=TOP", "SET:3DCONTOURS=NONE", con3d, 0.0f, ""},
      {"", "SET:DELIMITER=!", delim, float('!'), ""},
      {"", "SET:DEL=qx", delim, float('Q'), ""},
  };
  for (const auto& k : cases) {
    test::TestContext t;
    // An empty string means no preparation. What the preparing statement writes would also count
    // in the message check, so it has to be a silent one.
    if (*k.before) K7STMT(t.c, k.before);
    K7STMT(t.c, k.line);
    EXPECT_EQ(k.get(t.c), k.want) << k.line;
    EXPECT_EQ(t.messages(), k.messages) << k.line;
  }
}

// Numeric options and WIRE confirm their new value, and an invalid WIRE word writes its error
// first and then confirms the 3 it fell back to.
TEST(SET, DebugModeConfirmsTheOptionsThatSayWhatTheyDid) {
  const std::pair<const char*, const char*> cases[] = {
      {"SET:=2", "SET: Error bar hat to               2\n"},
      {"SET:UP_TITLE=0.5", "SET: Uptitle to             0.5\n"},
      {"SET:WIRE=Y", "SET: grid option to               2\n"},
      {"SET:WIRE=Z", "ERROR: Invalid wire connection style\nSET: grid option to               3\n"},
      {"SET:K=1.5", "SET: Key length to             1.5\n"},
      {"SET:TICK=0.1", "SET: Tick length to             0.1\n"},
      {"SET:ASPECT=0.5", "SET: Aspect ratio to             0.5\n"},
      {"SET:BACK=3", "SET: Background to               3\n"},
      {"SET:ARROW=0.25", "SET: arrow head size to:            0.25\n"},
      // The word and character options change their setting silently.
      {"SET:CONTOUR=TAGS", ""},
      {"SET:ROTATIONS=SHAPE", ""},
      {"SET:POLAR_LABELS=PI", ""},
      {"SET:POLAR_TYPE=IN", ""},
      {"SET:3DCONTOURS=TOP", ""},
      {"SET:DELIMITER=~", ""},
  };
  for (const auto& [line, messages] : cases) {
    test::TestContext t;
    K7STMT(t.c, "NAME:");
    t.messages();
    // Debug mode is switched on after NAME, so the page start adds no confirmations of its own.
    t.c.run.DEBUGF = true;
    const size_t before = t.messages().size();
    K7STMT(t.c, line);
    EXPECT_EQ(t.messages().substr(before), messages) << line;
  }
}

TEST(SET, AValueThatDoesNotReadWritesTheSetErrorLines) {
  const Getter uptitle = [](const Context& c) { return c.text.UPTITLE; };
  const Getter key = [](const Context& c) { return c.plot.KEYLEN; };
  const Getter arrow = [](const Context& c) { return c.plot.ARROWH; };
  const Getter ypu = [](const Context& c) { return c.dev.YPU; };
  // Sizes are read straight into their setting, which keeps what the reader
  // left in it: 0.0 for a value too long to read, the old value otherwise.
  const struct {
    // in_place marks the options whose setting the reader writes directly. ASPECT and BACK both
    // watch YPU, which must not move whatever the value.
    const char* name;
    Getter get;
    bool in_place;
  } options[] = {{"UP_TITLE", uptitle, true},
                 {"KEY", key, true},
                 {"ARROW", arrow, true},
                 {"ASPECT", ypu, false},
                 {"BACK", ypu, false}};
  const std::string values[] = {
      "abc", "1.5x", "1e99", "1,5", "12345678901234567890", std::string(240, '7')};
  for (const auto& o : options) {
    for (const std::string& value : values) {
      test::TestContext t;
      K7STMT(t.c, "NAME:");
      const float was = o.get(t.c);
      const size_t before = t.messages().size();
      const std::string line = std::string("SET:") + o.name + "=" + value;
      K7STMT(t.c, line);
      // Of the values listed, the 20-digit number and the 240 sevens count as too long. KEY then
      // ends at 0.0, while "abc" or "1e99" leaves it as it was.
      const bool too_long = value.size() >= 20;
      EXPECT_EQ(o.get(t.c), o.in_place && too_long ? 0.0f : was) << line;
      const std::string m = t.messages().substr(before);
      // Dropping the four characters of "SET:" and raising the case gives the statement as the
      // error lines echo it.
      const std::string stmt = upper(line.substr(4));
      // Only the end is compared, because the reader may write lines of its own ahead of the SET
      // ones.
      EXPECT_TRUE(m.ends_with("ERROR: SET command\nA value is required for:\n" + stmt + "\n"))
          << line << "\n"
          << m;
    }
  }
}

// The new Y scale is the X scale times the ratio, here XPU * 0.5. As a float 1E-46 is zero, below
// the smallest positive value, and so is refused like 0, and 1E37 is refused for the overflow it
// would cause.
TEST(SET, AspectStretchesTheYUnitsUntilThePageStartSetsThemBack) {
  test::TestContext t;
  K7STMT(t.c, "NAME:");
  const float xpu = t.c.dev.XPU, ypu = t.c.dev.YPU;
  K7STMT(t.c, "SET:ASPECT=0.5");
  EXPECT_EQ(t.c.dev.YPU, xpu * 0.5f);
  // Ratios that would collapse, mirror or overflow the Y axis change nothing.
  for (const char* bad : {"SET:ASPECT=0", "SET:ASPECT=-1", "SET:A=1E37", "SET:A=1E-46"}) {
    // The search below starts at this position, so each bad ratio has to produce its own error
    // lines.
    const size_t before = t.messages().size();
    K7STMT(t.c, bad);
    EXPECT_EQ(t.c.dev.YPU, xpu * 0.5f) << bad;
    EXPECT_NE(t.messages().find("ERROR: SET command\n", before), std::string::npos) << bad;
  }
  K7STMT(t.c, "NAME:");
  EXPECT_EQ(t.c.dev.YPU, ypu);
}

// The options are set between two NAME statements and read after the second, so the values found
// have passed through a full reset. Only IROTS is back at 0, although SHAPE had set it to 1.
TEST(SET, SettingsOfTheWholeRunOutliveNameExceptTheRotations) {
  test::TestContext t;
  K7STMT(t.c, "NAME:");
  for (const char* line : {"SET:KEY=2", "SET:ARROW=0.5", "SET:UP_TITLE=1", "SET:WIRE=X",
                           "SET:CONTOUR=TAGS", "SET:3DCONTOURS=TOP", "SET:POLAR_LABELS=DE",
                           "SET:POLAR_TYPE=OUT", "SET:DELIMITER=!", "SET:ROTATIONS=SHAPE"})
    K7STMT(t.c, line);
  K7STMT(t.c, "NAME:");
  EXPECT_EQ(t.c.plot.KEYLEN, 2.0f);
  EXPECT_EQ(t.c.plot.ARROWH, 0.5f);
  EXPECT_EQ(t.c.text.UPTITLE, 1.0f);
  EXPECT_EQ(t.c.surf.IWIRE, 1);
  EXPECT_EQ(t.c.cont.ICONOP, 2);
  EXPECT_EQ(t.c.cont.I3DCON, 2);
  EXPECT_EQ(t.c.st.IPOLLB, 2);
  EXPECT_EQ(t.c.st.IPOLTY, 1);
  EXPECT_EQ(t.c.files.DELIM, '!');
  EXPECT_EQ(t.c.st.IROTS, 0);
}

} // namespace
} // namespace k7
