// Message writers and the fixed-field number readers.
#include "common/messages.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_context.h"

namespace k7 {
namespace {

// K7MSGP leaves its line open and the next K7MSG ends it, so the file name joins the text before
// it. Trailing blanks are dropped: "x   " comes out as "x", and a lone blank as an empty line.
TEST(K7MSG, WritesLinesAndJoinsAnOpenLine) {
  test::TestContext t;
  K7MSG(t.c, " ");
  K7MSGP(t.c, " Could not open input file:");
  K7MSG(t.c, "x   ");
  K7MSGI(t.c, " DosScanEnv error:", 203);
  K7MSGI(t.c, " DosScanEnv error:", -5);
  K7MSGR(t.c, "Picked scale factor: ", 0.8888889f);
  EXPECT_EQ(t.messages(), "\n Could not open input file:x\n DosScanEnv error: 203\n"
                          " DosScanEnv error: -5\nPicked scale factor:       0.8888889\n");
}

TEST(K7MSG, GoesToTheMessageUnitWhenOneIsSelected) {
  test::TestContext t;
  test::TempDir d;
  ASSERT_TRUE(t.c.io.open(kUnitErrorFile, d.file("e.txt"), OpenMode::Truncate));
  t.c.io.msg_unit = kUnitErrorFile;
  K7MSG(t.c, "to the file");
  // Closing the units before reading back makes the comparison see the finished file.
  t.c.io.close_all();
  EXPECT_EQ(d.read("e.txt"), "to the file\n");
  EXPECT_EQ(t.messages(), "");
}

// Error lines count towards the exit status; warnings, traces and the rest of
// a line already begun do not.
TEST(K7MSG, CountsErrorLinesOnly) {
  test::TestContext t;
  K7MSG(t.c, " Warning - Set environment variable:");
  K7MSG(t.c, "SET: Line width to");
  K7MSG(t.c, "IX value off page");
  EXPECT_EQ(t.c.run.errors_reported, 0);
  K7MSG(t.c, "ERROR: Invalid POINT drawing style");
  K7MSGP(t.c, " Could not open input file:");
  // This ends the line begun by K7MSGP, so its leading "Error" belongs to a file name and is not
  // counted again. The four errors are the ERROR line, the open failure, the K7DEV line and the
  // invalid option.
  K7MSG(t.c, "Error.cmd");
  K7MSG(t.c, " K7DEV: Unknown device type specified.");
  K7MSG(t.c, "Invalid or mispelled option:X=1");
  EXPECT_EQ(t.c.run.errors_reported, 4);
}

// Each message of the program's list (tests/common/message_classes.txt, kept
// equal to the source by check_message_list.py) is classified as listed.
TEST(K7MSG, ClassifiesEveryMessageOfTheList) {
  std::ifstream list(std::string(K7_SOURCE_DIR) + "/tests/common/message_classes.txt");
  ASSERT_TRUE(list) << "message list missing";
  int listed = 0;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    // The shortest entry has four characters: the class letter, a separator and the two quotes
    // around an empty text.
    ASSERT_GE(line.size(), 4u) << line;
    std::string text; // the C string literal's text
    // The text starts after the opening quote at index 2 and stops before the last character, the
    // closing quote.
    for (size_t i = 3; i + 1 < line.size(); ++i) {
      // The bound on i + 2 keeps a backslash from taking the closing quote as its escaped
      // character. \n becomes a newline; any other escaped character stands for itself, so \"
      // gives a quote.
      if (line[i] == '\\' && i + 2 < line.size()) {
        const char e = line[++i];
        text += e == 'n' ? '\n' : e;
      } else {
        text += line[i];
      }
    }
    const MessageClass want = line[0] == 'E'   ? MessageClass::Error
                              : line[0] == 'W' ? MessageClass::Warning
                                               : MessageClass::Trace;
    EXPECT_EQ(classify_message(text), want) << line;
    ++listed;
  }
  // Without this, a list holding only remarks and empty lines would pass with nothing checked.
  EXPECT_GT(listed, 0);
}

// One field for K7GF: its text and width, then the expected status and value. Where the status is
// 1, the value is the 42 the caller had stored beforehand.
struct GfCase {
  const char* text;
  int32_t width;
  int32_t status;
  float value;
};

// While debugging, one statement writes at most 20000 lines, then one notice;
// its error lines still go out, and the next statement starts a new share.
TEST(K7MSG, DebugLinesOfOneStatementAreBounded) {
  test::TestContext t;
  t.c.dev.IDEBUG = 3;
  // The share of debug lines belongs to this statement number; the change to 8 below opens a new
  // one.
  t.c.run.statements = 7;
  for (int i = 0; i < 30000; ++i) {
    // The two calls make one line, "Entered K7GL", so the loop offers 30000 lines, not 60000.
    K7MSGP(t.c, "Entered");
    K7MSG(t.c, " K7GL");
  }
  K7MSG(t.c, "ERROR: still written");
  t.c.run.statements = 8;
  K7MSG(t.c, "next statement");
  const std::string m = t.messages();
  size_t lines = 0;
  for (char ch : m)
    lines += ch == '\n';
  // The three extra lines are the notice, the error line and the line of the next statement.
  EXPECT_EQ(lines, 20000u + 3u);
  EXPECT_NE(m.find("Entered K7GL\n Further debug lines of this statement are left out.\n"
                   "ERROR: still written\nnext statement\n"),
            std::string::npos);
  // Without debugging nothing is left out.
  test::TestContext quiet;
  for (int i = 0; i < 30000; ++i)
    K7MSG(quiet.c, "x");
  // Each "x" takes two characters with its newline, so 30000 lines give 60000.
  EXPECT_EQ(quiet.messages().size(), 60000u);
}

TEST(K7GF, ReadsFixedFields) {
  // Blanks are skipped even inside a number ("1 2" is 12), an all-blank field is 0, and D works as
  // an exponent letter. Infinities, NaN, hexadecimal and values too large for a float, such as
  // 1e400, are refused.
  const GfCase cases[] = {
      {"5", 1, 0, 5.0f},       {"2.5", 3, 0, 2.5f},       {"1e3", 3, 0, 1000.0f},
      {"3E2", 3, 0, 300.0f},   {"12", 2, 0, 12.0f},       {"    ", 4, 0, 0.0f},
      {"1 2", 3, 0, 12.0f},    {"-.5", 3, 0, -0.5f},      {"5.", 2, 0, 5.0f},
      {"1.5D2", 5, 0, 150.0f}, {" -7.25 ", 7, 0, -7.25f}, {"abc", 3, 1, 42.0f},
      {"inf", 3, 1, 42.0f},    {"nan", 3, 1, 42.0f},      {"0x10", 4, 1, 42.0f},
      {"1e400", 5, 1, 42.0f},  {"1.2.3", 5, 1, 42.0f},    {"1e", 2, 1, 42.0f},
  };
  for (const GfCase& k : cases) {
    test::TestContext t;
    int32_t st = -1;
    // Starting from 42 and status -1 shows that a refused text leaves the value alone while the
    // status is still set.
    float v = 42.0f;
    K7GF(t.c, k.text, k.width, st, v);
    EXPECT_EQ(st, k.status) << k.text;
    EXPECT_FLOAT_EQ(v, k.value) << k.text;
  }
}

TEST(K7GF, ReportsBadTextAndBadWidth) {
  test::TestContext t;
  int32_t st = 0;
  float v = 1.0f;
  K7GF(t.c, "abc", 3, st, v);
  EXPECT_EQ(st, 1);
  K7GF(t.c, "1", 20, st, v);
  EXPECT_EQ(st, 1);
  // A bad width sets the value to 0, unlike bad text, which leaves it unchanged.
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(t.messages(), "ERROR: K7GF Internal read. Buffer:\nabc\n"
                          "ERROR: K7GF Buffer length for read.\n");
}

TEST(K7RINT, ReadsIntegersAndReportsWidth) {
  test::TestContext t;
  int32_t st = -1, v = 0;
  // Only the first character is within the width, so the x after the 7 is not an error.
  K7RINT(t.c, "7x", 1, st, v);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v, 7);
  K7RINT(t.c, " ", 1, st, v);
  EXPECT_EQ(v, 0);
  K7RINT(t.c, "-12", 3, st, v);
  EXPECT_EQ(v, -12);
  v = 5;
  K7RINT(t.c, "q", 1, st, v);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(v, 5);
  // A width of 10 is refused with status 2, apart from the status 1 of unreadable text.
  K7RINT(t.c, "1", 10, st, v);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(t.messages(), "ERROR: Internal read - buffer:\nq\n"
                          "ERROR: Internal integer conversion.\nFormat statement exceeded.\n");
}

} // namespace
} // namespace k7
