// The statement-level state record: settings that statements change and that
// the handlers read (plot style, axes, line type, pen, fill, symbols, sizes,
// postponement flags), with their program-start values. NAME resets most of
// them (reset_for_name).
#pragma once

#include <cstdint>

#include "common/text.h"

namespace k7 {

// The window box: corners, and the mode (0 off, 1 inches, 10 data units).
struct WindowBox {
  float X1 = 0.0f, Y1 = 0.0f, X2 = 0.0f, Y2 = 0.0f, MODE = 0.0f;
};

struct AxisState {
  Text<3> TYPE{"LIN"};
  Text<255> TITLE;
  float MIN = 0.0f;
  float SCALE = 1.0f; // data units per inch (decades per inch on LOG axes)
  float MAX = 0.0f;
  float LENGTH = 3.0f; // drawing length, inches
  float ORGX = 0.0f, ORGY = 0.0f;
  float ANGLE = 0.0f;
  int32_t SIDE = 0;
  Text<6> SIDEW[3]; // vertical place, depth place, horizontal place
  float LOGTIC = 10.0f, LOGLAB = 1.0f;
  float RADDIV = 4.0f, RADLAB = 2.0f;
  float FIRST = 0.0f;   // first label
  float LABINT = 10.0f; // label interval
  float MININT = 5.0f;  // minor interval
  float RSTEP = 0.0f;   // label step chosen with round limits by autoscaling, 0 none
  bool AUTOTK = true;   // automatic ticks
  bool AUTO = false;    // autoscale
  bool POSTP = false;   // postponed
  bool DRAWN = false;   // drawn on this plot (2-D), so series can be kept inside it
  WindowBox WBOX;       // window box saved with a postponed or autoscaled axis
  int32_t PEN = 15;     // pen colour remembered for a postponed drawing
  // A date axis (X only): the label kind its values are counted in (0 none,
  // 3 years, 4 months, 5 days) and the instant, in Unix seconds, its count
  // starts from. Set by dates in the limits or in the data.
  int32_t DATEU = 0;
  double DATE0 = 0.0;
};

// Plot styles of the STYLE statement.
enum PlotStyle : int32_t {
  kStylePie = 1,
  kStyle2D = 2,
  kStyle3D = 3,
  kStyleContour = 4,
  kStylePolar = 5,
  kStyleCylinder = 6,
};
// The styles drawn in a three-dimensional axis system.
inline bool is_3d_style(int32_t style) {
  return style == kStyle3D || style == kStyleCylinder;
}

// Axis selector used by the axis, grid and type statements.
enum AxisId : int32_t { kAxisX = 0, kAxisY = 1, kAxisZ = 2, kAxisR = 3 };

struct InterpState {
  InterpState();
  // What the NAME statement sets back; fields NAME leaves alone keep their values.
  void reset_for_name();

  int32_t STYLE = 2;   // 1 pie, 2 two-dimensional, 3 3-D, 4 contour, 5 polar, 6 cylindrical
  bool GRID3D = false; // 3-D grid ready
  int32_t IGRID3 = 0;  // 3-D grid-ordered
  bool CGRID = false;  // contour data grid-ordered
  int32_t NX = 64, NY = 64;
  int32_t IHIDE = 0; // hidden-line removal off
  float VANG1 = 30.0f, VANG2 = 30.0f;
  float VDIST = 10.0f;
  int32_t IROTS = 0;              // rotation setting (SET ROTATIONS)
  int32_t IPOLLB = 1, IPOLTY = 0; // polar label and polar type settings
  int32_t IPAUSE = -2;            // page-pause setting
  bool pause_given = false;       // SET PAUSE has run: a wait it asks for is the user's
  int32_t ICOORD = 1;             // coordinate mode: 1 inches, 10 data units
  char POINT = 'L';               // L lines, S symbols, B both
  Text<255> SYMTXT{"o"};
  float SYMSIZ = 1.0f;
  int32_t SYMI1 = 1, SYMI2 = 1;
  int32_t LTYPE = 7;
  float PATLEN = 0.4851f;
  int32_t PENCOL = 15;
  char FILL = 'N';
  float HATDST = 0.1f, HATANG = 45.0f;
  float XLEN = 6.5f, YLEN = 4.5f;
  float ORIGX = 2.0f, ORIGY = 1.5f;
  WindowBox WBOX;
  bool FRAMEP = false;                                 // frame postponed
  bool XGRIDP = false, YGRIDP = false, PGRIDP = false; // grids postponed
  int32_t FRAMEPEN = 15;                               // pen remembered for the postponed frame
  int32_t GRIDPEN[3] = {15, 15, 15}; // pen and line type remembered for postponed grids
  int32_t GRIDLT[3] = {7, 7, 7};
  AxisState X, Y, Z;
  // The statement-level fields of an axis (the polar axis works on X's).
  AxisState& axis(AxisId a) { return a == kAxisY ? Y : a == kAxisZ ? Z : X; }
  Text<3> RTYPE{"POL"};
  // SET AUTOSCALE=PLOT: an autoscaled axis fits every data set of its plot,
  // whose drawing waits for the plot's end. SET CLIP=AXES: data series are
  // kept inside the rectangle of the 2-D axes once both are drawn. Both keep
  // their setting across NAME.
  bool AUTOPLOT = false;
  bool CLIPAX = false;
};

} // namespace k7
