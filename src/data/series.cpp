// Drawing a data set: the plot phase of LOAD (series, bars, error bars and the
// dispatch of the other plot styles), the series plotter K7CURV, the two
// error-bar routines and the SET options that shape the error bars.
#include "data/series.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "common/messages.h"
#include "common/numeric.h"
#include "common/statement.h"
#include "common/text.h"
#include "data/key_place.h"
#include "devices/device_table.h"
#include "graphics/csize.h"
#include "graphics/geometry.h"
#include "graphics/merge.h"
#include "graphics/primitives.h"
#include "text/fonts.h"
#include "text/glyphs.h"
#include "text/text.h"

namespace k7 {

namespace {

bool is_bar_type(const Text<3>& t) {
  return t == "BAR" || t == "STA" || t == "RAN";
}

// Pen code of the point style: B both, S symbols, L (or anything else) line.
int32_t style_pen(const InterpState& s) {
  return s.POINT == 'B' ? 13 : s.POINT == 'S' ? 12 : 11;
}

// The error amounts below and above a point for the error-bar side.
void error_halves(int32_t side, float e, float& low, float& high) {
  low = side == 1 ? 0.0f : e;
  high = side == -1 ? 0.0f : e;
}

// A point of the block whose X or Y is missing: nothing is drawn for it.
bool missing_point(const DataState& d, int32_t i) {
  return std::isnan(d.X[static_cast<size_t>(i)]) || std::isnan(d.Y[static_cast<size_t>(i)]);
}

// Error bars of one block at every k-th point. An increment of 0 or less
// (which SYMBOL accepts) would never advance: every point gets its bar.
void error_bars(Context& c, int32_t n) {
  const InterpState& s = c.st;
  const DataState& d = c.data;
  if (s.SYMI1 == 0) return;
  const int32_t k = s.SYMI2 > 0 ? s.SYMI2 : 1;
  const int32_t side = c.series.IERRSD;
  const float hat = c.series.ERRHAT;
  float low = 0.0f, high = 0.0f;
  if (d.YERR) {
    debug_msg(c, "With vertical error bars");
    const int32_t lg = s.Y.TYPE == "LOG" ? 1 : 0;
    for (int32_t i = 0; i < n; i += k) {
      if (missing_point(d, i) || std::isnan(d.SY[static_cast<size_t>(i)])) continue;
      error_halves(side, d.SY[static_cast<size_t>(i)], low, high);
      K7ERRV(c, d.X[static_cast<size_t>(i)], d.Y[static_cast<size_t>(i)], low, high, hat, lg);
    }
  }
  if (d.XERR) {
    debug_msg(c, "With horizontal error bars");
    const int32_t lg = s.X.TYPE == "LOG" ? 1 : 0;
    for (int32_t i = 0; i < n; i += k) {
      if (missing_point(d, i) || std::isnan(d.SX[static_cast<size_t>(i)])) continue;
      error_halves(side, d.SX[static_cast<size_t>(i)], low, high);
      K7ERRH(c, d.X[static_cast<size_t>(i)], d.Y[static_cast<size_t>(i)], low, high, hat, lg);
    }
  }
}

// The base of the next data set after bar i was drawn with value v.
void update_base(Context& c, const Text<3>& type, size_t i, float v) {
  float& b = c.series.BASE[i];
  if (c.data.scratch.is_open()) {
    // Positions beyond one block have no base of their own.
    K7MSG(c, "Stacked bar buffer exceeded.");
    b = 0.0f;
  } else if (type == "STA") {
    b += v;
  } else if (type == "RAN") {
    b = v;
  } else {
    b = 0.0f;
  }
}

// A bar axis with autoscaling and many bars narrows the bar width so that
// neighbouring bars do not overlap; the narrowed width stays in the axis.
void narrow_width(AxisState& a, bool autoscaled, float length, int32_t n) {
  if (!autoscaled || n < 10) return;
  const float w = a.SCALE * length / static_cast<float>(n);
  if (a.MININT > w) a.MININT = w;
}

// The axis the bars stand on: X for vertical bars, Y for horizontal ones. Its
// type (BAR, STA, RAN) and minor interval (the bar width) rule the bars; the
// data of the other axis are their lengths.
enum class BarAxis { X, Y };

void draw_bars(Context& c, int32_t n, BarAxis on) {
  InterpState& s = c.st;
  const DataState& d = c.data;
  const bool vertical = on == BarAxis::X;
  debug_msg(c, vertical ? "Vertical BAR graph" : "Horizontal Bar graph");
  AxisState& axis = vertical ? s.X : s.Y;
  narrow_width(axis, vertical ? c.series.XAUTO : c.series.YAUTO, vertical ? s.XLEN : s.YLEN, n);
  const float w = axis.MININT;
  const std::array<float, kBlock>& where = vertical ? d.X : d.Y;
  const std::array<float, kBlock>& length = vertical ? d.Y : d.X;
  // (x, y) of an amount along the bar axis and one across it.
  const auto xy = [vertical](float along, float across) {
    return vertical ? std::pair{along, across} : std::pair{across, along};
  };
  // Range bars of the first data set of a command file only supply the bases.
  const bool draw = !(axis.TYPE == "RAN" && c.run.NEWFIL);
  for (int32_t j = 0; j < n; ++j) {
    const auto i = static_cast<size_t>(j);
    if (std::isnan(where[i]) || std::isnan(length[i])) continue; // a missing bar
    if (draw) {
      const auto [x, y] = xy(where[i], c.series.BASE[i]);
      K7PLOT(c, x, y, kPenMoveData);
      const auto [dx, dy] = xy(-w / 2.0f, 0.0f);
      K7PLTR(c, dx, dy, kPenMoveData);
      if (length[i] != 0.0f) {
        const auto [bw, bh] = xy(w, length[i]);
        K7RECT(c, s.HATDST, s.HATANG, s.FILL, bw, bh, 13);
      }
    }
    update_base(c, axis.TYPE, i, length[i]);
  }
}

} // namespace

void plot_pie_block(Context& c, int32_t n, bool first) {
  if (!first) return; // only the block in the buffer
  n = std::clamp(n, int32_t{0}, kBlock);
  const InterpState& s = c.st;
  const DataState& d = c.data;
  debug_msg(c, "Creating PIE chart");
  const float xc = s.XLEN / 2.0f, yc = s.YLEN / 2.0f;
  const float r = xc < yc ? xc : yc;
  std::array<int32_t, kBlock> col{}, expl{};
  for (int32_t j = 0; j < n; ++j) {
    const auto i = static_cast<size_t>(j);
    col[i] = to_i32(d.SX[i]);
    expl[i] = to_i32(d.SY[i]);
  }
  K7PIEC(c, xc, yc, r, d.X.data(), n, col.data(), expl.data(), s.HATDST, s.HATANG, s.FILL);
}

// Centring offsets of a symbol, in character widths and heights: the centre
// of a vector glyph, or a fixed share of the device character's cell.
void symbol_offsets(Context& c, std::string_view sym, int32_t l, bool named, float& dx, float& dy) {
  dx = -0.33f;
  dy = -0.25f;
  // A named symbol is written with its name between two delimiters.
  std::string_view name;
  if (named && l >= 3) {
    const std::string_view body = sub(sym, 3, l);
    const size_t end = body.find(c.files.DELIM);
    name = body.substr(0, end);
  }
  if (c.dev.IFONTK >= kFontVector) {
    float cx = 0.33f, cy = 0.25f;
    if (!named) {
      K7CV(c, static_cast<unsigned char>(sym[0]) + 1, 1, cx, cy);
    } else {
      const int32_t idx = K7SYMN(name, static_cast<int32_t>(name.size()));
      if (idx >= 1 && idx <= 57) {
        const Text<30> keep = c.files.DEVFONT;
        c.files.DEVFONT = "K7symbols";
        K7CV(c, idx + 33, 1, cx, cy);
        c.files.DEVFONT = keep;
      }
    }
    dx = -cx;
    dy = -cy;
  } else if (device(c).scalable_font) {
    float w = 0.0f;
    if (!named)
      K7CWID(c, sym, 1, w);
    else
      K7CWID(c, name, static_cast<int32_t>(name.size()), w);
    dx = -0.41f * w;
    dy = -0.25f;
  }
}

void series_load_start(Context& c) {
  const InterpState& s = c.st;
  SeriesState& ss = c.series;
  if (c.run.NEWFIL) {
    if (is_bar_type(s.X.TYPE) || is_bar_type(s.Y.TYPE)) ss.BASE.fill(0.0f);
    ss.XAUTO = s.X.AUTO;
    ss.YAUTO = s.Y.AUTO;
  } else {
    ss.XAUTO = ss.YAUTO = false;
  }
}

void plot_begin(Context& c) {
  const InterpState& s = c.st;
  debug_msg(c, "Begin data plotting:");
  if (s.STYLE == kStylePolar) {
    // Polar data keep their proportions: one scale serves both directions.
    K7OFFS(c, s.Y.MIN, s.Y.SCALE, s.Y.MIN, s.Y.SCALE);
  } else {
    K7OFFS(c, s.X.MIN, s.X.SCALE, s.Y.MIN, s.Y.SCALE);
  }
  K7CSIZ(c, s.SYMSIZ);
  K7PLOT(c, 0.0f, 0.0f, kPenMove);
}

void plot_series_block(Context& c, int32_t n, bool first) {
  const InterpState& s = c.st;
  n = std::clamp(n, int32_t{0}, kBlock);
  if (first) debug_msg(c, "2D plotting");
  if (is_bar_type(s.X.TYPE) || is_bar_type(s.Y.TYPE)) {
    key_count_points(c, c.data.X.data(), c.data.Y.data(), n, false);
    draw_bars(c, n, is_bar_type(s.X.TYPE) ? BarAxis::X : BarAxis::Y);
  } else {
    debug_msg(c, "Plotting the points.");
    const int32_t p = style_pen(s);
    const DataState& d = c.data;
    // A block of a data set in the scratch file that more blocks follow,
    // with no error bars drawn between: its merged line goes on into them.
    SeriesState& ss = c.series;
    ss.plotted = (first ? 0 : ss.plotted) + n;
    const bool more = d.scratch.is_open() && ss.plotted < d.NOFF && !d.YERR && !d.XERR;
    K7CURV(c, d.X.data(), d.Y.data(), n, s.SYMI2, s.SYMTXT.view(), first ? p : -p, more);
    error_bars(c, n);
  }
}

void K7CURV(Context& c, const float* x, const float* y, int32_t n, int32_t k, std::string_view s,
            int32_t p, bool more) {
  SeriesState& ss = c.series;
  const int32_t a = p < 0 ? -p : p;
  const bool line = !(a == 2 || a == 12);
  const bool symbols = !(a == 1 || a == 11 || k <= 0);
  const bool data = a > 10;
  const int32_t move = data ? 13 : 3;
  const int32_t draw = line ? (data ? 12 : 2) : move;
  if (data) key_count_points(c, x, y, n, line);

  // The symbol: one character, a named or user-defined symbol drawn with its
  // escapes, or one character of a font chosen once here.
  std::string_view sym = s;
  int32_t l = K7LEN(s);
  bool named = false;
  const char delim = c.files.DELIM;
  if (symbols) {
    if (l == 0 || at(s, 1) != '\\') {
      sym = l == 0 ? std::string_view("o") : s.substr(0, 1);
      l = 1;
    } else if (at(s, 3) == 'U' || at(s, 2) == delim) {
      named = at(s, 2) == delim;
    } else if (at(s, 2) == 'f' && l >= 6 && at(s, l - 1) == delim) {
      K7TEXT(c, s, l - 1, 0.0f); // selects the font
      sym = s.substr(static_cast<size_t>(l - 1), 1);
      l = 1;
    }
  }
  float dx = -0.33f, dy = -0.25f;
  if (symbols) symbol_offsets(c, sym, l, named, dx, dy);
  // The line's points, merged where the device shows no difference; a
  // symbol is drawn after the line up to its point.
  LineMerge line_to(c, p <= 0);
  auto mark = [&](float px, float py) {
    line_to.flush();
    DEVSTATE& dev = c.dev;
    const int32_t cx = dev.IXCUR, cy = dev.IYCUR; // the symbol's centre
    K7CMOV(c, dx, dy);
    if (ss.clip_marks && cx >= dev.WXMIN && cx <= dev.WXMAX && cy >= dev.WYMIN && cy <= dev.WYMAX) {
      // Clipped to the axes: a symbol centred inside them is drawn whole,
      // though its corner (where its text starts) lies outside.
      const std::array<int32_t, 4> inner{dev.WXMIN, dev.WYMIN, dev.WXMAX, dev.WYMAX};
      dev.WXMIN = ss.outer_window[0], dev.WYMIN = ss.outer_window[1];
      dev.WXMAX = ss.outer_window[2], dev.WYMAX = ss.outer_window[3];
      K7TEXT(c, sym, l, 0.0f);
      dev.WXMIN = inner[0], dev.WYMIN = inner[1], dev.WXMAX = inner[2], dev.WYMAX = inner[3];
    } else {
      K7TEXT(c, sym, l, 0.0f);
    }
    if (line) line_to.plot(px, py, move);
  };

  // The pen starts at the data set's first point, or where the last block
  // left it. A missing value (NaN) lifts the pen: the next point that is
  // there is moved to, and symbols go on the points that are there.
  auto missing = [&](int32_t i) { return std::isnan(x[i]) || std::isnan(y[i]); };
  bool up = true; // the next point starts a new piece
  if (p > 0) {
    int32_t i0 = 0;
    while (i0 < n && missing(i0))
      ++i0;
    if (i0 < n) {
      line_to.plot(x[i0], y[i0], move);
      up = i0 > 0;
    }
    ss.ICOUNT = 0;
  } else if (!std::isnan(ss.XLAST) && !std::isnan(ss.YLAST)) {
    line_to.plot(ss.XLAST, ss.YLAST, move);
    up = false;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (missing(i)) {
      up = true;
      continue;
    }
    const int32_t pen = up ? move : draw;
    up = false;
    if (!symbols) {
      line_to.plot(x[i], y[i], pen);
    } else if (!line) {
      if (i % k != 0) continue;
      line_to.plot(x[i], y[i], move);
      mark(x[i], y[i]);
    } else if (k == 1) {
      line_to.plot(x[i], y[i], pen);
      mark(x[i], y[i]);
    } else {
      line_to.plot(x[i], y[i], pen);
      if (ss.ICOUNT == 0) {
        mark(x[i], y[i]);
        ss.ICOUNT = k - 1;
      } else {
        --ss.ICOUNT;
      }
    }
  }
  if (more)
    line_to.keep();
  else
    line_to.flush();
  if (n > 0) {
    ss.XLAST = x[n - 1];
    ss.YLAST = y[n - 1];
  }
}

// The two ends of an error bar along one axis; false when it cannot be drawn
// (a decimal exponent beyond the float range, or an end at zero or below).
bool bar_ends(float v, float low, float high, int32_t log, float& lo, float& hi) {
  if (log == 1) {
    if (!(std::fabs(v) <= 38.0f)) return false;
    const float u = std::pow(10.0f, v);
    hi = u + high;
    lo = u - low;
    if (!(hi > 0.0f) || !(lo > 0.0f)) return false;
    hi = std::log10(hi);
    lo = std::log10(lo);
  } else {
    hi = v + high;
    lo = v - low;
  }
  return true;
}

namespace {} // namespace

void K7ERRV(Context& c, float x, float y, float low, float high, float hat, int32_t log) {
  if (!(low > 0.0f) && !(high > 0.0f)) return;
  float bottom = 0.0f, top = 0.0f;
  if (!bar_ends(y, low, high, log, bottom, top)) return;
  K7PLOT(c, x, top, kPenMoveData);
  if (high > 0.0f) {
    K7PLTR(c, -hat / 2.0f, 0.0f, kPenMove);
    K7PLTR(c, hat, 0.0f, kPenDraw);
    // Back to the bar's end itself: a relative move back would carry the
    // rounding of both half hats and tilt the bar.
    K7PLOT(c, x, top, kPenMoveData);
  }
  K7PLOT(c, x, bottom, kPenDrawData);
  if (low > 0.0f) {
    K7PLTR(c, -hat / 2.0f, 0.0f, kPenMove);
    K7PLTR(c, hat, 0.0f, kPenDraw);
  }
}

void K7ERRH(Context& c, float x, float y, float low, float high, float hat, int32_t log) {
  if (!(low > 0.0f) && !(high > 0.0f)) return;
  float left = 0.0f, right = 0.0f;
  if (!bar_ends(x, low, high, log, left, right)) return;
  K7PLOT(c, right, y, kPenMoveData);
  if (high > 0.0f) {
    K7PLTR(c, 0.0f, -hat / 2.0f, kPenMove);
    K7PLTR(c, 0.0f, hat, kPenDraw);
    K7PLOT(c, right, y, kPenMoveData);
  }
  K7PLOT(c, left, y, kPenDrawData);
  if (low > 0.0f) {
    K7PLTR(c, 0.0f, -hat / 2.0f, kPenMove);
    K7PLTR(c, 0.0f, hat, kPenDraw);
  }
}

void set_error_bar(Context& c, SetValue& s) {
  const std::string_view value = s.value.view();
  c.series.IERRSD = value.starts_with("HIGH") ? 1 : value.starts_with("LOW") ? -1 : 0;
}

void set_error_hat(Context& c, SetValue& s) {
  if (!set_value_real(c, s, c.series.ERRHAT)) return;
  if (c.run.DEBUGF) K7MSGR(c, "SET: Error bar hat to ", c.series.ERRHAT);
}

} // namespace k7
