// Reads the visible segments back from XQ device output (pairs of MOVE: and
// DRAW: statements), in inches: the drawing tests' oracle.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace k7::test {

struct Seg {
  float x1, y1, x2, y2;
};

inline std::vector<Seg> parse_xq(const std::string& out) {
  std::vector<Seg> segs;
  std::istringstream in(out);
  std::string a, b;
  while (std::getline(in, a)) {
    if (a.rfind("MOVE:", 0) != 0 || !std::getline(in, b) || b.rfind("DRAW:", 0) != 0) continue;
    Seg s{};
    std::sscanf(a.c_str(), "MOVE:%f,%f", &s.x1, &s.y1);
    std::sscanf(b.c_str(), "DRAW:%f,%f", &s.x2, &s.y2);
    segs.push_back(s);
  }
  return segs;
}

} // namespace k7::test
