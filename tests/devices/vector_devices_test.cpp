// The vector stream drivers, byte for byte: DMPL commands, Tektronix vectors and
// page switches, gnuplot data blocks and the XQ statement file; and the pause
// at the end of a Tektronix page with and without a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/channels.h"
#include "devices/colours.h"
#include "devices/device_table.h"
#include "devices/output.h"
#include "devices/page.h"
#include "devices/vector_devices.h"
#include "dmpl_drawing.h"
#include "frontend/interpreter.h"
#include "graphics/clip.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "hpgl_drawing.h"
#include "test_context.h"
#include "text/glyphs.h"

namespace k7 {
namespace {

// A device chosen and its parameters set, no page output yet.
struct Device : test::TestContext {
  // K7INIT is left out on purpose: it would write the page start, and the tests compare output()
  // with exactly the bytes of the driver calls that they make themselves.
  explicit Device(std::string_view name) {
    K7LIBD(c, " ");
    K7DEV(c, name);
    K7SGRA(c, c.dev.IDEV);
    c.dev.LTYPE = 7;
  }
};

// A page as the NAME statement starts it.
void start_page(Context& c, std::string_view device) {
  K7LIBD(c, " ");
  K7DEV(c, device);
  K7INIT(c, 0);
  // Moves the origin to (2.0, 1.5) inches, and later points count from there. In the XQ file test
  // a K7PLOT to (3.0, 0.0) therefore comes out as DRAW:5.000,1.500.
  K7PLOT(c, 2.0f, 1.5f, -3);
}

// The plot output sent to a file instead of standard output.
struct ToFile {
  // Holds a reference to the context and a path inside dir, so both must outlive this object. The
  // tests declare it after them.
  ToFile(Context& cc, const test::TempDir& dir) : c(cc), path(dir.file("out")) {
    EXPECT_TRUE(c.io.open(kUnitOutputFile, path, OpenMode::Truncate));
    K7OUTU(c, -1); // the first call, which K7INIT makes, selects standard output
    K7OUTU(c, kUnitOutputFile);
  }
  // Ends the redirection and returns the whole file. The unit is closed before the file is read,
  // and out_unit goes back to standard output so that later records do not go to a closed unit. A
  // file that cannot be opened gives an empty string.
  std::string close() {
    c.io.close(kUnitOutputFile);
    c.io.out_unit = kUnitStdout;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::string s;
    if (!f) return s;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
      s.append(buf, n);
    std::fclose(f);
    return s;
  }
  Context& c;
  std::string path;
};

// Appends byte by byte, so a zero would be kept, and a value next to a digit or letter cannot run
// into it as a hex escape in a literal would.
std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b)
    s.push_back(static_cast<char>(v));
  return s;
}

// ---------------------------------------------------------------- DMPL

TEST(DmplSegment, ContinuingSegmentNeedsNoPenUp) {
  Device t("DMPL");
  dmpl_segment(t.c, 0, 0, 100, 0);
  // Starts where the first segment ended with the pen still down, so only D0,-50 is added: (100,
  // 50) with 100 taken off each coordinate.
  dmpl_segment(t.c, 100, 0, 100, 50);
  // The offset -100, -100 applied; each command ends with its comma; no line ends.
  EXPECT_EQ(t.output(), "U-100,-100,D0,-100,D0,-50,");
  EXPECT_EQ(t.c.plot.IPENUP, 0);
}

TEST(DmplSegment, PenLiftForcesAMoveEvenAtTheSamePoint) {
  Device t("DMPL");
  dmpl_segment(t.c, 0, 0, 100, 0);
  // K7PENU sends the lone U, itself. The next segment then repeats its start as U0,-100 although
  // the plotter already stands there.
  K7PENU(t.c);
  dmpl_segment(t.c, 100, 0, 100, 50);
  EXPECT_EQ(t.output(), "U-100,-100,D0,-100,U,U0,-100,D0,-50,");
}

TEST(DmplSegment, StrokedTextBreaksThePath) {
  Device t("DMPL");
  dmpl_segment(t.c, 0, 0, 100, 0);
  // strokes_begin sends nothing but makes the next segment open with a move. That segment also
  // clears force_move, so one break costs one extra U command.
  device(t.c).strokes_begin(t.c);
  dmpl_segment(t.c, 100, 0, 100, 50);
  EXPECT_EQ(t.output(), "U-100,-100,D0,-100,U0,-100,D0,-50,");
  EXPECT_FALSE(t.c.hpgl.force_move);
}

TEST(DmplSegment, RotatedPageAndUnformattableNumbers) {
  Device t("DMPL");
  // At 90 degrees a point (x, y) goes to (y, 1500 - x) before the offset. So (0, 0) becomes (0,
  // 1500) and is sent as -100,1400, and (1500, 2039) becomes (2039, 0), sent as 1939,-100.
  t.c.plot.ROTANG = 90.0f;
  dmpl_segment(t.c, 0, 0, 1500, 2039);
  EXPECT_EQ(t.output(), "U-100,1400,D1939,-100,");
  Device u("DMPL");
  // One coordinate too wide for its field drops the statement as a whole: even the move to (0, 0),
  // which would fit, is not sent, and the message is the only trace.
  dmpl_segment(u.c, 0, 0, 5000000, 0);
  EXPECT_EQ(u.output(), "");
  EXPECT_EQ(u.messages(), "ERROR WRITING DMPL PLOT STATEMENT\n");
}

TEST(DmplLineType, CodesOfEachTypeAndNoneForZero) {
  // Indexed by line type. Type 0 sends nothing, and types 7 and 8 share L0.
  const char* expected[] = {"", "L1,", "L4,", "L5,", "L9,", "L7,", "L8,", "L0,", "L0,"};
  for (int32_t lt = 0; lt <= 8; ++lt) {
    Device t("DMPL");
    t.c.dev.LTYPE = lt;
    dmpl_line_type(t.c);
    EXPECT_EQ(t.output(), expected[lt]) << "line type " << lt;
    // LTSENT ends at 3 for every type from 0 to 8, also for type 0, which writes no code.
    EXPECT_EQ(t.c.plot.LTSENT, 3);
    EXPECT_EQ(t.messages(), "");
  }
}

TEST(DmplLineType, NegativeTypeSendsNothing) {
  Device t("DMPL");
  t.c.dev.LTYPE = -2;
  dmpl_line_type(t.c);
  EXPECT_EQ(t.output(), "");
  EXPECT_EQ(t.messages(), "Error: DMPL line type.\nLine type: -2\n");
}

TEST(DmplLineType, TheLineTypeSetterSendsIt) {
  Device t("DMPL");
  K7LTYP(t.c, 3, 0.0f);
  K7LTYP(t.c, 0, 0.0f);
  K7LTYP(t.c, 7, 0.0f);
  EXPECT_EQ(t.output(), "L5,L0,");
}

TEST(DmplPen, PensXorAndOutOfRange) {
  Device t("DMPL");
  t.c.dev.LTYPE = 7;
  // A variable, because dmpl_pen takes the pen by reference and corrects it: 9 comes back as 1.
  // The stream splits into P3,L0, for pen 3, then U,EL,L0, for -1, then P1,L0, for each of the two
  // invalid pens. The line type is sent again after every choice; here it is 7, hence L0.
  int32_t pen = 3;
  dmpl_pen(t.c, pen);
  pen = -1;
  dmpl_pen(t.c, pen);
  EXPECT_EQ(t.c.plot.IPENUP, 1);
  pen = 9;
  dmpl_pen(t.c, pen);
  EXPECT_EQ(pen, 1);
  pen = -5;
  dmpl_pen(t.c, pen);
  EXPECT_EQ(t.output(), "P3,L0,U,EL,L0,P1,L0,P1,L0,");
  EXPECT_EQ(t.messages(), "Invalid Pen number.\nInvalid Pen number.\n");
}

TEST(DmplPage, WholePageIsOneStreamWithoutLineEnds) {
  test::TestContext t;
  start_page(t.c, "DMPL");
  K7PLOT(t.c, 0.5f, 0.0f, 2);
  K7PLOT(t.c, 0.5f, 0.25f, 2);
  int32_t pause = -2;
  K7ENDP(t.c, pause);
  const std::string out = t.output();
  // rfind with start 0 can match only at offset 0, so this tests the beginning of the stream
  // without searching the rest.
  EXPECT_EQ(out.rfind(" ;: A H,", 0), 0u) << out;
  EXPECT_EQ(out.back(), 'Z');
  EXPECT_EQ(out.find('\n'), std::string::npos);
  // The origin (2.0, 1.5) inches is (400, 300) units, offset by -100.
  EXPECT_NE(out.find("U300,200,D400,200,D400,250,Z"), std::string::npos) << out;
  EXPECT_FALSE(t.c.stopping());
}

// The same drawing on DMPL and on HP-GL: the same segments in the same order,
// in inches within a unit of the coarser plotter (1/200 inch). The pages
// differ a little in size, so the one line cut by the page edge is cut at its
// left edge, which lies 2 inches left of the origin on both.
TEST(DmplAgainstHpgl, SameSegmentsAsHpgl) {
  // Lines, a box, an arc, an arrow, dashes and a draw of zero length. The line from (-20, -1) to
  // (5, 1) rises 0.08 per inch, so at the left edge, x = -2, both devices must cut it at y = -1 +
  // 18 * 0.08 = 0.44.
  const char* lines[] = {
      "MOVE:0,0", "DRAW:3,0",      "DRAW:3,2",    "DRAW:0,0", "MOVE:1,3",     "RECTAN:2,1",
      "MOVE:5,1", "ARC:1,0,270",   "LTYPE:2,0.3", "MOVE:0,4", "DRAW:7,5",     "LTYPE:7",
      "MOVE:6,0", "ARROW:7.5,1.5", "MOVE:-20,-1", "DRAW:5,1", "MOVE:7.9,0.1", "DRAW:7.9,0.1",
  };
  std::vector<test::Segment> dmpl, hpgl;
  for (const char* device : {"DMPL", "HPGL"}) {
    test::TestContext t;
    t.os.env["K7LIB"] = K7_SOURCE_DIR "/lib";
    K7DEV(t.c, device);
    K7STMT(t.c, "NAME:");
    for (const char* l : lines)
      K7STMT(t.c, l);
    EXPECT_EQ(t.messages(), "") << device;
    if (std::string(device) == "DMPL")
      dmpl = test::parse_dmpl(t.output());
    else
      hpgl = test::parse_hpgl(t.output()).segs;
  }
  ASSERT_EQ(dmpl.size(), hpgl.size());
  // Two streams that parsed to nothing would have equal sizes and pass the loop below; this keeps
  // the comparison from being empty.
  ASSERT_GT(dmpl.size(), 20u);
  // Both turn plotter units back into inches from the page corner, undoing each device's offset. A
  // DMPL 300 gives (300 + 100) / 200 = 2.0, and an HP-GL 2159 gives (2159 - 127) / 1016 = 2.0.
  const auto d_in = [](int v) { return (v + 100) / 200.0; };
  const auto h_in = [](int v) { return (v - 127) / 1016.0; };
  // One unit of each plotter, because each rounds on its own grid, and a little for the
  // floating-point division: about 0.006 inch.
  const double tol = 1.0 / 200 + 1.0 / 1016 + 1e-9;
  for (size_t i = 0; i < dmpl.size(); ++i) {
    const test::Segment& a = dmpl[i];
    const test::Segment& b = hpgl[i];
    EXPECT_NEAR(d_in(a.x1), h_in(b.x1), tol) << "segment " << i;
    EXPECT_NEAR(d_in(a.y1), h_in(b.y1), tol) << "segment " << i;
    EXPECT_NEAR(d_in(a.x2), h_in(b.x2), tol) << "segment " << i;
    EXPECT_NEAR(d_in(a.y2), h_in(b.y2), tol) << "segment " << i;
  }
}

// ---------------------------------------------------------------- Tektronix

TEST(TekAddress, CornersOfTheScreen) {
  // tek_address writes four bytes and no terminator, hence the explicit length in each
  // std::string(a, 4).
  char a[4];
  tek_address(0, 0, a);
  EXPECT_EQ(std::string(a, 4), bytes({32, 96, 32, 64}));
  // The bytes are high y, low y, high x, low x, five bits each with 32, 96, 32 and 64 added. 779
  // is 24 * 32 + 11, giving 56 and 107; 1023 is 31 * 32 + 31, giving 63 and 95.
  tek_address(1023, 779, a);
  EXPECT_EQ(std::string(a, 4), bytes({56, 107, 63, 95}));
}

TEST(TekAddress, EveryPointGivesBytesInRange) {
  // The window reaches the page extent 1024 x 780; points beyond the screen
  // (and far beyond) are kept on its edge.
  const int32_t xs[] = {-5000000, -1, 0, 31, 32, 1023, 1024, 1025, 5000000, INT32_MAX, INT32_MIN};
  for (int32_t x : xs) {
    for (int32_t y : xs) {
      char a[4];
      tek_address(x, y, a);
      // Read as unsigned, so that a byte of 0x80 or more shows as too large whatever the sign of
      // char on the platform.
      const auto b = [&](int i) { return static_cast<unsigned char>(a[i]); };
      EXPECT_TRUE(b(0) >= 0x20 && b(0) <= 0x3f) << x << "," << y;
      EXPECT_TRUE(b(1) >= 0x60 && b(1) <= 0x7f) << x << "," << y;
      EXPECT_TRUE(b(2) >= 0x20 && b(2) <= 0x3f) << x << "," << y;
      EXPECT_TRUE(b(3) >= 0x40 && b(3) <= 0x5f) << x << "," << y;
    }
  }
  char edge[4], last[4];
  tek_address(1024, 780, edge);
  tek_address(1023, 779, last);
  EXPECT_EQ(std::string(edge, 4), std::string(last, 4));
}

TEST(TekSegment, NineBytesAndALineEnd) {
  Device t("TEK");
  tek_segment(t.c, 0, 0, 1023, 779);
  EXPECT_EQ(t.output(), bytes({29, 32, 96, 32, 64, 56, 107, 63, 95, 10}));
}

TEST(TekSegment, ClippedAtThePageEdgeStaysOnTheScreen) {
  Device t("TEK");
  K7GL(t.c, 1024, 780, 2000, 2000); // the corner point alone survives the clip
  K7GL(t.c, 0, 780, 1024, 780);     // the top edge of the window
  const std::string out = t.output();
  EXPECT_EQ(out, bytes({29, 56, 107, 63, 95, 56, 107, 63, 95, 10}) +
                     bytes({29, 56, 107, 32, 64, 56, 107, 63, 95, 10}));
}

TEST(TekSegment, RotatedPage) {
  Device t("TEK");
  t.c.plot.ROTANG = 90.0f;
  tek_segment(t.c, 0, 0, 780, 1024);
  // (0, 0) turns to (0, 780), kept at 779; (780, 1024) to (1024, 0), kept at 1023.
  EXPECT_EQ(t.output(), bytes({29, 56, 107, 32, 64, 32, 96, 63, 95, 10}));
}

TEST(TekSegment, DottedLineIsOneZeroLengthSegmentPerDot) {
  Device t("TEK");
  K7LTYP(t.c, 1, 0.0f);
  K7GL(t.c, 100, 100, 300, 100);
  const std::string out = t.output();
  ASSERT_FALSE(out.empty());
  // Each record is the byte 29, two addresses of four bytes and the line end. Address bytes start
  // at 32, so none of them can look like a line end.
  ASSERT_EQ(out.size() % 10, 0u);
  for (size_t i = 0; i < out.size(); i += 10) {
    EXPECT_EQ(out[i], '\x1d');
    EXPECT_EQ(out.substr(i + 1, 4), out.substr(i + 5, 4)) << "record " << i / 10;
    EXPECT_EQ(out[i + 9], '\n');
  }
  EXPECT_GE(out.size() / 10, 3u);
  // A solid run from 100 to 300 would have 201 points, so fewer records prove that there are gaps
  // between the dots.
  EXPECT_LT(out.size() / 10, 201u);
}

TEST(TekPage, StartAndEndBytes) {
  Device t("TEK");
  tek_page(t.c, 1);
  EXPECT_EQ(t.output(), bytes({27, 91, 63, 51, 56, 104, 10, 27, 12, 10}));
  Device u("TEK");
  // The end of a page is ESC [?38l, then clear screen and cursor home, each on its own line.
  // kTekEnd further down holds the same bytes for the tests of the whole program.
  tek_page(u.c, 2);
  EXPECT_EQ(u.output(), bytes({27, 91, 63, 51, 56, 108, 10}) + "\x1b[2J\n\x1b[1;1H\n");
}

TEST(TekText, OwnCharactersWithDirectionWindowAndInset) {
  Device t("TEK");
  t.c.dev.IXCUR = 33;
  t.c.dev.IYCUR = 64;
  DeviceText a;
  a.x = 33;
  a.y = 64;
  a.str = "A";
  a.n = 1;
  // True means that the text is dealt with, not that something was sent: the calls outside the
  // window and with an unprintable byte also return true and write nothing. Only false hands the
  // text to the strokes.
  EXPECT_TRUE(tek_text(t.c, a));
  // The direction command goes out before the second character only; at the starting angle the
  // first one needed none. The position stays y = 64, sent as 34, 96, and x = 33, sent as 33, 65.
  t.c.text.TXQANG = 90.0f;
  EXPECT_TRUE(tek_text(t.c, a));
  // Outside the window: nothing at all.
  a.x = 2000;
  EXPECT_TRUE(tek_text(t.c, a));
  EXPECT_EQ(t.output(), bytes({29, 34, 96, 33, 65, 31, 'A', 10}) + "\x1f\x1b/4e\n" +
                            bytes({29, 34, 96, 33, 65, 31, 'A', 10}));
  // A symbol is left to the strokes.
  Device u("TEK");
  DeviceText s;
  s.str = "alpha";
  s.n = 5;
  EXPECT_FALSE(tek_text(u.c, s));
  EXPECT_EQ(u.output(), "");
  // A byte the terminal cannot print is not sent.
  Device v("TEK");
  DeviceText ctl;
  ctl.str = "\x1b";
  ctl.n = 1;
  EXPECT_TRUE(tek_text(v.c, ctl));
  EXPECT_EQ(v.output(), "");
}

TEST(TekText, CharacterOutputUsesTheTerminalFontForKindZero) {
  Device t("TEK");
  t.c.dev.IFONTK = 0;
  t.c.dev.IXCUR = 0;
  t.c.dev.IYCUR = 0;
  K7GWR(t.c, "Z", 1);
  EXPECT_EQ(t.output(), bytes({29, 32, 96, 32, 64, 31, 'Z', 10}));
}

TEST(TekPen, EraseOrDraw) {
  Device t("TEK");
  K7SETC(t.c, 0, 0);
  K7SETP(t.c, 0);
  K7SETP(t.c, 15);
  EXPECT_EQ(t.output(), "\x1b\x10\n\x1b\x01\n");
}

// The page end: the default pause waits only where a terminal exists.
TEST(TekPause, DefaultPauseWithoutTerminalEndsThePage) {
  test::TestContext t;
  start_page(t.c, "TEK");
  int32_t pause = -2;
  K7ENDP(t.c, pause);
  EXPECT_FALSE(t.c.stopping());
  EXPECT_EQ(t.messages(), "");
  const std::string out = t.output();
  EXPECT_EQ(out.rfind(bytes({27, 91, 63, 51, 56, 104, 10, 27, 12, 10}), 0), 0u);
  const std::string end = bytes({27, 91, 63, 51, 56, 108, 10}) + "\x1b[2J\n\x1b[1;1H\n";
  ASSERT_GE(out.size(), end.size());
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
}

TEST(TekPause, DefaultPauseWithTerminalWaitsForEnter) {
  test::TestContext t;
  start_page(t.c, "TEK");
  t.os.terminal = true;
  // The wait reads past the x and ends at 13, the Enter key. The empty queue afterwards shows that
  // both keys were taken.
  t.os.keys = {'x', 13};
  int32_t pause = -2;
  K7ENDP(t.c, pause);
  EXPECT_TRUE(t.os.keys.empty());
  EXPECT_FALSE(t.c.stopping());
  EXPECT_NE(t.output().find("\x1b[1;1H\n"), std::string::npos);
}

TEST(TekPause, AskedForPauseWithoutTerminalFailsOnTheKeyboard) {
  for (int32_t setting : {-2, -1}) {
    test::TestContext t;
    start_page(t.c, "TEK");
    // This flag alone separates the case from the default pause above: the same -2 that ended the
    // page quietly now insists on a key, and with no keyboard the run stops with status 1.
    t.c.st.pause_given = true;
    int32_t pause = setting;
    K7ENDP(t.c, pause);
    EXPECT_EQ(t.messages(), " Fatal Keyboard error.\n"
                            " Detached processes have no keyboard access.\n")
        << setting;
    ASSERT_TRUE(t.c.stopping());
    EXPECT_EQ(*t.c.run.stop, 1);
  }
}

TEST(TekPause, NoPauseNeverWaits) {
  test::TestContext t;
  start_page(t.c, "TEK");
  t.c.st.pause_given = true;
  // Zero wins over pause_given: no key is asked for, so the missing terminal does not matter, and
  // the page end is still written.
  int32_t pause = 0;
  K7ENDP(t.c, pause);
  EXPECT_FALSE(t.c.stopping());
  EXPECT_NE(t.output().find("\x1b[1;1H\n"), std::string::npos);
}

// ---------------------------------------------------------------- gnuplot data

TEST(GnuSegment, TwoPolylinesEachAfterOneEmptyLine) {
  Device t("LINE");
  test::TempDir dir;
  ToFile f(t.c, dir);
  // The first segment opens a block with an empty line and both its points. The second continues
  // from (100, 0) and adds only its end point. After K7PENU the third opens a new block.
  gnu_segment(t.c, 0, 0, 100, 0);
  gnu_segment(t.c, 100, 0, 100, 50);
  K7PENU(t.c);
  gnu_segment(t.c, 1000, 800, 1234, 56);
  // Records in a file: a leading blank, then 6 columns, a blank, 6 columns.
  EXPECT_EQ(f.close(), "\n"
                       "      0      0\n"
                       "    100      0\n"
                       "    100     50\n"
                       "\n"
                       "   1000    800\n"
                       "   1234     56\n");
  EXPECT_EQ(t.output(), "");
  EXPECT_EQ(t.c.plot.IPENUP, 0);
}

TEST(GnuSegment, RotatedPageAndUnformattableNumbers) {
  Device t("LINE");
  // At 90 degrees (x, y) goes to (y, 800 - x) on this page, so (0, 0) is written as 0 800 and
  // (800, 1000) as 1000 0.
  t.c.plot.ROTANG = 90.0f;
  test::TempDir dir;
  ToFile f(t.c, dir);
  gnu_segment(t.c, 0, 0, 800, 1000);
  EXPECT_EQ(f.close(), "\n      0    800\n   1000      0\n");
  Device u("LINE");
  gnu_segment(u.c, 0, 0, 5000000, 0);
  EXPECT_EQ(u.output(), "");
  EXPECT_EQ(u.messages(), "ERROR: Writing GNU Data\n");
}

TEST(GnuSegment, DotsOfADashJoinIntoOnePolyline) {
  Device t("LINE");
  test::TempDir dir;
  ToFile f(t.c, dir);
  K7LTYP(t.c, 2, 0.2f); // dashes 0.1 inch (10 units) long
  K7GL(t.c, 100, 100, 300, 100);
  const std::string out = f.close();
  // Every block is one dash: a polyline from its first dot to its last.
  ASSERT_EQ(out.rfind("\n    100    100\n    100    100\n    101    100\n", 0), 0u) << out;
  // Counts the breaks between blocks. The empty line at the very start has no line end before it,
  // so the result is one less than the number of dashes.
  size_t blocks = 0;
  for (size_t at = out.find("\n\n"); at != std::string::npos; at = out.find("\n\n", at + 1))
    ++blocks;
  EXPECT_GE(blocks, 5u);
  EXPECT_LE(blocks, 15u);
  // The end point 300 may stand only in the last block; a block after it would mean that the line
  // went on past its end.
  EXPECT_EQ(out.find("    300    100\n\n"), std::string::npos);
}

TEST(GnuSegment, DotsApartAreZeroLengthPolylines) {
  Device t("LINE");
  test::TempDir dir;
  ToFile f(t.c, dir);
  // A lone dot is written as two equal points. (13, 10) lies three units away and opens a new
  // block, while (14, 11) is one unit off in each direction and joins it with a single point.
  gnu_segment(t.c, 10, 10, 10, 10);
  gnu_segment(t.c, 13, 10, 13, 10);
  gnu_segment(t.c, 14, 11, 14, 11);
  EXPECT_EQ(f.close(), "\n"
                       "     10     10\n"
                       "     10     10\n"
                       "\n"
                       "     13     10\n"
                       "     13     10\n"
                       "     14     11\n");
}

TEST(GnuPage, ScriptOnStandardOutputWhileTheDataGoToTheFile) {
  test::TestContext t;
  test::TempDir dir;
  K7LIBD(t.c, " ");
  K7DEV(t.c, "LINE");
  // The file is selected before K7INIT, so the script has every chance to land in it. It must
  // still go to standard output, and the file stays empty because nothing is drawn.
  ToFile f(t.c, dir);
  K7INIT(t.c, 0);
  EXPECT_EQ(t.output(), " set samples 32568\n"
                        " set xrange [0:1000]\n"
                        " set yrange [0:800]\n"
                        " set noxtics\n"
                        " set noytics\n"
                        " set nokey\n"
                        " plot \"k7plot.gnu\" with lines\n"
                        " pause -1\n"
                        " exit\n");
  EXPECT_EQ(f.close(), "");
}

// ---------------------------------------------------------------- XQ

TEST(XqSegment, MoveAndDrawInInches) {
  Device t("XQ");
  // Units are hundredths of an inch: 150 becomes 1.500. A dot takes two statements, a MOVE: and a
  // PEN:DOWN.
  xq_segment(t.c, 150, 275, 1000, 0);
  xq_dot(t.c, 150, 275);
  EXPECT_EQ(t.output(), "MOVE:1.500,2.750\nDRAW:10.000,0.000\nMOVE:1.500,2.750\nPEN:DOWN\n");
}

TEST(XqSegment, RecordsInAFileHaveALeadingBlank) {
  test::TestContext t;
  test::TempDir dir;
  K7LIBD(t.c, " ");
  K7DEV(t.c, "XQ");
  ToFile f(t.c, dir);
  K7INIT(t.c, 0);
  K7PLOT(t.c, 2.0f, 1.5f, -3);
  K7PLOT(t.c, 3.0f, 0.0f, 2);
  // With type 0 the next line is no longer a DRAW: but a dot at each end, (5.0, 1.5) and (5.0,
  // 2.5), each as MOVE: and PEN:DOWN.
  K7LTYP(t.c, 0, 0.0f);
  K7PLOT(t.c, 3.0f, 1.0f, 2);
  int32_t pause = -2;
  K7ENDP(t.c, pause);
  EXPECT_EQ(f.close(), " NAME:\n"
                       " ORIGIN:-2.0,-1.5\n"
                       " MOVE:2.000,1.500\n"
                       " DRAW:5.000,1.500\n"
                       " MOVE:5.000,1.500\n"
                       " PEN:DOWN\n"
                       " MOVE:5.000,2.500\n"
                       " PEN:DOWN\n"
                       " STOP:\n");
  EXPECT_EQ(t.output(), "");
}

TEST(XqSegment, PointBeyondAnyFieldWritesNothing) {
  Device t("XQ");
  xq_segment(t.c, 0, 0, 500000000, 0);
  EXPECT_EQ(t.output(), "");
  xq_dot(t.c, 500000000, 0);
  EXPECT_EQ(t.messages(), "Error writing to K7DOT buffer\n");
}

} // namespace
} // namespace k7

// The whole program on the Tektronix device, detached from any terminal.
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program. It passes the environment of the test on to the
// child.
extern char** environ;

namespace k7 {
namespace {

struct Detached {
  // Stays -1 when the child cannot be started or is ended by a signal, so a check for status 0
  // fails in both cases.
  int status = -1;
  std::string out, err;
};

// Output goes to files and not to pipes: nobody reads while waitpid blocks, and a child writing
// megabytes would fill a pipe and hang.
Detached run_detached(const test::TempDir& dir, const std::string& commands,
                      const std::string& device, const std::vector<std::string>& more = {}) {
  dir.write("t.cmd", commands);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&fa, 2, dir.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID); // no controlling terminal
  // argv holds bare pointers into cmd, dev and more, so these strings must stay alive and
  // unchanged until posix_spawn returns.
  const std::string cmd = dir.file("t.cmd");
  const std::string dev = "-D" + device;
  std::vector<char*> argv{const_cast<char*>(K7_XQOS2), const_cast<char*>(dev.c_str())};
  for (const std::string& m : more)
    argv.push_back(const_cast<char*>(m.c_str()));
  argv.push_back(const_cast<char*>(cmd.c_str()));
  argv.push_back(nullptr);
  Detached r;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, K7_XQOS2, &fa, &attr, argv.data(), environ);
  // Released before rc is looked at, so the early return leaks neither object.
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return r;
  int st = 0;
  if (waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
  r.out = dir.read("out");
  r.err = dir.read("err");
  return r;
}

const std::string kTekEnd = std::string("\x1b[?38l\n\x1b[2J\n\x1b[1;1H\n");

TEST(TekProgram, BatchRunWithoutTerminalEndsWithStatusZero) {
  for (const char* pause : {"", "SET:PAUSE=N\n", "SET:PAUSE=0\n"}) {
    test::TempDir dir;
    Detached r =
        run_detached(dir, std::string("NAME:\n") + pause + "XAXIS:0,10\nPAUSE:\nSTOP:\n", "TEK");
    EXPECT_EQ(r.status, 0) << pause;
    EXPECT_EQ(r.err.find("Keyboard"), std::string::npos) << pause;
    // Two complete pages.
    EXPECT_EQ(r.out.rfind("\x1b[?38h\n\x1b\x0c\n", 0), 0u) << pause;
    ASSERT_GE(r.out.size(), kTekEnd.size());
    EXPECT_EQ(r.out.substr(r.out.size() - kTekEnd.size()), kTekEnd) << pause;
    // PAUSE: ends the first page and STOP: the second, so the end sequence must occur twice.
    size_t pages = 0;
    for (size_t at = r.out.find(kTekEnd); at != std::string::npos; at = r.out.find(kTekEnd, at + 1))
      ++pages;
    EXPECT_EQ(pages, 2u) << pause;
  }
}

TEST(TekProgram, AskedForWaitWithoutTerminalTakesTheEndOfInputAsEnter) {
  // Standard input is at its end (/dev/null): that answers the wait, and the
  // page ends complete. (With nothing to answer, the keyboard failure: see
  // the K7KEY tests.)
  test::TempDir dir;
  Detached r = run_detached(dir, "NAME:\nSET:PAUSE=C\nXAXIS:0,10\nSTOP:\n", "TEK");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("Keyboard"), std::string::npos) << r.err;
  ASSERT_GE(r.out.size(), kTekEnd.size());
  EXPECT_EQ(r.out.substr(r.out.size() - kTekEnd.size()), kTekEnd);
}

// A million points on each device: the run ends with status 0 and a bounded
// stream of nothing but the device's own commands.
class MillionPoints : public ::testing::Test {
protected:
  // Runs once for all tests of the class, since the file is costly to write and the tests only
  // read it.
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    std::FILE* f = std::fopen(dir_->file("big.dat").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // X runs from 0 to just under 10 and the sine covers 1000 radians, about 159 waves. With
    // height 1.2 each wave leaves the axis range of -1 to 1 at the top and at the bottom.
    for (int i = 0; i < 1000000; ++i)
      std::fprintf(f, "%g %g\n", i * 1e-5, std::sin(i * 1e-3) * 1.2);
    std::fclose(f);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Every run overwrites the command, out and err files in the shared directory; the results are
  // strings already read back, so an earlier one stays valid.
  static Detached plot(const std::string& device, const std::vector<std::string>& more = {}) {
    // Y a little beyond its axis: the line is cut at the window many times.
    return run_detached(
        *dir_, "NAME:\nXAXIS:0,10\nYAXIS:-1,1\nLOAD:" + dir_->file("big.dat") + "\nSTOP:\n", device,
        more);
  }
  static test::TempDir* dir_;
};
test::TempDir* MillionPoints::dir_ = nullptr;

TEST_F(MillionPoints, TektronixAddressesStayInRange) {
  Detached r = plot("TEK");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_LT(r.out.size(), 100u * 1000 * 1000);
  size_t vectors = 0, bad = 0;
  size_t i = 0;
  while (i < r.out.size()) {
    const size_t end = r.out.find('\n', i);
    ASSERT_NE(end, std::string::npos);
    const std::string rec = r.out.substr(i, end - i);
    i = end + 1;
    if (rec.empty() || rec[0] != '\x1d') {
      // For an empty record rec[0] is the terminating zero, which std::string allows to be read,
      // so an empty line fails here.
      EXPECT_EQ(rec[0], '\x1b') << "record " << vectors;
      continue;
    }
    ++vectors;
    if (rec.size() != 9) {
      ++bad;
      continue;
    }
    // The two addresses of a record begin at offsets 1 and 5, after the leading byte.
    for (int k : {1, 5}) {
      const auto b = [&](int j) { return static_cast<unsigned char>(rec[k + j]); };
      if (b(0) < 0x20 || b(0) > 0x3f || b(1) < 0x60 || b(1) > 0x7f || b(2) < 0x20 || b(2) > 0x3f ||
          b(3) < 0x40 || b(3) > 0x5f)
        ++bad;
    }
  }
  EXPECT_GT(vectors, 1000u);
  EXPECT_EQ(bad, 0u);
}

TEST_F(MillionPoints, DmplIsCommandsOnly) {
  Detached r = plot("DMPL");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_LT(r.out.size(), 100u * 1000 * 1000);
  ASSERT_EQ(r.out.rfind(" ;: A H,", 0), 0u);
  ASSERT_EQ(r.out.back(), 'Z');
  // U x,y, D x,y, U, P n, L n, EL: each ends with a comma.
  size_t i = 8, points = 0;
  const std::string& s = r.out;
  // Moves k past an optional minus and the digits. An empty field or a lone minus gives false.
  auto number = [&](size_t& k) {
    const size_t from = k;
    if (k < s.size() && s[k] == '-') ++k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9')
      ++k;
    return k > from && s[k - 1] != '-';
  };
  // Stops before the closing Z, which was checked above.
  while (i < s.size() - 1) {
    const char op = s[i++];
    bool ok = false;
    // The character after the letter decides: U or D with coordinates is a move or a draw, and U
    // with a comma at once is a pen lift. A D without coordinates matches no branch and fails.
    if ((op == 'U' || op == 'D') && s[i] != ',') {
      // The && chain runs left to right and stops at the first mismatch, so i is left near the
      // offending character for the message.
      ok = number(i) && s[i++] == ',' && number(i) && s[i++] == ',';
      ++points;
    } else if (op == 'U') {
      ok = s[i++] == ',';
    } else if (op == 'P' || op == 'L') {
      ok = s[i] >= '0' && s[i] <= '9' && s[i + 1] == ',';
      i += 2;
    } else if (op == 'E') {
      ok = s.compare(i, 2, "L,") == 0;
      i += 2;
    }
    ASSERT_TRUE(ok) << "at offset " << i << ": " << s.substr(i > 20 ? i - 20 : 0, 40);
  }
  EXPECT_GT(points, 1000u);
}

TEST_F(MillionPoints, XqAndGnuplotDataAreBounded) {
  Detached x = plot("XQ");
  ASSERT_EQ(x.status, 0) << x.err;
  EXPECT_LT(x.out.size(), 200u * 1000 * 1000);
  EXPECT_EQ(x.out.rfind("NAME:\nORIGIN:-2.0,-1.5\n", 0), 0u);
  EXPECT_EQ(x.out.substr(x.out.size() - 6), "STOP:\n");
  // Removes any earlier file, so the data read below can only come from this run; that there may
  // be none to remove does not matter.
  std::remove(dir_->file("k7plot.gnu").c_str());
  Detached g = plot("LINE", {"-F" + dir_->file("k7plot.gnu")});
  ASSERT_EQ(g.status, 0) << g.err;
  const std::string data = dir_->read("k7plot.gnu");
  EXPECT_GT(data.size(), 1000u);
  EXPECT_LT(data.size(), 200u * 1000 * 1000);
  EXPECT_EQ(data.find_first_not_of(" -0123456789\n"), std::string::npos);
  EXPECT_NE(g.out.find(" plot \"k7plot.gnu\" with lines\n"), std::string::npos);
}

} // namespace
} // namespace k7

namespace k7 {
namespace {

// The devices that write every dot as a line list at most four times the
// page's dots on a page, warn once, and count again on the next page.
TEST(DotLines, APageListsAtMostFourTimesItsDots) {
  for (const char* name : {"DOT", "XQ"}) {
    test::TestContext t;
    K7LIBD(t.c, " ");
    K7DEV(t.c, name);
    // Comes before the small page size is set. The 10 by 5 page holds 50 dots, so the limit is
    // 200; six passes send 300, and the last 100 must be dropped.
    K7SETM(t.c, 1);
    t.c.dev.IPGX = 10;
    t.c.dev.IPGY = 5;
    const size_t start = t.output().size();
    for (int pass = 0; pass < 6; ++pass)
      for (int32_t x = 0; x < 50; ++x)
        device(t.c).dot(t.c, x % 10, x / 10);
    const std::string page = t.output().substr(start);
    // DOT writes one line for a dot, XQ two, MOVE: and PEN:DOWN, so the limit of 200 dots shows as
    // 200 or 400 lines.
    const size_t per_dot = std::string_view(name) == "DOT" ? 1 : 2;
    EXPECT_EQ(static_cast<size_t>(std::count(page.begin(), page.end(), '\n')), 200 * per_dot)
        << name;
    // Starts the next page, which clears the count: the single dot below is written again, and the
    // message list still holds one warning.
    K7SETM(t.c, 1);
    const size_t next = t.output().size();
    device(t.c).dot(t.c, 1, 1);
    EXPECT_GT(t.output().size(), next) << name;
    EXPECT_EQ(t.messages(), " Warning: more dots than four times the page holds; the rest of the "
                            "page's dots are left out.\n")
        << name;
  }
}

} // namespace
} // namespace k7
