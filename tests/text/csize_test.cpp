// The character cell for a character size on each kind of device, with the
// choice of the bitmapped font size and its Courier substitution.
#include <gtest/gtest.h>

#include <string>

#include "graphics/csize.h"
#include "text_fixture.h"

namespace k7 {
namespace {

// A 640-dot raster display with bitmapped text and a library holding the
// bitmapped font files named.
struct Raster : test::TestContext {
  test::TempDir lib;
  explicit Raster(std::initializer_list<const char*> files) {
    for (const char* f : files)
      lib.write(f, "");
    c.files.LIBDIR = lib.path() + "/";
    c.dev.IDEV = 6;
    c.dev.IPGX = 639;
    c.dev.IFONTK = 1;
    c.dev.ICELLW = 0;
  }
};

TEST(K7CSIZ, BitmappedCellsFollowTheSize) {
  struct Case {
    float size;
    int32_t w, h;
  };
  // Z = 640 x size x 0.0125: 8-dot font below 12, 12-dot below 16, then
  // multiples of 8 x 14 (odd multiples from the 8-dot file, even from the 16-dot).
  const Case cases[] = {
      {0.5f, 5, 8}, {1.0f, 8, 14}, {1.5f, 12, 20}, {2.0f, 16, 28}, {3.0f, 24, 42}};
  for (const Case& k : cases) {
    Raster t({"Helv5.k7f", "Helv8.k7f", "Helv12.k7f", "Helv16.k7f"});
    K7CSIZ(t.c, k.size);
    EXPECT_EQ(t.c.dev.ICELLW, k.w) << k.size;
    EXPECT_EQ(t.c.dev.ICELLH, k.h) << k.size;
    EXPECT_EQ(t.c.plot.CSIZE, k.size);
    EXPECT_EQ(t.messages(), "");
  }
}

TEST(K7CSIZ, SameCellWidthChangesNothingElse) {
  Raster t({}); // no font files at all: nothing is looked at
  t.c.dev.ICELLW = 8;
  t.c.dev.ICELLH = 99;
  K7CSIZ(t.c, 1.0f);
  EXPECT_EQ(t.c.dev.ICELLH, 99);
  EXPECT_EQ(t.messages(), "");
}

TEST(K7CSIZ, MissingBitmapFallsBackToCourier) {
  {
    Raster t({"Cour16.k7f"});
    K7CSIZ(t.c, 2.0f);
    EXPECT_EQ(t.messages(), "Font file not found: " + t.lib.path() + "/Helv16.k7f\n");
    EXPECT_EQ(t.c.dev.ICELLW, 16);
    EXPECT_EQ(t.c.fonts.BBASE, "Cour");
  }
  {
    Raster t({});
    t.c.dev.ICELLW = 7;
    t.c.dev.ICELLH = 21;
    K7CSIZ(t.c, 2.0f);
    EXPECT_EQ(t.messages(),
              "Font file not found: " + t.lib.path() + "/Helv16.k7f\nSubstitution failed.\n");
    EXPECT_EQ(t.c.dev.ICELLW, 7);
    EXPECT_EQ(t.c.dev.ICELLH, 21);
    EXPECT_EQ(t.c.fonts.BBASE, "Cour");
  }
}

TEST(K7CSIZ, ScaledCellsOnPostScriptPlotterAndVectorFonts) {
  test::TestContext t;
  t.c.dev.IDEV = 13;
  t.c.dev.XPU = t.c.dev.YPU = 720.0f;
  K7CSIZ(t.c, 1.0f);
  EXPECT_EQ(t.c.dev.ICELLW, 80);
  EXPECT_EQ(t.c.dev.ICELLH, 152);
  t.c.dev.IFONTK = 2;
  t.c.plot.SCALE = 0.5f;
  K7CSIZ(t.c, 2.0f); // the vector cell, of size x scale
  EXPECT_EQ(t.c.dev.ICELLW, 80);
  EXPECT_EQ(t.c.dev.ICELLH, 153);
  EXPECT_EQ(t.output(), "");

  test::HpglText h;
  K7CSIZ(h.c, 1.0f); // the plotter gets its character size even when the cell stays
  EXPECT_EQ(h.fresh(), "SI0.190,0.270;\n");
  EXPECT_EQ(h.c.dev.ICELLW, 113);
  EXPECT_EQ(h.c.dev.ICELLH, 215);
  h.c.dev.IFONTK = 2;
  K7CSIZ(h.c, 1.0f);
  EXPECT_EQ(h.fresh(), "");
}

} // namespace
} // namespace k7
