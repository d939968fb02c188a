// The platform's file services: the real file system and the memory one the
// fuzzers and tests use answer alike, and the memory one leaks no descriptor.
#include "common/platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "memory_platform.h"
#include "test_context.h"

namespace k7 {
namespace {

// The count includes the "." and ".." entries and the descriptor that reads the directory itself.
// These are the same on each call, so only the difference between two counts has a meaning.
int open_descriptors() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d))
      ++n;
    ::closedir(d);
  }
  return n;
}

// Reads from the descriptor's current position, not from the start of the file; end of file and a
// read error both end the loop.
std::string read_all(int fd) {
  std::string s;
  char buf[256];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0)
    s.append(buf, static_cast<size_t>(n));
  return s;
}

// The ASSERT needs a function returning void, and a failure leaves only this helper, not the test
// that called it. A short write counts as a failure.
void write_all(int fd, const std::string& s) {
  ASSERT_EQ(::write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
}

// One file system to run the same steps on: a platform and the directory
// prefix its paths live under.
struct Files {
  std::unique_ptr<Platform> os;
  std::string dir;
  // The name is simply appended, so dir must end in a slash.
  std::string at(const std::string& name) const { return dir + name; }
};

// The parameter picks the file system: true for the memory one, false for the real one in a
// temporary directory.
class PlatformFiles : public ::testing::TestWithParam<bool> {
protected:
  PlatformFiles() {
    if (GetParam()) {
      f.os = std::make_unique<test::MemoryPlatform>();
      f.dir = "work/";
      static_cast<test::MemoryPlatform&>(*f.os).mkdir("work");
    } else {
      f.os = std::make_unique<PosixPlatform>();
      f.dir = tmp.path() + "/";
    }
  }
  // Declared before f, so it is built first and destroyed last: the real directory outlives the
  // platform working in it.
  test::TempDir tmp;
  Files f;
};

TEST_P(PlatformFiles, OpenHonoursCreateExclusiveTruncateAndAppend) {
  Platform& os = *f.os;
  const std::string p = f.at("a.txt");
  EXPECT_EQ(os.open(p, O_RDONLY, 0), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(os.exists(p));

  int fd = os.open(p, O_WRONLY | O_CREAT | O_EXCL, 0666);
  ASSERT_GE(fd, 0);
  write_all(fd, "hello\n");
  ::close(fd);
  EXPECT_TRUE(os.exists(p));
  // O_EXCL turns an existing file into an error, where O_CREAT alone would open it.
  EXPECT_EQ(os.open(p, O_WRONLY | O_CREAT | O_EXCL, 0666), -1);
  EXPECT_EQ(errno, EEXIST);

  fd = os.open(p, O_WRONLY | O_APPEND, 0);
  ASSERT_GE(fd, 0);
  write_all(fd, "more\n");
  ::close(fd);
  fd = os.open(p, O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(read_all(fd), "hello\nmore\n");
  struct ::stat st {};
  EXPECT_EQ(::fstat(fd, &st), 0);
  // Six bytes of "hello\n" and five of "more\n".
  EXPECT_EQ(st.st_size, 11);
  ::close(fd);

  // Without O_TRUNC, writing "new" would replace only the first three of the 11 bytes and leave
  // the rest.
  fd = os.open(p, O_WRONLY | O_TRUNC, 0);
  ASSERT_GE(fd, 0);
  write_all(fd, "new");
  ::close(fd);
  std::FILE* in = os.fopen(p, "re");
  ASSERT_NE(in, nullptr);
  char buf[16] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, in), 3u);
  EXPECT_STREQ(buf, "new");
  std::fclose(in);

  // A stream opened for writing empties the file; "a" keeps it.
  std::FILE* out = os.fopen(p, "a");
  ASSERT_NE(out, nullptr);
  std::fputs("+", out);
  std::fclose(out);
  ASSERT_EQ(os.status(p, st), 0);
  // The three bytes of "new" plus the appended "+".
  EXPECT_EQ(st.st_size, 4);
  out = os.fopen(p, "we");
  ASSERT_NE(out, nullptr);
  std::fclose(out);
  ASSERT_EQ(os.status(p, st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_P(PlatformFiles, RenameUnlinkTempFilesAndDirectories) {
  Platform& os = *f.os;
  std::string tmpl = f.at(".page.XXXXXX");
  const int fd = os.make_temp(tmpl, O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // make_temp writes the name it chose back into the template, so tmpl names the file from here
  // on.
  EXPECT_NE(tmpl, f.at(".page.XXXXXX"));
  write_all(fd, "page");
  ::close(fd);
  std::string tmpl2 = f.at(".page.XXXXXX");
  const int fd2 = os.make_temp(tmpl2, 0);
  ASSERT_GE(fd2, 0);
  ::close(fd2);
  EXPECT_NE(tmpl2, tmpl);
  EXPECT_EQ(os.unlink(tmpl2), 0);

  EXPECT_EQ(os.rename(tmpl, f.at("page1")), 0);
  EXPECT_FALSE(os.exists(tmpl));
  std::FILE* in = os.fopen(f.at("page1"), "r");
  ASSERT_NE(in, nullptr);
  char buf[8] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, in), 4u);
  std::fclose(in);
  EXPECT_EQ(os.rename(f.at("nothing"), f.at("page2")), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(os.unlink(f.at("page1")), 0);
  EXPECT_EQ(os.unlink(f.at("page1")), -1);
  EXPECT_EQ(errno, ENOENT);

  // The directory is there, is no file to open for writing, and a file
  // cannot be made in a directory that is not there.
  struct ::stat st {};
  ASSERT_EQ(os.status(f.dir, st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(os.access(f.dir, W_OK | X_OK), 0);
  EXPECT_EQ(os.open(f.dir, O_WRONLY, 0), -1);
  EXPECT_EQ(os.open(f.at("no/such/x"), O_WRONLY | O_CREAT, 0666), -1);
  EXPECT_EQ(errno, ENOENT);

  std::FILE* scratch = os.temp_file();
  ASSERT_NE(scratch, nullptr);
  std::fputs("scratch", scratch);
  // C requires a reposition or flush between writing and reading the same stream; rewinding also
  // goes back to the first byte.
  std::rewind(scratch);
  EXPECT_EQ(std::fread(buf, 1, 7, scratch), 7u);
  std::fclose(scratch);
}

INSTANTIATE_TEST_SUITE_P(RealAndMemory, PlatformFiles, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Memory" : "Real"; });

TEST(MemoryPlatform, DescriptionsShareTheFileAndLocksAndNothingLeaks) {
  // Fifty rounds, each with its own platform, turn even one descriptor lost per round into a clear
  // difference at the end.
  const int before = open_descriptors();
  for (int round = 0; round < 50; ++round) {
    test::MemoryPlatform os;
    os.put("q.txt", "%queue\n");
    const int a = os.open("q.txt", O_RDWR, 0);
    // The "./" spelling must lead to the same file, and O_APPEND puts the job line after the
    // header instead of over it.
    const int b = os.open("./q.txt", O_RDWR | O_APPEND, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Two opens are two descriptions of one file: a lock held on one blocks
    // the other, what one writes the other reads.
    ASSERT_EQ(::flock(a, LOCK_EX | LOCK_NB), 0);
    // flock locks belong to the open file description, so the second open conflicts even within
    // one process. LOCK_NB makes it fail at once instead of waiting.
    EXPECT_EQ(::flock(b, LOCK_EX | LOCK_NB), -1);
    write_all(b, "job\n");
    // Each description has its own position: the write through b did not move a, which still reads
    // from the start.
    EXPECT_EQ(read_all(a), "%queue\njob\n");
    EXPECT_EQ(::ftruncate(a, 3), 0);
    ::close(a);
    ::close(b);
    EXPECT_EQ(os.get("q.txt"), "%qu");
    std::FILE* s = os.temp_file();
    ASSERT_NE(s, nullptr);
    std::fclose(s);
    std::string t = "xXXXXXX";
    const int c = os.make_temp(t, 0);
    ASSERT_GE(c, 0);
    ::close(c);
    // The rename replaces the existing q.txt. The temporary file was never written to, so the
    // content becomes empty.
    ASSERT_EQ(os.rename(t, "q.txt"), 0);
    EXPECT_EQ(os.get("q.txt"), "");
    // Neither the renamed temporary name nor the scratch stream leaves an entry behind.
    EXPECT_EQ(os.names(), std::vector<std::string>{"q.txt"});
  }
  EXPECT_EQ(open_descriptors(), before);
}

TEST(MemoryPlatform, UnderlayFilesAppearOnUseAndStayGoneOnceRemoved) {
  const std::map<std::string, std::string> lib = {{"lib/a.k7", "font"}};
  test::MemoryPlatform os;
  os.set_underlay(&lib);
  struct ::stat st {};
  // The map holds only lib/a.k7; the directory follows from that path, and asking for its status
  // does not yet bring the file in.
  ASSERT_EQ(os.status("lib", st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(os.get("lib/a.k7"), std::nullopt); // not looked at yet
  // The doubled slash must find the same entry, and this open makes the file appear under its
  // plain name.
  std::FILE* f = os.fopen("lib//a.k7", "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(os.get("lib/a.k7"), "font");
  EXPECT_EQ(os.unlink("lib/a.k7"), 0);
  // The underlay map still holds the file, so the removal has to be remembered or this lookup
  // would bring it back.
  EXPECT_FALSE(os.exists("lib/a.k7"));
}

} // namespace
} // namespace k7
