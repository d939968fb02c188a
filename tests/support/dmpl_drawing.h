// What a DMPL stream draws: its pen-down segments in plotter units, as the
// plotter would draw them (U moves, D draws, the other commands skipped), for
// tests that compare DMPL with the HP-GL of the same drawing.
#pragma once

#include <string>
#include <vector>

#include "hpgl_drawing.h"

namespace k7::test {

// The segments of the stream; an unreadable command ends the parse.
inline std::vector<Segment> parse_dmpl(const std::string& s) {
  std::vector<Segment> segs;
  int x = 0, y = 0;
  size_t i = 0;
  auto number = [&](int& v) {
    size_t used = 0;
    try {
      v = std::stoi(s.substr(i, 12), &used);
    } catch (...) {
      return false;
    }
    i += used;
    return true;
  };
  while (i < s.size()) {
    const char op = s[i++];
    if ((op == 'U' || op == 'D') && i < s.size() && s[i] != ',') {
      int a = 0, b = 0;
      if (!number(a) || s[i++] != ',' || !number(b) || s[i++] != ',') break;
      if (op == 'D') segs.push_back({x, y, a, b});
      x = a;
      y = b;
    } else if (op == 'H') {
      x = y = 0;
    }
  }
  return segs;
}

} // namespace k7::test
