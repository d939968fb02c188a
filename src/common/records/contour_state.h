// The contour and surface settings that SET changes and the contour and
// surface plotters read: the contour record CONTSET (label mode, levels of
// the last contour plot, contours on a surface) and the surface wire setting.
// The SET fields keep their values for the whole run, across NAME and PAUSE.
#pragma once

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

struct SurfaceSettings {
  // Lines of the surface mesh: 1 along X only, 2 along Y only, 3 both (SET WIRE).
  int32_t IWIRE = 3;
};

} // namespace k7
