// The 3-D view and surfaces: the perspective set-up, the projection and the
// 3-D plot primitive, the visibility walk that hides the lines behind the
// surface, the wire-mesh surface and the surface plot of LOAD.
#include "threed/view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/messages.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "text/text.h"
#include "threed/contour.h"

namespace k7 {

namespace {

constexpr float kDeg = 0.0174532f;

// Picture-plane coordinates of a projected point.
void plane_uv(const VIEWGEO& g, float a, float b, float cc, float& u, float& v) {
  u = ((a - g.RX) * g.N2 - (b - g.RY) * g.N1) * g.HNORM;
  v = (cc - g.RZ) * g.HNORM;
}

// The scales that fit the projected box into the picture.
void fit_scales(View3DState& s) {
  const float du = s.box.UMAX - s.box.UMIN, dv = s.box.VMAX - s.box.VMIN;
  // A box that projects to no width or height (a degenerate view) keeps one
  // picture-plane unit per picture size rather than an infinite scale.
  s.view.SCALEX = s.view.PLOTW / (du > 0.0f && std::isfinite(du) ? du : 1.0f);
  s.view.SCALEY = s.view.PLOTH / (dv > 0.0f && std::isfinite(dv) ? dv : 1.0f);
  if (s.view.SHAPE != 0) {
    const float m = std::min(std::fabs(s.view.SCALEX), std::fabs(s.view.SCALEY));
    s.view.SCALEX = std::copysign(m, s.view.SCALEX);
    s.view.SCALEY = std::copysign(m, s.view.SCALEY);
  }
}

// Page position, inches from the origin, of a grid-unit point; false when it
// cannot be projected (behind the eye, or not finite).
bool page_of(const Context& c, float x, float y, float z, float& px, float& py) {
  const View3DState& s = c.v3d;
  float a = 0.0f, b = 0.0f, cc = 0.0f, u = 0.0f, v = 0.0f;
  K73DPJ(c, x, y, z, a, b, cc);
  plane_uv(s.geo, a, b, cc, u, v);
  px = (u - s.box.UMIN) * s.view.SCALEX;
  py = (v - s.box.VMIN) * s.view.SCALEY;
  return std::isfinite(px) && std::isfinite(py);
}

// Moves (3) or draws (2) to a grid-unit point. A point that cannot be
// projected is left out, and the next draw after it starts with the pen up.
void plot_grid_point(Context& c, float x, float y, float z, int32_t pen) {
  float px = 0.0f, py = 0.0f;
  if (!page_of(c, x, y, z, px, py)) {
    c.v3d.mem.BROKEN = true;
    return;
  }
  if (c.v3d.mem.BROKEN) pen = kPenMove;
  c.v3d.mem.BROKEN = false;
  K7PLOT(c, px, py, pen);
}

// Height of the surface on the grid line X = i (whole) at y, and on the line
// Y = j at x; 1-based grid units, X running fastest.
struct Surface {
  std::span<const float> zg;
  int32_t nx, ny;
  float at(int32_t i, int32_t j) const {
    return zg[static_cast<size_t>(j - 1) * static_cast<size_t>(nx) + static_cast<size_t>(i - 1)];
  }
  float along_y(int32_t i, double y) const {
    int32_t j = static_cast<int32_t>(std::floor(y));
    j = std::clamp(j, int32_t{1}, ny);
    const double f = std::clamp(y - j, 0.0, 1.0);
    if (j == ny || f == 0.0) return at(i, j);
    return static_cast<float>(at(i, j) + (at(i, j + 1) - at(i, j)) * f);
  }
  float along_x(int32_t j, double x) const {
    int32_t i = static_cast<int32_t>(std::floor(x));
    i = std::clamp(i, int32_t{1}, nx);
    const double f = std::clamp(x - i, 0.0, 1.0);
    if (i == nx || f == 0.0) return at(i, j);
    return static_cast<float>(at(i, j) + (at(i + 1, j) - at(i, j)) * f);
  }
  // A point on a grid line: interpolated along X when X is not whole, else
  // along Y.
  float height(float x, float y) const {
    const int32_t i = std::clamp(static_cast<int32_t>(x), int32_t{1}, nx);
    const int32_t j = std::clamp(static_cast<int32_t>(y), int32_t{1}, ny);
    if (x != static_cast<float>(i)) return along_x(j, x);
    return along_y(i, y);
  }
};

bool valid_grid(std::span<const float> zg, int32_t nx, int32_t ny) {
  return nx >= 1 && ny >= 1 && static_cast<int64_t>(nx) * ny <= static_cast<int64_t>(zg.size());
}

} // namespace

void K73DVW(Context& c, int32_t& nx, int32_t& ny, float dist, float a1, float a2,
            const float len[2], int32_t hidoff, int32_t shape) {
  View3DState& s = c.v3d;
  VIEW3D& w = s.view;
  VIEWGEO& g = s.geo;
  w.PLOTW = len[0];
  w.PLOTH = len[1];
  w.HIDOFF = hidoff;
  w.SHAPE = shape;
  w.PHI = (a1 + 270.0f) * kDeg;
  w.THETA = a2 * kDeg;
  g.N1 = -std::cos(w.THETA) * std::cos(w.PHI);
  g.N2 = -std::cos(w.THETA) * std::sin(w.PHI);
  g.N3 = -std::sin(w.THETA);
  if (std::fabs(g.N3) == 1.0f) K7MSG(c, "WARNING: perpendicular orientation");
  // Looking straight up or down leaves no horizontal direction: the view is
  // tipped by a hair, keeping the azimuth, so that the picture stays finite.
  constexpr float kMaxN3 = 1.0f - 1.0e-6f;
  if (!(std::fabs(g.N3) <= kMaxN3)) {
    g.N3 = std::copysign(kMaxN3, g.N3);
    const float h = std::sqrt(1.0f - g.N3 * g.N3);
    g.N1 = -h * std::cos(w.PHI);
    g.N2 = -h * std::sin(w.PHI);
  }
  g.HNORM = 1.0f / std::sqrt(1.0f - g.N3 * g.N3);
  if (nx < 2) {
    K7MSG(c, "WARNING: nrows too small");
    nx = 2;
  }
  if (ny < 2) {
    K7MSG(c, "WARNING: ncols too small");
    ny = 2;
  }
  const float fx = static_cast<float>(nx), fy = static_cast<float>(ny);
  s.box.XMIN = 1.0f;
  s.box.XMAX = fx;
  s.box.YMIN = 1.0f;
  s.box.YMAX = fy;
  const float m = std::max(fx, fy);
  w.DIAG = std::sqrt(fy * fy + fx * fx + m * m);
  // The eye stays at least two diagonals away, outside the box.
  if (!(dist >= 2.0f)) dist = 2.0f;
  const float d = dist * w.DIAG;
  g.EX = -d * g.N1;
  g.EY = -d * g.N2;
  g.EZ = -d * g.N3;
  g.RX = g.EX + w.DIAG * g.N1;
  g.RY = g.EY + w.DIAG * g.N2;
  g.RZ = g.EZ + w.DIAG * g.N3;
  VIEWBOX& b = s.box;
  b.UMIN = b.VMIN = std::numeric_limits<float>::max();
  b.UMAX = b.VMAX = -std::numeric_limits<float>::max();
  for (int k = 0; k < 8; ++k) {
    const float x = (k & 4) ? fx : 1.0f, y = (k & 2) ? fy : 1.0f, z = (k & 1) ? m : 0.0f;
    float a = 0.0f, bb = 0.0f, cc = 0.0f;
    K73DPJ(c, x, y, z, a, bb, cc);
    plane_uv(g, a, bb, cc, b.U[k], b.V[k]);
    b.UMIN = std::min(b.UMIN, b.U[k]);
    b.UMAX = std::max(b.UMAX, b.U[k]);
    b.VMIN = std::min(b.VMIN, b.V[k]);
    b.VMAX = std::max(b.VMAX, b.V[k]);
  }
  fit_scales(s);
}

void K73DBX(Context& c, float xlo, float xhi, float ylo, float yhi, float zlo, float zhi) {
  c.box3d = BOX3D{xlo, xhi, ylo, yhi, zlo, zhi};
}

void K73DPJ(const Context& c, float x, float y, float z, float& a, float& b, float& cc) {
  const VIEWGEO& g = c.v3d.geo;
  const float px = x - g.EX, py = y - g.EY, pz = z - g.EZ;
  const float den = px * g.N1 + py * g.N2 + pz * g.N3;
  if (!(den > 0.0f)) {
    // At or behind the eye: no place on the picture plane.
    a = b = cc = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  const float sc = c.v3d.view.DIAG / den;
  a = g.EX + sc * px;
  b = g.EY + sc * py;
  cc = g.EZ + sc * pz;
}

void K73DP(Context& c, float x, float y, float z, int32_t p) {
  if (p >= 10) {
    const BOX3D& bx = c.box3d;
    View3DMemory& m = c.v3d.mem;
    const float nx = c.v3d.box.XMAX, ny = c.v3d.box.YMAX;
    // A box of no extent along an axis keeps the factor of the previous call.
    if (bx.XHI == bx.XLO)
      K7MSG(c, "ERROR: K73DP X range");
    else
      m.XFAC = (nx - 1.0f) / (bx.XHI - bx.XLO);
    if (bx.YHI == bx.YLO)
      K7MSG(c, "ERROR: K73DP Y range");
    else
      m.YFAC = (ny - 1.0f) / (bx.YHI - bx.YLO);
    if (bx.ZHI == bx.ZLO)
      K7MSG(c, "ERROR: K73DP range");
    else
      m.ZFAC = std::max(nx, ny) / (bx.ZHI - bx.ZLO);
    x = 1.0f + (x - bx.XLO) * m.XFAC;
    y = 1.0f + (y - bx.YLO) * m.YFAC;
    z = (z - bx.ZLO) * m.ZFAC;
    p -= 10;
  }
  plot_grid_point(c, x, y, z, p == kPenDraw ? kPenDraw : kPenMove);
}

int32_t visibility_walk(Context& c, std::span<const float> zg, float x, float y, int32_t nx,
                        int32_t ny, float zmin, float zmax) {
  if (c.v3d.view.HIDOFF == 1) return 1;
  if (!valid_grid(zg, nx, ny)) return 1;
  const Surface s{zg, nx, ny};
  const float h = s.height(x, y);
  if (std::isnan(h)) return 0; // no surface there to see
  const VIEWGEO& g = c.v3d.geo;
  // The sight line from the point to the eye, t from 0 at the point to 1 at
  // the eye; walked in the XY plane from one grid-line crossing to the next.
  const double x0 = x, y0 = y, h0 = h;
  const double dx = g.EX - x0, dy = g.EY - y0, dz = g.EZ - h0;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double tx = kInf, sx = kInf, ty = kInf, sy = kInf;
  int32_t ix = 0, iy = 0, stepi = 0, stepj = 0;
  if (dx > 0.0) {
    ix = static_cast<int32_t>(std::floor(x0)) + 1, stepi = 1;
  } else if (dx < 0.0) {
    ix = static_cast<int32_t>(std::ceil(x0)) - 1, stepi = -1;
  }
  if (stepi != 0) tx = (ix - x0) / dx, sx = 1.0 / std::fabs(dx);
  if (dy > 0.0) {
    iy = static_cast<int32_t>(std::floor(y0)) + 1, stepj = 1;
  } else if (dy < 0.0) {
    iy = static_cast<int32_t>(std::ceil(y0)) - 1, stepj = -1;
  }
  if (stepj != 0) ty = (iy - y0) / dy, sy = 1.0 / std::fabs(dy);
  // Crossings closer to the point than this are the point's own line.
  const double near_t = 1.0e-4 / std::max(std::hypot(dx, dy), 1.0e-30);
  int32_t sign = 0;
  int32_t ibad = 0;
  double oldx = x0, oldy = y0;
  int32_t iold = static_cast<int32_t>(x0), jold = static_cast<int32_t>(y0);
  const int64_t limit = static_cast<int64_t>(nx) * ny;
  while (true) {
    const double t = std::min(tx, ty);
    if (!(t <= 1.0)) break; // the eye is reached above the grid
    const bool cross_x = tx <= t + 1.0e-12, cross_y = ty <= t + 1.0e-12;
    const double px = x0 + t * dx, py = y0 + t * dy;
    // The border of the grid on the side toward the eye.
    if ((cross_x && (ix < 1 || ix > nx)) || (cross_y && (iy < 1 || iy > ny))) break;
    if (px < 1.0 - 0.01 || px > nx + 0.01 || py < 1.0 - 0.01 || py > ny + 0.01) break;
    if (t > near_t) {
      float surf;
      if (cross_x && cross_y)
        surf = s.at(ix, iy);
      else if (cross_x)
        surf = s.along_y(ix, py);
      else
        surf = s.along_x(iy, px);
      const double hs = h0 + t * dz;
      if (!std::isnan(surf)) {
        const int32_t cmp = hs >= surf ? 1 : -1;
        if (sign == 0)
          sign = cmp;
        else if (cmp != sign)
          return 0; // the sight line passed through the surface
      }
      // Clear of the whole surface and moving away from it: every further
      // comparison has the same sign.
      if (sign >= 0 && dz >= 0.0 && hs >= zmax) break;
      if (sign < 0 && dz <= 0.0 && hs < zmin) break;
    }
    // A walk that stops making progress is reported and given up.
    const int32_t icur = cross_x ? ix : static_cast<int32_t>(px);
    const int32_t jcur = cross_y ? iy : static_cast<int32_t>(py);
    if (std::fabs(px - oldx) < 0.01 && std::fabs(py - oldy) < 0.01) {
      if (++ibad > limit) {
        K7MSG(c, "ERROR K73D5 loop.");
        K7MSGI(c, "I is: ", icur);
        K7MSGI(c, "J is: ", jcur);
        K7MSGI(c, "IOLD is: ", iold);
        K7MSGI(c, "JOLD is: ", jold);
        K7MSGI(c, "IBAD is: ", ibad);
        return 1;
      }
    } else {
      ibad = 0;
    }
    oldx = px, oldy = py, iold = icur, jold = jcur;
    if (cross_x) tx += sx, ix += stepi;
    if (cross_y) ty += sy, iy += stepj;
  }
  if (sign != 0) return sign;
  return g.EZ < h ? -1 : 1;
}

void K73D5(Context& c, std::span<const float> zg, float x, float y, int32_t nx, int32_t ny,
           int32_t& vis) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  vis = visibility_walk(c, zg, x, y, nx, ny, -kInf, kInf);
}

namespace {

// The state of one surface drawing: modes, pen codes, the node visibility
// computed once per node, and the colour last set.
struct SurfaceDraw {
  Context& c;
  std::span<const float> zg;
  int32_t nx, ny;
  bool lines, symbols, colours;
  int32_t k;
  std::string_view sym;
  int32_t symlen;
  std::span<const float> clevel;
  std::span<const int32_t> icol;
  int32_t nlev;
  float zmin, zmax;
  std::vector<int8_t> vis; // node visibility + 2, 0 while unknown
  int32_t pen_set = -1000;

  float z(int32_t i, int32_t j) const { return zg[static_cast<size_t>(j - 1) * nx + (i - 1)]; }

  int32_t node_vis(int32_t i, int32_t j) {
    int8_t& v = vis[static_cast<size_t>(j - 1) * nx + (i - 1)];
    if (v == 0)
      v = static_cast<int8_t>(
          visibility_walk(c, zg, static_cast<float>(i), static_cast<float>(j), nx, ny, zmin, zmax) +
          2);
    return v - 2;
  }
  int32_t point_vis(float x, float y) { return visibility_walk(c, zg, x, y, nx, ny, zmin, zmax); }

  void colour_for(float h) {
    if (!colours || nlev <= 0) return;
    int32_t colour = icol[static_cast<size_t>(nlev - 1)];
    if (clevel[0] > h) {
      colour = icol[0];
    } else {
      for (int32_t l = 1; l < nlev; ++l)
        if (clevel[l - 1] <= h && h < clevel[l]) {
          colour = icol[l];
          break;
        }
    }
    if (colour != pen_set) {
      pen_set = colour;
      K7SETP(c, colour);
    }
  }

  // Plots a point (grid units) with the pen code and its symbol when due;
  // hcol is the height that picks its colour.
  void plot(float x, float y, float h, float hcol, int32_t pen, bool symbol_due) {
    colour_for(hcol);
    if (lines) plot_grid_point(c, x, y, h, pen);
    if (symbols && symbol_due) {
      if (!lines) plot_grid_point(c, x, y, h, kPenMove);
      if (c.v3d.mem.BROKEN) return;
      K7PENU(c);
      K7CMOV(c, -0.33f, -0.25f);
      K7TEXT(c, sym, symlen, 0.0f);
      plot_grid_point(c, x, y, h, kPenMove);
    }
  }

  // Searches the edge from the node (i0, j0) to (i1, j1) for the last
  // visible point (last) or the first one; returns its place t along the
  // edge and its visibility. Four halving steps.
  void search(int32_t i0, int32_t j0, int32_t i1, int32_t j1, int32_t p, bool last, float& tc,
              int32_t& vc) {
    tc = 0.0f;
    vc = p;
    float t = 0.5f, step = 0.5f;
    while (step >= 1.0f / 16.0f) {
      const float x = static_cast<float>(i0) + t * static_cast<float>(i1 - i0);
      const float y = static_cast<float>(j0) + t * static_cast<float>(j1 - j0);
      const int32_t v = point_vis(x, y);
      step *= 0.5f;
      if (v != 0) {
        tc = t;
        vc = v;
        t += last ? step : -step;
      } else {
        t += last ? -step : step;
      }
    }
  }

  // One line of nodes (i, j) = (i0 + di * m, j0 + dj * m), m = 0 .. count-1.
  void line(int32_t i0, int32_t j0, int32_t di, int32_t dj, int32_t count) {
    int32_t p = 0;
    int32_t ip = i0, jp = j0;
    for (int32_t kk = 1; kk <= count; ++kk) {
      const int32_t i = i0 + di * (kk - 1), j = j0 + dj * (kk - 1);
      const bool due = symbols && (kk - 1) % k == 0;
      if (!lines) {
        if (due && node_vis(i, j) != 0)
          plot(static_cast<float>(i), static_cast<float>(j), z(i, j), z(i, j), kPenMove, true);
        continue;
      }
      const int32_t v = node_vis(i, j);
      const float fi = static_cast<float>(i), fj = static_cast<float>(j), h = z(i, j);
      int32_t pen = kPenMove;
      if (v != 0 && p != 0) {
        plot(fi, fj, h, h, kPenDraw, due);
      } else if (v == 0 && p == 0) {
        // hidden all along
      } else if (p == 0 && kk == 1) {
        plot(fi, fj, h, h, kPenMove, due);
      } else if (v == 0) {
        // The line leaves sight: draw to the last visible point, then reach
        // the node with the pen up.
        pen = kPenDraw;
        float tc = 0.0f;
        int32_t vc = 0;
        search(ip, jp, i, j, p, true, tc, vc);
        if ((vc > 0) == (p > 0) && vc != 0) {
          const float hp = z(ip, jp);
          plot(static_cast<float>(ip) + tc * static_cast<float>(i - ip),
               static_cast<float>(jp) + tc * static_cast<float>(j - jp), hp + tc * (h - hp), h, pen,
               due);
        }
        pen = kPenMove;
        plot(fi, fj, h, h, pen, due);
      } else {
        // The line comes into sight: from the first visible point on.
        float tc = 0.0f;
        int32_t vc = 0;
        search(ip, jp, i, j, p, false, tc, vc);
        if (vc != 0 && (vc > 0) == (v > 0)) {
          const float hp = z(ip, jp);
          plot(static_cast<float>(ip) + tc * static_cast<float>(i - ip),
               static_cast<float>(jp) + tc * static_cast<float>(j - jp), hp + tc * (h - hp), h,
               kPenMove, due);
          plot(fi, fj, h, h, kPenDraw, due);
        } else {
          plot(fi, fj, h, h, kPenMove, due);
        }
      }
      p = v;
      ip = i, jp = j;
    }
  }
};

} // namespace

void K7SURF(Context& c, std::span<float> zg, int32_t nx, int32_t ny, int32_t wire, int32_t k,
            std::string_view text, int32_t ps, int32_t col, std::span<float> clevel,
            std::span<const int32_t> icol, int32_t nlev) {
  if (nx < 1 || ny < 1 || !valid_grid(zg, nx, ny)) return;
  const size_t nodes = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  nlev = std::clamp(nlev, int32_t{0}, static_cast<int32_t>(std::min(clevel.size(), icol.size())));
  const BOX3D& bx = c.box3d;
  const int32_t acol = col < 0 ? -col : col;
  if (col < 0) {
    for (size_t n = 0; n < nodes; ++n) {
      if (zg[n] > bx.ZHI) zg[n] = bx.ZHI;
      if (zg[n] < bx.ZLO) zg[n] = bx.ZLO;
    }
  }
  // Heights and levels in grid units: the Z box spans 0 .. max(NX, NY).
  const float m = static_cast<float>(std::max(nx, ny));
  if (acol % 2 == 1) {
    if (bx.ZHI == bx.ZLO) {
      K7MSG(c, "Error K7SURF: Range is zero");
      return;
    }
  }
  const float factor = bx.ZHI != bx.ZLO ? m / (bx.ZHI - bx.ZLO) : 0.0f;
  if (acol % 2 == 1)
    for (size_t n = 0; n < nodes; ++n)
      zg[n] = (zg[n] - bx.ZLO) * factor;
  if (acol >= 2)
    for (int32_t l = 0; l < nlev; ++l)
      clevel[l] = (clevel[l] - bx.ZLO) * factor;
  fit_scales(c.v3d);

  // Points are placed on the page in inches: the data-unit codes (11 to 13)
  // draw the same as 1 to 3.
  SurfaceDraw sd{c,
                 zg,
                 nx,
                 ny,
                 !(ps == 2 || ps == 12),
                 !(ps == 1 || ps == 11 || k <= 0),
                 acol == 2 || acol == 3 || acol == 6 || acol == 7,
                 k,
                 text.substr(0, 1),
                 1,
                 clevel,
                 icol,
                 nlev,
                 std::numeric_limits<float>::infinity(),
                 -std::numeric_limits<float>::infinity(),
                 std::vector<int8_t>(nodes, 0)};
  const int32_t tl = K7LEN(text);
  if (tl > 0 && text[0] == '\\') {
    sd.sym = text.substr(0, static_cast<size_t>(tl));
    sd.symlen = tl;
  } else if (text.empty()) {
    sd.sym = "o";
  }
  for (size_t n = 0; n < nodes; ++n) {
    if (std::isnan(zg[n])) continue;
    sd.zmin = std::min(sd.zmin, zg[n]);
    sd.zmax = std::max(sd.zmax, zg[n]);
  }
  c.v3d.mem.BROKEN = false;
  const bool along_x = wire == 1 || wire == 3;
  const bool along_y = !(wire == 1 || wire == 3) || (wire == 3 && sd.lines);
  if (along_x) {
    // Rows in turn, serpentine: each row starts where the last one ended.
    int32_t i = 1, d = 1;
    for (int32_t j = 1; j <= ny; ++j) {
      sd.line(i, j, d, 0, nx);
      i += d * (nx - 1);
      d = -d;
    }
  }
  if (along_y) {
    int32_t j = 1, d = 1;
    for (int32_t i = 1; i <= nx; ++i) {
      sd.line(i, j, 0, d, ny);
      j += d * (ny - 1);
      d = -d;
    }
  }
}

void plot_surface(Context& c) {
  DataState& d = c.data;
  InterpState& s = c.st;
  CONTSET& cs = c.cont;
  ContourGrid& g = c.grid;
  if (d.NOFF <= 0) {
    K7MSG(c, "ERROR: No 3D data.");
    return;
  }
  const int32_t ps = s.POINT == 'B' ? 3 : s.POINT == 'S' ? 2 : 1;
  K73DBX(c, s.X.MIN, s.X.MIN + s.X.SCALE * s.X.LENGTH, s.Y.MIN, s.Y.MIN + s.Y.SCALE * s.Y.LENGTH,
         s.Z.MIN, s.Z.MIN + s.Z.SCALE * s.Z.LENGTH);
  const RangePair& rz = d.R[kZ];
  int32_t nlev = 0;
  K7CLEV(c, rz.LOW, rz.HIGH, s.Z.FIRST, s.Z.LABINT, g.CLEVEL, g.ICOL, nlev, kMaxLevels);
  cs.NLEV = nlev;
  cs.CLFRST = g.CLEVEL[0];
  cs.CLLAST = g.CLEVEL[static_cast<size_t>(std::max(nlev, int32_t{1}) - 1)];
  // The surface occupies the grid box: column i at X = i, row j at Y = j.
  if (!setup_grid(c, GridCoords::ByIndex, true)) return;
  const bool odd = cs.ICONOP % 2 == 1;
  const int32_t kept_pen = c.dev.ICOLOR;
  int32_t mode = 1;
  if (cs.I3DCON >= 1) {
    K73DBX(c, 1.0f, static_cast<float>(s.NX), 1.0f, static_cast<float>(s.NY), c.box3d.ZLO,
           c.box3d.ZHI);
    debug_msg(c, odd ? "with colored contours." : "with contours.");
    K7CNTUR(c, g.ZG, s.NX, s.NY, g.XC, g.YC, g.CLEVEL, g.ICOL, std::max(nlev - 1, int32_t{0}),
            kPenDrawData, cs.ICONOP, cs.I3DCON);
    mode = odd ? 3 : 1;
  } else {
    if (odd) debug_msg(c, "with colors.");
    mode = odd ? 3 : 1;
  }
  // The surface is clipped to the Z box. An autoscaled Z axis encloses the
  // data already, so clipping there changes nothing either.
  K7SURF(c, g.ZG, s.NX, s.NY, c.surf.IWIRE, s.SYMI2, s.SYMTXT.view(), ps, -mode, g.CLEVEL, g.ICOL,
         nlev);
  if (c.dev.ICOLOR != kept_pen) K7SETP(c, s.PENCOL);
}

} // namespace k7
