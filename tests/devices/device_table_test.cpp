// The device rows and device selection (K7DEV), the library directory
// (K7LIBD), setup files (K7PREF) and device parameters (K7SGRA).
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "devices/device_table.h"
#include "devices/filter.h"
#include "test_context.h"

namespace k7 {
namespace {

// A row matches when its name is a prefix of the name asked for, whatever the case, so longer
// names have to be tried before the shorter ones they begin with. PCL150 reaches its own row,
// while PCL15 and PCL300 fit neither PCL75 nor PCL150 and end at PCL. HP is shorter than HPGL and
// matches nothing.
TEST(K7DEV, NamesInTryOrder) {
  // An unknown name is followed by what was asked and the devices there are.
  const std::string kKnown = "the devices are: HPGL, EGA, VGA, TEK, EPSON, PCL75, PCL150, PCL, "
                             "POST, NULL, XQ, LINE, DOT, DMPL, API, PM, SPAWN, SVG, PDF, EPS, "
                             "PNG300, PNG600, PNG.\n";
  // The outcomes are independent of each other. CGA stops the run and still has its setup file
  // recorded. POSTSCRIPT1, with 11 characters, draws the length message and still selects POST,
  // while HPGL padded with blanks to 12 characters draws none.
  struct Case {
    const char* name;
    int32_t idev;
    const char* setfil;
    std::string msg;
    int stop; // 0: the run goes on
  } cases[] = {
      {"hpgl", 0, "k7hpgl.set", "", 0},
      {"HPGLX", 0, "k7hpgl.set", "", 0},
      {"HPGL        ", 0, "k7hpgl.set", "", 0},
      {"HP", 18, "", " K7DEV: Unknown device type specified.\n Asked for \"HP\"; " + kKnown, 0},
      {"", 18, "", " K7DEV: Unknown device type specified.\n Asked for \"\"; " + kKnown, 0},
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
    // No stop and a stop with status 0 both read as 0 here, so a case that needs to tell them
    // apart must ask stopping() as well.
    EXPECT_EQ(t.c.run.stop.value_or(0), k.stop) << k.name;
  }
}

// An unknown name changes the code to 18 but leaves SETFIL alone. The unknown names in the table
// above show a blank setup file only because each case starts with a fresh context.
TEST(K7DEV, UnknownNameKeepsTheSetupFile) {
  test::TestContext t;
  K7DEV(t.c, "POST");
  K7DEV(t.c, "FOO");
  EXPECT_EQ(t.c.dev.IDEV, 18);
  EXPECT_EQ(t.c.files.SETFIL.str(), "k7post.set");
}

// The third argument becomes the stop status for a rejected type; without it CGAC stops with 1.
// The ASSERT has to come before the dereference, because reading an empty optional is undefined.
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
  // A leading blank makes the argument count as blank, so the directory set before stays.
  K7LIBD(t.c, " /elsewhere");
  EXPECT_EQ(t.c.files.LIBDIR, "/usr/share/k7/");
}

// A directory in the first call means no default setup file name, but the delimiter is set either
// way. The path already ends in a slash, so no second one is added.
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
    // The file must be in place before K7SGRA runs, since that call reads it, not K7DEV or K7LIBD.
    dir.write(name, content);
    K7LIBD(t.c, dir.path());
  }
};

TEST(K7PREF, SetupFileSetsOnlyTheColoursItNames) {
  WithSetup w("k7hpgl.set", "BLACK=7\n");
  K7DEV(w.t.c, "HPGL");
  // Marks all colour slots from -1 to 15 between device selection and K7SGRA, so a slot that
  // K7SGRA leaves alone still shows 99.
  for (int32_t i = -1; i <= 15; ++i)
    w.t.c.col[i] = 99;
  K7SGRA(w.t.c, 0);
  EXPECT_EQ(w.t.c.col[15], 7);
  EXPECT_EQ(w.t.c.col[4], 99); // not named: keeps its earlier value
  EXPECT_EQ(w.t.messages(), "");
}

TEST(K7PREF, ReadOncePerChangeOfDevice) {
  WithSetup w("k7hpgl.set", "RED=5\n");
  K7DEV(w.t.c, "HPGL");
  K7SGRA(w.t.c, 0);
  EXPECT_EQ(w.t.c.col[4], 5);
  // A value that is not in the file: it survives the next K7SGRA only if the file is not read
  // again.
  w.t.c.col[4] = 42;
  K7SGRA(w.t.c, 0); // same device: not read again
  EXPECT_EQ(w.t.c.col[4], 42);
  K7DEV(w.t.c, "NULL");
  K7SGRA(w.t.c, 18);
  K7DEV(w.t.c, "HPGL");
  K7SGRA(w.t.c, 0); // back again: read again
  EXPECT_EQ(w.t.c.col[4], 5);
}

// One bad line rejects the whole file, and the good RED line before it does not count as a partial
// success. The value 1234567890 would fit in 32 bits, so it is refused for its length and not for
// overflow. A line without an equals sign is reported as an unknown colour.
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
    EXPECT_EQ(w.t.c.col[4], 3) << k.content; // the HP-GL default for RED
    EXPECT_EQ(w.t.c.col[15], 1) << k.content;
  }
}

TEST(DeviceRows, EveryNameReachesItsOwnRowAndEveryCodeItsRow) {
  // A name listed after a shorter name it begins with could never be chosen.
  for (const DeviceEntry* row : device_rows()) {
    // Pointers are compared, so the lookup must return this very row and not another one with
    // equal contents.
    EXPECT_EQ(find_device(row->name), row) << row->name;
    // Two rows sharing a code of 0 or more would fail here, because a lookup by code can return
    // only one of them. Rows with a negative code are left out.
    if (row->code >= 0) {
      EXPECT_EQ(&device_of_code(row->code), row) << row->name;
    }
  }
  // The prefix rule works one way only: the row's name must begin the request, not the reverse.
  EXPECT_EQ(find_device("HP"), nullptr);
}

// Compares the state after K7SGRA with the row itself, so a new row is covered without touching
// this test. Rows without parameters and rejected rows are skipped.
TEST(K7SGRA, ParametersOfTheRowReachDevstate) {
  for (const DeviceEntry* row : device_rows()) {
    if (!row->params || row->rejected) continue;
    const DeviceParams& p = *row->params;
    test::TestContext t;
    K7LIBD(t.c, "/nonexistent");
    K7DEV(t.c, row->name);
    K7SGRA(t.c, t.c.dev.IDEV);
    EXPECT_EQ(&device(t.c), row) << row->name;
    const DEVSTATE& d = t.c.dev;
    EXPECT_EQ(d.IDEV, row->code) << row->name;
    EXPECT_EQ(d.IPGX, p.ipgx) << row->name;
    EXPECT_EQ(d.IPGY, p.ipgy) << row->name;
    // Without a resolution of its own the page is 10.2 by 7.5 inches.
    EXPECT_EQ(d.XPU, p.xpu > 0.0f ? p.xpu : static_cast<float>(p.ipgx) / 10.2f) << row->name;
    // Exact float comparison holds because the same single-precision division is done on both
    // sides. For EGA, 349 dots over 7.5 inches give about 46.5 dots per inch.
    EXPECT_EQ(d.YPU, p.ypu > 0.0f ? p.ypu : static_cast<float>(p.ipgy) / 7.5f) << row->name;
    EXPECT_EQ(d.IFONTK, p.ifontk) << row->name;
    EXPECT_EQ(d.ICELLW, p.icellw) << row->name;
    EXPECT_EQ(d.ICELLH, p.icellh) << row->name;
    EXPECT_EQ(d.IOFFX, p.ioffx) << row->name;
    EXPECT_EQ(d.IOFFY, p.ioffy) << row->name;
    EXPECT_EQ(d.IOMODE, p.iomode) << row->name;
    EXPECT_EQ(d.LHALFW, p.lhalfw) << row->name;
    EXPECT_EQ(t.c.files.DEVFONT.str(), p.devfont) << row->name;
    EXPECT_EQ(t.c.plot.HPUPI, p.hpupi) << row->name;
    // The window is the whole page.
    EXPECT_EQ(d.WXMAX, p.ipgx) << row->name;
    EXPECT_EQ(d.WYMAX, p.ipgy) << row->name;
  }
}

// The directory does not exist, so no setup file can override the palette. The three numbers are
// slots 15, 3 and -1 of the colour table.
TEST(K7SGRA, WithoutSetupFileThePaletteGivesTheColours) {
  struct Case {
    const char* device;
    int32_t black, cyan, xor_colour;
  } cases[] = {
      {"HPGL", 1, 4, 0},     // pen numbers
      {"POST", 0, 20, 50},   // gray levels
      {"PCL150", 0, 20, 50}, // gray levels
      {"EGA", 15, 3, -1},    // display colours
      {"DOT", 1, 1, -1},     // black on white
  };
  for (const Case& k : cases) {
    test::TestContext t;
    K7LIBD(t.c, "/nonexistent");
    K7DEV(t.c, k.device);
    K7SGRA(t.c, t.c.dev.IDEV);
    EXPECT_EQ(t.c.col[15], k.black) << k.device;
    EXPECT_EQ(t.c.col[3], k.cyan) << k.device;
    EXPECT_EQ(t.c.col[-1], k.xor_colour) << k.device;
  }
}

// The type in the definition file follows the same prefix rule as a device name: DOTS gives DOT
// and tek4014 gives TEK. EGA and XQ are known devices, yet they cannot serve as a filter's page
// type and stop the run.
TEST(K7DEV, FilterDefinitionNamesThePageType) {
  struct Case {
    const char* type;   // line 1 of the definition file
    const char* device; // the row it selects; nullptr: none
  } cases[] = {
      {"hpgl", "HPGL"}, {"POST", "POST"},   {"line", "LINE"}, {"DMPL", "DMPL"},
      {"DOTS", "DOT"},  {"tek4014", "TEK"}, {"EGA", nullptr}, {"XQ", nullptr},
  };
  for (const Case& k : cases) {
    test::TestContext t;
    test::TempDir dir;
    dir.write("spawn.k7", std::string(k.type) + "\n" + dir.file("page") + "\n");
    K7LIBD(t.c, dir.path());
    K7DEV(t.c, "SPAWN");
    EXPECT_EQ(t.c.files.SETFIL.str(), k.device ? "k7spawn.set" : "") << k.type;
    if (k.device) {
      // The active row is that of the page type, while the setup file keeps the name of the filter
      // device.
      EXPECT_EQ(&device(t.c), find_device(k.device)) << k.type;
      EXPECT_FALSE(t.c.stopping()) << k.type;
    } else {
      EXPECT_EQ(t.messages(), std::string(" Unable to execute filter for:") + k.type + "\n");
      EXPECT_TRUE(t.c.stopping()) << k.type;
    }
    // Comes before the end of the loop body, where the directory goes first, being declared after
    // the context.
    filter_discard_page(t.c);
  }
}

// ROTANG must be set before K7SGRA, which works out resolution and window from it. The exchange
// gives XPU 349/7.5, about 46.5, and YPU 639/10.2, about 62.6. IPGX stays 639, because the
// device's own page does not turn.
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

// POST is selected first, so that ending on HPGL proves the fallback and not a leftover initial
// state. IDEV is rewritten to 0 too, so it agrees with the row.
TEST(K7SGRA, UnknownCodeFallsBackToHpgl) {
  // 12 has no row, 5 is a display type of the other edition.
  for (int32_t code : {12, 5}) {
    test::TestContext t;
    K7DEV(t.c, "POST");
    K7SGRA(t.c, code);
    EXPECT_EQ(t.c.dev.IDEV, 0) << code;
    EXPECT_EQ(device(t.c).name, "HPGL") << code;
    EXPECT_EQ(t.messages(), "K7SGRA: Unknown display type.\n") << code;
  }
}

} // namespace
} // namespace k7
