// The contour and surface settings that SET changes and the contour and
// surface plotters read: the contour record CONTSET (label mode, levels of
// the last contour plot, contours on a surface) and the surface wire setting.
// The SET fields keep their values for the whole run, across NAME and PAUSE.
// Also the grid and level arrays that every contour or surface plot rewrites,
// and the data box of the 3-D view that the contour tracer reads.
#pragma once

#include <array>
#include <cstdint>

namespace k7 {

struct CONTSET {
  // Contour label mode: 0 plain lines, 1 colours, 2 level tags, 3 colours and
  // tags, 4 level values, 5 colours and values (SET CONTOUR).
  int32_t ICONOP = 0;
  // Levels drawn by the last contour or surface plot, read by the contour key.
  int32_t NLEV = 0;
  float CLFRST = 0.0f; // first level
  float CLLAST = 0.0f; // last level
  // Contours on a surface: 0 none, 1 on the bottom plane, 2 on the top plane,
  // 3 each at its own level (SET 3DCONTOURS).
  int32_t I3DCON = 0;
};

inline constexpr int32_t kGridSide = 2048;   // columns or rows of a grid at most
inline constexpr int32_t kGridNodes = 16384; // nodes of a grid at most
inline constexpr int32_t kMaxLevels = 30;    // contour levels at most

// The grid of the last contour or surface plot and its levels. Allocated once
// with the context; each plot fills what it needs.
struct ContourGrid {
  std::array<float, kGridSide> XC{}; // X of grid column i (XC[i - 1])
  std::array<float, kGridSide> YC{}; // Y of grid row j
  // Z of node (i, j) at ZG[(j - 1) * NX + i - 1]: X runs fastest. A node the
  // data set does not reach holds NaN.
  std::array<float, kGridNodes> ZG{};
  std::array<float, kMaxLevels> CLEVEL{}; // levels, ascending
  std::array<int32_t, kMaxLevels> ICOL{}; // pen colour of each level
};

// The data box of the 3-D view: the data values at the edges of the grid box.
// The contour tracer reads ZLO and ZHI for contours on a surface.
struct BOX3D {
  float XLO = 0.0f, XHI = 1.0f, YLO = 0.0f, YHI = 1.0f, ZLO = 0.0f, ZHI = 1.0f;
};

struct SurfaceSettings {
  // Lines of the surface mesh: 1 along X only, 2 along Y only, 3 both (SET WIRE).
  int32_t IWIRE = 3;
};

} // namespace k7
