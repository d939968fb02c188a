// The SVG, PDF and PNG devices: their names beside the older ones, their hex
// colour setup files, and what their pages hold (colours, continuous dashed
// paths, searchable text, crops, pages), driven through statements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "devices/device_rows.h"
#include "devices/device_table.h"
#include "devices/output.h"
#include "devices/page.h"
#include "frontend/interpreter.h"
#include "test_context.h"

namespace k7 {
namespace {

bool is_new_row(const DeviceEntry* row) {
  return row == &kSvgDevice || row == &kPdfDevice || row == &kPngDevice || row == &kPng300Device ||
         row == &kPng600Device || row == &kEpsDevice;
}

// The row a device string chose before the new rows were added.
const DeviceEntry* old_choice(std::string_view s) {
  for (const DeviceEntry* row : device_rows())
    if (!is_new_row(row) && !row->name.empty() && s.starts_with(row->name)) return row;
  return nullptr;
}

TEST(K7DEV, NewRowsChangeNoOlderNameOrPrefix) {
  // Every older name, each of its prefixes, and each of those with letters,
  // digits and blanks after it resolves as it did without the new rows.
  std::vector<std::string> strings;
  for (const DeviceEntry* row : device_rows()) {
    if (is_new_row(row)) continue;
    for (size_t n = 1; n <= row->name.size(); ++n) {
      const std::string p(row->name.substr(0, n));
      for (const char* tail : {"", "A", "H", "1", "300", " ", "X"})
        strings.push_back(p + tail);
    }
  }
  for (const std::string& s : strings) {
    const DeviceEntry* now = find_device(s);
    if (now && is_new_row(now)) {
      EXPECT_EQ(old_choice(s), nullptr) << s << " took a new row";
    } else {
      EXPECT_EQ(now, old_choice(s)) << s;
    }
  }
}

TEST(K7DEV, NamesOfTheCairoDevices) {
  struct Case {
    const char* name;
    int32_t idev;
  } cases[] = {{"SVG", 23},    {"svg", 23},    {"PDF", 24},  {"PNG", 25},  {"PNG150", 25},
               {"PNG300", 26}, {"PNG600", 27}, {"SVGA", 7},  {"SVGAH", 9}, {"PCL", 17},
               {"POST", 13},   {"PM", -1},     {"SVGX", 23}, {"EPS", 28},  {"eps", 28},
               {"EPSON", 11},  {"EPSF", 28}};
  for (const Case& k : cases) {
    test::TestContext t;
    K7DEV(t.c, k.name);
    if (k.idev >= 0) {
      EXPECT_EQ(t.c.dev.IDEV, k.idev) << k.name;
    }
    EXPECT_EQ(find_device(upper(k.name))->code, k.idev) << k.name;
  }
}

struct WithSetup {
  test::TestContext t;
  test::TempDir dir;
  WithSetup(const std::string& name, const std::string& content) {
    dir.write(name, content);
    K7LIBD(t.c, dir.path());
  }
};

TEST(K7PREF, CairoSetupFilesHoldHexColours) {
  WithSetup w("k7svg.set", "RED=#ff0000\nBLUE=0000Ff\n");
  K7DEV(w.t.c, "SVG");
  K7SGRA(w.t.c, 23);
  EXPECT_EQ(w.t.c.col[4], 0xff0000);
  EXPECT_EQ(w.t.c.col[1], 0x0000ff);
  EXPECT_EQ(w.t.c.col[2], 0x2a8a2a); // not named: the default green
  EXPECT_EQ(w.t.messages(), "");
}

TEST(K7PREF, BadHexColoursGiveTheDefaultColours) {
  const std::string bad = " A colour is six hex digits RRGGBB, for example RED=D62728.\n"
                          "K7PREF: Error reading setup file.\n";
  for (const char* content :
       {"RED=ff0000\nBLUE=zz\n", "BLUE=1234567\n", "BLUE=\n", "BLUE=-1\n", "BLUE=#\n"}) {
    WithSetup w("k7png.set", content);
    K7DEV(w.t.c, "PNG");
    K7SGRA(w.t.c, 25);
    EXPECT_EQ(w.t.messages(), bad) << content;
    EXPECT_EQ(w.t.c.col[4], 0xd62728) << content;
    EXPECT_EQ(w.t.c.col[1], 0x1f5fbf) << content;
  }
}

// Runs statements on a device and returns standard output.
std::string run(test::TestContext& t, const char* dev, const std::vector<std::string>& lines) {
  K7LIBD(t.c, K7_SOURCE_DIR "/lib/");
  K7DEV(t.c, dev);
  for (const std::string& l : lines)
    K7STMT(t.c, l);
  return t.output();
}

size_t count(const std::string& s, std::string_view what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
    ++n;
  return n;
}

TEST(SvgDevice, PensDrawTheirColours) {
  test::TestContext t;
  const std::string svg = run(t, "SVG",
                              {"NAME:", "PEN:RED", "MOVE:0,0", "DRAW:1,0", "PEN:BLUE", "DRAW:1,1",
                               "PEN:GRAY", "DRAW:0,1", "STOP:"});
  EXPECT_NE(svg.find("stroke=\"#d62728\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("stroke=\"#1f5fbf\""), std::string::npos);
  EXPECT_NE(svg.find("stroke=\"#808080\""), std::string::npos);
  EXPECT_EQ(t.messages(), "");
}

TEST(SvgDevice, DashedSeriesIsOnePathWithOneDashPattern) {
  // 5000 points drawn one after another with a dashed line type: one path,
  // so the dashes run on along the series instead of restarting at each point.
  std::vector<std::string> lines = {"NAME:", "LTYPE:2,0.2", "MOVE:0,0"};
  for (int i = 1; i < 5000; ++i)
    lines.push_back("DRAW:" + std::to_string(i * 0.001) + "," + std::to_string((i % 7) * 0.01));
  lines.push_back("STOP:");
  test::TestContext t;
  const std::string svg = run(t, "SVG", lines);
  EXPECT_EQ(count(svg, "<path"), 1u);
  EXPECT_EQ(count(svg, "stroke-dasharray=\"7.2 7.2\""), 1u);
  EXPECT_EQ(count(svg, "M"), 1u); // one move, no restart
}

TEST(SvgDevice, TextIsSearchableAndEscaped) {
  test::TestContext t;
  const std::string svg =
      run(t, "SVG", {"NAME:", "MOVE:1,1", "PRINT:Hello <World> & more", "STOP:"});
  EXPECT_NE(svg.find(">Hello &lt;World&gt; &amp; more</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("font-family=\"Nimbus Sans, sans-serif\""), std::string::npos);
}

TEST(SvgDevice, TextBytesAreUtf8WhenTheyCanBeAndLatin1Otherwise) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"T (\xc2\xb0"
       "C) \xce\x94t \xc2\xb5s",
       "T (\xc2\xb0"
       "C) \xce\x94t \xc2\xb5s"},
      {"caf\xe9", "caf\xc3\xa9"},                 // Latin-1 e acute
      {"a\xc3z", "a\xc3\x83z"},                   // a lead byte without its continuation
      {"\xe2\x82", "\xc3\xa2\xc2\x82"},           // cut short at the end of the text
      {"x\xbfy", "x\xc2\xbfy"},                   // a continuation byte alone
      {"\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!"}, // beyond the basic plane
  };
  for (const Case& k : cases) {
    test::TestContext t;
    const std::string svg = run(t, "SVG", {"NAME:", "MOVE:1,1", "PRINT:" + k.text, "STOP:"});
    EXPECT_NE(svg.find(">" + k.shown + "</text>"), std::string::npos) << k.text << "\n" << svg;
  }
}

TEST(SvgDevice, PagesAreCroppedToTheInkWithAMargin) {
  test::TestContext t;
  const std::string svg = run(t, "SVG", {"NAME:", "MOVE:1,1", "DRAW:2,1.5", "STOP:"});
  // One inch by half an inch, widened by the line and a 4-point margin.
  EXPECT_NE(svg.find("width=\"82pt\" height=\"46pt\" viewBox=\"0 0 82 46\""), std::string::npos)
      << svg;
}

TEST(EpsDevice, AnUprightFigureWhoseBoxIsTheInk) {
  test::TestContext t;
  t.os.clock = 1103018703;
  const std::string eps = run(
      t, "EPS",
      {"NAME:", "PEN:RED", "MOVE:1,1", "DRAW:2,1.5", "PEN:BLUE", "LTYPE:2", "DRAW:2,2", "STOP:"});
  EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u) << eps.substr(0, 200);
  // One inch by an inch, widened by half the 0.9-point line on each side,
  // out to whole points: no margin, and not turned.
  EXPECT_NE(eps.find("\n%%BoundingBox: 0 0 74 74\n"), std::string::npos) << eps.substr(0, 400);
  EXPECT_EQ(eps.find("rotate"), std::string::npos);
  EXPECT_EQ(eps.find("Landscape"), std::string::npos);
  // The colours of the other figures, and the dash pattern.
  EXPECT_NE(eps.find("0.839216 0.152941 0.156863 rg"), std::string::npos);
  EXPECT_NE(eps.find("0.121569 0.372549 0.74902 rg"), std::string::npos);
  EXPECT_NE(eps.find("] 0 d"), std::string::npos);
  // The date is the run's clock, so equal runs give equal files.
  EXPECT_NE(eps.find("\n%%CreationDate: Tue Dec 14 10:05:03 2004\n"), std::string::npos)
      << eps.substr(0, 400);
  EXPECT_EQ(t.messages(), "");
}

TEST(EpsDevice, AnEmptyPageIsABlankPoint) {
  test::TestContext t;
  const std::string eps = run(t, "EPS", {"NAME:", "STOP:"});
  EXPECT_NE(eps.find("\n%%BoundingBox: 0 0 1 1\n"), std::string::npos) << eps.substr(0, 400);
  EXPECT_NE(eps.find("%%EOF"), std::string::npos);
}

TEST(SvgDevice, AnEmptyPageIsAValidEmptyFigure) {
  test::TestContext t;
  const std::string svg = run(t, "SVG", {"NAME:", "STOP:"});
  EXPECT_NE(svg.find("<svg "), std::string::npos);
  EXPECT_NE(svg.find("</svg>\n"), std::string::npos);
  EXPECT_EQ(count(svg, "<path"), 0u);
}

TEST(SvgDevice, LongTextAndFarCoordinatesStayBounded) {
  test::TestContext t;
  const std::string svg = run(t, "SVG",
                              {"NAME:", "MOVE:0.5,0.5", "PRINT:" + std::string(240, 'W'),
                               "MOVE:-1e30,-1e30", "DRAW:1e30,1e30", "STOP:"});
  // The text runs off the page and is cut there; the huge line is cut to the page.
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_LT(svg.size(), 20000u);
}

TEST(SvgDevice, StandardOutputHoldsTheFirstPageOnly) {
  test::TestContext t;
  const std::string svg =
      run(t, "SVG", {"NAME:", "MOVE:0,0", "DRAW:1,1", "PAUSE:", "MOVE:0,0", "DRAW:1,0", "STOP:"});
  EXPECT_EQ(count(svg, "<svg "), 1u);
  EXPECT_EQ(t.messages(), " Standard output holds one page; not written: page 2\n");
}

TEST(SvgDevice, CharactersXmlForbidsAreDrawnAsAQuestionMark) {
  // U+FFFE and U+FFFF are well-formed UTF-8 but no XML document may hold
  // them; each is replaced, with one warning a run however often it comes.
  struct Case {
    const char* text;
    const char* shown;
    const char* messages;
  } cases[] = {
      {"a\xEF\xBF\xBE"
       "b\xEF\xBF\xBE",
       "a?b?", "Warning: U+FFFE is not a character; drawn as ?\n"},
      {"\xEF\xBF\xBFz", "?z", "Warning: U+FFFF is not a character; drawn as ?\n"},
      // The characters beside them stay as written.
      {"\xEF\xBF\xBD\xEF\xBF\xBF\xEE\x80\x80", "\xEF\xBF\xBD?\xEE\x80\x80",
       "Warning: U+FFFF is not a character; drawn as ?\n"},
  };
  for (const Case& k : cases) {
    test::TestContext t;
    const std::string svg =
        run(t, "SVG", {"NAME:", "MOVE:1,1", std::string("PRINT:") + k.text, "STOP:"});
    const size_t at = svg.find("y=\"0\">");
    ASSERT_NE(at, std::string::npos) << svg;
    EXPECT_EQ(svg.substr(at + 6, svg.find("</text>") - at - 6), k.shown);
    EXPECT_EQ(svg.find("\xEF\xBF\xBE"), std::string::npos);
    EXPECT_EQ(svg.find("\xEF\xBF\xBF"), std::string::npos);
    EXPECT_EQ(t.messages(), k.messages);
  }
}

TEST(SvgDevice, SolidFillsAreOneFilledPathEach) {
  // A solid figure draws what its outline alone draws, plus one filled path in
  // the pen's colour: no rows of lines. Around an inset the path holds one
  // ring for each piece of the window it reaches.
  struct Case {
    const char* what;
    std::vector<std::string> figure;
    size_t rings;
  } cases[] = {
      {"rectangle", {"MOVE:1,1", "RECTAN:1,0.8"}, 1},
      {"circle", {"MOVE:1,1", "CIRCLE:0.4"}, 1},
      {"pie slice", {"MOVE:1,1", "PIE:0.6,30,0.3"}, 1},
      {"rectangle around an inset", {"INSET:1.4,1.3,1.6,1.5", "MOVE:1,1", "RECTAN:1,0.8"}, 4},
  };
  for (const Case& k : cases) {
    std::string page[2];
    for (int solid = 0; solid < 2; ++solid) {
      std::vector<std::string> lines = {"NAME:", "PEN:RED", solid ? "FILL:S" : "FILL:N"};
      lines.insert(lines.end(), k.figure.begin(), k.figure.end());
      lines.push_back("STOP:");
      test::TestContext t;
      page[solid] = run(t, "SVG", lines);
      EXPECT_EQ(t.messages(), "") << k.what;
    }
    EXPECT_EQ(count(page[1], "<path fill=\"#d62728\" d=\"M"), 1u) << k.what << "\n" << page[1];
    const size_t at = page[1].find("<path fill=");
    ASSERT_NE(at, std::string::npos) << k.what;
    const size_t end = page[1].find('\n', at);
    EXPECT_EQ(count(page[1].substr(at, end - at), "Z"), k.rings) << k.what;
    EXPECT_EQ(page[1].substr(0, at) + page[1].substr(end + 1), page[0]) << k.what;
  }
}

TEST(SvgDevice, ASolidPathKeepsOfEachStraightRunItsEndsAndExtremes) {
  // Up and down a vertical line, then along a horizontal one. A solid stroke
  // with round joins inks the same with the run's first point, its lowest,
  // its highest and its last; a dashed one needs every point for its dashes.
  // A point repeated adds nothing to either.
  const std::vector<std::string> path = {"MOVE:1,1",     "DRAW:1,2",     "DRAW:1,1.5",
                                         "DRAW:1,3",     "DRAW:1,3",     "DRAW:1,2.5",
                                         "DRAW:1.5,2.5", "DRAW:1.8,2.5", "DRAW:2,2.5"};
  struct Case {
    const char* ltype;
    const char* d;
  } cases[] = {
      {"LTYPE:7", " d=\"M216 -180L216 -324 216 -288 288 -288\""},
      {"LTYPE:2",
       " d=\"M216 -180L216 -252 216 -216 216 -324 216 -288 252 -288 273.6 -288 288 -288\""},
  };
  for (const Case& k : cases) {
    std::vector<std::string> lines = {"NAME:", k.ltype};
    lines.insert(lines.end(), path.begin(), path.end());
    lines.push_back("STOP:");
    test::TestContext t;
    const std::string svg = run(t, "SVG", lines);
    EXPECT_NE(svg.find(k.d), std::string::npos) << k.ltype << "\n" << svg;
  }
}

TEST(CairoPages, APageLongerThanItsMemoryKeepsEveryPointInOrder) {
  // 500,000 points of a dashed zigzag in rows across the page: more drawing
  // than a page keeps in memory, so it goes through a temporary file and
  // comes back in pieces. The SVG path holds every point once, in the order
  // drawn; the PNG page is the box the SVG page has.
  constexpr int kRow = 4000, kRows = 125;
  std::vector<std::string> lines = {"NAME:", "LTYPE:2,0.2", "MOVE:0,0.5"};
  for (int i = 1; i < kRow * kRows; ++i)
    lines.push_back("DRAW:" + std::to_string((i % kRow) * 0.002) + "," +
                    std::to_string(0.5 + (i / kRow) * 0.04 + (i % 2) * 0.01));
  lines.push_back("STOP:");
  test::TestContext t;
  const std::string svg = run(t, "SVG", lines);
  EXPECT_EQ(t.messages(), "");
  ASSERT_EQ(count(svg, "<path"), 1u);
  const size_t d = svg.find(" d=\"M");
  ASSERT_NE(d, std::string::npos);
  const size_t end = svg.find('"', d + 4);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(svg.substr(end), "\"/>\n</g>\n</svg>\n");
  std::string path = svg.substr(d + 5, end - d - 5);
  std::replace(path.begin(), path.end(), 'L', ' ');
  std::vector<double> v;
  for (size_t at = 0; at < path.size();) {
    size_t used = 0;
    v.push_back(std::stod(path.substr(at, 32), &used));
    at += used;
    while (at < path.size() && path[at] == ' ')
      ++at;
  }
  ASSERT_EQ(v.size(), 2u * kRow * kRows);
  EXPECT_EQ(v[2 * kRow], v[0]); // the second row starts above the first
  EXPECT_LT(v[2 * kRow + 1], v[1]);
  size_t out_of_order = 0;
  for (size_t i = 2; i < v.size(); i += 2) {
    const bool new_row = (i / 2) % kRow == 0;
    // Along a row x grows; each row starts back on the left, higher (y is
    // down in SVG).
    if (new_row ? !(v[i] < v[i - 2] && v[i + 1] < v[i - 1]) : !(v[i] > v[i - 2])) ++out_of_order;
  }
  EXPECT_EQ(out_of_order, 0u);

  test::TestContext u;
  const std::string png = run(u, "PNG", lines);
  EXPECT_EQ(u.messages(), "");
  ASSERT_GT(png.size(), 24u);
  const auto be32 = [&](size_t i) {
    uint32_t n = 0;
    for (size_t j = i; j < i + 4; ++j)
      n = (n << 8) | static_cast<unsigned char>(png[j]);
    return n;
  };
  const size_t w = svg.find(" width=\""), h = svg.find(" height=\"");
  ASSERT_NE(h, std::string::npos);
  EXPECT_EQ(be32(16), static_cast<uint32_t>(std::ceil(std::stod(svg.substr(w + 8)) * 150 / 72)));
  EXPECT_EQ(be32(20), static_cast<uint32_t>(std::ceil(std::stod(svg.substr(h + 9)) * 150 / 72)));
}

TEST(PngDevice, ResolutionFollowsTheNameAndIsRecorded) {
  // A 1 x 0.5 inch line at 150, 300 and 600 dots per inch: the width field of
  // the PNG header grows with the resolution, and the pHYs chunk after the
  // header says the resolution (pixels per metre), so that the picture opens
  // elsewhere at its size.
  struct Case {
    const char* dev;
    uint32_t width; // pixels
    uint32_t ppm;   // pixels per metre
  } cases[] = {{"PNG", 171, 5906}, {"PNG300", 342, 11811}, {"PNG600", 684, 23622}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dev);
    test::TestContext t;
    const std::string png = run(t, k.dev, {"NAME:", "MOVE:1,1", "DRAW:2,1.5", "STOP:"});
    EXPECT_EQ(t.messages(), "");
    ASSERT_GT(png.size(), 70u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const auto be32 = [&](size_t i) {
      uint32_t v = 0;
      for (size_t j = i; j < i + 4; ++j)
        v = (v << 8) | static_cast<unsigned char>(png[j]);
      return v;
    };
    EXPECT_EQ(be32(16), k.width);
    // Signature 8, header chunk 25: then the resolution, 9 bytes of data.
    ASSERT_EQ(png.substr(33, 8), std::string("\0\0\0\x09pHYs", 8));
    const uint32_t ppm = be32(41);
    EXPECT_EQ(be32(45), ppm);
    EXPECT_EQ(png[49], 1); // the metre
    EXPECT_EQ(ppm, k.ppm);
    // The line and its pen width, cropped: just over an inch wherever it opens.
    EXPECT_NEAR(k.width / (ppm * 0.0254), 1.14, 0.01);
  }
}

// INSERT passes device commands into the output; a document made whole at
// page end has no place for them: nothing goes into it and one warning says so.
TEST(CairoDevices, InsertWritesNothingIntoTheDocument) {
  struct Case {
    const char* dev;
    std::string_view header, end;
  } cases[] = {{"SVG", "<?xml", "</svg>\n"},
               {"PDF", "%PDF-", "%%EOF\n"},
               {"PNG", "\x89PNG\r\n\x1a\n", std::string_view("IEND\xae\x42\x60\x82", 8)}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dev);
    test::TestContext t;
    run(t, k.dev, {"NAME:", "INSERT:PU;", "MOVE:1,1", "DRAW:2,1.5", "INSERT:IN;", "STOP:"});
    end_output(t.c); // a PDF document ends with the run's output
    const std::string out = t.output();
    EXPECT_EQ(out.substr(0, k.header.size()), k.header);
    ASSERT_GE(out.size(), k.end.size());
    EXPECT_EQ(out.substr(out.size() - k.end.size()), k.end);
    EXPECT_EQ(out.find("PU;"), std::string::npos);
    const std::string warning = " Warning: INSERT: device commands have no meaning on " +
                                std::string(k.dev) + "; nothing written.\n";
    EXPECT_EQ(t.messages(), warning + warning);
  }
}

TEST(PdfDevice, PagesOfOneFileGoIntoOneDocument) {
  test::TestContext t;
  test::TempDir dir;
  const std::string path = dir.file("out.pdf");
  ASSERT_TRUE(t.c.io.open(kUnitOutputFile, path, OpenMode::CreateNew));
  K7OUTU(t.c, kUnitOutputFile);
  run(t, "PDF", {"NAME:", "MOVE:0,0", "DRAW:1,1", "PAUSE:", "MOVE:0,0", "DRAW:1,0", "STOP:"});
  end_output(t.c); // the document ends with the run's output
  t.c.io.close_all();
  const std::string pdf = dir.read("out.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(count(pdf, "%%EOF"), 1u);
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
  EXPECT_EQ(t.messages(), "");
}

TEST(CairoPages, ANumberedPageFileThatIsThereIsKeptAndThePageIsAnError) {
  // Pages after the first go to numbered files beside the named one, never
  // over a file that is there: that page is lost, and the run says so.
  for (const char* dev : {"SVG", "PNG"}) {
    test::TestContext t;
    test::TempDir dir;
    const std::string ext = dev[1] == 'V' ? ".svg" : ".png";
    dir.write("plot-2" + ext, "keep");
    ASSERT_TRUE(t.c.io.open(kUnitOutputFile, dir.file("plot" + ext), OpenMode::CreateNew));
    K7OUTU(t.c, kUnitOutputFile);
    run(t, dev, {"NAME:", "DRAW:1,1", "PAUSE:", "DRAW:1,0", "PAUSE:", "DRAW:0,1", "STOP:"});
    t.c.io.close_all();
    EXPECT_EQ(dir.read("plot-2" + ext), "keep") << dev;
    EXPECT_GT(dir.read("plot" + ext).size(), 100u) << dev;
    EXPECT_GT(dir.read("plot-3" + ext).size(), 100u) << dev;
    EXPECT_EQ(t.messages(), "ERROR: page 2 not written: cannot create " + dir.file("plot-2" + ext) +
                                ": File exists\n")
        << dev;
    EXPECT_EQ(t.c.run.errors_reported, 1) << dev;
  }
}

TEST(PdfDevice, EachPageIsWrittenAsItEndsAndTheDocumentWhenTheOutputEnds) {
  // To a file and to standard output (in the tests a stream that cannot be
  // sought, as a pipe): every page goes out once, when it ends, and the
  // document's end when the output ends.
  for (const bool to_file : {true, false}) {
    test::TestContext t;
    test::TempDir dir;
    const std::string path = dir.file("out.pdf");
    if (to_file) {
      ASSERT_TRUE(t.c.io.open(kUnitOutputFile, path, OpenMode::CreateNew));
      K7OUTU(t.c, kUnitOutputFile);
    }
    auto written = [&] {
      std::fflush(t.c.io.file(t.c.io.out_unit));
      return to_file ? dir.read("out.pdf") : t.output();
    };
    run(t, "PDF", {"NAME:", "MOVE:0,0", "DRAW:1,1"});
    std::vector<size_t> sizes = {written().size()};
    for (const char* end : {"PAUSE:", "PAUSE:", "STOP:"}) {
      K7STMT(t.c, "MOVE:0,0");
      K7STMT(t.c, "DRAW:1,0.5");
      K7STMT(t.c, end);
      sizes.push_back(written().size());
      EXPECT_GT(sizes.back(), sizes[sizes.size() - 2] + 100) << to_file << " " << end;
    }
    EXPECT_EQ(count(written(), "%%EOF"), 0u) << to_file;
    end_output(t.c);
    t.c.io.close(kUnitOutputFile);
    const std::string pdf = to_file ? dir.read("out.pdf") : t.output();
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-") << to_file;
    EXPECT_EQ(count(pdf, "%%EOF"), 1u) << to_file;
    EXPECT_NE(pdf.find("/Count 3"), std::string::npos) << to_file;
    EXPECT_EQ(t.messages(), "") << to_file;
  }
}

TEST(PdfDevice, TheDocumentEndsWhereAnotherDeviceTakesOver) {
  // The device named after PAUSE takes over at the next NAME: the page that
  // PAUSE opened ends on the PDF device first, then the document ends.
  test::TestContext t;
  run(t, "PDF",
      {"NAME:", "MOVE:0,0", "DRAW:1,1", "PAUSE:", "SET:DEVICE=XQ", "NAME:", "MOVE:0,0", "DRAW:1,0",
       "STOP:"});
  const std::string out = t.output();
  const size_t eof = out.find("%%EOF\n");
  ASSERT_NE(eof, std::string::npos);
  EXPECT_NE(out.substr(0, eof).find("/Count 2"), std::string::npos);
  EXPECT_NE(out.find("DRAW:", eof), std::string::npos) << out.substr(eof);
}

} // namespace
} // namespace k7
