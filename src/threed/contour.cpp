// Contour plots: the grid of a LOAD data set, the contour levels, the cell
// tracer with colours and level labels, the contour plot of the LOAD plot
// phase and the contour key.
#include "threed/contour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <type_traits>

#include "axes/number_format.h"
#include "common/messages.h"
#include "common/numeric.h"
#include "common/statement.h"
#include "data/autoscale.h"
#include "data/load.h"
#include "data/series_statements.h"
#include "devices/colours.h"
#include "devices/device_table.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "text/text.h"
#include "threed/view.h"

namespace k7 {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A list of values on one message line.
template <typename T> void trace_list(Context& c, std::string_view head, const T* v, int32_t n) {
  std::string s(head);
  for (int32_t k = 0; k < n; ++k) {
    char b[32];
    if constexpr (std::is_same_v<T, float>)
      std::snprintf(b, sizeof b, " %g", static_cast<double>(v[k]));
    else
      std::snprintf(b, sizeof b, " %d", static_cast<int>(v[k]));
    s += b;
  }
  K7MSG(c, s);
}

} // namespace

bool setup_grid(Context& c, GridCoords coords, bool fill_z) {
  const DataState& d = c.data;
  const int32_t nx = c.st.NX, ny = c.st.NY;
  const int32_t n = d.NOFF;
  const int64_t nodes = static_cast<int64_t>(nx) * ny;
  ContourGrid& g = c.grid;
  if (c.cont.any_grid_size) {
    // Limited by memory: the arrays grow to the grid, and a grid they cannot
    // hold is refused like one beyond the limits.
    bool fits = nx >= 1 && ny >= 1 && nodes <= kAnyGridNodes;
    if (fits) {
      try {
        if (g.XC.size() < static_cast<size_t>(nx)) g.XC.resize(static_cast<size_t>(nx));
        if (g.YC.size() < static_cast<size_t>(ny)) g.YC.resize(static_cast<size_t>(ny));
        if (fill_z && g.ZG.size() < static_cast<size_t>(nodes))
          g.ZG.resize(static_cast<size_t>(nodes));
      } catch (const std::bad_alloc&) {
        fits = false;
      }
    }
    if (!fits) {
      K7MSG(c, "Error: Too many points");
      return false;
    }
  } else if (nx < 1 || ny < 1 || nx > kGridSide || ny > kGridSide ||
             (fill_z && (n > kGridNodes || nodes > kGridNodes))) {
    K7MSG(c, "Error: Too many points");
    return false;
  }
  // Y running fastest (case A), X running fastest (case B), or by index.
  const bool by_order = coords == GridCoords::ByOrder;
  const bool y_fastest = by_order && d.EQX && !d.EQY;
  const bool x_fastest = by_order && d.EQY && !d.EQX;
  for (int32_t i = 0; i < nx; ++i)
    g.XC[i] = static_cast<float>(i + 1);
  for (int32_t j = 0; j < ny; ++j)
    g.YC[j] = static_cast<float>(j + 1);
  if (fill_z) std::fill(g.ZG.begin(), g.ZG.begin() + nodes, kNaN);
  // Columns and rows the data set does not reach keep the last coordinate seen.
  int32_t have_x = 0, have_y = 0;
  const bool ok = walk_data_set(c, [&](int32_t cnt, int32_t offset) {
    for (int32_t p = 0; p < cnt; ++p) {
      const int32_t k = offset + p; // 0-based point number
      if (y_fastest) {
        if (k < ny) {
          g.YC[k] = d.Y[p];
          have_y = k + 1;
        }
        if (k % ny == 0 && k / ny < nx) {
          g.XC[k / ny] = d.X[p];
          have_x = k / ny + 1;
        }
      } else if (x_fastest) {
        if (k < nx) {
          g.XC[k] = d.X[p];
          have_x = k + 1;
        }
        if (k % nx == 0 && k / nx < ny) {
          g.YC[k / nx] = d.Y[p];
          have_y = k / nx + 1;
        }
      }
      if (!fill_z || k >= nodes) continue;
      // The tracer reads X running fastest: data with Y running fastest are
      // turned round, so a surface draws the same whichever way it was written.
      g.ZG[y_fastest ? (k % ny) * nx + k / ny : k] = d.Z[p];
    }
  });
  if (!ok) return false;
  if (by_order && (y_fastest || x_fastest)) {
    for (int32_t i = std::max(have_x, 1); i < nx; ++i)
      g.XC[i] = g.XC[i - 1];
    for (int32_t j = std::max(have_y, 1); j < ny; ++j)
      g.YC[j] = g.YC[j - 1];
  }
  if (fill_z && n < nodes)
    K7MSG(c, "Warning: Fewer points than grid nodes; cells without data are left out.");
  return true;
}

void K7CLEV(Context& c, float zsmalz, float zbigz, float fvscz, float dvscz,
            std::span<float> clevel, std::span<int32_t> icol, int32_t& nlev, int32_t maxlev) {
  maxlev =
      std::clamp(maxlev, int32_t{0}, static_cast<int32_t>(std::min(clevel.size(), icol.size())));
  if (c.dev.IDEBUG >= 1) {
    K7MSGR(c, "ZBIGZ is: ", zbigz);
    K7MSGR(c, "ZSMALZ is: ", zsmalz);
    K7MSGR(c, "FVSCZ is: ", fvscz);
    K7MSGR(c, "DVSCZ is: ", dvscz);
  }
  nlev = 0;
  if (maxlev < 11) return;
  if (!std::isfinite(zsmalz) || !std::isfinite(zbigz) || zsmalz > zbigz) {
    // No range to contour: one level, which the plot never draws.
    clevel[0] = zbigz;
    icol[0] = 1;
    nlev = 1;
    return;
  }
  // An interval that is not positive gets a tenth of the data range.
  if (!(dvscz > 0.0f) || !std::isfinite(dvscz)) dvscz = (zbigz - zsmalz) / 10.0f;
  if (!std::isfinite(fvscz)) fvscz = zsmalz;
  float cl = fvscz;
  if (dvscz > 0.0f && zsmalz > fvscz) {
    // The first multiple fvscz + k * dvscz at or above zsmalz, found by
    // division (repeated addition may never get there in single precision).
    const double k = std::ceil((static_cast<double>(zsmalz) - fvscz) / dvscz);
    cl = static_cast<float>(fvscz + k * static_cast<double>(dvscz));
    for (int guard = 0; guard < 2 && zsmalz > cl; ++guard)
      cl += dvscz;
  }
  cl -= dvscz;
  bool done = false;
  for (nlev = 1; nlev <= maxlev; ++nlev) {
    cl += dvscz;
    clevel[nlev - 1] = cl;
    if (cl >= zbigz) {
      done = true;
      break;
    }
  }
  if (!done) {
    K7MSG(c, "Error: too many contour levels");
    const float dd = (zbigz - zsmalz) / 10.0f;
    float v = zsmalz;
    for (int32_t k = 0; k < 11; ++k) {
      v += dd;
      clevel[k] = v;
    }
    nlev = 11;
  }
  if (c.dev.IDEBUG >= 1) {
    K7MSGI(c, "NLEV is: ", nlev);
    K7MSGR(c, "CLEVEL1 is: ", clevel[0]);
    K7MSGR(c, "CLEVELN is: ", clevel[nlev - 1]);
  }
  for (int32_t k = 0; k < nlev; ++k)
    icol[k] = k % 15 + 1;
}

void K7CPLT(Context& c, float x, float y, float z, int32_t p, int32_t i3d) {
  if (i3d != 0)
    K73DP(c, x, y, z, p);
  else
    K7PLOT(c, x, y, p);
}

void K7CNTUR(Context& c, std::span<const float> zg, int32_t nx, int32_t ny,
             std::span<const float> xc, std::span<const float> yc, std::span<const float> clevel,
             std::span<const int32_t> icol, int32_t nl, int32_t p, int32_t iopt, int32_t i3d) {
  const int32_t idebug = c.dev.IDEBUG;
  if (idebug >= 2) K7MSG(c, "Entered K7CNTUR");
  // Never read beyond the arrays handed in.
  nl = std::clamp(nl, int32_t{0}, static_cast<int32_t>(std::min(clevel.size(), icol.size())));
  if (nx < 0 || ny < 0 || static_cast<size_t>(nx) > xc.size() ||
      static_cast<size_t>(ny) > yc.size() ||
      static_cast<int64_t>(nx) * ny > static_cast<int64_t>(zg.size()))
    nx = ny = 0;

  // Label spacing: every N1-th column and N2-th row, wider with many levels.
  int32_t n2 = std::max(nx, ny) / 8;
  const int32_t m = std::max(int32_t{1}, static_cast<int32_t>(std::lround(nl / 16.0f)));
  n2 = std::max(int32_t{1}, n2 * m);
  const int32_t n1 = std::max(int32_t{1}, n2 / 2);

  const bool colours = iopt == 1 || iopt == 3 || iopt == 5;
  const bool tags = iopt == 2 || iopt == 3;
  const bool values = iopt == 4 || iopt == 5;
  if (colours && idebug >= 1) {
    K7MSG(c, "Using contour colors.");
    trace_list(c, "Color numbers: ", icol.data(), nl);
  }
  if (tags && idebug >= 1) K7MSG(c, "Using contour label tags.");
  if (values && idebug >= 1) K7MSG(c, "Using contour labels.");

  const int32_t kept_ltype = c.dev.LTYPE;
  if (i3d == 3) K7LTYP(c, 7, c.dev.PATLEN);
  const float zlo = c.box3d.ZLO, zhi = c.box3d.ZHI;
  float h = i3d == 1 ? zlo : i3d == 2 ? zhi : 0.0f;
  if (idebug >= 2) {
    trace_list(c, "xi is: ", xc.data(), nx);
    trace_list(c, "yi is: ", yc.data(), ny);
  }

  int32_t pen_set = -2; // the tracer's last colour, so that a repeat costs nothing
  auto node = [&](int32_t i, int32_t j) { return zg[static_cast<size_t>(j) * nx + i]; };
  for (int32_t i = 0; i + 1 < nx; ++i) {
    for (int32_t j = 0; j + 1 < ny; ++j) {
      const float v[5] = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1),
                          node(i, j)};
      const float x[5] = {xc[i], xc[i + 1], xc[i + 1], xc[i], xc[i]};
      const float y[5] = {yc[j], yc[j], yc[j + 1], yc[j + 1], yc[j]};
      if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]) ||
          !std::isfinite(v[3]))
        continue; // a node without data
      const float vmin = std::min({v[0], v[1], v[2], v[3]});
      const float vmax = std::max({v[0], v[1], v[2], v[3]});
      for (int32_t l = 0; l < nl; ++l) {
        const float cl = clevel[l];
        if (i3d == 3 && (cl > zhi || cl < zlo)) continue;
        // A corner equal to the level counts as just above it, here as in the
        // crossings below: the cell is cut when a corner lies below the level
        // and another one not. Counting such a corner as above in one place
        // and below in the other would leave the cells round it undrawn and
        // the line broken there.
        if (!(vmin < cl && cl <= vmax)) continue;
        float px[4], py[4];
        int32_t on[4]; // the corner a crossing lies on (one equal to the level), or -1
        int32_t nc = 0;
        for (int32_t e = 0; e < 4; ++e) {
          const bool above_a = v[e] >= cl, above_b = v[e + 1] >= cl;
          if (above_a == above_b) continue;
          if (v[e] == cl || v[e + 1] == cl) {
            // The line passes through that corner: take its coordinates
            // as they are, so that every cell round it meets it there.
            const int32_t k = v[e] == cl ? e : e + 1;
            px[nc] = x[k];
            py[nc] = y[k];
            on[nc] = k % 4;
          } else {
            float t = (cl - v[e]) / (v[e + 1] - v[e]);
            if (!(t >= 0.0f)) t = 0.0f;
            if (t > 1.0f) t = 1.0f;
            px[nc] = x[e] + t * (x[e + 1] - x[e]);
            py[nc] = y[e] + t * (y[e + 1] - y[e]);
            on[nc] = -1;
          }
          ++nc;
        }
        if (nc != 2 && nc != 4) continue;
        // A corner on the level whose two neighbours in the cell are below it
        // holds two crossings: there the line only touches the cell, at one
        // point, and those two crossings draw nothing.
        int32_t touch_a = -1, touch_b = -1, touches = 0;
        for (int32_t a = 0; a < nc; ++a)
          for (int32_t b = a + 1; b < nc; ++b)
            if (on[a] >= 0 && on[a] == on[b]) {
              touch_a = a;
              touch_b = b;
              ++touches;
            }
        if (touches * 2 == nc) continue;
        if (touches == 1) {
          // A saddle with one such corner: the other two crossings make the
          // one segment, from the smaller X.
          int32_t k = 0;
          for (int32_t a = 0; a < 4; ++a)
            if (a != touch_a && a != touch_b) {
              px[k] = px[a];
              py[k] = py[a];
              ++k;
            }
          if (px[0] > px[1]) {
            std::swap(px[0], px[1]);
            std::swap(py[0], py[1]);
          }
          nc = 2;
        }
        if (idebug >= 2) K7MSG(c, nc == 2 ? "2 intersections" : "4 intersections");
        if (colours && icol[l] != pen_set) {
          pen_set = icol[l];
          K7SETP(c, pen_set);
        }
        if (i3d == 3) h = cl;
        if (nc == 2) {
          K7CPLT(c, px[0], py[0], h, p + 1, i3d);
          K7CPLT(c, px[1], py[1], h, p, i3d);
          if ((tags || values) && (i + 1) % n1 == 0 && (j + 1) % n2 == 0) {
            const std::string text = label_number(c, tags ? static_cast<float>(l + 1) : cl);
            const int32_t len = static_cast<int32_t>(text.size());
            if (len == 1)
              K7CMOV(c, -0.33f, -0.25f);
            else
              K7CMOV(c, -0.5f * static_cast<float>(len), -0.25f);
            K7TEXT(c, text, len, 0.0f);
          }
        } else {
          // A saddle: pair the crossings by X.
          for (int32_t a = 0; a < 3; ++a)
            for (int32_t b = a + 1; b < 4; ++b)
              if (px[a] > px[b]) {
                std::swap(px[a], px[b]);
                std::swap(py[a], py[b]);
              }
          K7CPLT(c, px[0], py[0], h, p + 1, i3d);
          K7CPLT(c, px[1], py[1], h, p, i3d);
          K7CPLT(c, px[2], py[2], h, p + 1, i3d);
          K7CPLT(c, px[3], py[3], h, p, i3d);
        }
      }
    }
  }
  if (idebug >= 2) K7MSG(c, "EXITING K7CTUR");
  if (i3d == 3) K7LTYP(c, kept_ltype, c.dev.PATLEN);
}

void plot_contour(Context& c) {
  DataState& d = c.data;
  InterpState& s = c.st;
  CONTSET& cs = c.cont;
  ContourGrid& g = c.grid;
  if (d.NOFF <= 0) {
    K7MSG(c, "ERROR: No data.");
    return;
  }
  const RangePair& rz = d.R[kZ];
  if (s.Z.AUTOTK && rz.LOW <= rz.HIGH) {
    const float v[2] = {rz.LOW, rz.HIGH};
    K7SCAL(c, v, s.Z.LENGTH, 2, s.Z.MIN, s.Z.SCALE);
    s.Z.FIRST = s.Z.MIN;
    s.Z.LABINT = choose_step(c, std::fabs(rz.HIGH - rz.LOW)) / 2.0f;
  }
  int32_t nlev = 0;
  K7CLEV(c, rz.LOW, rz.HIGH, s.Z.FIRST, s.Z.LABINT, g.CLEVEL, g.ICOL, nlev, kMaxLevels);
  // The last level, the first at or above the data maximum, is not drawn.
  cs.NLEV = std::max(nlev - 1, int32_t{0});
  cs.CLFRST = g.CLEVEL[0];
  cs.CLLAST = g.CLEVEL[std::max(cs.NLEV, int32_t{1}) - 1];
  if (!setup_grid(c, GridCoords::ByOrder, true)) return;
  const int32_t kept_pen = c.dev.ICOLOR;
  K7CNTUR(c, g.ZG, s.NX, s.NY, g.XC, g.YC, g.CLEVEL, g.ICOL, cs.NLEV, kPenDrawData, cs.ICONOP, 0);
  // Coloured levels leave the pen of the statements as it was.
  if ((cs.ICONOP == 1 || cs.ICONOP == 3 || cs.ICONOP == 5) && c.dev.ICOLOR != kept_pen)
    K7SETP(c, s.PENCOL);
}

void stmt_key_contour(Context& c, Text<255>& arg, int32_t variant) {
  const CONTSET& cs = c.cont;
  const int32_t opt = cs.ICONOP;
  if (c.st.STYLE != kStyleContour || !(opt == 1 || opt == 2 || opt == 3 || opt == 5))
    return stmt_key(c, arg, variant);
  if (cs.NLEV <= 0) {
    K7MSG(c, "ERROR: KEY has no contour levels.");
    return;
  }
  const bool colours = opt != 2;
  const bool numbers = opt == 2 || opt == 3;
  const bool gray_devices = device(c).palette == Palette::Gray;
  int32_t black = 15;
  if (gray_devices) K7COLR("BLACK", black);
  const float step = cs.NLEV > 1 ? (cs.CLLAST - cs.CLFRST) / static_cast<float>(cs.NLEV - 1) : 0.0f;
  const std::string_view text = arg_field(arg.view());
  K7TEXT(c, text, K7LEN(text), 0.0f);
  K7CMOV(c, 0.0f, 0.0f);
  float v = cs.CLFRST;
  int32_t colour = 1;
  for (int32_t i = 1; i <= cs.NLEV; ++i) {
    K7LTYP(c, c.st.LTYPE, c.st.PATLEN);
    if (colours) {
      if (colour > 15) colour = 1;
      K7SETP(c, colour);
      ++colour;
    }
    if (numbers) {
      const std::string n = label_number(c, static_cast<float>(i)) + " : ";
      K7TEXT(c, n, static_cast<int32_t>(n.size()), 0.0f);
    } else {
      K7CMOV(c, 0.0f, 0.25f);
      K7PLTR(c, c.plot.KEYLEN, 0.0f, kPenDraw);
      K7PENU(c);
      K7CMOV(c, 1.0f, -0.25f);
    }
    if (gray_devices) K7SETP(c, black);
    const std::string t = label_number(c, v);
    K7TEXT(c, t, static_cast<int32_t>(t.size()), 0.0f);
    v += step;
    K7CMOV(c, 0.0f, 0.0f);
    // The sample moved the start of the text line: back to the sample column
    // by the sample's own length, so that any key length keeps the column.
    if (colours && !numbers) K7PLTR(c, -c.plot.KEYLEN, 0.0f, kPenMove);
  }
  if (colours || gray_devices) K7SETP(c, c.st.PENCOL);
}

} // namespace k7
