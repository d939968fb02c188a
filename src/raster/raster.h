// The raster printers: the PCL region store with its dot queue, the Epson
// band store, and the page routines that clear the stores at the start of a
// page and send them to the printer at its end. Coordinates are raster
// coordinates: RX the row (paper-feed direction), RY the dot within the row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context.h"

namespace k7 {

// Stores one PCL dot (value 0 clears, any other sets), or, while IFLUSH is
// set, runs the end-of-page flush. Dots off the page are dropped.
void K7PCLD(Context& c, int32_t rx, int32_t ry, int32_t value);
// Sets or clears dot RY of row R (1-based, within the region in memory).
void K7PCL(Context& c, int32_t r, int32_t ry, int32_t value);
// Clears the whole raster buffer.
void K7PCLC(Context& c);
// Starts (mode other than 2) or ends (mode 2) a PCL page at 75, 150 or 300 dpi.
void K7PCLP(Context& c, int32_t mode, int32_t res);
// Sends the rows of the region in the raster buffer.
void K7PCLO(Context& c);

// Sets or clears one dot of the Epson page; dots off the page are dropped.
void K7EPSD(Context& c, int32_t rx, int32_t ry, int32_t value);
// Starts (mode 1) or ends (any other mode) an Epson page.
void K7EPSP(Context& c, int32_t mode);

// Raster coordinates of a point in plotter units on a printer page.
void printer_raster_point(const Context& c, int32_t ix, int32_t iy, int32_t& rx, int32_t& ry);
// The raster rows and the dots within them that a block of plotter dots
// (x1..x2 of rows y1..y2) covers on a printer page: rows r1..r2, dots
// d1..d2 of each.
struct RasterRect {
  int64_t r1, r2, d1, d2;
};
RasterRect printer_raster_rect(const Context& c, int32_t x1, int32_t x2, int32_t y1, int32_t y2);
// Dots d1..d2 (0 <= d1 <= d2) of a row of 16-bit words, the first dot the
// top bit of the first word: worked out once for the rows of a block.
class RowDots {
public:
  RowDots(int64_t d1, int64_t d2)
      : w1_(static_cast<size_t>(d1) / 16), w2_(static_cast<size_t>(d2) / 16),
        first_(static_cast<uint16_t>(0xFFFFu >> (d1 % 16))),
        last_(static_cast<uint16_t>(0xFFFFu << (15 - d2 % 16))) {
    if (w1_ == w2_) first_ = last_ = static_cast<uint16_t>(first_ & last_);
  }
  // Sets the dots of row to the bits of pattern at their places, whole words
  // at a time.
  void fill(uint16_t* row, uint16_t pattern) const {
    put(row[w1_], first_, pattern);
    if (w1_ == w2_) return;
    for (size_t w = w1_ + 1; w < w2_; ++w)
      row[w] = pattern;
    put(row[w2_], last_, pattern);
  }

private:
  static void put(uint16_t& w, uint16_t mask, uint16_t pattern) {
    w = static_cast<uint16_t>((w & ~mask) | (pattern & mask));
  }
  size_t w1_, w2_;
  uint16_t first_, last_;
};

// Writes n words of a raster row as the printers take them: each word's
// high byte first.
inline void put_row_bytes(const uint16_t* words, size_t n, char* out) {
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = static_cast<char>(words[i] >> 8);
    out[2 * i + 1] = static_cast<char>(words[i] & 0xFF);
  }
}

// The dot value of the gray-scale printers for the current gray level:
// black below 50, a checkerboard of even rows and columns from 50 to 99,
// white from 100.
int32_t gray_dot_value(int32_t gray, int32_t rx, int32_t ry);

} // namespace k7
