// Message files on a real file system: what -E and DEBUG:file may write to,
// and that a refusal leaves every file as it was and never waits.
#include "common/message_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "common/messages.h"
#include "test_context.h"

namespace k7 {
namespace {

const std::string kHeader = std::string(kMessageFileHeader) + "\n";
const std::string kTheirs = "export PATH=/usr/bin\n";

// What stands at the name before the open.
enum class Before {
  Nothing,       // no file
  MessageFile,   // a message file this program started
  OtherFile,     // someone's regular file
  LinkToMessage, // a symbolic link to a message file
  LinkToOther,   // a symbolic link to someone's file
  LinkToNothing, // a symbolic link to a name that does not exist
  Fifo,          // a FIFO nobody reads
  Directory,     // a directory
};

struct Case {
  const char* name;
  Before before;
  MessageFileOrigin origin;
  bool opens;
  const char* says; // the start of the refusal message
};

using O = MessageFileOrigin;
const Case kCases[] = {
    {"new file from DEBUG", Before::Nothing, O::CommandFile, true, ""},
    {"message file from DEBUG", Before::MessageFile, O::CommandFile, true, ""},
    {"someone's file from DEBUG", Before::OtherFile, O::CommandFile, false,
     " Error: not a message file of this program"},
    {"link to a message file from DEBUG", Before::LinkToMessage, O::CommandFile, false,
     " Error: message file is a symbolic link"},
    {"link to someone's file from DEBUG", Before::LinkToOther, O::CommandFile, false,
     " Error: message file is a symbolic link"},
    {"link to nothing from DEBUG", Before::LinkToNothing, O::CommandFile, false,
     " Error: message file is a symbolic link"},
    {"FIFO from DEBUG", Before::Fifo, O::CommandFile, false,
     " Error: message file is not a regular file"},
    {"directory from DEBUG", Before::Directory, O::CommandFile, false,
     " Could not open error output file"},
    {"new file from -E", Before::Nothing, O::CommandLine, true, ""},
    {"message file from -E", Before::MessageFile, O::CommandLine, true, ""},
    {"someone's file from -E", Before::OtherFile, O::CommandLine, true, ""},
    {"link to a message file from -E", Before::LinkToMessage, O::CommandLine, true, ""},
    {"link to someone's file from -E", Before::LinkToOther, O::CommandLine, false,
     " Error: not a message file of this program"},
    {"link to nothing from -E", Before::LinkToNothing, O::CommandLine, false,
     " Could not open error output file"},
    {"FIFO nobody reads from -E", Before::Fifo, O::CommandLine, false,
     " Could not open error output file"},
    {"directory from -E", Before::Directory, O::CommandLine, false,
     " Could not open error output file"},
};

TEST(open_message_file, WritesOnlyWhereItsOriginAllows) {
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    test::TestContext t;
    test::TempDir d;
    const std::string name = d.file("m.log");
    const std::string target = d.file("target");
    switch (k.before) {
    case Before::Nothing:
      break;
    case Before::MessageFile:
      d.write("m.log", kHeader + "old\n");
      break;
    case Before::OtherFile:
      d.write("m.log", kTheirs);
      break;
    case Before::LinkToMessage:
      d.write("target", kHeader + "old\n");
      ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
      break;
    case Before::LinkToOther:
      d.write("target", kTheirs);
      ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
      break;
    case Before::LinkToNothing:
      ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
      break;
    case Before::Fifo:
      ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
      break;
    case Before::Directory:
      std::filesystem::create_directory(name);
      break;
    }
    const bool regular_before = k.before == Before::MessageFile || k.before == Before::OtherFile;
    const std::string was = regular_before ? d.read("m.log") : d.read("target");

    EXPECT_EQ(open_message_file(t.c, name, k.origin), k.opens);
    K7MSG(t.c, "a message");
    t.c.io.close_all();
    const std::string m = t.messages();
    if (!k.opens) {
      // Refused: said on the console, nothing created or changed.
      EXPECT_EQ(m.rfind(k.says, 0), 0u) << m;
      EXPECT_NE(m.find("a message"), std::string::npos);
      if (regular_before) {
        EXPECT_EQ(d.read("m.log"), was);
      }
      if (k.before == Before::LinkToOther) {
        EXPECT_EQ(d.read("target"), was);
      }
      EXPECT_FALSE(d.exists("target") && k.before == Before::LinkToNothing);
      continue;
    }
    EXPECT_EQ(m, "");
    const bool linked = k.before == Before::LinkToMessage;
    const std::string got = d.read(linked ? "target" : "m.log");
    const std::string want = k.before == Before::Nothing ? kHeader : was;
    EXPECT_EQ(got, want + "a message\n");
  }
}

// A message file is never a file the run reads: messages there would come
// back as statements (or queue entries) and feed themselves without end.
TEST(open_message_file, RefusesTheFilesTheRunReads) {
  for (O origin : {O::CommandFile, O::CommandLine}) {
    test::TestContext t;
    test::TempDir d;
    const std::string head = kHeader + "STOP:\n";
    for (const char* f : {"cmd", "q.txt", "xq.ini"})
      d.write(f, head);
    ASSERT_TRUE(t.c.io.open(kUnitCommand, d.file("cmd"), OpenMode::Read));
    t.c.io.INCHAN = kUnitCommand;
    t.c.run.queue_file = d.file("q.txt");
    t.c.run.config_file = d.file("xq.ini");
    for (const char* f : {"cmd", "q.txt", "xq.ini"}) {
      EXPECT_FALSE(open_message_file(t.c, d.file(f), origin)) << f;
      EXPECT_EQ(d.read(f), head) << f;
    }
    EXPECT_EQ(t.c.io.msg_unit, kUnitConsole);
  }
}

// A file being read as data is never one the messages go to, nor the other
// way round.
TEST(open_message_file, AMessageFileIsNoInputFile) {
  test::TestContext t;
  test::TempDir d;
  ASSERT_TRUE(open_message_file(t.c, d.file("m.log"), O::CommandFile));
  EXPECT_FALSE(t.c.io.open(kUnitCommand, d.file("m.log"), OpenMode::Read));
}

} // namespace
} // namespace k7
