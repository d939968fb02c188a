// Pens, line types and line widths: K7LTYP, K7LWID and K7SETP, and the
// software drawing of a segment as a run of dots with the current
// dash pattern and width.
#include "graphics/pens.h"
#include "common/numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/messages.h"
#include "devices/device_table.h"
#include "graphics/dot.h"

namespace k7 {

namespace {

// Dash patterns: rows 4..7 fine (10 cells a period), 11..14 coarse (5 cells).
constexpr int16_t kLinePat[14][10] = {
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
    {1, 1, 1, 1, 1, 0, 0, 1, 0, 0}, {1, 1, 1, 1, 0, 0, 1, 1, 0, 0}, {1, 1, 1, 0, 1, 1, 0, 1, 1, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 1, 0, 0, 0, 0, 0, 0},
    {1, 1, 0, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
};

// One dot of a shallow software line, widened across the line (up and down)
// by LHALFW on each side.
void wide_dot(Context& c, int32_t x, int32_t y) {
  const int32_t h = c.dev.LHALFW;
  if (h <= 0) return K7DOT(c, x, y);
  // Dots outside the window would be refused one by one; leaving them out
  // keeps a very wide line (a huge half-width) quick.
  const int64_t lo = std::max<int64_t>(-h, static_cast<int64_t>(c.dev.WYMIN) - y);
  const int64_t hi = std::min<int64_t>(h, static_cast<int64_t>(c.dev.WYMAX) - y);
  for (int64_t k = lo; k <= hi; ++k)
    K7DOT(c, x, static_cast<int32_t>(y + k));
}

// A line on a device that takes blocks of dots. Its dots come in steps:
// consecutive dots along the line with the same position across it, all
// drawn or all left out by the dash pattern, are one block, thickened by the
// width; the device sets each at once. drawn() is the pattern: called once
// for each dot along the line, in order, true for a dot drawn.
template <class Drawn>
void line_blocks(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool solid,
                 Drawn drawn) {
  const int64_t dx = static_cast<int64_t>(x2) - x1, dy = static_cast<int64_t>(y2) - y1;
  const bool steep = std::abs(dy) > std::abs(dx);
  const int32_t h = c.dev.LHALFW;
  // A steep wide line would go run by run, any other dot by dot: the budget
  // charges the same.
  const int64_t eighths = steep && h > 0 ? run_dot_eighths(c) : 8;
  const auto block = [&](int64_t along1, int64_t along2, int64_t across) {
    if (along1 > along2) std::swap(along1, along2);
    if (steep)
      dot_block(c, across - h, across + h, along1, along2, eighths);
    else
      dot_block(c, along1, along2, across - h, across + h, eighths);
  };
  const int64_t a1 = steep ? y1 : x1, a2 = steep ? y2 : x2;
  const int64_t c1 = steep ? x1 : y1;
  const int64_t da = steep ? dy : dx, dc = steep ? dx : dy;
  // The position across the line at each step along it, as draw_software_line
  // works it out dot by dot.
  const float m = da == 0 ? 0.0f : static_cast<float>(dc) / static_cast<float>(da);
  const float b = static_cast<float>(c1) - static_cast<float>(a1) * m;
  const auto across = [&](int64_t a) { return to_i32(m * static_cast<float>(a) + b); };
  if (solid && dc == 0) return block(a1, a2, across(a1)); // m is 0: one step
  const int64_t inc = a2 >= a1 ? 1 : -1;
  int64_t from = a1;
  int32_t at = across(a1);
  bool on = drawn();
  for (int64_t a = a1 + inc;; a += inc) {
    if (a - inc == a2) {
      if (on) block(from, a2, at);
      return;
    }
    const int32_t next = across(a);
    const bool next_on = drawn();
    if (next != at || next_on != on) {
      if (on) block(from, a - inc, at);
      from = a;
      at = next;
      on = next_on;
    }
  }
}

} // namespace

void K7LTYP(Context& c, int32_t lt, float plen) {
  if (plen <= 0.0f) {
    if (plen < 0.0f) K7MSG(c, "Error: Negative pattern length.");
    c.dev.PATLEN = 0.4851f;
  } else {
    c.dev.PATLEN = plen;
  }
  if (lt < 0 || lt > 7) {
    K7MSG(c, "Error: Invalid line pattern.");
    c.dev.LTYPE = 7;
  } else {
    c.dev.LTYPE = lt;
  }
  const DeviceEntry& d = device(c);
  if (d.line_type) d.line_type(c);
}

void K7LWID(Context& c, float& w) {
  w = w * c.dev.XPU;
  w = w - 1.0f;
  int32_t h = to_i32(w / 2.0f);
  // A line wider than the page covers it: clamp the half-width to the page
  // extent so that no device or loop sees a width beyond what can be shown.
  const int32_t page = std::max({c.dev.IPGX, c.dev.IPGY, int32_t{1}});
  h = std::min(h, page);
  c.dev.LHALFW = h > 0 ? h : 0;
  const DeviceEntry& d = device(c);
  if (d.line_width) d.line_width(c);
}

void K7SETP(Context& c, int32_t icol) {
  if (icol < -1 || icol > 15) {
    K7MSGI(c, "K7SETP Color value out of range: ", icol);
    icol = 1;
  }
  c.dev.ICOLOR = c.col[icol];
  const DeviceEntry& d = device(c);
  if (d.pen) d.pen(c, c.dev.ICOLOR);
}

void draw_software_line(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t lt = c.dev.LTYPE;
  const bool vertical = x1 == x2;
  // Solid horizontal lines go as spans, limited to the window and cut at the inset.
  if (lt >= 7 && y1 == y2) {
    int32_t lo = std::min(x1, x2) - c.dev.LHALFW, hi = std::max(x1, x2) + c.dev.LHALFW;
    lo = std::max(lo, c.dev.WXMIN);
    hi = std::min(hi, c.dev.WXMAX);
    // K7SPAN thickens the row itself; the dots check the inset again.
    const int32_t y = y1;
    if (c.dev.INSET && y >= c.dev.IYMIN && y <= c.dev.IYMAX) {
      K7SPAN(c, lo, std::min(hi, c.dev.IXMIN - 1), y);
      K7SPAN(c, std::max(lo, c.dev.IXMAX + 1), hi, y);
    } else {
      K7SPAN(c, lo, hi, y);
    }
    return;
  }
  // Type 7 is solid whatever its pattern length (the only solid type).
  if (lt == 7 && dot_blocks(c)) return line_blocks(c, x1, y1, x2, y2, true, [] { return true; });
  const float pl = c.plot.SCALE * c.dev.PATLEN * (vertical ? c.dev.YPU : c.dev.XPU);
  int32_t period = 0, drawn = 0, cells = 10, row = 0;
  if (lt >= 1 && lt <= 3) {
    period = std::max(to_i32(pl), 2);
    drawn = lt == 1 ? 1 : lt == 2 ? to_i32(pl / 2.0f) : to_i32(0.75f * pl);
    drawn = std::max(drawn, 1);
  } else {
    const int32_t n = to_i32(0.1f * pl);
    if (n >= 2) {
      period = n;
      row = lt;
    } else {
      period = n == 1 ? 3 : 1;
      cells = 5;
      row = lt + 7;
    }
  }
  const int16_t* pat = kLinePat[std::clamp(row, 1, 14) - 1];
  int32_t cell = 0, count = 0;
  auto step = [&]() {
    ++count;
    bool on = lt <= 3 ? count <= drawn : pat[cell] == 1;
    if (count >= period) {
      cell = (cell + 1) % cells;
      count = 0;
    }
    return on;
  };
  if (dot_blocks(c)) return line_blocks(c, x1, y1, x2, y2, false, step);
  const int64_t dx = static_cast<int64_t>(x2) - x1, dy = static_cast<int64_t>(y2) - y1;
  const bool steep = std::abs(dy) > std::abs(dx);
  // A pattern of only drawn cells needs no counting.
  const bool solid = lt > 3 && std::all_of(pat, pat + cells, [](int16_t v) { return v == 1; });
  if (!steep) {
    const float m = dx == 0 ? 0.0f : static_cast<float>(dy) / static_cast<float>(dx);
    const float b = static_cast<float>(y1) - static_cast<float>(x1) * m;
    const int32_t inc = x2 >= x1 ? 1 : -1;
    for (int64_t x = x1;; x += inc) {
      if (step()) wide_dot(c, static_cast<int32_t>(x), to_i32(m * static_cast<float>(x) + b));
      if (x == x2) break;
    }
  } else {
    const float m = static_cast<float>(dx) / static_cast<float>(dy);
    const float b = static_cast<float>(x1) - static_cast<float>(y1) * m;
    const int32_t inc = y2 >= y1 ? 1 : -1;
    const int32_t h = c.dev.LHALFW;
    if (h <= 0) {
      for (int64_t y = y1;; y += inc) {
        if (step()) K7DOT(c, to_i32(m * static_cast<float>(y) + b), static_cast<int32_t>(y));
        if (y == y2) break;
      }
      return;
    }
    // Across a steep line the dots of each row form one run; the device gets
    // the line's runs together. Dots outside the window are left out here
    // already, which keeps a very wide line (a huge half-width) quick.
    DotRunList runs(c);
    for (int64_t y = y1;; y += inc) {
      if (solid || step()) {
        const int64_t x = to_i32(m * static_cast<float>(y) + b);
        const int64_t from = std::max<int64_t>(x - h, c.dev.WXMIN);
        const int64_t to = std::min<int64_t>(x + h, c.dev.WXMAX);
        if (from <= to)
          runs.add(static_cast<int32_t>(from), static_cast<int32_t>(to), static_cast<int32_t>(y));
      }
      if (y == y2) break;
    }
  }
}

} // namespace k7
