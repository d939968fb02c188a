// The contour and surface settings that SET changes and the contour and
// surface plotters read: the contour record CONTSET (label mode, levels of
// the last contour plot, contours on a surface) and the surface wire setting.
// The SET fields keep their values for the whole run, across NAME and PAUSE.
// Also the grid and level arrays that every contour or surface plot rewrites,
// and the data box of the 3-D view that the contour tracer reads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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
  // SET GRID_SIZE=ANY: contour and surface grids of any size memory holds,
  // instead of 2048 columns or rows and 16384 nodes at most.
  bool any_grid_size = false;
};

inline constexpr int32_t kGridSide = 2048;   // columns or rows of a grid at most
inline constexpr int32_t kGridNodes = 16384; // nodes of a grid at most
inline constexpr int32_t kMaxLevels = 30;    // contour levels at most
// Nodes of a grid at most with SET GRID_SIZE=ANY (a gigabyte of heights),
// so that every node number fits a 32-bit index.
inline constexpr int64_t kAnyGridNodes = int64_t{1} << 28;

// The grid of the last contour or surface plot and its levels. Allocated
// with the context at the limits above; a larger grid (SET GRID_SIZE=ANY)
// makes them grow, and each plot fills what it needs.
struct ContourGrid {
  std::vector<float> XC = std::vector<float>(kGridSide); // X of grid column i (XC[i - 1])
  std::vector<float> YC = std::vector<float>(kGridSide); // Y of grid row j
  // Z of node (i, j) at ZG[(j - 1) * NX + i - 1]: X runs fastest. A node the
  // data set does not reach holds NaN.
  std::vector<float> ZG = std::vector<float>(kGridNodes);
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
