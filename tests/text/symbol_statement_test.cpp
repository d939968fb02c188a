// The SYMBOL, CSIZE and SET FONT statements.
#include <gtest/gtest.h>

#include <string>

#include "frontend/interpreter.h"

#include <string>

#include "text/text_statements.h"
#include "text_fixture.h"

namespace k7 {
namespace {

using test::HpglText;

// A single printable character is kept as it is, but a quote, a control character or an empty
// argument falls back to o. A longer string must be a known marker name, which is stored as an
// escaped symbol name (circle becomes CIRCLE, Triangle becomes TRIANG), or an escape sequence;
// otherwise X is substituted.
TEST(SYMBOL, ChoosesTheMarkerText) {
  struct Case {
    const char* arg;
    const char* text;
    // Compared with the whole message output, so an empty string means the statement must stay
    // silent.
    const char* msg;
  };
  const Case cases[] = {
      {"x", "x", ""},
      {"\"", "o", "Invalid symbol specified.\nUsing symbol: o\n"},
      {"'", "o", "Invalid symbol specified.\nUsing symbol: o\n"},
      {"\x7f", "o", "Invalid symbol specified.\nUsing symbol: o\n"},
      {"", "o", "Invalid symbol specified.\nUsing symbol: o\n"},
      {"circle", "\\\"CIRCLE\"", ""},
      {"Triangle,2", "\\\"TRIANG\"", ""},
      {"dot", "\\\"dot\"", ""},
      {"\\\"alpha\",2", "\\\"alpha\"", ""},
      {"\\\"UC4,0,99,-2,8;\"", "\\\"UC4,0,99,-2,8;\"", ""},
      {"\\f\"Times\"x,2", "\\f\"Times\"x", ""},
      {"ab\"cd\"", "ab\"cd\"",
       "USER DEFINED CHARACTER ERROR IN SYMBOL\nSTATEMENT.  INCLUDE DELIMITER SEQUENCE.\n"},
      {"\\UC4", "X", "Missing delimiter in user symbol.\nSubstituting X\n"},
      {"hello", "X", "Unknown symbol string.\nSubstituting X\n"},
  };
  for (const Case& k : cases) {
    HpglText t;
    t.c.st.SYMTXT = "\\\"CIRCLE\""; // a long previous text is replaced entirely
    K7STMT(t.c, std::string("SYMBOL:") + k.arg);
    EXPECT_EQ(t.c.st.SYMTXT, k.text) << k.arg;
    EXPECT_EQ(t.messages(), k.msg) << k.arg;
    EXPECT_EQ(t.c.st.SYMI1, 1);
  }
}

// A zero, negative or unreadable size falls back to the CSIZE value. An unreadable increment keeps
// the size already read, while a negative one resets both; an increment of 0 is accepted.
TEST(SYMBOL, ExpansionAndIncrement) {
  struct Case {
    const char* arg;
    float size;
    int32_t inc;
    bool error;
  };
  // The statement character size is 1.5 (from CSIZE) throughout.
  const Case cases[] = {
      {"x", 1.5f, 1, false},
      {"x,2", 2.0f, 1, false},
      {"x,2,3", 2.0f, 3, false},
      {"x,0", 1.5f, 1, true},
      {"x,0,1", 1.5f, 1, true},
      {"x,-1", 1.5f, 1, true},
      {"x,q", 1.5f, 1, true},
      {"x,2,q", 2.0f, 1, true},
      {"x,2,-3", 1.5f, 1, true},
      {"x,2,0", 2.0f, 0, false},
      {"\\\"alpha\",3,2", 3.0f, 2, false},
  };
  for (const Case& k : cases) {
    HpglText t;
    t.c.text.CHSIZE = 1.5f;
    // No case expects 9, so a value the statement failed to set shows up here and in SYMI2.
    t.c.st.SYMSIZ = 9.0f;
    t.c.st.SYMI2 = 9;
    K7STMT(t.c, std::string("SYMBOL:") + k.arg);
    EXPECT_EQ(t.c.st.SYMSIZ, k.size) << k.arg;
    EXPECT_EQ(t.c.st.SYMI2, k.inc) << k.arg;
    const std::string m = t.messages();
    // The expected ending is 24 characters long. The length test comes first because the unsigned
    // subtraction would wrap on a shorter output and substr would throw.
    EXPECT_EQ(m.size() >= 24 && m.substr(m.size() - 24) == "ERROR: SYMBOL statement\n", k.error)
        << k.arg << ": " << m;
  }
}

// A font letter is taken out of the marker text and changes the current font, unlike a quoted font
// name, which stays in the text.
TEST(SYMBOL, FontLetterBeforeTheCharacterSelectsTheFont) {
  HpglText t;
  K7STMT(t.c, "SYMBOL:\\fRx");
  EXPECT_EQ(t.c.st.SYMTXT, "x");
  EXPECT_EQ(t.c.files.DEVFONT, "Times");
}

TEST(CSIZE, SetsTheCellAndTheStatementSize) {
  HpglText t;
  K7STMT(t.c, "CSIZE:2");
  EXPECT_EQ(t.c.text.CHSIZE, 2.0f);
  EXPECT_EQ(t.c.plot.CSIZE, 2.0f);
  EXPECT_EQ(t.c.dev.ICELLW, 227);
  EXPECT_EQ(t.fresh(), "SI0.380,0.540;\n");
  // Rejected sizes must leave the size at 2 and send nothing to the plotter.
  for (const char* bad : {"0", "-1", "x", ""}) {
    K7STMT(t.c, std::string("CSIZE:") + bad);
    EXPECT_EQ(t.c.text.CHSIZE, 2.0f) << bad;
  }
  EXPECT_EQ(t.fresh(), "");
  const std::string m = t.messages();
  size_t n = 0;
  // Messages accumulate over the loop, so four bad values give four matches.
  for (size_t p = m.find("ERROR: CSIZE statement"); p != std::string::npos;
       p = m.find("ERROR: CSIZE statement", p + 1))
    ++n;
  EXPECT_EQ(n, 4u);
}

TEST(SETFONT, LetterChoosesTheRenderingKind) {
  HpglText t;
  // The cases share one context and run in order.
  const std::pair<const char*, int32_t> cases[] = {
      {"V", 2}, {"B", 1}, {"PRINTER", 0}, {"v", 2}, {"Q", 2}};
  for (const auto& [value, kind] : cases) {
    K7STMT(t.c, std::string("SET:FONT=") + value);
    EXPECT_EQ(t.c.dev.IFONTK, kind) << value;
  }
  EXPECT_EQ(t.messages(), "");
  t.c.run.DEBUGF = true;
  K7STMT(t.c, "SET:FONT=B");
  EXPECT_EQ(t.messages(), "SET: Font type to BITMAP\n");
}

} // namespace
} // namespace k7
