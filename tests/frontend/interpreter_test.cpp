// Statement recognition, the statement buffer, template arguments and dispatch.
#include "frontend/interpreter.h"

#include <gtest/gtest.h>

#include "test_context.h"

namespace k7 {
namespace {

struct KwdCase {
  const char* line;
  // Zero means there is nothing to run. A blank line gives zero too, but without a message, so the
  // index alone does not tell a bad line from an empty one.
  int32_t index;
  const char* buffer;   // statement buffer, trimmed
  const char* messages; // everything written
};

TEST(K7KWD, RecognisesKeywordsAndReportsBadLines) {
  // Six characters decide a long keyword: VERSION and VERSIONX both give kwVERSIO, while VER falls
  // short and is refused. Blanks before the keyword or the colon do not prevent a match, yet the
  // message for "foo :1" still shows the blank. The two letters of PE get the syntax message
  // instead.
  const KwdCase cases[] = {
      {"PEN:2", kwPEN, "2", ""},
      {"pen:Abc", kwPEN, "Abc", ""},
      {"   PEN:2", kwPEN, "2", ""},
      {"PEN :2", kwPEN, "2", ""},
      {"VERSION:", kwVERSIO, "", ""},
      {"VERSIONX:", kwVERSIO, "", ""},
      {"landscape:", kwLANDSC, "", ""},
      {"rectangle: 1,2", kwRECTAN, " 1,2", ""},
      {"PRINT:x", kwPRINT, "x", ""},
      {"VER:", 0, "", " Invalid instruction: VER (Statement Ignored)\n"},
      {"foo :1", 0, "", " Invalid instruction: FOO  (Statement Ignored)\n"},
      {"PE:2", 0, "", " Command syntax error.\n"},
      {"  PE:2", 0, "", " Command syntax error.\n"},
      {":abc", 0, "", " Command syntax error.\n"},
      {"THIS LINE HAS NO COLON AT ALL", 0, "",
       "SYNTAX ERROR: THIS LINE HAS NO COLON AT ALL(Statement Ignored)\n"},
      // Only the first 20 characters are upper-cased while the colon is sought.
      {"a long line without any colon", 0, "",
       "SYNTAX ERROR: A LONG LINE WITHOUT any colon(Statement Ignored)\n"},
      {"0123456789012345678901:x", 0, "",
       "SYNTAX ERROR: 0123456789012345678901:x(Statement Ignored)\n"},
      {"    ", 0, "", ""},
      {"", 0, "", ""},
  };
  for (const KwdCase& k : cases) {
    test::TestContext t;
    std::string line = k.line;
    // The old text shows that a failure overwrites the buffer too: refused and blank lines expect
    // it empty.
    Text<255> buf{"stale"};
    EXPECT_EQ(K7KWD(t.c, line, buf), k.index) << k.line;
    EXPECT_EQ(buf.str(), k.buffer) << k.line;
    EXPECT_EQ(t.messages(), k.messages) << k.line;
  }
}

// K7KWD works on the caller's own string, so the upper-casing remains in it after the call.
TEST(K7KWD, UpperCasesOnlyTheKeywordPart) {
  test::TestContext t;
  std::string line = "text:Item one";
  Text<255> buf;
  EXPECT_EQ(K7KWD(t.c, line, buf), kwTEXT);
  EXPECT_EQ(line, "TEXT:Item one");
}

// The first unprotected hash cuts the text, so a#b#c leaves a. A backslash that protects a hash
// stays in the buffer.
TEST(K7KWD, CommentStartsAtAHashNotAfterEqualsParenthesisOrBackslash) {
  // Expected buffers are shown trimmed.
  const std::pair<const char*, const char*> cases[] = {
      {"TEXT:Item #1", "Item"},  {"TEXT:Item \\#1", "Item \\#1"},
      {"TEXT:(#1)", "(#1)"},     {"SET:LABEL_PREFIX=#", "LABEL_PREFIX=#"},
      {"TEXT:#all comment", ""}, {"TEXT:a#b#c", "a"},
  };
  for (const auto& [line, buffer] : cases) {
    test::TestContext t;
    std::string l = line;
    Text<255> buf;
    EXPECT_NE(K7KWD(t.c, l, buf), 0) << line;
    EXPECT_EQ(buf.str(), buffer) << line;
  }
}

TEST(K7KWD, BufferEndsAtPosition255) {
  test::TestContext t;
  // The limit counts the keyword and colon too: of these 405 characters the first 255 count, and
  // five of them are not text.
  std::string line = "TEXT:" + std::string(400, 'a');
  Text<255> buf;
  EXPECT_EQ(K7KWD(t.c, line, buf), kwTEXT);
  EXPECT_EQ(buf.len(), 250); // line positions 6..255
}

// Quotes around a word are removed, while an escaped quote neither opens nor closes one and keeps
// its backslash.
TEST(TemplateWords, SplitsAtBlanksAndKeepsQuotedBlanks) {
  const auto w = template_words(R"( plot.cmd "a b" x\"y "q \"r\"" last)");
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(w[0].text, "plot.cmd");
  EXPECT_EQ(w[1].text, "a b");
  EXPECT_EQ(w[2].text, R"(x\"y)");
  EXPECT_EQ(w[3].text, R"(q \"r\")");
  EXPECT_EQ(w[4].text, "last");
  EXPECT_TRUE(template_words("   ").empty());
}

TEST(K7UNES, DropsEachBackslashAndKeepsTheNextCharacter) {
  EXPECT_EQ(K7UNES(R"(a\"b)"), "a\"b");
  EXPECT_EQ(K7UNES(R"(a\\b)"), "a\\b");
  // A backslash at the end has no next character to keep, so nothing remains.
  EXPECT_EQ(K7UNES(R"(\)"), "");
  EXPECT_EQ(K7UNES("plain"), "plain");
}

struct TargCase {
  const char* targs;
  const char* before;
  const char* after;
  const char* messages;
};

TEST(K7TARG, ReplacesALeadingDollarDigit) {
  // Words count from 1 and one digit is read, so $23 is word 2 followed by a 3. A missing word
  // leaves two blanks in place of its marker: $3,x becomes "  ,x".
  const TargCase cases[] = {
      {" plot.cmd data1.dat", "$2", "data1.dat", ""},
      {" plot.cmd data1.dat", "$1,3", "plot.cmd,3", ""},
      {" plot.cmd data1.dat", "$3", "", "Warning: Argument replacement failed\n"},
      {" plot.cmd data1.dat", "$0", "", "Warning: Argument replacement failed\n"},
      {" plot.cmd data1.dat", "$3,x", "  ,x", "Warning: Argument replacement failed\n"},
      {" plot.cmd data1.dat", " $2", " $2", ""},
      {" plot.cmd data1.dat", "a$2", "a$2", ""},
      {" plot.cmd data1.dat", "$23", "data1.dat3", ""},
      {"", "$9", "", "Warning: Argument replacement failed\n"},
      {" t.cmd \"two words\" x", "$2", "two words", ""},
      {" t.cmd \"say \\\"hi\\\"\"", "$2", "say \"hi\"", ""},
      {" t.cmd a\\\\b", "$2", "a\\b", ""},
      {" t.cmd", "$x", "",
       "ERROR: Internal read - buffer:\nx\nWarning: Argument replacement failed\n"},
  };
  for (const TargCase& k : cases) {
    test::TestContext t;
    t.c.run.TARGS = k.targs;
    Text<255> buf{k.before};
    K7TARG(t.c, buf);
    EXPECT_EQ(buf.str(), k.after) << k.targs << " | " << k.before;
    EXPECT_EQ(t.messages(), k.messages) << k.targs << " | " << k.before;
  }
}

TEST(K7TARG, ALongWordReplacesTheWholeStatement) {
  test::TestContext t;
  t.c.run.TARGS = " " + std::string(200, 'w');
  // The word and the 61 characters after $1 would need 261 places, and the buffer has 255. The
  // tail is dropped whole, not cut to fit.
  Text<255> buf{"$1," + std::string(60, 'r')};
  K7TARG(t.c, buf);
  EXPECT_EQ(buf.str(), std::string(200, 'w'));
}

TEST(K7TARG, DebugModeShowsTheReplacement) {
  test::TestContext t;
  t.c.run.TARGS = " a.cmd b.dat";
  // Without this flag a successful replacement writes nothing, as the cases above expect.
  t.c.run.DEBUGF = true;
  Text<255> buf{"$2"};
  K7TARG(t.c, buf);
  EXPECT_EQ(t.messages(), "Replaced with: b.dat\n");
}

} // namespace
} // namespace k7
