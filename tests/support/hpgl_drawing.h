// What HP-GL output draws: its pen-down segments and its labels, with the
// pen position each label starts at, for tests that count ticks and lines.
#pragma once

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace k7::test {

struct Segment {
  int x1, y1, x2, y2;
  double length() const { return std::hypot(double(x2 - x1), double(y2 - y1)); }
};
struct Label {
  int x, y;
  std::string text;
};

struct Drawing {
  std::vector<Segment> segs;
  std::vector<Label> labels;
  // The texts of all labels, one after the other.
  std::string label_text() const {
    std::string s;
    for (const auto& l : labels)
      s += l.text;
    return s;
  }
};

inline Drawing parse_hpgl(const std::string& out) {
  Drawing d;
  std::istringstream in(out);
  std::string line;
  int x = 0, y = 0;
  while (std::getline(in, line)) {
    int a = 0, b = 0;
    if (std::sscanf(line.c_str(), "PU%d,%d;", &a, &b) == 2 ||
        std::sscanf(line.c_str(), "PU;PA%d,%d;", &a, &b) == 2) {
      x = a;
      y = b;
    } else if (std::sscanf(line.c_str(), "PD%d,%d;", &a, &b) == 2) {
      d.segs.push_back({x, y, a, b});
      x = a;
      y = b;
    } else if (line.rfind("LB", 0) == 0) {
      std::string t = line.substr(2);
      if (!t.empty() && t.back() == '\x03') t.pop_back();
      d.labels.push_back({x, y, t});
    }
  }
  return d;
}

} // namespace k7::test
