// Plot primitives: pen codes, data units, polar motions, offset segments,
// truncation, and the OFFSET, ROTATE and PORTRA statements.
#include <gtest/gtest.h>

#include <string>

#include "frontend/interpreter.h"

#include <cmath>

#include "devices/device_table.h"
#include "graphics/primitives.h"
#include "test_context.h"

namespace k7 {
namespace {

// An HP-GL page (1016 units per inch, offset 127) with its start commands dropped.
struct Page : test::TestContext {
  // The length is taken after K7INIT has written the page start, so drawn() returns only what a
  // test adds; a device or page start repeated later would show up in it.
  Page() {
    K7LIBD(c, " ");
    K7DEV(c, "HPGL");
    K7INIT(c, 1);
    skip = output().size();
  }
  std::string drawn() { return output().substr(skip); }
  size_t skip = 0;
};

TEST(K7PLOT, MoveThenDrawFromTheOrigin) {
  Page t;
  // The new origin is (2032,1524) units. The next move lands at (2 + 1) * 1016 = 3048 and (1.5 +
  // 1) * 1016 = 2540, and the output adds 127 to each. Moves write nothing until a draw follows,
  // so two moves leave a single PU.
  K7PLOT(t.c, 2.0f, 1.5f, -3);
  K7PLOT(t.c, 1.0f, 1.0f, 3);
  K7PLOT(t.c, 2.0f, 1.0f, 2);
  EXPECT_EQ(t.drawn(), "PU3175,2667;\nPD4191,2667;\n"); // (3048,2540)-(4064,2540)
  EXPECT_EQ(t.c.dev.IXCUR, 4064);
  EXPECT_EQ(t.c.dev.IYCUR, 2540);
  EXPECT_EQ(t.c.dev.IXLAST, 4064);
  EXPECT_EQ(t.c.plot.IPENUP, 0);
}

TEST(K7PLOT, NegativeCodeMakesThePointTheOrigin) {
  Page t;
  K7PLOT(t.c, 1.0f, 1.0f, -3);
  K7PLOT(t.c, 0.0f, 0.0f, 2);
  EXPECT_EQ(t.c.plot.ORIGX, 1016);
  EXPECT_EQ(t.drawn(), "PU1143,1143;\nPD1143,1143;\n");
}

TEST(K7PLOT, TruncatesTowardZero) {
  Page t;
  // One unit per inch lets the fractions reach the conversion: rounding would turn 0.9999 into 1,
  // and flooring would turn -0.5 into -1.
  t.c.dev.XPU = t.c.dev.YPU = 1.0f;
  K7PLOT(t.c, 0.9999f, -0.5f, 3);
  EXPECT_EQ(t.c.dev.IXCUR, 0);
  EXPECT_EQ(t.c.dev.IYCUR, 0);
  K7PLOT(t.c, 1.0e30f, -1.0e30f, 3); // far off the page: saturates, no overflow
  EXPECT_EQ(t.c.dev.IXCUR, INT32_MAX);
  EXPECT_EQ(t.c.dev.IYCUR, INT32_MIN);
}

TEST(K7PLOT, DataUnits) {
  Page t;
  K7OFFS(t.c, 10.0f, 5.0f, -1.0f, 0.5f);
  // x is (20 - 10) / 5 and y is (0 + 1) / 0.5, both 2 inches or 2032 units.
  K7PLOT(t.c, 20.0f, 0.0f, 13); // (2, 2) inches
  EXPECT_EQ(t.c.dev.IXCUR, 2032);
  EXPECT_EQ(t.c.dev.IYCUR, 2032);
}

TEST(K7PLTR, DataUnitsDivideWithoutOffsetAndNegativeCodeIsRefused) {
  Page t;
  K7OFFS(t.c, 10.0f, 5.0f, 0.0f, 1.0f);
  // A relative step is only scaled: 5 / 5 is 1 inch, where subtracting the minimum 10 would give
  // -1.
  K7PLTR(t.c, 5.0f, 1.0f, 13);
  EXPECT_EQ(t.c.dev.IXCUR, 1016);
  EXPECT_EQ(t.c.dev.IYCUR, 1016);
  K7PLTR(t.c, 1.0f, 1.0f, -2);
  EXPECT_EQ(t.c.dev.IXCUR, 1016);
  EXPECT_EQ(t.messages(), "ERROR in plot relative subroutine\nCan not reset the origin\n");
}

TEST(K7PLTP, PolarDrawKeepsTheOrigin) {
  Page t;
  // Unlike in K7PLOT, the negative code leaves the origin alone.
  K7PLTP(t.c, 3.14159265f / 2.0f, 1.0f, -2);
  EXPECT_EQ(t.c.plot.ORIGX, 0);
  EXPECT_EQ(t.c.dev.IXCUR, 0);
  EXPECT_EQ(t.c.dev.IYCUR, 1016);
}

TEST(K7PLRP, FromTheOriginStartsAtAngleAndRadiusZero) {
  Page t;
  K7PLRP(t.c, 0.0f, 1.0f, 3);
  EXPECT_EQ(t.c.dev.IXCUR, 1016);
  EXPECT_EQ(t.c.dev.IYCUR, 0);
  // Angle and radius add to the previous ones: 0 + pi/2 and 1 + 0 give the point (0, 1) inch.
  K7PLRP(t.c, 3.14159265f / 2.0f, 0.0f, 3); // a quarter turn about the origin
  EXPECT_EQ(t.c.dev.IXCUR, 0);
  EXPECT_EQ(t.c.dev.IYCUR, 1016);
}

TEST(K7SEG, DrawsOffsetsWithoutMovingThePen) {
  Page t;
  K7PLOT(t.c, 1.0f, 1.0f, 3);
  // Offsets count from the pen at (1, 1) inch, so x runs from 1016 + 127 to 2032 + 127. Of the
  // three codes only 2 draws.
  K7SEG(t.c, 0.0f, 0.0f, 1.0f, 0.0f, 2);
  K7SEG(t.c, 0.0f, 0.0f, 1.0f, 0.0f, 3);
  K7SEG(t.c, 0.0f, 0.0f, 1.0f, 0.0f, -2);
  EXPECT_EQ(t.drawn(), "PU1143,1143;\nPD2159,1143;\n");
  EXPECT_EQ(t.c.dev.IXCUR, 1016);
  EXPECT_EQ(t.messages(), "Error - can not reset the origin\n");
}

TEST(K7PEND, PenDownOnHpglIsAPoint) {
  Page t;
  K7PLOT(t.c, 1.0f, 2.0f, 3);
  // PD carries the pen position itself, without the 127 added to drawn lines.
  K7PEND(t.c);
  K7PENU(t.c);
  EXPECT_EQ(t.drawn(), "PD1016,2032;\nPU;\n");
}

TEST(K7ROT, RotationResetsOriginAndSwapsTheWindow) {
  Page t;
  // A nonzero origin makes the reset by ROTATE visible.
  K7PLOT(t.c, 2.0f, 1.5f, -3);
  K7STMT(t.c, "ROTATE: ");
  EXPECT_EQ(t.c.plot.ROTANG, 90.0f);
  EXPECT_EQ(t.c.plot.ORIGX, 0);
  EXPECT_EQ(t.c.dev.WXMAX, 7650);
  EXPECT_EQ(t.c.dev.WYMAX, 10300);
  // A refused argument leaves the angle as it was and adds a message, but no plotter command.
  K7STMT(t.c, "ROTATE:4");
  EXPECT_EQ(t.c.plot.ROTANG, 90.0f);
  K7STMT(t.c, "ROTATE:0");
  EXPECT_EQ(t.c.plot.ROTANG, 0.0f);
  EXPECT_EQ(t.drawn(), "IW;DI0.0,-127.0;\nSI0.190,0.270;\nIW;DI1.0,0.0;\n");
  EXPECT_EQ(t.messages(), "ERROR: ROTATE syntax\n");
}

TEST(K7ROT, PortraitPlacesTheOriginAndAxisLengths) {
  Page t;
  K7STMT(t.c, "PORTRA:");
  EXPECT_EQ(t.c.plot.ROTANG, 90.0f);
  // The origin lies 2 inches across and 3 inches up, at 1016 units per inch.
  EXPECT_EQ(t.c.plot.ORIGX, 2032);
  EXPECT_EQ(t.c.plot.ORIGY, 3048);
  EXPECT_EQ(t.c.st.XLEN, 5.0f);
  EXPECT_EQ(t.c.st.YLEN, 5.0f);
}

TEST(K7OFFS, OffsetStatementChoosesDataUnitsOrInches) {
  Page t;
  // Four different values expose a swap of axes, or of minimum and scale.
  t.c.st.X.MIN = 3.0f;
  t.c.st.X.SCALE = 2.0f;
  t.c.st.Y.MIN = -1.0f;
  t.c.st.Y.SCALE = 4.0f;
  K7STMT(t.c, "OFFSET:");
  EXPECT_EQ(t.c.st.ICOORD, 10);
  EXPECT_EQ(t.c.plot.XMIN, 3.0f);
  EXPECT_EQ(t.c.plot.YSCALE, 4.0f);
  t.c.st.STYLE = 5; // polar: the Y pair serves both axes
  K7STMT(t.c, "OFFSET:");
  EXPECT_EQ(t.c.plot.XMIN, -1.0f);
  EXPECT_EQ(t.c.plot.XSCALE, 4.0f);
  // Minimum 0 and scale 1 leave coordinates unchanged, so they count as inches again.
  K7STMT(t.c, "OFFSET:OFF");
  EXPECT_EQ(t.c.st.ICOORD, 1);
  EXPECT_EQ(t.c.plot.XMIN, 0.0f);
  EXPECT_EQ(t.c.plot.XSCALE, 1.0f);
}

} // namespace
} // namespace k7
