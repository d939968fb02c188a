// The device and drawing state records: DEVSTATE (resolution, pen position,
// line type, clip window, device code, colour, page, character cell, inset,
// font flags, debug level) and PLOTSTATE (pen, origin, data transform, text
// angle, character size, overall scale, page rotation).
#pragma once

#include <cstdint>

namespace k7 {

// Font kinds of IFONTK: how characters are drawn. A font that exists only as
// a vector font adds kFontVectorOnly to the device or bitmap kind it replaces.
enum FontKind : int32_t {
  kFontDevice = 0,
  kFontBitmap = 1,
  kFontVector = 2,
  kFontVectorOnly = 4,
};

struct DEVSTATE {
  float XPU = 0.0f; // plotter units per inch
  float YPU = 0.0f;
  int32_t IXCUR = 0; // current pen position, plotter units
  int32_t IYCUR = 0;
  int32_t LTYPE = 0;                                  // line type 0..7
  float PATLEN = 0.0f;                                // dash pattern length, inches
  int32_t WXMIN = 0, WYMIN = 0, WXMAX = 0, WYMAX = 0; // clip window, inclusive
  int32_t IXLAST = 0;                                 // start of the current text line
  int32_t IYLAST = 0;
  int32_t IDEV = 0;   // device code
  int32_t ICOLOR = 0; // pen colour number
  int32_t IOMODE = 0; // 1: the output routine ends no lines by itself
  int32_t LHALFW = 0; // extra half-width of software lines, dots
  int32_t IPGX = 0;   // page extent, plotter units
  int32_t IPGY = 0;
  int32_t ICELLW = 0, ICELLH = 0;                     // character cell, plotter units
  int32_t IOFFX = 0, IOFFY = 0;                       // page offsets of the vector drivers
  bool INSET = false;                                 // inset (hole) region active
  int32_t IXMIN = 0, IYMIN = 0, IXMAX = 0, IYMAX = 0; // inset region, inclusive
  int32_t BOLD = 0;
  int32_t ITALIC = 0;
  int32_t IFONTK = 0; // 0 device fonts, 1 bitmaps, 2 vectors; 4, 5 vector-only font
  int32_t IDEBUG = 0; // debug level 0..3
  // Label number format of the axes: kind, digits, mantissa, exponent style.
  int32_t NFMT[4] = {0, 3, 5, 0};
};

// Pen codes of the plot primitives: draw or move to a point in inches, in data
// units or in polar data units. A negative code also makes the new point the
// origin.
enum PenCode : int32_t {
  kPenDraw = 2,
  kPenMove = 3,
  kPenDrawData = 12,
  kPenMoveData = 13,
  kPenDrawPolar = 14,
  kPenMovePolar = 15,
};

struct PLOTSTATE {
  int32_t IPENUP = 1;           // 1 pen up, 0 pen down
  int32_t IHPLEN = 0;           // HP-GL driver: characters of the last window/direction command
  int32_t ORIGX = 0, ORIGY = 0; // origin, plotter units
  int32_t IDEVFL = 0;           // device-layer flag
  float XMIN = 0.0f, XSCALE = 1.0f, YMIN = 0.0f, YSCALE = 1.0f; // data-unit transform
  int32_t LTSENT = 0;  // last line type sent to a vector device
  float TANGLE = 0.0f; // text angle, degrees
  bool ANYANG = false; // text angles are left as given
  float CSIZE = 1.0f;  // character size
  float SCALE = 1.0f;  // overall scale of inch distances
  float ROTANG = 0.0f; // page rotation, 0 or 90
  float HPUPI = 0.0f;  // HP-GL units per inch, stored by the device layer
  // Sizes of drawing details set by SET: the arrow head (ARROW) and the key
  // sample length (KEY), inches; they keep their values across pages.
  float ARROWH = 0.2f;
  float KEYLEN = 1.0f;
};

} // namespace k7
