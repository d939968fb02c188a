// The data-series record: the point buffer of 2048 points and its scratch
// file, the LOAD specifier table, the flags the plot phase needs, the running
// extremes of a data set and the range accumulators that autoscaling reads.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/text.h"

namespace k7 {

inline constexpr int32_t kBlock = 2048;       // points held in memory
inline constexpr int32_t kMaxColumns = 9;     // columns the pattern expressions reach
inline constexpr float kRangeLow = 1.0e37f;   // start value of a range's low end
inline constexpr float kRangeHigh = -1.0e37f; // start value of a range's high end

// The six arrays of a point, in scratch-record order.
enum Slot : int32_t { kX = 0, kY, kZ, kSX, kSY, kSZ, kSlots };

// An unnamed temporary file of the points (X, Y, Z, SX, SY, SZ), written and
// read a block at a time. Each appended block keeps a slot whose values are
// all the same bits as that one value, so the unused slots of a plain line
// cost nothing; reads give back exactly what was appended, in any block sizes.
// Closed (and so removed) when discarded.
class ScratchFile {
public:
  ScratchFile() = default;
  ~ScratchFile() { close(); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  bool is_open() const { return f_ != nullptr; }
  // Takes over an unnamed scratch file opened for reading and writing.
  bool open(std::FILE* f);
  void close();
  // Appends n points of the six arrays; false on a write failure.
  bool append(const std::array<std::array<float, kBlock>, kSlots>& a, int32_t n);
  // Goes back to the first record for reading.
  bool rewind();
  // Reads the next n points into the six arrays; false when fewer were read.
  bool read(std::array<std::array<float, kBlock>, kSlots>& a, int32_t n);
  // Rewrites one slot of the first n records through fn, a block at a time,
  // and leaves the file at its end. False on a read or write failure.
  bool rewrite_slot(int32_t slot, int64_t n, const std::function<float(float)>& fn);

private:
  using Columns = std::array<float*, kSlots>;
  using ConstColumns = std::array<const float*, kSlots>;
  bool put_block(const ConstColumns& col, int32_t n);
  bool get_block(const Columns& col, int32_t n, uint32_t constant);
  bool widen_block(long pos, int32_t m, uint32_t constant, int32_t slot, int64_t k,
                   const std::function<float(float)>& fn);

  std::FILE* f_ = nullptr;
  std::vector<char> io_; // the stream's buffer, which outlives it
  // A block read but not yet handed out in full (slot-major, kBlock a slot):
  // reads may ask for fewer points than a block holds.
  std::vector<float> held_;
  int32_t held_n_ = 0, held_at_ = 0;
};

// One (low, high) range pair of an axis.
struct RangePair {
  float LOW = kRangeLow;
  float HIGH = kRangeHigh;
  void reset() { *this = RangePair{}; }
};

// Largest and smallest value of one array over a data set, with point numbers.
struct Extremes {
  float MAXV = 0.0f, MINV = 0.0f;
  int32_t IMAX = 0, IMIN = 0;
};

struct DataState {
  // Point buffer: the current block of up to 2048 points.
  std::array<std::array<float, kBlock>, kSlots> A{};
  std::array<float, kBlock>& X = A[kX];
  std::array<float, kBlock>& Y = A[kY];
  std::array<float, kBlock>& Z = A[kZ];
  std::array<float, kBlock>& SX = A[kSX];
  std::array<float, kBlock>& SY = A[kSY];
  std::array<float, kBlock>& SZ = A[kSZ];
  int32_t NPTS = 0; // points in the current block (0..2048)
  int32_t NOFF = 0; // points before the current block; after reading, the total
  ScratchFile scratch;

  // Specifier table: column (-1 absent, 0 constant, 1 and up) and expression per slot.
  int32_t ICOL[kSlots] = {-1, -1, -1, -1, -1, -1};
  Text<40> EXPR[kSlots];
  int32_t NCOLS = 0; // column values read per point

  // Flags kept for the plot phase.
  bool XERR = false, YERR = false, ZERR = false; // error bars present
  bool STDINF = false;                           // data from standard input
  bool EOFIN = false;                            // the command stream ended inside the data
  bool EQX = false, EQY = false;                 // first two points of a block share X / Y
  std::string NAME;                              // data file as opened (for the debug summary)

  // Running extremes of X, Y, Z and the new-maximum counters of X and Y.
  Extremes EXT[3];
  int32_t NEWMX = 1, NEWMY = 1;
  int32_t IGX = 0, IGY = 0; // grid-ordered point counters

  // Range accumulators of X, Y, Z, and the points counted by the last comparison.
  RangePair R[3];
  int32_t NINSID = 0;

  // Reused buffers of the data reader (no allocation per line): the line, and
  // one line's column values in single and in double precision.
  std::string line;
  std::vector<float> COLS;
  std::vector<double> COLD;

  // Delimited data files (SET SEPARATOR, SET DECIMAL): SEPMODE 0 by the file
  // name's ending (.csv comma, .tsv tab), 1 every data file with SEPCH, 2 none.
  int32_t SEPMODE = 0;
  char SEPCH = ',';
  char DECIMAL = '.';

  DataState() = default;
  DataState(const DataState&) = delete;
  DataState& operator=(const DataState&) = delete;
};

} // namespace k7
