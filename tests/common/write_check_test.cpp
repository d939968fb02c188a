// Checked writing: the first failure of a plot or message channel is reported
// once, the channel takes nothing more and the run is marked failed.
#include "common/write_check.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/messages.h"
#include "devices/device_table.h"
#include "devices/output.h"
#include "test_context.h"

namespace k7 {
namespace {

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
    ++n;
  return n;
}

// A stream on a device where every write fails; unbuffered so each write shows it.
std::FILE* full_stream(bool buffered) {
  std::FILE* f = std::fopen("/dev/full", "w");
  if (f && !buffered) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

TEST(K7OUT, FailedPlotWriteIsReportedOnceAndMarksTheRun) {
  test::TestContext t;
  K7DEV(t.c, "HPGL");
  std::FILE* f = full_stream(false);
  ASSERT_NE(f, nullptr);
  t.c.io.attach(kUnitOutputFile, f, "/dev/full");
  t.c.io.out_unit = kUnitOutputFile;
  // Short commands are held back and written in blocks: the first block that
  // cannot be written is the failure, reported once.
  for (int i = 0; i < 5; ++i)
    K7OUT(t.c, "PA0,0;", 6);
  EXPECT_FALSE(t.c.run.write_failed);
  for (int i = 0; i < 20000; ++i)
    K7OUT(t.c, "PA0,0;", 6);
  EXPECT_EQ(count(t.messages(), "Write error in K7OUT: No space left on device"), 1u);
  EXPECT_TRUE(t.c.run.write_failed);
  // The unit opened again takes writes again.
  test::TempDir d;
  ASSERT_TRUE(t.c.io.open(kUnitOutputFile, d.file("p"), OpenMode::CreateNew));
  K7OUT(t.c, "PA0,0;", 6);
  t.c.io.close(kUnitOutputFile);
  EXPECT_EQ(d.read("p"), "PA0,0;\n");
}

// Held plot output reaches the stream before anything else does: a message
// on the same stream, a reopened unit, the end of the run.
TEST(K7OUT, HeldOutputKeepsItsPlaceAmongOtherWrites) {
  test::TestContext t;
  K7DEV(t.c, "HPGL");
  test::TempDir d;
  ASSERT_TRUE(t.c.io.open(kUnitOutputFile, d.file("p"), OpenMode::CreateNew));
  t.c.io.out_unit = kUnitOutputFile;
  K7OUT(t.c, "PU1,2;", 6);
  std::fputs("between\n", t.c.io.file(kUnitOutputFile));
  K7OUT(t.c, "PD3,4;", 6);
  ASSERT_TRUE(t.c.io.open(kUnitOutputFile, d.file("q"), OpenMode::CreateNew));
  K7OUT(t.c, "PU;", 3);
  t.c.io.close_all();
  EXPECT_EQ(d.read("p"), "PU1,2;\nbetween\nPD3,4;\n");
  EXPECT_EQ(d.read("q"), "PU;\n");
}

// The end of a run on a full device names the reason, also when the bytes
// were held back until then.
TEST(CloseChecked, HeldBytesThatCannotBeWrittenOnStandardOutputAreReportedWithTheReason) {
  test::TestContext t;
  K7DEV(t.c, "HPGL");
  std::FILE* f = full_stream(false);
  ASSERT_NE(f, nullptr);
  std::FILE* const in = t.c.io.file(kUnitStdin);
  std::FILE* const out = t.c.io.file(kUnitStdout);
  std::FILE* const err = t.c.io.file(kUnitConsole);
  t.c.io.set_standard(in, f, err);
  K7OUT(t.c, "PA0,0;", 6);
  close_channels_checked(t.c);
  EXPECT_EQ(count(t.messages(), "Write error in K7OUT: No space left on device"), 1u)
      << t.messages();
  t.c.io.set_standard(in, out, err);
  std::fclose(f);
}

TEST(CloseChecked, BufferedBytesThatCannotBeWrittenAreReported) {
  test::TestContext t;
  K7DEV(t.c, "HPGL");
  t.c.io.attach(kUnitOutputFile, full_stream(true), "/dev/full");
  t.c.io.out_unit = kUnitOutputFile;
  K7OUT(t.c, "PA0,0;", 6);
  EXPECT_FALSE(t.c.run.write_failed);
  close_checked(t.c, kUnitOutputFile);
  EXPECT_TRUE(t.c.run.write_failed);
  EXPECT_EQ(count(t.messages(), "Write error in K7OUT"), 1u);
}

TEST(WriteMessage, FailedErrorFileIsReportedOnTheConsoleWhichTakesOver) {
  test::TestContext t;
  t.c.io.attach(kUnitErrorFile, full_stream(false), "/dev/full");
  t.c.io.msg_unit = kUnitErrorFile;
  K7MSG(t.c, "first");
  K7MSG(t.c, "second");
  EXPECT_EQ(t.messages(),
            " Write error on error output file /dev/full: No space left on device\nsecond\n");
  EXPECT_TRUE(t.c.run.write_failed);
}

TEST(ReadLine, EndlessLineEndsTheInput) {
  std::FILE* f = std::fopen("/dev/zero", "r");
  ASSERT_NE(f, nullptr);
  std::string line;
  bool error = false, overlong = false;
  EXPECT_FALSE(read_line(f, line, 255, &error, &overlong));
  EXPECT_TRUE(error);
  EXPECT_TRUE(overlong);
  std::fclose(f);
}

TEST(ChannelsOpen, DirectoryIsNotAFileToRead) {
  test::TempDir d;
  PosixPlatform os;
  Channels io(os);
  EXPECT_FALSE(io.open(kUnitCommand, d.path(), OpenMode::Read));
}

TEST(ChannelsOpen, AppendKeepsWhatTheFileHeld) {
  test::TempDir d;
  d.write("e.txt", "kept\n");
  PosixPlatform os;
  Channels io(os);
  ASSERT_TRUE(io.open(kUnitErrorFile, d.file("e.txt"), OpenMode::Append));
  std::fputs("added\n", io.file(kUnitErrorFile));
  EXPECT_TRUE(io.close(kUnitErrorFile));
  EXPECT_EQ(d.read("e.txt"), "kept\nadded\n");
}

} // namespace
} // namespace k7
