// The records of the 3-D view: the view parameters (VIEW3D), the view
// geometry (VIEWGEO), the projected grid box (VIEWBOX), and what the 3-D
// primitive, the axis placement and the 3-D series plotter keep from one call
// to the next. They stay set from one view set-up to the next.
#pragma once

#include <array>
#include <cstdint>

namespace k7 {

struct VIEW3D {
  float PHI = 0.0f;                 // azimuth, radians
  float THETA = 0.0f;               // elevation, radians
  float PLOTW = 0.0f, PLOTH = 0.0f; // picture width and height, inches
  float DIAG = 1.0f;                // grid box diagonal; the eye's distance from the picture plane
  float SCALEX = 1.0f, SCALEY = 1.0f; // inches per picture-plane unit
  int32_t HIDOFF = 0;                 // 1: hidden-line removal off
  int32_t SHAPE = 0;                  // 1: undistorted shape
};

struct VIEWGEO {
  float N1 = 0.0f, N2 = 0.0f, N3 = -1.0f; // view direction, eye toward origin
  float EX = 0.0f, EY = 0.0f, EZ = 1.0f;  // eye point
  float RX = 0.0f, RY = 0.0f, RZ = 0.0f;  // picture-plane centre
  float HNORM = 1.0f;                     // 1 / sqrt(1 - N3^2)
};

struct VIEWBOX {
  std::array<float, 8> U{}, V{}; // picture-plane coordinates of the box corners
  float UMIN = 0.0f, UMAX = 1.0f, VMIN = 0.0f, VMAX = 1.0f;
  float XMIN = 1.0f, XMAX = 2.0f, YMIN = 1.0f, YMAX = 2.0f; // the grid box: 1, NX, 1, NY
};

// The memory of the 3-D routines between calls.
struct View3DMemory {
  // Data-unit to grid-unit factors of the 3-D primitive, kept for a box of
  // zero extent along an axis.
  float XFAC = 1.0f, YFAC = 1.0f, ZFAC = 1.0f;
  // A point could not be projected: the next draw starts with the pen up.
  bool BROKEN = false;
  // K7GANG: the edge chosen last, page inches from the origin.
  float AX = 0.0f, AY = 0.0f, BX = 0.0f, BY = 0.0f;
  // K7CRV3: the last point drawn and the symbol countdown.
  float XLAST = 0.0f, YLAST = 0.0f, ZLAST = 0.0f;
  int32_t ICOUNT = 0;
};

struct View3DState {
  VIEW3D view;
  VIEWGEO geo;
  VIEWBOX box;
  View3DMemory mem;
};

} // namespace k7
