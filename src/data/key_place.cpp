// The key that places itself: point counts per cell of the plot area, the
// entries of KEY statements, the choice of the emptiest corner and the
// drawing of the framed key at the end of the plot.
#include "data/key_place.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/messages.h"
#include "common/statement.h"
#include "data/series.h"
#include "devices/colours.h"
#include "devices/device_table.h"
#include "graphics/csize.h"
#include "graphics/geometry.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "text/text.h"

namespace k7 {

namespace {

// Lines are counted every tenth of an inch, and at most this many times per
// segment, so a long line weighs like the points a dotted one would have.
constexpr float kSampleStep = 0.1f;
constexpr int32_t kMaxSamples = 256;

// The cell of a point of the plot area (inches), or -1 outside it.
int cell_of(float px, float py, float xlen, float ylen) {
  // Written as a negated conjunction so that a NaN coordinate, for which each comparison is false,
  // also returns -1 and never reaches the integer casts.
  if (!(px >= 0.0f && px <= xlen && py >= 0.0f && py <= ylen)) return -1;
  // A point exactly on the right edge gives px / xlen = 1 and so the index kKeyCells; the min puts
  // it in the last column. The top edge works the same way below.
  const int i = std::min(static_cast<int>(px / xlen * kKeyCells), kKeyCells - 1);
  const int j = std::min(static_cast<int>(py / ylen * kKeyCells), kKeyCells - 1);
  // Row by row from the lower left. emptiest_corner sums the cells with the same formula, so the
  // two must change together.
  return j * kKeyCells + i;
}

} // namespace

// With xlen 6, w 2 and margin 0.25, a right-hand box starts at 3.75 and a left-hand one at 0.25. A
// box larger than the plot area gets a negative x or y on the right or upper side; it is not
// clamped here.
KeyBox key_box_at(KeyCorner corner, float w, float h, float xlen, float ylen, float margin) {
  const bool right = corner == KeyCorner::UpperRight || corner == KeyCorner::LowerRight;
  const bool upper = corner == KeyCorner::UpperRight || corner == KeyCorner::UpperLeft;
  KeyBox b;
  b.w = w;
  b.h = h;
  b.x = right ? xlen - margin - w : margin;
  b.y = upper ? ylen - margin - h : margin;
  return b;
}

KeyCorner emptiest_corner(const KeyPlaceState& k, float w, float h, float xlen, float ylen,
                          float margin) {
  KeyCorner best = KeyCorner::UpperRight;
  // -1 means no corner has been summed yet, since a real sum may be 0.
  int64_t fewest = -1;
  if (!(xlen > 0.0f && ylen > 0.0f)) return best;
  const float cw = xlen / kKeyCells, ch = ylen / kKeyCells;
  for (int n = 0; n < 4; ++n) {
    const auto corner = static_cast<KeyCorner>(n);
    const KeyBox b = key_box_at(corner, w, h, xlen, ylen, margin);
    // The cells the box overlaps, clamped to the plot area.
    const int i0 = std::clamp(static_cast<int>(std::floor(b.x / cw)), 0, kKeyCells - 1);
    // The last cell is the one that ends at or beyond the box's edge. With cells 0.5 wide and an
    // edge at 2.0, ceil gives 4 and the index is 3, so a box that just touches cell 4 does not
    // count its points.
    const int i1 = std::clamp(static_cast<int>(std::ceil((b.x + b.w) / cw)) - 1, 0, kKeyCells - 1);
    const int j0 = std::clamp(static_cast<int>(std::floor(b.y / ch)), 0, kKeyCells - 1);
    const int j1 = std::clamp(static_cast<int>(std::ceil((b.y + b.h) / ch)) - 1, 0, kKeyCells - 1);
    int64_t sum = 0;
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i)
        sum += k.cells[static_cast<size_t>(j * kKeyCells + i)];
    // Strictly less, so that an equal sum later in the loop does not displace the corner already
    // found.
    if (fewest < 0 || sum < fewest) {
      fewest = sum;
      best = corner;
    }
  }
  return best;
}

// Turns data units into inches of the plot area with the axis minimum and scale in force, so the
// scaling must be settled before the call. Points outside the area are not counted but still serve
// as line ends, so the visible part of a segment is.
void key_count_points(Context& c, const float* x, const float* y, int32_t n, bool line) {
  KeyPlaceState& k = c.series.key;
  if (!k.automatic || c.st.STYLE != kStyle2D) return;
  const float xlen = c.st.XLEN, ylen = c.st.YLEN;
  const float xs = c.plot.XSCALE, ys = c.plot.YSCALE;
  if (!(xlen > 0.0f && ylen > 0.0f) || xs == 0.0f || ys == 0.0f) return;
  auto add = [&](float px, float py) {
    const int cell = cell_of(px, py, xlen, ylen);
    if (cell >= 0) ++k.cells[static_cast<size_t>(cell)];
  };
  bool have_last = false;
  float lx = 0.0f, ly = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    if (std::isnan(x[i]) || std::isnan(y[i])) {
      // The next point starts a new line, as no segment is drawn across a gap.
      have_last = false;
      continue;
    }
    const float px = (x[i] - c.plot.XMIN) / xs, py = (y[i] - c.plot.YMIN) / ys;
    if (!std::isfinite(px) || !std::isfinite(py)) {
      have_last = false;
      continue;
    }
    add(px, py);
    if (line && have_last) {
      const float d = std::hypot(px - lx, py - ly);
      // A segment of 0.55 inch gives m = 5 and four samples between its ends; one shorter than 0.2
      // inch gives none. The cap spreads the samples of a very long segment further apart.
      const int32_t m = std::min(static_cast<int32_t>(d / kSampleStep), kMaxSamples);
      // Both ends are left out because add has already counted them as points.
      for (int32_t j = 1; j < m; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(m);
        add(lx + t * (px - lx), ly + t * (py - ly));
      }
    }
    lx = px;
    ly = py;
    have_last = true;
  }
}

bool key_is_placed(const Context& c) {
  return c.series.key.automatic && !c.run.after_move && c.st.STYLE == kStyle2D;
}

// The style is copied now because later statements may change it before draw_placed_key uses it.
// Past the limit the entry is dropped, with one warning until the key is next drawn or cleared.
void add_key_entry(Context& c, std::string_view text) {
  KeyPlaceState& k = c.series.key;
  if (k.entries.size() >= kKeyEntries) {
    if (!k.overflow_warned)
      K7MSG(c, "WARNING: more than 32 KEY entries in one plot; the rest are not drawn.");
    k.overflow_warned = true;
    return;
  }
  // The first entry fixes the origin, scale, size and character size for the whole key; later
  // entries add only their own style.
  if (k.entries.empty()) {
    k.origx = c.plot.ORIGX;
    k.origy = c.plot.ORIGY;
    k.scale = c.plot.SCALE;
    k.xlen = c.st.XLEN;
    k.ylen = c.st.YLEN;
    k.csize = c.plot.CSIZE;
  }
  const InterpState& s = c.st;
  KeyEntry e;
  e.text = std::string(text.substr(0, static_cast<size_t>(K7LEN(text))));
  e.symbol = std::string(s.SYMTXT.str());
  e.point = s.POINT;
  const std::string xt = upper(s.X.TYPE.view().substr(0, 3));
  const std::string yt = upper(s.Y.TYPE.view().substr(0, 3));
  // A bar type on either axis makes the sample a filled square instead of a line or symbol.
  e.bar = xt == "BAR" || xt == "STA" || yt == "BAR" || yt == "STA";
  e.symsize = s.SYMSIZ;
  e.ltype = s.LTYPE;
  e.patlen = s.PATLEN;
  e.pen = s.PENCOL;
  e.fill = s.FILL;
  e.hatdst = s.HATDST;
  e.hatang = s.HATANG;
  k.entries.push_back(std::move(e));
}

// Measures the entries, picks the corner, draws the frame and then the rows from the top down. The
// plot settings are saved first and put back afterwards, so that what follows is drawn as if the
// key had not been.
void draw_placed_key(Context& c) {
  KeyPlaceState& k = c.series.key;
  if (!k.entries.empty() && k.xlen > 0.0f && k.ylen > 0.0f && c.dev.XPU > 0.0f &&
      c.dev.YPU > 0.0f) {
    // Drawn in the plot area as it stood at the first entry.
    const int32_t origx = c.plot.ORIGX, origy = c.plot.ORIGY;
    const float scale = c.plot.SCALE, csize = c.plot.CSIZE, tangle = c.plot.TANGLE;
    c.plot.ORIGX = k.origx;
    c.plot.ORIGY = k.origy;
    c.plot.SCALE = k.scale;
    K7CSIZ(c, k.csize);
    // The lower bound keeps the divisions below from dividing by zero when the scale is 0. With
    // XPU 300, a scale of 0.5 and a cell 30 wide, cw is 30 / 150 = 0.2.
    const double ux = std::max(static_cast<double>(c.dev.XPU) * std::fabs(k.scale), 1.0e-30);
    const double uy = std::max(static_cast<double>(c.dev.YPU) * std::fabs(k.scale), 1.0e-30);
    const float cw = static_cast<float>(c.dev.ICELLW / ux);
    const float ch = static_cast<float>(c.dev.ICELLH / uy);

    float widest = 0.0f;
    for (const KeyEntry& e : k.entries) {
      int32_t nctrl = 0;
      float nup = 0.0f, ndown = 0.0f, w = 0.0f;
      // The width is used below as a number of character cells, multiplied by cw.
      K7TWID(c, e.text, static_cast<int32_t>(e.text.size()), nctrl, nup, ndown, w);
      widest = std::max(widest, w);
    }
    const float sample = c.plot.KEYLEN > 0.0f ? c.plot.KEYLEN : 0.5f;
    const float padx = 0.5f * cw, pady = 0.4f * ch, row = 1.5f * ch;
    // Padding, sample, a gap of one cell, the widest text, padding. With cw 0.1, a sample of 0.5
    // and a widest text of 10 cells, that is 0.05 + 0.5 + 0.1 + 1.0 + 0.05 = 1.7.
    const float w = padx + sample + cw + widest * cw + padx;
    const float h = 2.0f * pady + row * static_cast<float>(k.entries.size());
    // Clear of the ticks that point into the plot area.
    const float margin = 0.1f + std::fabs(c.axes.TICLEN);
    // Both calls get the same size and margin, so the box drawn is the one whose points were
    // counted.
    const KeyBox b =
        key_box_at(emptiest_corner(k, w, h, k.xlen, k.ylen, margin), w, h, k.xlen, k.ylen, margin);

    const bool gray = device(c).palette == Palette::Gray;
    int32_t black = 15;
    if (gray) K7COLR("BLACK", black);
    K7SETP(c, black);
    K7LTYP(c, 7, c.st.PATLEN);
    K7PLOT(c, b.x, b.y, kPenMove);
    K7PLOT(c, b.x + b.w, b.y, kPenDraw);
    K7PLOT(c, b.x + b.w, b.y + b.h, kPenDraw);
    K7PLOT(c, b.x, b.y + b.h, kPenDraw);
    K7PLOT(c, b.x, b.y, kPenDraw);
    K7PENU(c);

    float top = b.y + b.h - pady;
    for (const KeyEntry& e : k.entries) {
      // Where the row's text starts; the line and symbol sit 0.3 of a cell height higher, beside
      // the middle of the letters.
      const float base = top - row + 0.45f * ch;
      const float sx = b.x + padx, sy = base + 0.3f * ch;
      K7SETP(c, e.pen);
      if (e.bar) {
        // No wider than the sample, so that centring it cannot push it into the text or the frame.
        const float side = std::min(0.7f * ch, sample);
        K7PLOT(c, sx + (sample - side) / 2.0f, base, kPenMove);
        K7RECT(c, e.hatdst, e.hatang, e.fill, side, side, kPenMove);
      } else {
        if (e.point == 'L' || e.point == 'B') {
          K7LTYP(c, e.ltype, e.patlen);
          K7PLOT(c, sx, sy, kPenMove);
          K7PLOT(c, sx + sample, sy, kPenDraw);
          K7PENU(c);
          K7LTYP(c, 7, c.st.PATLEN);
        }
        if (e.point == 'S' || e.point == 'B') {
          const float mx = sx + sample / 2.0f;
          K7CSIZ(c, e.symsize);
          // A series of one point, which is why addresses of single values are passed.
          K7CURV(c, &mx, &sy, 1, 1, e.symbol, 2);
          K7PENU(c);
          // Back to the key's size, or the text of this row would take the symbol's.
          K7CSIZ(c, k.csize);
        }
      }
      // On a gray palette the text is black; otherwise it keeps the entry's pen.
      if (gray) K7SETP(c, black);
      K7PLOT(c, sx + sample + cw, base, kPenMove);
      K7TEXT(c, e.text, static_cast<int32_t>(e.text.size()), 0.0f);
      top -= row;
    }

    K7SETP(c, c.st.PENCOL);
    K7LTYP(c, c.st.LTYPE, c.st.PATLEN);
    K7CSIZ(c, csize);
    // Passes no characters; the call is here to hand back the text angle, as the rows were written
    // at 0.
    K7TEXT(c, " ", 0, tangle);
    c.plot.ORIGX = origx;
    c.plot.ORIGY = origy;
    c.plot.SCALE = scale;
  }
  // Outside the condition above, so entries and counts are dropped even when no key could be
  // drawn, and none carry over into the next plot.
  k.entries.clear();
  k.overflow_warned = false;
  k.cells.fill(0);
}

// Entries already collected stay when MOVE is set, and draw_placed_key still draws them. An
// unknown value leaves the setting as it was.
void set_key_place(Context& c, SetValue& s) {
  const std::string_view v = s.value.view();
  if (v.starts_with("AUTO")) {
    c.series.key.automatic = true;
  } else if (v.starts_with("MOVE")) {
    c.series.key.automatic = false;
  } else {
    K7MSG(c, "ERROR: KEY_PLACE is AUTO or MOVE");
  }
}

} // namespace k7
