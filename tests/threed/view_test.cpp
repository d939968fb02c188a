// The 3-D view: the set-up with its degenerate views, the primitive with
// boxes of no extent, the visibility walk on a raised peak, and the wire-mesh
// surface with and without hidden lines, its order, symbols and colours.
#include "threed/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "devices/device_table.h"
#include "graphics/primitives.h"
#include "test_context.h"
#include "xq_page.h"

namespace k7 {
namespace {

using test::Seg;

// A page on the XQ device; segments are read back in inches from the origin.
struct Page : test::XqPage {
  Page() { c.files.LIBDIR = std::string(K7_SOURCE_DIR) + "/lib/"; }
  // Sets up a view of an nx x ny grid on a 6 x 4.5 inch picture.
  void view(int32_t nx, int32_t ny, float a1, float a2, float dist = 10.0f, int32_t hidoff = 0,
            int32_t shape = 0) {
    const float len[2] = {6.0f, 4.5f};
    K73DVW(c, nx, ny, dist, a1, a2, len, hidoff, shape);
  }
  // Page position, inches from the origin, of a grid-unit point: the central
  // projection onto the picture plane, scaled into the picture.
  void page(float x, float y, float z, float& px, float& py) const {
    const View3DState& s = c.v3d;
    float a = 0, b = 0, cc = 0;
    K73DPJ(c, x, y, z, a, b, cc);
    const float u = ((a - s.geo.RX) * s.geo.N2 - (b - s.geo.RY) * s.geo.N1) * s.geo.HNORM;
    const float v = (cc - s.geo.RZ) * s.geo.HNORM;
    px = (u - s.box.UMIN) * s.view.SCALEX;
    py = (v - s.box.VMIN) * s.view.SCALEY;
  }
};

bool all_finite(const std::vector<Seg>& v) {
  for (const Seg& s : v)
    if (!std::isfinite(s.x1) || !std::isfinite(s.y1) || !std::isfinite(s.x2) ||
        !std::isfinite(s.y2))
      return false;
  return true;
}

// A flat n x n surface at height h with one raised node in the middle.
std::vector<float> peak_grid(int32_t n, float h, float top) {
  std::vector<float> z(static_cast<size_t>(n * n), h);
  z[static_cast<size_t>((n / 2) * n + n / 2)] = top;
  return z;
}

TEST(K73DVW, DefaultViewOn64GridPutsTheEyeTenDiagonalsAway) {
  Page pg;
  pg.view(64, 64, 30.0f, 30.0f);
  const VIEW3D& w = pg.c.v3d.view;
  const VIEWGEO& g = pg.c.v3d.geo;
  EXPECT_NEAR(w.DIAG, std::sqrt(3.0f) * 64.0f, 1e-3f);
  EXPECT_NEAR(std::sqrt(g.EX * g.EX + g.EY * g.EY + g.EZ * g.EZ), 10.0f * w.DIAG, 0.05f);
  // The picture fills the plot area.
  EXPECT_NEAR((pg.c.v3d.box.UMAX - pg.c.v3d.box.UMIN) * w.SCALEX, 6.0f, 1e-3f);
  EXPECT_NEAR((pg.c.v3d.box.VMAX - pg.c.v3d.box.VMIN) * w.SCALEY, 4.5f, 1e-3f);
  EXPECT_EQ(pg.messages(), "");
}

TEST(K73DVW, ShapeKeepsProportions) {
  Page pg;
  pg.view(64, 64, 30.0f, 30.0f, 10.0f, 0, 1);
  const VIEW3D& w = pg.c.v3d.view;
  EXPECT_FLOAT_EQ(std::fabs(w.SCALEX), std::fabs(w.SCALEY));
  // It fills the plot area in one direction only.
  const float pw = (pg.c.v3d.box.UMAX - pg.c.v3d.box.UMIN) * w.SCALEX;
  const float ph = (pg.c.v3d.box.VMAX - pg.c.v3d.box.VMIN) * w.SCALEY;
  EXPECT_TRUE(std::fabs(pw - 6.0f) < 1e-3f || std::fabs(ph - 4.5f) < 1e-3f);
  EXPECT_LE(pw, 6.0f + 1e-3f);
  EXPECT_LE(ph, 4.5f + 1e-3f);
}

TEST(K73DVW, DegenerateViewsStayFinite) {
  struct Case {
    float a1, a2, dist;
    const char* msg;
  };
  const Case cases[] = {
      {30.0f, 90.0f, 10.0f, "WARNING: perpendicular orientation\n"},
      {30.0f, -90.0f, 10.0f, "WARNING: perpendicular orientation\n"},
      {1.0e9f, 30.0f, 10.0f, ""},
      {30.0f, 30.0f, 0.0f, ""},  // VIEW:30,30 leaves the distance 0
      {30.0f, 30.0f, -5.0f, ""}, // a negative distance
  };
  for (const Case& k : cases) {
    Page pg;
    pg.view(16, 16, k.a1, k.a2, k.dist);
    const View3DState& s = pg.c.v3d;
    EXPECT_EQ(pg.messages(), k.msg) << k.a1 << "," << k.a2 << "," << k.dist;
    EXPECT_LE(std::fabs(s.geo.N3), 1.0f - 1.0e-6f);
    EXPECT_TRUE(std::isfinite(s.geo.HNORM));
    EXPECT_TRUE(std::isfinite(s.view.SCALEX) && std::isfinite(s.view.SCALEY));
    // The eye is at least two diagonals away.
    const float d = std::sqrt(s.geo.EX * s.geo.EX + s.geo.EY * s.geo.EY + s.geo.EZ * s.geo.EZ);
    EXPECT_GE(d, 2.0f * s.view.DIAG * 0.999f);
    // A surface drawn in that view has only finite coordinates on the page.
    std::vector<float> z = peak_grid(16, 1.0f, 8.0f);
    std::vector<float> lev(1, 0.0f);
    std::vector<int32_t> col(1, 1);
    K73DBX(pg.c, 0, 1, 0, 1, 0, 16);
    K7SURF(pg.c, z, 16, 16, 3, 1, "o", 1, 1, lev, col, 0);
    const std::vector<Seg> v = pg.segs();
    EXPECT_GT(v.size(), 0u);
    EXPECT_TRUE(all_finite(v));
  }
}

TEST(K73DVW, GridsBelowTwoBecomeTwo) {
  Page pg;
  int32_t nx = 1, ny = 64;
  const float len[2] = {6.0f, 4.5f};
  K73DVW(pg.c, nx, ny, 10.0f, 30.0f, 30.0f, len, 0, 0);
  EXPECT_EQ(nx, 2);
  nx = 5, ny = 0;
  K73DVW(pg.c, nx, ny, 10.0f, 30.0f, 30.0f, len, 0, 0);
  EXPECT_EQ(ny, 2);
  EXPECT_EQ(pg.messages(), "WARNING: nrows too small\nWARNING: ncols too small\n");
}

TEST(K73DP, DataUnitsMapOntoTheGridBox) {
  Page pg;
  pg.view(11, 21, 30.0f, 30.0f);
  K73DBX(pg.c, 0.0f, 10.0f, 0.0f, 100.0f, -1.0f, 1.0f);
  K73DP(pg.c, 0.0f, 0.0f, -1.0f, kPenMoveData);
  K73DP(pg.c, 10.0f, 100.0f, 1.0f, kPenDrawData);
  const std::vector<Seg> v = pg.segs();
  ASSERT_EQ(v.size(), 1u);
  float x1, y1, x2, y2;
  pg.page(1, 1, 0, x1, y1);
  pg.page(11, 21, 21, x2, y2);
  EXPECT_NEAR(v[0].x1, x1, 0.011f);
  EXPECT_NEAR(v[0].y1, y1, 0.011f);
  EXPECT_NEAR(v[0].x2, x2, 0.011f);
  EXPECT_NEAR(v[0].y2, y2, 0.011f);
}

TEST(K73DP, BoxOfNoExtentKeepsThePreviousFactor) {
  struct Case {
    BOX3D box;
    const char* msg;
  };
  const Case cases[] = {
      {{2, 2, 0, 10, 0, 10}, "ERROR: K73DP X range\n"},
      {{0, 10, 5, 5, 0, 10}, "ERROR: K73DP Y range\n"},
      {{0, 10, 0, 10, 3, 3}, "ERROR: K73DP range\n"},
  };
  for (const Case& k : cases) {
    Page pg;
    pg.view(11, 11, 30.0f, 30.0f);
    K73DBX(pg.c, 0, 10, 0, 10, 0, 10);
    K73DP(pg.c, 5, 5, 5, kPenMoveData);
    const BOX3D& b = k.box;
    K73DBX(pg.c, b.XLO, b.XHI, b.YLO, b.YHI, b.ZLO, b.ZHI);
    K73DP(pg.c, 7, 7, 7, kPenDrawData);
    EXPECT_EQ(pg.messages(), k.msg);
    const std::vector<Seg> v = pg.segs();
    ASSERT_EQ(v.size(), 1u) << k.msg;
    EXPECT_TRUE(all_finite(v)) << k.msg;
  }
}

TEST(K73DP, PointBehindTheEyeIsLeftOutAndBreaksTheLine) {
  Page pg;
  pg.view(11, 11, 30.0f, 30.0f, 2.0f);
  K73DBX(pg.c, 0, 10, 0, 10, 0, 10);
  K73DP(pg.c, 5, 5, 5, kPenMoveData);
  const float far = 1.0e30f;
  K73DP(pg.c, far, -far, far, kPenDrawData);
  K73DP(pg.c, 6, 6, 6, kPenDrawData); // starts a new line: a move
  K73DP(pg.c, 7, 7, 7, kPenDrawData);
  const std::vector<Seg> v = pg.segs();
  EXPECT_TRUE(all_finite(v));
  float x, y;
  pg.page(1 + 6, 1 + 6, 11 * 0.6f, x, y);
  ASSERT_FALSE(v.empty());
  EXPECT_NEAR(v.back().x1, x, 0.011f);
  EXPECT_NEAR(v.back().y1, y, 0.011f);
}

TEST(K73D5, RaisedPeakHidesWhatLiesBehindIt) {
  // Seen from the front (the eye toward -Y), low, over a 9 x 9 grid with a
  // tall peak at (5, 5).
  Page pg;
  pg.view(9, 9, 0.0f, 10.0f);
  const std::vector<float> z = peak_grid(9, 0.0f, 9.0f);
  struct Case {
    float x, y;
    int32_t vis;
  };
  const Case cases[] = {
      {5, 5, 1},    // the peak itself
      {5, 2, 1},    // in front of it
      {5, 7, 0},    // right behind it
      {5, 9, 0},    // the back edge behind it
      {1, 9, 1},    // behind, but off to the side
      {5, 6.5f, 0}, // a point on an edge behind it
  };
  for (const Case& k : cases) {
    int32_t vis = 7;
    K73D5(pg.c, z, k.x, k.y, 9, 9, vis);
    EXPECT_EQ(vis, k.vis) << k.x << "," << k.y;
  }
  // With hidden-line removal off everything counts as seen.
  pg.view(9, 9, 0.0f, 10.0f, 10.0f, 1);
  int32_t vis = 7;
  K73D5(pg.c, z, 5, 9, 9, 9, vis);
  EXPECT_EQ(vis, 1);
}

TEST(K73D5, SeenFromBelow) {
  Page pg;
  pg.view(9, 9, 30.0f, -30.0f);
  std::vector<float> z(81, 4.0f);
  int32_t vis = 7;
  K73D5(pg.c, z, 5, 5, 9, 9, vis);
  EXPECT_EQ(vis, -1);
  z = peak_grid(9, 4.0f, 0.0f); // a dent seen from below hides nothing of the plane in front
  K73D5(pg.c, z, 3, 3, 9, 9, vis);
  EXPECT_EQ(vis, -1);
}

TEST(K73D5, EarlyExitGivesTheFullWalksAnswer) {
  // A peak and a valley seen from several sides: every node and every
  // midpoint of an edge gets the same visibility with and without the stop
  // once the sight line is clear of the surface.
  const int32_t n = 24;
  std::vector<float> z(static_cast<size_t>(n * n));
  float lo = 1e9f, hi = -1e9f;
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      const float x = (i - 8.0f) / 3.0f, y = (j - 14.0f) / 3.0f;
      const float xv = (i - 16.0f) / 3.0f, yv = (j - 8.0f) / 3.0f;
      const float v = 12.0f * std::exp(-(x * x + y * y)) - 8.0f * std::exp(-(xv * xv + yv * yv));
      z[static_cast<size_t>(j * n + i)] = v + 10.0f;
      lo = std::min(lo, v + 10.0f);
      hi = std::max(hi, v + 10.0f);
    }
  const float views[][2] = {{30, 30}, {120, 20}, {250, 45}, {30, -25}, {0, 5}};
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (const auto& w : views) {
    Page pg;
    pg.view(n, n, w[0], w[1]);
    int32_t hidden = 0;
    for (float y = 1; y <= n; y += 0.5f)
      for (float x = 1; x <= n; x += (std::floor(y) == y ? 0.5f : 1.0f)) {
        const int32_t fast = visibility_walk(pg.c, z, x, y, n, n, lo, hi);
        const int32_t full = visibility_walk(pg.c, z, x, y, n, n, -kInf, kInf);
        ASSERT_EQ(fast, full) << w[0] << "," << w[1] << " at " << x << "," << y;
        hidden += full == 0;
      }
    EXPECT_GT(hidden, 0) << w[0] << "," << w[1];
  }
}

// The mesh of an n x n surface in the given view and mode.
std::vector<Seg> mesh(Page& pg, std::vector<float> z, int32_t n, int32_t wire = 3, int32_t ps = 1,
                      int32_t k = 1) {
  std::vector<float> lev(1, 0.0f);
  std::vector<int32_t> col(1, 1);
  K73DBX(pg.c, 1, static_cast<float>(n), 1, static_cast<float>(n), 0, static_cast<float>(n));
  K7SURF(pg.c, z, n, n, wire, k, "+", ps, 1, lev, col, 0);
  return pg.segs();
}

TEST(K7SURF, HideOffDrawsEveryEdgeAndHideOnLeavesOutWhatIsBehind) {
  const int32_t n = 9;
  const std::vector<float> z = peak_grid(n, 0.0f, 9.0f);
  Page all;
  all.view(n, n, 0.0f, 10.0f, 10.0f, 1);
  const std::vector<Seg> every = mesh(all, z, n);
  EXPECT_EQ(every.size(), static_cast<size_t>(2 * n * (n - 1)));

  Page hid;
  hid.view(n, n, 0.0f, 10.0f);
  const std::vector<Seg> seen = mesh(hid, z, n);
  EXPECT_LT(seen.size(), every.size());
  EXPECT_GT(seen.size(), every.size() / 2);
  // No drawn segment reaches the nodes straight behind the peak.
  for (int32_t j = 7; j <= 9; ++j) {
    float px, py;
    hid.page(5, static_cast<float>(j), 0, px, py);
    for (const Seg& s : seen) {
      EXPECT_FALSE(std::hypot(s.x1 - px, s.y1 - py) < 0.02f && std::hypot(s.x2 - px, s.y2 - py) < 2)
          << "segment from node (5, " << j << ")";
      EXPECT_FALSE(std::hypot(s.x2 - px, s.y2 - py) < 0.02f) << "segment to node (5, " << j << ")";
    }
  }
  EXPECT_EQ(hid.messages(), "");
}

TEST(K7SURF, SurfaceSeenFromBelowIsDrawn) {
  const int32_t n = 6;
  Page pg;
  pg.view(n, n, 30.0f, -30.0f);
  EXPECT_EQ(mesh(pg, std::vector<float>(n * n, 3.0f), n).size(),
            static_cast<size_t>(2 * n * (n - 1)));
}

TEST(K7SURF, RowsAreVisitedInSerpentineOrder) {
  const int32_t n = 4;
  Page pg;
  pg.view(n, n, 30.0f, 30.0f, 10.0f, 1);
  const std::vector<Seg> v = mesh(pg, std::vector<float>(n * n, 1.0f), n, 1);
  ASSERT_EQ(v.size(), static_cast<size_t>(n * (n - 1)));
  // Row 1 runs from column 1 to n, row 2 back from n to 1.
  float x, y;
  pg.page(1, 1, 1, x, y);
  EXPECT_NEAR(v[0].x1, x, 0.011f);
  pg.page(n, 2, 1, x, y);
  EXPECT_NEAR(v[n - 1].x1, x, 0.011f);
  EXPECT_NEAR(v[n - 1].y1, y, 0.011f);
  pg.page(n - 1, 2, 1, x, y);
  EXPECT_NEAR(v[n - 1].x2, x, 0.011f);
}

TEST(K7SURF, SymbolIncrementThreeMarksNodesOneFourSeven) {
  const int32_t n = 8;
  Page pg;
  pg.view(n, n, 0.0f, 60.0f, 10.0f, 1);
  mesh(pg, std::vector<float>(n * n, 0.0f), n, 1, 2, 3);
  const std::vector<Seg> v = pg.segs();
  ASSERT_FALSE(v.empty());
  for (int32_t i = 1; i <= n; ++i) {
    float px, py;
    pg.page(static_cast<float>(i), 1, 0, px, py);
    bool near = false;
    for (const Seg& s : v)
      near = near || std::hypot(s.x1 - px, s.y1 - py) < 0.1f;
    EXPECT_EQ(near, i == 1 || i == 4 || i == 7)
        << "node " << i << " of row 1 at " << px << "," << py;
  }
}

TEST(K7SURF, RewritesHeightsAndLevelsAndRefusesAZeroRange) {
  Page pg;
  pg.view(4, 4, 30.0f, 30.0f);
  std::vector<float> z(16, 5.0f);
  z[0] = 15.0f;
  z[1] = -20.0f;
  std::vector<float> lev = {5.0f, 10.0f};
  std::vector<int32_t> col = {3, 4};
  K73DBX(pg.c, 0, 1, 0, 1, 0, 10);
  K7SURF(pg.c, z, 4, 4, 3, 1, "o", 1, -3, lev, col, 2);
  // Clipped to 0 .. 10, then stretched to the grid's 0 .. 4.
  EXPECT_FLOAT_EQ(z[0], 4.0f);
  EXPECT_FLOAT_EQ(z[1], 0.0f);
  EXPECT_FLOAT_EQ(z[2], 2.0f);
  EXPECT_FLOAT_EQ(lev[0], 2.0f);
  EXPECT_FLOAT_EQ(lev[1], 4.0f);
  // Colours by height: the last node plotted, (4, 1) at height 2, lies
  // between the two levels and takes the second level's colour.
  EXPECT_EQ(pg.c.dev.ICOLOR, pg.c.col[4]);

  Page flat;
  flat.view(4, 4, 30.0f, 30.0f);
  K73DBX(flat.c, 0, 1, 0, 1, 2, 2);
  std::vector<float> z2(16, 2.0f);
  K7SURF(flat.c, z2, 4, 4, 3, 1, "o", 1, 1, lev, col, 0);
  EXPECT_EQ(flat.messages(), "Error K7SURF: Range is zero\n");
  EXPECT_TRUE(flat.segs().empty());
}

} // namespace
} // namespace k7
