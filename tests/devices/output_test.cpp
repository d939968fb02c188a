// K7OUT's three groups (lines, pairs, records) on standard output and to a
// file, K7SQZ and K7ROTP.
#include <gtest/gtest.h>

#include "devices/device_table.h"
#include "devices/output.h"
#include "test_context.h"

namespace k7 {
namespace {

struct OutCase {
  int32_t idev;
  int32_t iomode;
  bool to_file;
  std::vector<std::string> texts; // "" means a call with N = 0
  std::string expected;
};

TEST(K7OUT, GroupsOnStandardOutputAndFile) {
  const std::string a240(240, 'a'), b60(60, 'b'), c150(150, 'c');
  const OutCase cases[] = {
      // Line devices: every text is a line.
      {0, 0, false, {"PU;", "PD1,2;"}, "PU;\nPD1,2;\n"},
      {0, 0, true, {"PU;"}, "PU;\n"},
      // A line break on standard output also gives the line device's own line end.
      {0, 0, false, {""}, "\n\n"},
      {0, 0, true, {""}, "\n"},
      // IOMODE 1 ends no lines.
      {22, 1, false, {" ", ";: A H,"}, " ;: A H,"},
      // Records: a leading blank in a file only.
      {20, 0, false, {"NAME:"}, "NAME:\n"},
      {20, 0, true, {"NAME:"}, " NAME:\n"},
      // Epson rows: below 240 each call is written; from 240 on two calls join.
      {11, 1, true, {c150, c150}, c150 + c150},
      {11, 1, true, {a240}, ""},
      {11, 1, true, {a240, b60}, a240 + b60},
  };
  for (const OutCase& k : cases) {
    test::TestContext t;
    test::TempDir dir;
    t.c.dev.IDEV = k.idev;
    t.c.dev.IOMODE = k.iomode;
    if (k.to_file) {
      ASSERT_TRUE(t.c.io.open(kUnitOutputFile, dir.file("out"), OpenMode::Truncate));
      t.c.io.out_unit = kUnitOutputFile;
    }
    for (const std::string& s : k.texts)
      K7OUT(t.c, s, static_cast<int32_t>(s.size()));
    t.c.io.close(kUnitOutputFile);
    const std::string got = k.to_file ? dir.read("out") : t.output();
    EXPECT_EQ(got, k.expected) << "device " << k.idev << " file " << k.to_file << " first text "
                               << (k.texts.empty() ? "" : k.texts[0].substr(0, 10));
  }
}

TEST(K7OUT, NegativeCountWritesOnlyTheMessage) {
  test::TestContext t;
  K7OUT(t.c, "PU;", -1);
  EXPECT_EQ(t.output(), "");
  EXPECT_EQ(t.messages(), "K7OUT error: nchars < 0\n");
}

TEST(K7SQZ, RemovesBlanksWithinTheCount) {
  std::string s = "PU   127,   127; x";
  int32_t n = 16;
  K7SQZ(s, n);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(s.substr(0, static_cast<size_t>(n)), "PU127,127;");
  EXPECT_EQ(s.substr(static_cast<size_t>(n)), " x"); // beyond the count nothing changes
}

TEST(K7ROTP, TurnsPointsOnlyWhenRotated) {
  test::TestContext t;
  t.c.dev.IPGY = 7650;
  int32_t x = 0, y = 0;
  K7ROTP(t.c, 10, 20, x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  t.c.plot.ROTANG = 90.0f;
  K7ROTP(t.c, 7650, 10300, x, y);
  EXPECT_EQ(x, 10300);
  EXPECT_EQ(y, 0);
  K7ROTP(t.c, 0, 0, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 7650);
}

} // namespace
} // namespace k7
