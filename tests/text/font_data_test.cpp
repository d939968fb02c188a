// The shipped font data: the vector fonts, width files and font map in lib/
// and the generated tables in src/text parse as the program reads them, fit
// the glyph store, and agree with each other and with the built-in tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "text/linedraw_data.h"
#include "text/symbol_strokes.h"
#include "text/width_table.h"

namespace k7 {
namespace {

const std::string kLib = std::string(K7_SOURCE_DIR) + "/lib/";

// Whole lines of a file; fails the test when it cannot be opened or holds a
// carriage return or a line over 255 characters.
std::vector<std::string> file_lines(const std::string& name) {
  std::ifstream in(kLib + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name << " missing";
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_EQ(line.find('\r'), std::string::npos) << name << ": CR in line " << lines.size() + 1;
    EXPECT_LE(line.size(), 255u) << name << ": line " << lines.size() + 1;
    lines.push_back(line);
  }
  return lines;
}

// A fixed-column integer field as the readers take it: blanks are ignored, an
// empty field is 0; anything but an optional sign and digits is an error.
bool field_int(const std::string& line, size_t from, size_t width, int32_t& v) {
  std::string digits;
  for (size_t i = from; i < from + width && i < line.size(); ++i) {
    if (line[i] != ' ') digits += line[i];
  }
  if (digits.empty()) {
    v = 0;
    return true;
  }
  size_t start = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
  if (start == digits.size()) return false;
  for (size_t i = start; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
  }
  v = std::atoi(digits.c_str());
  return true;
}

struct Triple {
  int32_t x, y, p;
  bool operator==(const Triple&) const = default;
};

struct Glyph {
  std::string title;
  std::vector<Triple> t; // the end triple last
};

// Reads a vector font the way the loader does: a header, then for each of
// the 95 codes 33..127 a title line and stroke lines up to the one with pen
// code 0. Also walks the loader's store: words from 197 on, three per triple,
// with the capacity check after each glyph's end triple.
struct VectorFont {
  std::vector<Glyph> glyphs;
  int32_t last_word = 0; // the next free store word after loading
};

VectorFont read_k7v(const std::string& name) {
  VectorFont f;
  const std::vector<std::string> lines = file_lines(name);
  size_t k = 1; // line 0 is the header
  int32_t word = 197;
  for (int code = 33; code <= 127; ++code) {
    if (k >= lines.size()) {
      ADD_FAILURE() << name << ": ends before the glyph of code " << code;
      return f;
    }
    Glyph g;
    g.title = lines[k++];
    for (;;) {
      if (k >= lines.size()) {
        ADD_FAILURE() << name << ": glyph of code " << code << " has no end triple";
        return f;
      }
      const std::string& s = lines[k++];
      Triple tr{};
      const bool ok = s.size() <= 17 && field_int(s, 0, 6, tr.x) && field_int(s, 6, 6, tr.y) &&
                      field_int(s, 12, 5, tr.p);
      EXPECT_TRUE(ok) << name << " line " << k << ": \"" << s << "\"";
      EXPECT_TRUE(tr.p == 0 || tr.p == 2 || tr.p == 3) << name << " line " << k;
      EXPECT_TRUE(tr.x >= -32768 && tr.x <= 32767 && tr.y >= -32768 && tr.y <= 32767);
      EXPECT_LE(word + 2, 11906) << name << ": store overflows at code " << code;
      word += 3;
      g.t.push_back(tr);
      if (tr.p == 0) break;
    }
    if (code < 127) {
      EXPECT_LE(word, 11897) << name << ": store full after the glyph of code " << code;
    }
    f.glyphs.push_back(g);
  }
  EXPECT_EQ(k, lines.size()) << name << ": lines after the last glyph";
  f.last_word = word;
  return f;
}

struct Box {
  int32_t x0 = 1 << 30, x1 = -(1 << 30), y0 = 1 << 30, y1 = -(1 << 30);
  bool empty() const { return x0 > x1; }
};

// Extent of the points a glyph draws to or moves to (the end triple excluded).
Box ink(const Glyph& g) {
  Box b;
  for (size_t i = 0; i + 1 < g.t.size(); ++i) {
    b.x0 = std::min(b.x0, g.t[i].x);
    b.x1 = std::max(b.x1, g.t[i].x);
    b.y0 = std::min(b.y0, g.t[i].y);
    b.y1 = std::max(b.y1, g.t[i].y);
  }
  return b;
}

// Widths of codes 32..126 from a width file: 95 lines, the character in
// column 1, the width in columns 2..5 and two integers in 6..9 and 10..13.
std::vector<int32_t> read_widths(const std::string& name) {
  const std::vector<std::string> lines = file_lines(name);
  EXPECT_EQ(lines.size(), 95u) << name;
  std::vector<int32_t> w;
  for (size_t i = 0; i < lines.size() && i < 95; ++i) {
    const std::string& s = lines[i];
    int32_t width = 0, a = 0, b = 0;
    EXPECT_EQ(s.size(), 13u) << name << " line " << i + 1;
    EXPECT_EQ(s[0], static_cast<char>(32 + i)) << name << " line " << i + 1;
    EXPECT_TRUE(field_int(s, 1, 4, width) && field_int(s, 5, 4, a) && field_int(s, 9, 4, b))
        << name << " line " << i + 1 << ": \"" << s << "\"";
    w.push_back(width);
  }
  return w;
}

std::vector<int32_t> builtin_widths() {
  std::vector<int32_t> w;
  for (int code = 32; code <= 126; ++code)
    w.push_back(static_cast<int32_t>(kBuiltinWidths[code]));
  return w;
}

const char* const kTextFonts[] = {"Line", "Helv", "Cour", "Time", "Timei"};

TEST(FontData, VectorFontsHoldAllGlyphsWithinTheGlyphStore) {
  for (const char* base : {"Line", "Helv", "Cour", "Time", "Timei", "K7sy"}) {
    SCOPED_TRACE(base);
    const VectorFont f = read_k7v(std::string(base) + ".k7v");
    ASSERT_EQ(f.glyphs.size(), 95u);
    for (const Glyph& g : f.glyphs) {
      // The first step starts at the glyph origin: a draw there would be a
      // stray line from (0, 0).
      EXPECT_NE(g.t.front().p, 2) << g.title;
    }
    // Code 127 is never drawn: an empty glyph.
    EXPECT_EQ(f.glyphs.back().t.size(), 1u);
  }
}

TEST(FontData, TextFontsStandOnTheBaselineAndFitTheirAdvance) {
  for (const char* base : kTextFonts) {
    SCOPED_TRACE(base);
    const VectorFont f = read_k7v(std::string(base) + ".k7v");
    ASSERT_EQ(f.glyphs.size(), 95u);
    // Capital H: from the baseline to the cap height of 1000 units.
    const Box h = ink(f.glyphs['H' - 33]);
    EXPECT_NEAR(h.y0, 0, 10);
    EXPECT_NEAR(h.y1, 1000, 10);
    // Descender of p below the baseline, x-height between.
    const Box p = ink(f.glyphs['p' - 33]);
    EXPECT_LT(p.y0, -200);
    EXPECT_GT(p.y1, 300);
    EXPECT_LT(p.y1, 800);

    // Each glyph's ink is centred near the middle of the advance the layout
    // gives it, so neighbours neither collide nor drift apart.
    const std::string wfile = std::string(base) == "Timei"  ? "Time.k7wi"
                              : std::string(base) == "Line" ? "Helv.k7w"
                                                            : std::string(base) + ".k7w";
    const std::vector<int32_t> w = read_widths(wfile);
    ASSERT_EQ(w.size(), 95u);
    for (int code = 33; code <= 126; ++code) {
      const Box b = ink(f.glyphs[static_cast<size_t>(code - 33)]);
      ASSERT_FALSE(b.empty()) << "code " << code;
      const float advance = w[static_cast<size_t>(code - 32)] * 1050.0f / 25.0f;
      const float centre = (b.x0 + b.x1) * 0.5f;
      EXPECT_NEAR(centre, advance * 0.5f, advance * 0.25f + 60.0f)
          << "code " << code << " in " << wfile;
    }
  }
}

TEST(FontData, PrintableGlyphsStayWithinTheAdvanceTheLayoutGivesThem) {
  // Ink left of the origin or right of the advance runs into the neighbour:
  // the minus of "-0.5" and the hyphen of "x-position" must not touch.
  struct FontCase {
    const char* font;
    const char* widths; // width file the text is laid out with; none: the symbol widths
  };
  const FontCase cases[] = {{"Line", "Helv.k7w"}, {"Helv", "Helv.k7w"},   {"Cour", "Cour.k7w"},
                            {"Time", "Time.k7w"}, {"Timei", "Time.k7wi"}, {"K7sy", nullptr}};
  for (const FontCase& fc : cases) {
    SCOPED_TRACE(fc.font);
    const VectorFont f = read_k7v(std::string(fc.font) + ".k7v");
    ASSERT_EQ(f.glyphs.size(), 95u);
    const std::vector<int32_t> w = fc.widths ? read_widths(fc.widths) : std::vector<int32_t>{};
    const int last = fc.widths ? 126 : 32 + 57;
    for (int code = 33; code <= last; ++code) {
      const Glyph& g = f.glyphs[static_cast<size_t>(code - 33)];
      const Box b = ink(g);
      ASSERT_FALSE(b.empty()) << g.title;
      const float width = fc.widths ? static_cast<float>(w[static_cast<size_t>(code - 32)])
                                    : kBuiltinWidths[127 + code - 32];
      const int32_t advance = static_cast<int32_t>(width * 1050.0f / 25.0f + 0.5f);
      EXPECT_GE(b.x0, 0) << g.title;
      EXPECT_LE(b.x1, advance) << g.title;
    }
  }
}

TEST(FontData, BuiltinLinedrawIsLineFile) {
  const VectorFont f = read_k7v("Line.k7v");
  ASSERT_EQ(f.glyphs.size(), static_cast<size_t>(kLinedrawGlyphs));
  std::vector<Triple> file_words;
  for (size_t i = 0; i < f.glyphs.size(); ++i) {
    EXPECT_EQ(kLinedrawFirst[i], static_cast<int32_t>(file_words.size() * 3)) << "code " << i + 33;
    for (const Triple& t : f.glyphs[i].t)
      file_words.push_back(t);
    // The built-in end triple is the nominal advance.
    EXPECT_EQ(f.glyphs[i].t.back(), (Triple{1050, 0, 0})) << "code " << i + 33;
  }
  ASSERT_EQ(static_cast<int32_t>(file_words.size() * 3), kLinedrawWordCount);
  for (size_t i = 0; i < file_words.size(); ++i) {
    const Triple t{kLinedrawWords[3 * i], kLinedrawWords[3 * i + 1], kLinedrawWords[3 * i + 2]};
    ASSERT_EQ(t, file_words[i]) << "triple " << i;
  }
  // The built-in font fits the store the same way a loaded one must.
  EXPECT_LE(197 + kLinedrawWordCount, 11906);
}

TEST(FontData, SymbolFontHasAGlyphForEachNamedSymbol) {
  const VectorFont f = read_k7v("K7sy.k7v");
  ASSERT_EQ(f.glyphs.size(), 95u);
  // Symbol n is the glyph at position n; its ink sits inside its width.
  for (int n = 1; n <= 57; ++n) {
    const Box b = ink(f.glyphs[static_cast<size_t>(n - 1)]);
    ASSERT_FALSE(b.empty()) << "symbol " << n;
    const float width = kBuiltinWidths[127 + n] * 1050.0f / 25.0f;
    EXPECT_NEAR((b.x0 + b.x1) * 0.5f, width * 0.5f, 60.0f) << "symbol " << n;
  }
  for (int n = 58; n <= 95; ++n)
    EXPECT_EQ(f.glyphs[static_cast<size_t>(n - 1)].t.size(), 1u);
  // Capital Delta (1) stands on the baseline and reaches the cap height,
  // alpha (12) stays within the x-height.
  const Box delta = ink(f.glyphs[0]);
  EXPECT_NEAR(delta.y0, 0, 10);
  EXPECT_NEAR(delta.y1, 1000, 10);
  const Box alpha = ink(f.glyphs[11]);
  EXPECT_NEAR(alpha.y0, 0, 60);
  EXPECT_LT(alpha.y1, 700);
}

TEST(FontData, WidthFilesHaveOneLineForEachPrintableCode) {
  for (const char* base : {"Helv", "Cour", "Time"}) {
    for (const char* ext :
         {".k7w", ".k7wb", ".k7wi", ".k7wbi", ".k7m", ".k7mb", ".k7mi", ".k7mbi"}) {
      const std::string name = std::string(base) + ext;
      SCOPED_TRACE(name);
      const std::vector<int32_t> w = read_widths(name);
      ASSERT_EQ(w.size(), 95u);
      for (size_t i = 0; i < w.size(); ++i) {
        EXPECT_GE(w[i], 8) << "code " << i + 32;
        EXPECT_LE(w[i], 50) << "code " << i + 32;
      }
      // A proportional font is wider at M than at i.
      if (std::string(base) != "Cour") {
        EXPECT_GT(w['M' - 32], w['i' - 32] + 8);
      }
    }
  }
}

TEST(FontData, HelveticaWidthFilesAreTheBuiltinTable) {
  // Switching back to plain Helvetica reloads these files: they must give the
  // widths the program starts with ("A" 0.96, "i" 0.4, "M" 1.2 cells).
  const std::vector<int32_t> builtin = builtin_widths();
  EXPECT_EQ(builtin['A' - 32], 24);
  EXPECT_EQ(builtin['i' - 32], 10);
  EXPECT_EQ(builtin['M' - 32], 30);
  for (const char* name :
       {"Helv.k7w", "Helv.k7wb", "Helv.k7wi", "Helv.k7wbi", "Helv.k7m", "Helv.k7mi"}) {
    EXPECT_EQ(read_widths(name), builtin) << name;
  }
  // Bold printer Helvetica is wider than the plain one.
  const std::vector<int32_t> bold = read_widths("Helv.k7mb");
  EXPECT_GT(bold['m' - 32] + bold['w' - 32], builtin['m' - 32] + builtin['w' - 32]);
  // The built-in table's other entries: backspace and DEL step back, the
  // symbols have their own widths (alpha 22, dot 10).
  EXPECT_EQ(kBuiltinWidths[8], -20.0f);
  EXPECT_EQ(kBuiltinWidths[127], -20.0f);
  EXPECT_EQ(kBuiltinWidths[0], 0.0f);
  EXPECT_EQ(kBuiltinWidths[128 + 11], 22.0f);
  EXPECT_EQ(kBuiltinWidths[192], 10.0f);
}

// Steps of a UC string in the order the stroke interpreter reads them: pen
// codes as +-99, every other number in (dx, dy) pairs.
struct UcStep {
  bool pen = false;
  int pen_code = 0;
  double dx = 0, dy = 0;
};

bool parse_uc(std::string_view uc, std::vector<UcStep>& steps, std::string& why) {
  if (uc.substr(0, 2) != "UC" || uc.back() != ';') {
    why = "not UC ... ;";
    return false;
  }
  std::vector<double> pair;
  size_t start = 2;
  for (size_t i = 2; i < uc.size(); ++i) {
    if (uc[i] != ',' && uc[i] != ';') continue;
    const std::string field(uc.substr(start, i - start));
    start = i + 1;
    if (field.empty() || field.size() > 9) {
      why = "field \"" + field + "\"";
      return false;
    }
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    if (*end != '\0') {
      why = "number \"" + field + "\"";
      return false;
    }
    if (v >= 99 || v <= -99) {
      if (!pair.empty()) {
        why = "pen code inside a pair";
        return false;
      }
      steps.push_back({true, v >= 99 ? 99 : -99, 0, 0});
      continue;
    }
    pair.push_back(v);
    if (pair.size() == 2) {
      steps.push_back({false, 0, pair[0], pair[1]});
      pair.clear();
    }
  }
  if (!pair.empty()) {
    why = "odd number of coordinates";
    return false;
  }
  return true;
}

TEST(FontData, GeneratedUcStringsAreValidStrokes) {
  std::set<int32_t> numbers;
  for (const GeneratedSymbolStroke& s : kGeneratedSymbolStrokes) {
    SCOPED_TRACE(s.number);
    EXPECT_TRUE(numbers.insert(s.number).second) << "twice";
    EXPECT_LE(s.uc.size(), 255u);
    std::vector<UcStep> steps;
    std::string why;
    ASSERT_TRUE(parse_uc(s.uc, steps, why)) << why << ": " << s.uc;
    bool down = false;
    int draws = 0;
    double x = 0, y = 0, x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const UcStep& st : steps) {
      if (st.pen) {
        down = st.pen_code > 0;
        continue;
      }
      // A step of length 0 is reported as an error while drawing.
      EXPECT_FALSE(st.dx == 0 && st.dy == 0) << s.uc;
      x += st.dx;
      y += st.dy;
      if (down) {
        ++draws;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
    EXPECT_GT(draws, 0);
    // Within the character grid (4 wide, 8 up to the cap height) with room
    // for descenders and tall signs.
    EXPECT_GE(x0, -0.05);
    EXPECT_LE(x1, 4.55);
    EXPECT_GE(y0, -4.0);
    EXPECT_LE(y1, 10.0);
  }
  // Exactly the symbols whose strings the symbol table does not give itself.
  std::set<int32_t> wanted;
  for (int n = 1; n <= 57; ++n) {
    if (n != 1 && n != 12 && n != 35 && n != 39) wanted.insert(n);
  }
  EXPECT_EQ(numbers, wanted);
}

TEST(FontData, FontMapSectionsMatchTheEscapeLettersAndNameExistingFiles) {
  const std::vector<std::string> lines = file_lines("fontmap.k7");
  // alias letter -> font name, as the escapes \fC, \fH and \fR measure them.
  const std::map<char, std::string> letters = {
      {'C', "Courier"}, {'H', "Helvetica"}, {'R', "Times"}};
  std::map<char, std::string> aliases;
  std::set<std::string> names;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& s = lines[i];
    if (s.rfind("Alias=", 0) == 0) {
      ASSERT_EQ(s.size(), 7u) << s;
      ASSERT_LT(i + 1, lines.size());
      ASSERT_EQ(lines[i + 1].rfind("Name=", 0), 0u) << "alias not followed by a name";
      aliases[s[6]] = lines[i + 1].substr(5);
      continue;
    }
    if (s.rfind("Name=", 0) != 0) continue;
    const std::string name = s.substr(5);
    SCOPED_TRACE(name);
    ASSERT_FALSE(name.empty());
    EXPECT_NE(name[0], ' ');
    EXPECT_LE(name.size(), 30u);
    EXPECT_EQ(name.find_last_not_of(' ') + 1, name.size()) << "trailing blank";
    EXPECT_TRUE(names.insert(name).second) << "two sections";

    // Field lines up to the "#" that ends the section (it must end so: a map
    // that runs out inside a section is legal but unintended here).
    std::map<std::string, std::string> fields;
    size_t k = i + 1;
    int count = 0;
    for (; k < lines.size() && lines[k].rfind('#', 0) != 0; ++k, ++count) {
      const std::string& f = lines[k];
      const size_t eq = f.find('=');
      ASSERT_NE(eq, std::string::npos) << f;
      fields[f.substr(0, eq)] = f.substr(eq + 1);
    }
    EXPECT_LT(k, lines.size()) << "section not ended by #";
    EXPECT_LE(count, 8);
    for (const auto& [key, value] : fields) {
      static const std::set<std::string> kKeys = {
          "Vector_Basename",   "Bitmapped_Basename", "Postscript_Basename",  "Postscript_Normal",
          "Postscript_Italic", "Postscript_Bold",    "Postscript_BoldItalic"};
      EXPECT_TRUE(kKeys.count(key)) << "unknown key " << key;
      if (key.find("Basename") != std::string::npos) {
        EXPECT_EQ(value.size(), 4u) << key;
      } else {
        EXPECT_FALSE(value.empty());
        EXPECT_LE(value.size(), 30u) << key;
      }
    }
    ASSERT_TRUE(fields.count("Vector_Basename"));
    ASSERT_TRUE(fields.count("Postscript_Basename"));
    // The files the section's names lead to exist: the vector glyphs (first
    // four characters of the font name) and both sets of width files.
    EXPECT_TRUE(std::ifstream(kLib + name.substr(0, 4) + ".k7v").good());
    for (const char* sfx : {"", "b", "i", "bi"}) {
      EXPECT_TRUE(std::ifstream(kLib + fields["Vector_Basename"] + ".k7w" + sfx).good()) << sfx;
      EXPECT_TRUE(std::ifstream(kLib + fields["Postscript_Basename"] + ".k7m" + sfx).good()) << sfx;
    }
    for (const char* key :
         {"Postscript_Normal", "Postscript_Bold", "Postscript_Italic", "Postscript_BoldItalic"}) {
      EXPECT_TRUE(fields.count(key)) << key;
    }
  }
  EXPECT_EQ(aliases, letters);
  // The fallback font of a failed vector load exists.
  EXPECT_TRUE(std::ifstream(kLib + "Cour.k7v").good());
}

} // namespace
} // namespace k7
