// LOAD and SCAN: data sources, specifiers, reading into the point buffer and
// scratch file, ranges across statements, and the statement's errors.
#include "data/load.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/channels.h"
#include "test_context.h"

namespace k7 {
namespace {

// A context whose command file lives in a fresh directory.
struct LoadFixture {
  explicit LoadFixture(const std::string& stdin_text = {}) : t(stdin_text) {
    t.c.run.INDIR = dir.path() + "/";
  }
  // Runs the read and autoscale phases, as the first call of a LOAD does.
  int32_t load(std::string_view arg) {
    int32_t status = -1;
    K7LOAD(t.c, arg, true, true, nullptr, status);
    return status;
  }
  int32_t scan(std::string_view arg) {
    int32_t status = -1;
    K7LOAD(t.c, arg, true, false, nullptr, status);
    return status;
  }
  std::string numbers(int from, int to) const {
    std::string s;
    for (int i = from; i <= to; ++i)
      s += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
    return s;
  }
  DataState& d() { return t.c.data; }
  test::TempDir dir;
  test::TestContext t;
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(K7LOAD, LogOfAColumnAutoscalesY) {
  LoadFixture f;
  f.dir.write("d.dat", "0 100\n1 0.01\n2 0\n3 -5\n");
  f.t.c.run.DEBUGF = true;
  f.t.c.st.Y.AUTO = true;
  EXPECT_EQ(f.load("d.dat,x=#1,y=log(#2)"), 0);
  EXPECT_EQ(f.d().NOFF, 4);
  EXPECT_FLOAT_EQ(f.d().Y[0], 2.0f);
  EXPECT_FLOAT_EQ(f.d().Y[1], -2.0f);
  EXPECT_EQ(f.d().Y[3], 0.0f);
  EXPECT_EQ(f.t.c.st.Y.MIN, -2.0f);
  EXPECT_FLOAT_EQ(f.t.c.st.Y.SCALE, 0.8888889f);
  const std::string m = f.t.messages();
  for (const char* line : {"Matched: LOG(#?)\n", "Warning: Log(#)\n", "Point(s) are zero.\n",
                           "Finished scanning data.\n", "Autoscaling y-axis.\n",
                           "Picked scale factor:       0.8888889\n"})
    EXPECT_TRUE(has(m, line)) << line << "\n" << m;
  EXPECT_TRUE(has(m, "Total points: 4  File: " + f.dir.path() + "/d.dat\n")) << m;
}

TEST(K7LOAD, FileNamesAndOpenFailures) {
  LoadFixture f;
  f.dir.write("d.dat", "1 2\n3 4\n");
  EXPECT_EQ(f.load(f.dir.file("d.dat")), 0); // absolute: used as it is
  EXPECT_EQ(f.d().NOFF, 2);
  EXPECT_EQ(f.load("nosuch.dat"), 1);
  EXPECT_EQ(f.t.messages(), "ERROR opening file:\n" + f.dir.file("nosuch.dat") + "\n");

  LoadFixture g;
  std::filesystem::create_directory(g.dir.file("sub"));
  EXPECT_EQ(g.load("sub,x=#1"), 1);
  EXPECT_TRUE(has(g.t.messages(), "ERROR opening file:\n")) << g.t.messages();
}

TEST(K7LOAD, SpecifierErrorsLoadNoPointsAndCountAnError) {
  struct Case {
    const char* arg;
    const char* key;
  } cases[] = {{"d.dat,y=#0", "Y="}, {"d.dat,x=#1,y=abc", "Y="}, {"x=#,y=#2", "X="}};
  for (const Case& k : cases) {
    LoadFixture f;
    f.dir.write("d.dat", "1 2\n");
    f.t.c.st.X.MIN = 5.0f;
    f.t.c.st.X.AUTO = true;
    // Status 0: the statement goes on, with no points, to its plot phase.
    EXPECT_EQ(f.load(k.arg), 0) << k.arg;
    const std::string m = f.t.messages();
    EXPECT_TRUE(has(m, std::string("ERROR: Syntax in LOAD specifier for: ") + k.key + "\n"))
        << k.arg << "\n"
        << m;
    EXPECT_TRUE(has(m, "ERROR: Improper LOAD syntax.\nBAD BUFFER:\n")) << m;
    EXPECT_TRUE(has(m, "\nLOAD:filename,s=#1,c=#2,a=#3\n")) << m;
    EXPECT_TRUE(has(m, "ERROR: K7SCAL input\n")) << m; // nothing to fit the axis to
    EXPECT_EQ(f.t.c.st.X.MIN, 5.0f);
    EXPECT_EQ(f.d().NOFF, 0);
    EXPECT_GE(f.t.c.run.errors_reported, 2);
  }
}

TEST(K7LOAD, SpecifierColumnsConstantsAndDefaults) {
  LoadFixture f;
  f.dir.write("d.dat", "1 2 3 4 5\n6 7 8 9 10\n");
  // X= is found inside SX= when SX= comes first.
  EXPECT_EQ(f.load("d.dat,sx=#4,x=#1"), 0);
  EXPECT_EQ(f.d().X[0], 4.0f);
  EXPECT_TRUE(f.d().XERR);
  EXPECT_EQ(f.load("d.dat,x=#1,sx=#4"), 0);
  EXPECT_EQ(f.d().X[0], 1.0f);
  EXPECT_EQ(f.d().SX[1], 9.0f);
  // Y alone: X counts the points, one column is read per point.
  EXPECT_EQ(f.load("d.dat,y=#1"), 0);
  EXPECT_EQ(f.d().X[1], 2.0f);
  EXPECT_EQ(f.d().Y[1], 6.0f);
  // A constant of five characters sets the array; "5" is too short to act.
  EXPECT_EQ(f.load("d.dat,x=5.000,y=5"), 0);
  EXPECT_EQ(f.d().X[1], 5.0f);
  EXPECT_EQ(f.d().Y[1], 2.0f);
  EXPECT_EQ(f.load("d.dat,x=#1*2.5"), 0);
  EXPECT_EQ(f.d().X[1], 15.0f);
}

TEST(K7LOAD, ReadErrorsKeepWhatWasReadOrReportNoData) {
  LoadFixture f;
  f.dir.write("bad.dat", "1 2\n3 1e400\n5 6\n");
  f.dir.write("text.dat", "no numbers here\nnor here\n");
  f.dir.write("empty.dat", "\n\n");
  EXPECT_EQ(f.load("bad.dat"), 0);
  EXPECT_EQ(f.d().NOFF, 1);
  EXPECT_EQ(f.t.messages(), "ERROR: Reading data point.\nWill use the values read so far.\n"
                            " Data file " +
                                f.dir.file("bad.dat") + ", line 2.\n");
  EXPECT_EQ(f.load("text.dat"), 2);
  EXPECT_TRUE(has(f.t.messages(), "NO data values!\n"));
  EXPECT_EQ(f.load("empty.dat"), 0);
  EXPECT_EQ(f.d().NOFF, 0);
}

// A data file as it comes out of a spreadsheet, a logger or a script: what
// each form stores, and the one warning it earns.
TEST(K7LOAD, DataFilesAsPeopleHaveThem) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    const char* arg;
    std::vector<float> x, y;
    const char* warning; // a part of the messages ("" none)
  } cases[] = {
      {"header line names the columns",
       "h.dat",
       "time value other\n1 10 5\n2 20 6\n",
       "h.dat,x=#TIME,y=#other",
       {1, 2},
       {5, 6},
       ""},
      {"comments anywhere, a title and a units line",
       "c.dat",
       "Run 7\n# made by hand\nt v\n(s) (V)\n1 2\n# pause\n3 4 # trailing note\n",
       "c.dat",
       {1, 3},
       {2, 4},
       "c.dat, line 1: 2 lines without numbers before the data skipped."},
      {"a comment line names the columns",
       "k.dat",
       "# t volts\n1 2\n2 3\n",
       "k.dat,y=#volts",
       {1, 2},
       {2, 3},
       ""},
      {"missing words break the series",
       "m.dat",
       "1 2\n2 NaN\n3 na\nnull 4\n5 6\n",
       "m.dat",
       {1, 2, 3, nan, 5},
       {2, nan, nan, 4, 6},
       "m.dat: 3 points with a missing value skipped."},
      {"csv: quotes, doubled quotes, separators inside, CRLF, empty cells",
       "q.csv",
       "\"name\",\"a\",\"b\"\r\n\"x, \"\"y\"\"\",1,2\r\nz,,3\r\n\"w\",4,text\r\n",
       "q.csv,x=#a,y=#b",
       {1, nan, 4},
       {2, 3, nan},
       "q.csv: 2 points with a missing value"},
      {"csv with a byte order mark and a units row",
       "u.csv",
       "\xEF\xBB\xBF"
       "a,b\nm,s\n1,2\n",
       "u.csv,x=#A,y=#b",
       {1},
       {2},
       "u.csv, line 2: 1 line without numbers"},
      {"tsv: columns past the ninth",
       "w.tsv",
       "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\n",
       "w.tsv,x=#12,y=#10-#1",
       {12},
       {9},
       ""},
      {"json records: keys in any order, nested values passed over, null and numbers as text",
       "r.json",
       "[{\"a\": 1, \"b\": 2}, {\"b\": 4, \"a\": 3, \"c\": [1, {\"a\": 9}]},\n"
       " {\"a\": null, \"b\": \"5\"}]",
       "r.json,x=#a,y=#B",
       {1, 3, nan},
       {2, 4, 5},
       "r.json: 1 point with a missing value skipped."},
      {"whole expressions on a plain file",
       "e.dat",
       "2 3 4\n",
       "e.dat,x=(#1+#2)/2,y=-#3^2",
       {2.5f},
       {-16},
       ""},
  };
  for (const Case& k : cases) {
    LoadFixture f;
    f.dir.write(k.file, k.text);
    EXPECT_EQ(f.load(k.arg), 0) << k.what << "\n" << f.t.messages();
    ASSERT_EQ(f.d().NOFF, static_cast<int32_t>(k.x.size())) << k.what;
    for (size_t i = 0; i < k.x.size(); ++i) {
      if (std::isnan(k.x[i]))
        EXPECT_TRUE(std::isnan(f.d().X[i])) << k.what << " point " << i;
      else
        EXPECT_EQ(f.d().X[i], k.x[i]) << k.what << " point " << i;
      if (std::isnan(k.y[i]))
        EXPECT_TRUE(std::isnan(f.d().Y[i])) << k.what << " point " << i;
      else
        EXPECT_EQ(f.d().Y[i], k.y[i]) << k.what << " point " << i;
    }
    const std::string m = f.t.messages();
    if (*k.warning)
      EXPECT_TRUE(has(m, k.warning)) << k.what << "\n" << m;
    else
      EXPECT_EQ(m, "") << k.what;
  }
}

// Named columns that do not exist, expressions that cannot be read: errors
// that name the file, the line, the known columns or the position.
TEST(K7LOAD, ColumnNamesAndExpressionsReportWhatIsWrong) {
  LoadFixture f;
  f.dir.write("h.csv", "date,price\n1,2\n");
  f.dir.write("n.dat", "1 2\n");
  EXPECT_EQ(f.load("h.csv,y=#volume"), 0);
  EXPECT_TRUE(has(f.t.messages(), "h.csv, line 1: no column named VOLUME; the columns are: "
                                  "date, price\n"))
      << f.t.messages();
  EXPECT_EQ(f.d().NOFF, 0);
  EXPECT_EQ(f.load("n.dat,y=#\"temp max\""), 0);
  EXPECT_TRUE(has(f.t.messages(), "no header line names its columns, so #TEMP MAX"))
      << f.t.messages();
  // Not a whole expression and not a pattern: the pattern reading's own error,
  // then where the expression stops making sense.
  EXPECT_EQ(f.load("n.dat,y=#2*(#1"), 0);
  EXPECT_TRUE(has(f.t.messages(), "ERROR: LOAD specifier Y=#2*(#1: ')' expected at position 7.\n"))
      << f.t.messages();
  // A JSON file that breaks off keeps its records so far; one with no
  // records has no data.
  f.dir.write("cut.json", "[{\"a\": 1, \"b\": 2}, {\"a\": 3, \"b\"");
  EXPECT_EQ(f.load("cut.json"), 0);
  EXPECT_EQ(f.d().NOFF, 1);
  EXPECT_TRUE(has(f.t.messages(), "ERROR: Reading data point.\nWill use the values read so far.\n"
                                  " Data file " +
                                      f.dir.file("cut.json") + ", byte "))
      << f.t.messages();
  f.dir.write("none.json", "{\"a\": [1, 2, 3]}");
  EXPECT_EQ(f.load("none.json"), 2);
  EXPECT_TRUE(has(f.t.messages(), "NO data values!\n")) << f.t.messages();
  EXPECT_EQ(f.load("n.dat,y=#0"), 0);
  EXPECT_TRUE(has(f.t.messages(), "ERROR: LOAD specifier Y=#0: no such column number at "
                                  "position 2.\n"))
      << f.t.messages();
}

// Date specifiers that cannot be read load nothing and say where they stop
// making sense; dates by a format need a delimited file. A text that is no
// date is a missing value, the first of a file an error naming where it is.
TEST(K7LOAD, DateSpecifiersAndBadDatesReportWhatIsWrong) {
  LoadFixture f;
  f.dir.write("d.csv", "day,v\n31/01/2012,1\n");
  f.dir.write("d.dat", "31/01/2012 1\n");
  struct Case {
    const char* arg;
    const char* message;
  } cases[] = {
      {"d.csv,x=date(#1),y=#2", "ERROR: LOAD specifier X=date(#1): a format after the column "
                                "expected at position 8."},
      {"d.csv,x=date(#1,\"%d/%q/%Y\"),y=#2",
       "ERROR: LOAD specifier X=date(#1,\"%d/%q/%Y\"): unknown conversion %q in the format at "
       "position 10."},
      {"d.csv,x=date(#1,\"%d/%m/%Y),y=#2", "the format's closing quote missing"},
      {"d.csv,x=time(1),y=#2", "a column (#n or #name) expected at position 6."},
      {"d.csv,x=time(#1)+1,y=#2", "nothing may follow ')' at position 9."},
      {"d.dat,x=date(#1,\"%d/%m/%Y\"),y=#2",
       "d.dat: dates by a format are read from delimited files"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(f.load(k.arg), 0) << k.arg;
    EXPECT_EQ(f.d().NOFF, 0) << k.arg;
    EXPECT_TRUE(has(f.t.messages(), k.message)) << k.arg << "\n" << f.t.messages();
  }
  f.dir.write("r.json", "[{\"t\": \"2012-01-31\", \"v\": 1}, {\"t\": \"2012-02-30\", \"v\": 2},"
                        " {\"t\": \"2012-02-02\", \"v\": 3}, {\"t\": \"Feb 3\", \"v\": 4}]");
  EXPECT_EQ(f.load("r.json,x=#t,y=#v"), 0);
  EXPECT_EQ(f.d().NOFF, 4);
  EXPECT_TRUE(std::isnan(f.d().X[1]));
  EXPECT_TRUE(has(f.t.messages(), "ERROR: bad date \"2012-02-30\" for an ISO 8601 date in " +
                                      f.dir.file("r.json") + " record 2 column 1.\n"))
      << f.t.messages();
  EXPECT_FALSE(has(f.t.messages(), "\"Feb 3\"")) << "one error per file";
}

// A data set of dates past the point buffer: the values in the scratch file
// become the axis's encoding as those in memory do, and the autoscaled axis
// starts on a whole day.
TEST(K7LOAD, DatesThroughTheScratchFileBecomeTheAxisEncoding) {
  LoadFixture f;
  std::string csv = "# logger\ntime,v\n";
  const int n = 5000; // one a minute from Sunday 2024-03-03 00:30 UTC
  for (int i = 0; i < n; ++i) {
    const int m = 30 + i;
    char line[64];
    std::snprintf(line, sizeof line, "2024-03-%02dT%02d:%02d:00Z,%d\n", 3 + m / 1440, m / 60 % 24,
                  m % 60, i);
    csv += line;
  }
  f.dir.write("log.csv", csv);
  f.t.c.st.X.AUTO = f.t.c.st.Y.AUTO = true;
  EXPECT_EQ(f.load("log.csv,x=#time,y=#v"), 0);
  EXPECT_EQ(f.d().NOFF, n);
  ASSERT_TRUE(f.d().scratch.is_open());
  EXPECT_EQ(f.t.c.st.X.DATEU, 5);
  EXPECT_EQ(f.t.c.st.X.MIN, 1.0f); // the Sunday itself
  ASSERT_TRUE(f.d().scratch.rewind());
  for (int32_t done = 0; done < n;) {
    const int32_t b = n - done < kBlock ? n - done : kBlock;
    ASSERT_TRUE(f.d().scratch.read(f.d().A, b));
    for (int32_t i = 0; i < b; ++i) {
      const double want = 1.0 + (30.0 + done + i) / 1440.0;
      ASSERT_NEAR(f.d().X[i], want, 1e-5) << done + i;
    }
    done += b;
  }
}

// Points with a missing value: the pie, grid and 3-D styles leave them out,
// the ranges of the series styles ignore them.
TEST(K7LOAD, MissingValuesCountTowardNoRange) {
  LoadFixture f;
  f.dir.write("m.dat", "1 2 3\n2 NaN 4\n3 5 6\n");
  f.t.c.st.X.AUTO = f.t.c.st.Y.AUTO = true;
  EXPECT_EQ(f.load("m.dat,x=#1,y=#2"), 0);
  EXPECT_EQ(f.d().NOFF, 3);
  EXPECT_EQ(f.t.c.st.Y.MIN, 2.0f);
  EXPECT_EQ(f.t.c.st.X.MIN, 1.0f);
  LoadFixture g;
  g.dir.write("m.dat", "1 2 3\n2 NaN 4\n3 5 6\n");
  g.t.c.st.STYLE = kStyleContour;
  EXPECT_EQ(g.load("m.dat"), 0);
  EXPECT_EQ(g.d().NOFF, 2);
  EXPECT_EQ(g.d().Y[1], 5.0f);
}

TEST(K7LOAD, InlineDataEndAtTheFirstTextLineWhichIsConsumed) {
  LoadFixture f("0 0\n10 9.3\nend\nNEXT:\n");
  f.t.c.st.X.AUTO = f.t.c.st.Y.AUTO = true;
  EXPECT_EQ(f.load(""), 0);
  EXPECT_EQ(f.d().NOFF, 2);
  EXPECT_FALSE(f.d().EOFIN);
  EXPECT_EQ(f.t.c.st.X.MIN, 0.0f);
  EXPECT_FLOAT_EQ(f.t.c.st.X.SCALE, 1.538462f);
  EXPECT_EQ(f.t.c.st.Y.MIN, 0.0f);
  EXPECT_FLOAT_EQ(f.t.c.st.Y.SCALE, 2.222222f);
  std::string next;
  ASSERT_TRUE(read_line(f.t.c.io.file(f.t.c.io.INCHAN), next, 255));
  EXPECT_EQ(next, "NEXT:");
}

TEST(K7LOAD, ScratchFileOpensOnlyForThePoint2049) {
  for (int n : {2048, 2049, 5000}) {
    LoadFixture f;
    f.dir.write("d.dat", f.numbers(1, n));
    f.t.c.run.DEBUGF = true;
    EXPECT_EQ(f.load("d.dat"), 0);
    EXPECT_EQ(f.d().NOFF, n);
    EXPECT_EQ(f.d().scratch.is_open(), n > 2048) << n;
    EXPECT_EQ(has(f.t.messages(), "Buffer exceeded - opened scratch file.\n"), n > 2048) << n;
    if (n <= 2048) continue;
    // The scratch file holds every point in order, the last block included.
    ASSERT_TRUE(f.d().scratch.rewind());
    int32_t seen = 0;
    for (int32_t left = n; left > 0;) {
      const int32_t b = left < kBlock ? left : kBlock;
      ASSERT_TRUE(f.d().scratch.read(f.d().A, b));
      for (int32_t i = 0; i < b; ++i) {
        ASSERT_EQ(f.d().X[i], static_cast<float>(seen + i + 1));
        ASSERT_EQ(f.d().Y[i], static_cast<float>(2 * (seen + i + 1)));
      }
      seen += b;
      left -= b;
    }
  }
}

TEST(K7LOAD, ScansAndALoadMakeOneRangeAndNoScratchFileSurvivesAScan) {
  LoadFixture f;
  f.dir.write("a.dat", "0 0\n4 1\n");
  f.dir.write("b.dat", f.numbers(0, 2999)); // X 0..2999, uses the scratch file
  f.dir.write("c.dat", "0 0\n2 1\n");
  f.t.c.st.X.AUTO = true;
  f.t.c.st.Y.AUTO = true;
  EXPECT_EQ(f.scan("a.dat"), 0);
  EXPECT_EQ(f.scan("b.dat"), 0);
  EXPECT_FALSE(f.d().scratch.is_open());
  EXPECT_EQ(f.load("c.dat"), 0);
  EXPECT_FALSE(f.d().scratch.is_open());
  EXPECT_EQ(f.d().NOFF, 2);
  EXPECT_EQ(f.d().X[1], 2.0f);
  EXPECT_EQ(f.t.c.st.X.MIN, 0.0f);
  // 0..2999: step 500, the round 3000 leaves less than a tenth empty.
  EXPECT_FLOAT_EQ(f.t.c.st.X.MIN + f.t.c.st.X.SCALE * 6.5f, 3000.0f);
  // The ranges start afresh for the next LOAD.
  EXPECT_EQ(f.d().R[kX].LOW, kRangeLow);
}

TEST(K7LOAD, PiePolarAndGridOrderedStyles) {
  LoadFixture f;
  f.dir.write("pie.dat", "10 2.7\n20 -1.5\n");
  f.t.c.st.STYLE = 1;
  EXPECT_EQ(f.load("pie.dat,s=#1,c=#2"), 0);
  EXPECT_EQ(f.d().X[1], 20.0f);
  EXPECT_EQ(f.d().SX[0], 2.0f);
  EXPECT_EQ(f.d().SX[1], -1.0f);
  EXPECT_EQ(f.d().SY[1], 0.0f);
  EXPECT_FALSE(f.d().XERR);

  f.dir.write("polar.dat", "0 1\n1.5707964 2\n");
  f.t.c.st.STYLE = 5;
  EXPECT_EQ(f.load("polar.dat"), 0);
  EXPECT_NEAR(f.d().X[0], 1.0f, 1e-6f);
  EXPECT_NEAR(f.d().Y[0], 0.0f, 1e-6f);
  EXPECT_NEAR(f.d().X[1], 0.0f, 1e-6f);
  EXPECT_NEAR(f.d().Y[1], 2.0f, 1e-6f);

  // Contour data given a grid size: missing X and Y count through the grid.
  f.dir.write("z.dat", "5\n6\n7\n8\n9\n");
  f.t.c.st.STYLE = 4;
  f.t.c.st.CGRID = true;
  f.t.c.st.NX = 2;
  f.t.c.st.NY = 3;
  EXPECT_EQ(f.load("z.dat,z=#1"), 0);
  EXPECT_EQ(f.d().X[2], 1.0f);
  EXPECT_EQ(f.d().Y[2], 3.0f);
  EXPECT_EQ(f.d().Y[3], 1.0f);
  EXPECT_EQ(f.d().Z[4], 9.0f);
}

TEST(K7LOAD, ContourGridShapeFromTheOrderOfThePoints) {
  // Y runs fastest: X stays 1 for three points, then 2, then 3.
  LoadFixture f;
  std::string s;
  for (int x = 1; x <= 4; ++x)
    for (int y = 1; y <= 3; ++y)
      s += std::to_string(x) + " " + std::to_string(y) + " 0\n";
  f.dir.write("g.dat", s);
  f.t.c.st.STYLE = 4;
  EXPECT_EQ(f.load("g.dat"), 0);
  EXPECT_EQ(f.t.c.st.NX, 4);
  EXPECT_EQ(f.t.c.st.NY, 3);
}

} // namespace
} // namespace k7
