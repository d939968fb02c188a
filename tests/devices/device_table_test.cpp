// Device selection (K7DEV), the library directory (K7LIBD), setup files
// (K7PREF) and device parameters (K7SGRA).
#include <gtest/gtest.h>

#include <unistd.h>

#include "devices/device_table.h"
#include "test_context.h"

namespace k7 {
namespace {

TEST(K7DEV, NamesInTryOrder) {
  struct Case {
    const char* name;
    int32_t idev;
    const char* setfil;
    const char* msg;
    int stop;  // 0: the run goes on
  } cases[] = {
      {"hpgl", 0, "k7hpgl.set", "", 0},
      {"HPGLX", 0, "k7hpgl.set", "", 0},
      {"HPGL        ", 0, "k7hpgl.set", "", 0},
      {"HP", 18, "", " K7DEV: Unknown device type specified.\n", 0},
      {"", 18, "", " K7DEV: Unknown device type specified.\n", 0},
      {"PCL300", 17, "k7pcl.set", "", 0},
      {"PCL", 17, "k7pcl.set", "", 0},
      {"PCL15", 17, "k7pcl.set", "", 0},
      {"PCL75", 15, "k7pcl75.set", "", 0},
      {"PCL150", 16, "k7pcl150.set", "", 0},
      {"VGA", 6, "k7vga.set", "", 0},
      {"VGA2", 6, "k7vga.set", "", 0},
      {"EGA", 3, "k7ega.set", "", 0},
      {"LINE", 19, "k7gnu.set", "", 0},
      {"XQ", 20, "k7xq.set", "", 0},
      {"POSTSCRIPT1", 13, "k7post.set", "K7DEV input string too long.\n", 0},
      {"VGAD", 14, "k7vga.set",
       " ERROR: You can not use DOS device types\n Use the DOS version or another mode.\n", 1},
      {"CGA", 5, "k7cga.set",
       " ERROR: You can not use DOS device types\n Use the DOS version or another mode.\n", 1},
      {"CGAC", 2, "k7cgac.set",
       " ERROR: You can not use DOS device types\n Use the DOS version or another mode.\n", 1},
      {"SVGA", 7, "k7svga.set",
       " ERROR: specify the 800x600 BIOS number\n"
       " ERROR: You can not use DOS device types\n Use the DOS version or another mode.\n",
       1},
  };
  for (const Case& k : cases) {
    test::TestContext t;
    K7DEV(t.c, k.name);
    EXPECT_EQ(t.c.dev.IDEV, k.idev) << k.name;
    EXPECT_EQ(t.c.files.SETFIL.str(), k.setfil) << k.name;
    EXPECT_EQ(t.messages(), k.msg) << k.name;
    EXPECT_EQ(t.c.run.stop.value_or(0), k.stop) << k.name;
  }
}

TEST(K7DEV, UnknownNameKeepsTheSetupFile) {
  test::TestContext t;
  K7DEV(t.c, "POST");
  K7DEV(t.c, "FOO");
  EXPECT_EQ(t.c.dev.IDEV, 18);
  EXPECT_EQ(t.c.files.SETFIL.str(), "k7post.set");
}

TEST(K7DEV, QueueSwitchStopsWithTheGivenStatus) {
  test::TestContext t;
  K7DEV(t.c, "CGAC", 0);
  ASSERT_TRUE(t.c.stopping());
  EXPECT_EQ(*t.c.run.stop, 0);
}

TEST(K7LIBD, FirstBlankCallNamesTheHpglSetupFile) {
  test::TestContext t;
  K7LIBD(t.c, " ");
  EXPECT_EQ(t.c.files.SETFIL.str(), "k7hpgl.set");
  EXPECT_EQ(t.c.files.DELIM, '"');
  EXPECT_EQ(t.c.files.LIBDIR, "");
  K7LIBD(t.c, "/usr/share/k7");
  EXPECT_EQ(t.c.files.LIBDIR, "/usr/share/k7/");
  K7LIBD(t.c, " /elsewhere");
  EXPECT_EQ(t.c.files.LIBDIR, "/usr/share/k7/");
}

TEST(K7LIBD, FirstCallWithDirectoryLeavesSetupFileBlank) {
  test::TestContext t;
  K7LIBD(t.c, "/lib/k7/");
  EXPECT_EQ(t.c.files.LIBDIR, "/lib/k7/");
  EXPECT_TRUE(t.c.files.SETFIL.blank());
  EXPECT_EQ(t.c.files.DELIM, '"');
}

// A context whose library directory holds the given setup file.
struct WithSetup {
  test::TestContext t;
  test::TempDir dir;
  WithSetup(const std::string& name, const std::string& content) {
    dir.write(name, content);
    K7LIBD(t.c, dir.path());
  }
};

TEST(K7PREF, SetupFileSetsOnlyTheColoursItNames) {
  WithSetup w("k7hpgl.set", "BLACK=7\n");
  K7DEV(w.t.c, "HPGL");
  for (int32_t i = -1; i <= 15; ++i) w.t.c.col[i] = 99;
  K7SGRA(w.t.c, 0);
  EXPECT_EQ(w.t.c.col[15], 7);
  EXPECT_EQ(w.t.c.col[4], 99);  // not named: keeps its earlier value
  EXPECT_EQ(w.t.messages(), "");
}

TEST(K7PREF, ReadOncePerChangeOfDevice) {
  WithSetup w("k7hpgl.set", "RED=5\n");
  K7DEV(w.t.c, "HPGL");
  K7SGRA(w.t.c, 0);
  EXPECT_EQ(w.t.c.col[4], 5);
  w.t.c.col[4] = 42;
  K7SGRA(w.t.c, 0);  // same device: not read again
  EXPECT_EQ(w.t.c.col[4], 42);
  K7DEV(w.t.c, "NULL");
  K7SGRA(w.t.c, 18);
  K7DEV(w.t.c, "HPGL");
  K7SGRA(w.t.c, 0);  // back again: read again
  EXPECT_EQ(w.t.c.col[4], 5);
}

TEST(K7PREF, BadLinesGiveTheDefaultColours) {
  struct Case {
    const char* content;
    const char* msg;
  } cases[] = {
      {"RED=3\nPURPLE=2\n", "Unknown color\nK7PREF: Error reading setup file.\n"},
      {"RED=3\nBLUE=x1\n",
       "ERROR: Internal read - buffer:\nx1\nK7PREF: Error reading setup file.\n"},
      {"RED=3\nBLUE=1234567890\n",
       "ERROR: Internal integer conversion.\nFormat statement exceeded.\n"
       "K7PREF: Error reading setup file.\n"},
      {"RED 3\n", "Unknown color\nK7PREF: Error reading setup file.\n"},
      {"RED=3\n\x01\xff=2\n", "Unknown color\nK7PREF: Error reading setup file.\n"},
  };
  for (const Case& k : cases) {
    WithSetup w("k7hpgl.set", k.content);
    K7DEV(w.t.c, "HPGL");
    K7SGRA(w.t.c, 0);
    EXPECT_EQ(w.t.messages(), k.msg) << k.content;
    EXPECT_EQ(w.t.c.col[4], 3) << k.content;  // the HP-GL default for RED
    EXPECT_EQ(w.t.c.col[15], 1) << k.content;
  }
}

TEST(K7SGRA, DeviceParameters) {
  struct Case {
    const char* device;
    int32_t ipgx, ipgy;
    float xpu, ypu;
    int32_t ifontk, icellw, icellh, ioffx, iomode, lhalfw, black, cyan;
    const char* devfont;
  } cases[] = {
      {"HPGL", 10300, 7650, 1016.0f, 1016.0f, 0, 75, 215, 127, 0, 0, 1, 4, "Linedraw"},
      {"EGA", 639, 349, 639.0f / 10.2f, 349.0f / 7.5f, 1, 8, 14, 0, 0, 0, 15, 3, "Helvetica"},
      {"TEK", 1024, 780, 1024.0f / 10.2f, 780.0f / 7.5f, 2, 12, 22, 0, 0, 0, 1, 1, "Linedraw"},
      {"EPSON", 719, 479, 72.0f, 60.0f, 1, 8, 14, 0, 1, 0, 1, 1, "Helvetica"},
      {"POST", 7560, 5760, 720.0f, 720.0f, 0, 80, 152, 360, 0, 2, 0, 20, "Helvetica"},
      {"PCL300", 3008, 2432, 300.0f, 300.0f, 2, 22, 63, 0, 1, 1, 0, 20, "Helvetica"},
      {"DOT", 1000, 800, 100.0f, 100.0f, 2, 7, 21, 0, 0, 0, 1, 1, "Helvetica"},
      {"DMPL", 2039, 1500, 200.0f, 200.0f, 2, 14, 42, -100, 1, 0, 1, 1, "Helvetica"},
  };
  for (const Case& k : cases) {
    test::TestContext t;
    K7LIBD(t.c, "/nonexistent");
    K7DEV(t.c, k.device);
    K7SGRA(t.c, t.c.dev.IDEV);
    const DEVSTATE& d = t.c.dev;
    EXPECT_EQ(d.IPGX, k.ipgx) << k.device;
    EXPECT_EQ(d.IPGY, k.ipgy) << k.device;
    EXPECT_EQ(d.XPU, k.xpu) << k.device;
    EXPECT_EQ(d.YPU, k.ypu) << k.device;
    EXPECT_EQ(d.IFONTK, k.ifontk) << k.device;
    EXPECT_EQ(d.ICELLW, k.icellw) << k.device;
    EXPECT_EQ(d.ICELLH, k.icellh) << k.device;
    EXPECT_EQ(d.IOFFX, k.ioffx) << k.device;
    EXPECT_EQ(d.IOMODE, k.iomode) << k.device;
    EXPECT_EQ(d.LHALFW, k.lhalfw) << k.device;
    EXPECT_EQ(t.c.col[15], k.black) << k.device;
    EXPECT_EQ(t.c.col[3], k.cyan) << k.device;
    EXPECT_EQ(t.c.files.DEVFONT.str(), k.devfont) << k.device;
    EXPECT_EQ(d.WXMAX, k.ipgx) << k.device;
    EXPECT_EQ(d.WYMAX, k.ipgy) << k.device;
  }
}

TEST(K7SGRA, RotatedPageExchangesResolutionAndWindow) {
  test::TestContext t;
  K7DEV(t.c, "EGA");
  t.c.plot.ROTANG = 90.0f;
  K7SGRA(t.c, 3);
  EXPECT_EQ(t.c.dev.XPU, 349.0f / 7.5f);
  EXPECT_EQ(t.c.dev.YPU, 639.0f / 10.2f);
  EXPECT_EQ(t.c.dev.WXMAX, 349);
  EXPECT_EQ(t.c.dev.WYMAX, 639);
  EXPECT_EQ(t.c.dev.IPGX, 639);
}

TEST(K7SGRA, UnknownCodeFallsBackToHpgl) {
  test::TestContext t;
  K7SGRA(t.c, 12);
  EXPECT_EQ(t.c.dev.IDEV, 0);
  EXPECT_EQ(t.messages(), "K7SGRA: Unknown display type.\n");
}

}  // namespace
}  // namespace k7
