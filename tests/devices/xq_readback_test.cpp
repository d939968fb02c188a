// An XQ statement file read back through the program draws the picture it
// was made from: XQ of XQ of every example and of a three-page file gives the
// same segments and dots within 0.01 inch, page for page, whether the first
// XQ file went to standard output or into a file (one blank before each of
// its records), and another device draws it as one page per page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "test_context.h"

extern char** environ;

namespace k7 {
namespace {

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// The program with these arguments in dir, with the shipped library, no
// standard input and no terminal.
ProgramRun run(const test::TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> env{"K7LIB=" K7_SOURCE_DIR "/lib"};
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).substr(0, 6) != "K7LIB=") env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> words{K7_XQOS2};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, dir.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&fa, 2, dir.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  ProgramRun r;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, K7_XQOS2, &fa, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return r;
  int st = 0;
  if (waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
  r.out = dir.read("stdout");
  r.err = dir.read("stderr");
  return r;
}

// One drawing record of an XQ page: a MOVE:, a DRAW: or the PEN:DOWN of a dot.
struct Record {
  char op = 0; // 'M', 'D' or 'P'
  double x = 0, y = 0;
};
using Pages = std::vector<std::vector<Record>>;

// The pages of an XQ file: NAME: opens the first, PAUSE: breaks to the next,
// STOP: ends the last. Anything else that is not a record fails the test.
Pages parse_pages(const std::string& xq, const std::string& what) {
  Pages pages;
  bool stopped = false;
  size_t at = 0;
  while (at < xq.size()) {
    size_t end = xq.find('\n', at);
    if (end == std::string::npos) end = xq.size();
    std::string line = xq.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line[0] == ' ') line.erase(0, 1);
    EXPECT_FALSE(stopped) << what << ": a line after STOP: " << line;
    Record r;
    if (line == "NAME:") {
      EXPECT_TRUE(pages.empty()) << what << ": NAME: after the first page";
      pages.emplace_back();
    } else if (line == "PAUSE:") {
      pages.emplace_back();
    } else if (line == "STOP:") {
      stopped = true;
    } else if (line == "ORIGIN:-2.0,-1.5") {
    } else if (line == "PEN:DOWN") {
      r.op = 'P';
    } else if (std::sscanf(line.c_str(), "MOVE:%lf,%lf", &r.x, &r.y) == 2) {
      r.op = 'M';
    } else if (std::sscanf(line.c_str(), "DRAW:%lf,%lf", &r.x, &r.y) == 2) {
      r.op = 'D';
    } else {
      ADD_FAILURE() << what << ": not an XQ record: " << line;
    }
    if (r.op) {
      if (pages.empty()) {
        ADD_FAILURE() << what << ": a record before NAME:";
        pages.emplace_back();
      }
      pages.back().push_back(r);
    }
  }
  EXPECT_TRUE(stopped) << what << ": no STOP: at the end";
  return pages;
}

// The same pages, records and points within 0.01 inch.
void expect_same_pages(const Pages& got, const Pages& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what << ": pages";
  for (size_t p = 0; p < want.size(); ++p) {
    ASSERT_EQ(got[p].size(), want[p].size()) << what << ": records of page " << p + 1;
    size_t off = 0;
    for (size_t k = 0; k < want[p].size(); ++k) {
      const Record &a = got[p][k], &b = want[p][k];
      if (a.op != b.op || std::fabs(a.x - b.x) > 0.0101 || std::fabs(a.y - b.y) > 0.0101) ++off;
    }
    EXPECT_EQ(off, 0u) << what << ": records of page " << p + 1 << " that differ";
  }
}

size_t count(const std::string& s, std::string_view what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
    ++n;
  return n;
}

// A command file of three pages, with solid lines, dots of a dashed line and text.
const char* const kThreePages = "NAME:\n"
                                "XAXIS:0,10\n"
                                "YAXIS:0,5\n"
                                "PAUSE:\n"
                                "MOVE:1,1\n"
                                "DRAW:3,2\n"
                                "LTYPE:2\n"
                                "DRAW:5,1\n"
                                "PAUSE:\n"
                                "FRAME:\n"
                                "MOVE:1,1\n"
                                "PRINT:Page 3\n"
                                "STOP:\n";

// Command files to read back: every example, and the three pages.
std::vector<std::string> originals(const test::TempDir& dir) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(K7_SOURCE_DIR "/examples"))
    if (e.path().extension() == ".cmd") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  dir.write("three_pages.cmd", kThreePages);
  files.push_back(dir.file("three_pages.cmd"));
  return files;
}

TEST(XqReadBack, XqOfXqDrawsTheSamePagesFromStandardOutputOrAFile) {
  test::TempDir dir;
  const std::vector<std::string> files = originals(dir);
  ASSERT_GE(files.size(), 5u);
  for (const std::string& original : files) {
    SCOPED_TRACE(original);
    const ProgramRun first = run(dir, {"-DXQ", original});
    ASSERT_EQ(first.status, 0) << first.err;
    const Pages want = parse_pages(first.out, "the first XQ file");
    ASSERT_FALSE(want.empty());
    if (original.ends_with("three_pages.cmd")) {
      ASSERT_EQ(want.size(), 3u);
    }
    dir.write("first.xq", first.out);
    std::filesystem::remove(dir.file("file.xq"));
    const ProgramRun to_file = run(dir, {"-DXQ", "-F" + dir.file("file.xq"), original});
    ASSERT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(to_file.out, "") << "every page goes into the file";
    const std::string in_file = dir.read("file.xq");
    expect_same_pages(parse_pages(in_file, "the XQ file"), want, "written into a file");
    for (const char* name : {"first.xq", "file.xq"}) {
      SCOPED_TRACE(name);
      const ProgramRun again = run(dir, {"-DXQ", dir.file(name)});
      EXPECT_EQ(again.status, 0) << again.err;
      EXPECT_EQ(again.err, "");
      expect_same_pages(parse_pages(again.out, "XQ of XQ"), want, "read back");
      // Another device draws one page per page: one prolog each.
      const ProgramRun post = run(dir, {"-DPOST", dir.file(name)});
      EXPECT_EQ(post.status, 0) << post.err;
      EXPECT_EQ(count(post.out, "%!PS-Adobe"), want.size());
      EXPECT_EQ(count(post.out, "showpage"), want.size());
    }
  }
}

} // namespace
} // namespace k7
