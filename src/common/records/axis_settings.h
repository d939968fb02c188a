// Settings the axes share across statements: the tick length that SET TICKS
// changes. It keeps its value for the whole run, across NAME and PAUSE.
// (The label format fields live in DEVSTATE.NFMT and the label prefix and
// suffix in FILENAMES, because the page start resets them.)
#pragma once

namespace k7 {

struct AxisSettings {
  // Inches; positive ticks point to the side the labels are written on,
  // negative ticks to the other side.
  float TICLEN = -0.15f;
};

// Indices into DEVSTATE.NFMT.
inline constexpr int kFmtKind = 0;    // 0 automatic, 1 FIXED, 2 COMMA, 3 YEAR, 4 MONTH, 5 DAY
inline constexpr int kFmtDateLen = 1; // date label length
inline constexpr int kFmtDigits = 2;  // significant digits
inline constexpr int kFmtExpE = 3;    // 1: exponents written with the letter E

} // namespace k7
