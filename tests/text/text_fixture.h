// Contexts for the text tests: an HP-GL plot whose characters come out as
// labels (one position per character) or as vector strokes, with the
// library's fonts, and helpers that read the positions back from the output.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "devices/device_table.h"
#include "graphics/csize.h"
#include "test_context.h"

namespace k7::test {

inline const std::string kLibDir = std::string(K7_SOURCE_DIR) + "/lib/";

// HP-GL at character size 1 with the text delimiter set; the output so far is
// skipped by fresh().
struct HpglText : TestContext {
  explicit HpglText(const std::string& input = {}) : TestContext(input) {
    K7LIBD(c, " ");
    K7DEV(c, "HPGL");
    K7SGRA(c, 0);
    c.files.LIBDIR = kLibDir;
    K7CSIZ(c, 1.0f);
    c.dev.IXCUR = c.dev.IXLAST = 1000;
    c.dev.IYCUR = c.dev.IYLAST = 2000;
    mark();
  }
  void mark() { seen_ = output().size(); }
  // What was written since the last mark.
  std::string fresh() {
    std::string all = output();
    std::string s = all.substr(seen_);
    seen_ = all.size();
    return s;
  }

private:
  size_t seen_ = 0;
};

// One HP-GL label: its character and position in plotter units (before the
// page offset 127 is taken off). Not named Label: hpgl_drawing.h has a
// test::Label of its own, and two classes of one name in one program break
// the one-definition rule (the sanitizer build reads one as the other).
struct CharLabel {
  char ch;
  int x, y;
  bool operator==(const CharLabel&) const = default;
};

inline std::vector<CharLabel> labels(const std::string& out) {
  std::vector<CharLabel> r;
  int x = 0, y = 0;
  size_t pos = 0;
  while (pos < out.size()) {
    size_t end = out.find('\n', pos);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(pos, end - pos);
    if (std::sscanf(line.c_str(), "PU;PA%d,%d;", &x, &y) == 2) {
      // the next line is the label itself
    } else if (line.size() >= 3 && line.compare(0, 2, "LB") == 0) {
      r.push_back({line[2], x - 127, y - 127});
    }
    pos = end + 1;
  }
  return r;
}

} // namespace k7::test
