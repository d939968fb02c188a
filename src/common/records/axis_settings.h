// Settings the axes share across statements: the tick length that SET TICKS
// changes and the round-ticks switch of SET ROUND_TICKS. They keep their
// values for the whole run, across NAME and PAUSE.
// (The label format fields live in DEVSTATE.NFMT and the label prefix and
// suffix in FILENAMES, because the page start resets them.)
#pragma once

namespace k7 {

struct AxisSettings {
  // Inches; positive ticks point to the side the labels are written on,
  // negative ticks to the other side.
  float TICLEN = -0.15f;
  // Linear axes: autoscaled limits on round values, ticks on multiples of
  // their step and labels as plain numbers up to 7 digits (SET ROUND_TICKS).
  bool round_ticks = false;
};

// Indices into DEVSTATE.NFMT.
inline constexpr int kFmtKind = 0;    // 0 automatic, 1 FIXED, 2 COMMA, 3 YEAR, 4 MONTH, 5 DAY
inline constexpr int kFmtDateLen = 1; // date label length
inline constexpr int kFmtDigits = 2;  // significant digits
inline constexpr int kFmtExpE = 3;    // 1: exponents written with the letter E

} // namespace k7
