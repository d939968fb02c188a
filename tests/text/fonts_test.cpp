// Character widths (built-in table, width files, fixed-pitch devices) and the
// font map reader.
#include <gtest/gtest.h>

#include <string>

#include "text/fonts.h"
#include "text_fixture.h"

namespace k7 {
namespace {

using test::HpglText;

float width(Context& c, const std::string& s) {
  // K7CWID returns the width through its last argument. The starting -99 matches no width expected
  // in these tests, so a path that leaves the argument unset fails instead of passing by chance.
  float w = -99.0f;
  K7CWID(c, s, static_cast<int32_t>(s.size()), w);
  return w;
}

TEST(K7CWID, WidthsByDevicePathAndFont) {
  struct Case {
    int32_t dev, kind;
    const char* font;
    std::string text;
    float w;
  };
  // Expected values are in cells, and the table holds 25ths of a cell: "A" is 24 / 25 = 0.96,
  // alpha is 22 / 25 = 0.88, and backspace is -20 / 25 = -0.8. DEL depends on the path: -0.8 from
  // the table, a full cell forward for Courier, and a full cell back for Linedraw.
  const Case cases[] = {
      // The width table (built-in Helvetica).
      {0, 0, "Helvetica", "A", 0.96f},
      {0, 0, "Helvetica", "i", 0.4f},
      {0, 0, "Helvetica", "M", 1.2f},
      {0, 0, "Helvetica", "\b", -0.8f},
      {0, 0, "Helvetica", "\x7f", -0.8f},
      {0, 0, "Helvetica", "\x01", 0.0f},
      {0, 0, "Helvetica", "\xe9", 1.0f}, // beyond the table
      {0, 0, "Helvetica", "alpha", 0.88f},
      {13, 0, "Helvetica", "M", 1.2f},
      {18, 2, "Helvetica", "i", 0.4f},
      // Courier is fixed-pitch on the table path.
      {0, 0, "Courier", "i", 1.0f},
      {0, 0, "Courier", "\b", -1.0f},
      {0, 0, "Courier", "\x7f", 1.0f},
      {0, 0, "Courier", "alpha", 0.88f},
      // Devices drawing their own fixed-pitch characters.
      {0, 0, "Linedraw", "i", 1.0f},
      {0, 0, "Linedraw", "\b", -1.0f},
      {0, 0, "Linedraw", "\x7f", -1.0f},
      {0, 0, "Linedraw", "\x1f", 0.0f},
      {0, 0, "Linedraw", "alpha", 1.0f},
      {15, 1, "Helvetica", "i", 1.0f},
      // A UC string or an unknown name takes one cell everywhere.
      {0, 0, "Helvetica", "UC4,0,99,-2,8;", 1.0f},
      {0, 0, "Helvetica", "nosuch", 1.0f},
      {15, 1, "Helvetica", "nosuch", 1.0f},
  };
  for (const Case& k : cases) {
    test::TestContext t;
    test::TempDir lib; // no width files: the built-in table must serve
    t.c.files.LIBDIR = lib.path() + "/";
    t.c.dev.IDEV = k.dev;
    t.c.dev.IFONTK = k.kind;
    t.c.files.DEVFONT = k.font;
    EXPECT_FLOAT_EQ(width(t.c, k.text), k.w) << k.dev << " " << k.font << " " << k.text;
    // A width file that is looked for and not found leaves a message, so silence here shows that
    // none of these cases tried to read one.
    EXPECT_EQ(t.messages(), "") << k.text;
  }
}

// A width file for codes 32..126 where every character is `w` units wide.
std::string width_file(int w, int lines = 95) {
  std::string s;
  // With fewer than 95 lines the file stops early, at code 31 + lines, which the short-file test
  // relies on.
  for (int code = 32; code < 32 + lines; ++code) {
    char line[32];
    // Each line is 14 bytes: the character, three 4-column integers and the newline. Tests that
    // patch a line by offset depend on this, so w must fit in four columns.
    std::snprintf(line, sizeof line, "%c%4d%4d%4d\n", code, w, 0, 0);
    s += line;
  }
  return s;
}

// Device 18 with font kind 2 takes its widths from VBASE plus ".k7w" and a style suffix. Tests set
// DEVFONT and VBASE together, as a font map lookup would.
struct WidthFiles : test::TestContext {
  test::TempDir lib;
  WidthFiles() {
    c.files.LIBDIR = lib.path() + "/";
    c.dev.IDEV = 18;
    c.dev.IFONTK = 2;
  }
};

TEST(K7CWID, ReadsTheWidthFileOfTheFontAndStyle) {
  WidthFiles t;
  t.lib.write("Time.k7w", width_file(30));
  t.lib.write("Time.k7wb", width_file(35));
  t.lib.write("Time.k7mbi", width_file(40));
  t.c.files.DEVFONT = "Times";
  t.c.fonts.VBASE = "Time";
  t.c.fonts.PBASE = "Time";
  // 30 / 25 = 1.2, from Time.k7w. The three files hold different widths, so each result tells
  // which file was read.
  EXPECT_FLOAT_EQ(width(t.c, "A"), 1.2f);
  t.c.dev.BOLD = 1;
  // The font name is unchanged, so the style alone must cause a new read: 35 / 25 = 1.4 from
  // Time.k7wb.
  EXPECT_FLOAT_EQ(width(t.c, "A"), 1.4f);
  // No width is measured until style, device and font kind are all set. The library has no
  // Time.k7wbi, so a call in between would report a missing file. Device 13 with kind 0 reads
  // PBASE's ".k7m" files instead, here Time.k7mbi: 40 / 25 = 1.6.
  t.c.dev.ITALIC = 1;
  t.c.dev.IDEV = 13;
  t.c.dev.IFONTK = 0;
  t.c.files.DEVFONT = "Times-Roman"; // a different name, same first four letters
  EXPECT_FLOAT_EQ(width(t.c, "A"), 1.6f);
  EXPECT_FLOAT_EQ(width(t.c, "alpha"), 0.88f); // symbol widths never change
  EXPECT_EQ(t.messages(), "");
}

TEST(K7CWID, MissingWidthFileIsReportedOnceAndTheTableKept) {
  WidthFiles t;
  t.c.files.DEVFONT = "Times";
  t.c.fonts.VBASE = "Time";
  EXPECT_FLOAT_EQ(width(t.c, "A"), 0.96f);
  // The second call must not try the file again: the exact comparison below allows one message for
  // both calls. Both widths are still the built-in 24 / 25 and 30 / 25.
  EXPECT_FLOAT_EQ(width(t.c, "M"), 1.2f);
  const std::string name = t.lib.path() + "/Time.k7w";
  EXPECT_EQ(t.messages(), "Error opening font width table. File:\n" + name + "\n");
}

TEST(K7CWID, ShortOrGarbledWidthFileKeepsWhatWasRead) {
  {
    WidthFiles t;
    t.lib.write("Time.k7w", width_file(30, 40)); // codes 32..71
    t.c.files.DEVFONT = "Times";
    t.c.fonts.VBASE = "Time";
    EXPECT_FLOAT_EQ(width(t.c, "A"), 1.2f); // code 65 was read
    EXPECT_FLOAT_EQ(width(t.c, "i"), 0.4f); // the rest keep their values
    EXPECT_EQ(t.messages(),
              "Error reading font width table. File:\n" + t.lib.path() + "/Time.k7w\n");
  }
  {
    WidthFiles t;
    std::string f = width_file(30);
    f.replace(33 * 14 + 1, 4, "  x3"); // the line of code 65
    t.lib.write("Time.k7w", f);
    t.c.files.DEVFONT = "Times";
    t.c.fonts.VBASE = "Time";
    // "@" is code 64, the line just before the bad one, so it has the file's 30 / 25. "A" keeps
    // its built-in 24 / 25.
    EXPECT_FLOAT_EQ(width(t.c, "@"), 1.2f);
    EXPECT_FLOAT_EQ(width(t.c, "A"), 0.96f);
    EXPECT_NE(t.messages().find("Error reading font width table."), std::string::npos);
  }
}

TEST(K7CWID, ShippedWidthFilesLoad) {
  // Switching back to plain Helvetica after another font reads Helv.k7w,
  // which must give the built-in widths again.
  WidthFiles t;
  t.c.files.LIBDIR = test::kLibDir;
  t.c.files.DEVFONT = "Times";
  t.c.fonts.VBASE = "Time";
  // Times is measured first so that the table no longer holds Helvetica and the later widths have
  // to come from Helv.k7w.
  const float times_a = width(t.c, "A");
  t.c.files.DEVFONT = "Helvetica";
  t.c.fonts.VBASE = "Helv";
  EXPECT_FLOAT_EQ(width(t.c, "A"), 0.96f);
  EXPECT_FLOAT_EQ(width(t.c, "i"), 0.4f);
  EXPECT_GT(times_a, 0.0f);
  EXPECT_EQ(t.messages(), "");
}

// A font map in a temporary library.
struct FontMap : test::TestContext {
  test::TempDir lib;
  explicit FontMap(const std::string& map) {
    c.files.LIBDIR = lib.path() + "/";
    lib.write("fontmap.k7", map);
  }
};

// The order of the sections matters. " Times" and "Times-Roman" stand before "Times" with the
// basename "Wrng", so a lookup that trims blanks or compares only a prefix shows up. Hershey gives
// just a vector name. Odd must stay last, because it has an unknown key and no closing "#".
const char kMap[] = "# test map\n"
                    "Alias=H\n"
                    "Name=Helvetica\n"
                    "Vector_Basename=Helv\n"
                    "Bitmapped_Basename=Helv\n"
                    "Postscript_Basename=Helv\n"
                    "Postscript_Normal=Helvetica\n"
                    "Postscript_Bold=Helvetica-Bold\n"
                    "Postscript_Italic=Helvetica-Oblique\n"
                    "Postscript_BoldItalic=Helvetica-BoldOblique\n"
                    "#\n"
                    "Name= Times\n"
                    "Vector_Basename=Wrng\n"
                    "#\n"
                    "Name=Times-Roman\n"
                    "Vector_Basename=Wrng\n"
                    "#\n"
                    "Name=Times\n"
                    "Vector_Basename=Time\n"
                    "Postscript_Basename=Time\n"
                    "Postscript_Normal=Times-Roman\n"
                    "#\n"
                    "Name=Hershey\n"
                    "Vector_Basename=Hers\n"
                    "#\n"
                    "Name=Odd\n"
                    "Colour=red\n"
                    "Vector_Basename=Oddd\n";

TEST(K7RFM, LooksUpANameExactly) {
  FontMap t(kMap);
  t.c.files.DEVFONT = "Times";
  t.c.dev.IFONTK = 0;
  // A blank key looks the section up by the name in DEVFONT; a letter looks it up by its Alias
  // line.
  K7RFM(t.c, ' ');
  EXPECT_EQ(t.c.fonts.VBASE, "Time");
  EXPECT_EQ(t.c.fonts.PBASE, "Time");
  EXPECT_EQ(t.c.fonts.BBASE, "Cour"); // not given
  EXPECT_EQ(t.c.fonts.PSFONT[0], "Times-Roman");
  // Times has no bitmapped name but does have Postscript ones, and its font kind stays as it was.
  EXPECT_EQ(t.c.dev.IFONTK, 0);
  EXPECT_EQ(t.messages(), "");
}

TEST(K7RFM, AliasSetsTheFontNameAndEveryField) {
  FontMap t(kMap);
  t.c.files.DEVFONT = "Linedraw";
  K7RFM(t.c, 'H');
  // The name comes from the Name line after the alias and replaces the one set before the call.
  EXPECT_EQ(t.c.files.DEVFONT, "Helvetica");
  EXPECT_EQ(t.c.fonts.VBASE, "Helv");
  EXPECT_EQ(t.c.fonts.BBASE, "Helv");
  // PSFONT is indexed by style: 0 normal, 1 bold, 2 italic, 3 bold italic.
  EXPECT_EQ(t.c.fonts.PSFONT[1], "Helvetica-Bold");
  EXPECT_EQ(t.c.fonts.PSFONT[2], "Helvetica-Oblique");
  EXPECT_EQ(t.c.fonts.PSFONT[3], "Helvetica-BoldOblique");
}

TEST(K7RFM, VectorOnlyFontSwitchesTheRenderingKindAndBack) {
  FontMap t(kMap);
  t.c.dev.IFONTK = 1;
  t.c.files.DEVFONT = "Hershey";
  K7RFM(t.c, ' ');
  // A font with only a vector name adds 4 to the kind, 1 + 4 = 5. Helvetica, which has all the
  // names, takes it back to 1.
  EXPECT_EQ(t.c.dev.IFONTK, 5);
  K7RFM(t.c, 'H');
  EXPECT_EQ(t.c.dev.IFONTK, 1);
}

TEST(K7RFM, UnknownOptionIsReportedAndAMapEndingInASectionIsSilent) {
  FontMap t(kMap);
  t.c.files.DEVFONT = "Odd";
  // Set to something other than "Cour", so that the value checked below can only come from the
  // section's defaults.
  t.c.fonts.BBASE = "Helv";
  t.c.dev.IFONTK = 0;
  K7RFM(t.c, ' ');
  EXPECT_EQ(t.messages(), "Unknown font option used.\n");
  // The unknown key comes before this one in the section, so reading goes on after the report.
  EXPECT_EQ(t.c.fonts.VBASE, "Oddd");
  EXPECT_EQ(t.c.fonts.BBASE, "Cour"); // the section's defaults still apply
  EXPECT_EQ(t.c.dev.IFONTK, 4);
}

TEST(K7RFM, FailuresChangeNothing) {
  struct Case {
    std::string map;
    char key;
    std::string msg;
  };
  const Case cases[] = {
      {kMap, 'Q', "Font section not found:\nAlias=Q\n"},
      {"Alias=H\nVector_Basename=Helv\n", 'H', "Error in font map file.\n"},
      {"Alias=H\n", 'H', ""}, // ends inside the section: defaults, silently
  };
  for (const Case& k : cases) {
    FontMap t(k.map);
    t.c.files.DEVFONT = "Linedraw";
    K7RFM(t.c, k.key);
    EXPECT_EQ(t.messages(), k.msg);
    // In none of the cases does a Name line follow the wanted alias, so the font name stays.
    EXPECT_EQ(t.c.files.DEVFONT, "Linedraw");
    EXPECT_EQ(t.c.fonts.PSFONT[0], "Helvetica");
  }
  test::TestContext none;
  test::TempDir empty;
  none.c.files.LIBDIR = empty.path() + "/";
  K7RFM(none.c, 'H');
  EXPECT_EQ(none.messages(), "Error opening font map file:\n" + empty.path() + "/fontmap.k7\n");
}

TEST(K7RFM, ShippedMapAgreesWithTheWidthLetters) {
  // The letters the width measurement knows (C, H, R) name the same fonts in
  // the shipped font map.
  const std::pair<char, const char*> letters[] = {
      {'C', "Courier"}, {'H', "Helvetica"}, {'R', "Times"}};
  for (const auto& [key, font] : letters) {
    // A fresh context for each letter keeps a name left by the previous lookup from hiding a
    // failed one.
    test::TestContext t;
    t.c.files.LIBDIR = test::kLibDir;
    K7RFM(t.c, key);
    EXPECT_EQ(t.c.files.DEVFONT, font);
    EXPECT_EQ(t.messages(), "");
  }
}

} // namespace
} // namespace k7
