// The PCL printer at 75, 150 and 300 dots per inch. The page is cut into
// regions of 57152 bytes: one is in memory, the others are records of a
// region store (also in memory: the region in memory is drawn into its own
// record in place), and dots for a region not in memory
// wait in a queue of 127 until a flush brings each waiting region in, draws
// its dots and puts it back. At the page end every row is sent in full.
#include "raster/raster.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "common/messages.h"
#include "devices/device_rows.h"
#include "devices/output.h"

namespace k7 {

namespace {

constexpr char kEsc = 27;

uint16_t* record(Context& c, int32_t k) {
  return c.raster.regions.data() + static_cast<size_t>(k - 1) * kRegionWords;
}

// Words per row at a resolution; 0 for any other.
int32_t words_per_row(int32_t res) {
  return res == 75 ? 38 : res == 150 ? 76 : res == 300 ? 152 : 0;
}

// The region in memory. At 150 and 300 dots per inch the records themselves
// live in memory, so the region in memory is its record, drawn into in place:
// saving it and reading a region in cost nothing.
uint16_t* current_region(Context& c) {
  const PCLSTATE& s = c.raster.pcl;
  if (s.NREG > 1) {
    if (s.ICURR < 1 || s.ICURR > s.NREG ||
        c.raster.regions.size() < static_cast<size_t>(s.NREG) * kRegionWords)
      return nullptr;
    return record(c, s.ICURR);
  }
  return c.raster.RASTBUF.size() == static_cast<size_t>(kRegionWords) ? c.raster.RASTBUF.data()
                                                                      : nullptr;
}

// Sets or clears dot RY of row R (1-based) of a region.
void set_dot(uint16_t* region, int32_t nwrow, int32_t r, int32_t ry, int32_t value) {
  if (!region || r < 1 || ry < 0 || ry >= nwrow * 16 ||
      static_cast<int64_t>(r) * nwrow > kRegionWords)
    return;
  uint16_t& w = region[static_cast<size_t>(r - 1) * nwrow + ry / 16];
  const uint16_t bit = static_cast<uint16_t>(1u << (15 - ry % 16));
  if (value != 0)
    w |= bit;
  else
    w &= static_cast<uint16_t>(~bit);
}

// Reads region k, draws the queued dots that fall into it, writes it back.
void process_region(Context& c, int32_t k) {
  PCLSTATE& s = c.raster.pcl;
  const PTQUEUE& q = c.raster.queue;
  s.IREGF[k - 1] = 0;
  if (c.dev.IDEBUG >= 2) K7MSG(c, "Reading");
  if (c.dev.IDEBUG >= 2) K7MSGI(c, "Read region number: ", k);
  uint16_t* region = record(c, k);
  const int32_t nwrow = words_per_row(s.IRES);
  const int32_t first = s.IREGH * (k - 1) + 1, last = s.IREGH * k;
  for (int32_t i = 0; i < s.NPTQ && i < kQueueSize - 1; ++i) {
    const int32_t row = q.IPTROW[i];
    if (row >= first && row <= last)
      set_dot(region, nwrow, row - s.IREGH * (k - 1), q.IPTCOL[i], q.IPTVAL[i]);
  }
  if (c.dev.IDEBUG >= 2) K7MSG(c, "Rasterized.");
  if (c.dev.IDEBUG >= 2) K7MSGI(c, "Writing region number: ", k);
}

void visit_region(Context& c, int32_t k) {
  if (c.raster.pcl.IREGF[k - 1] == 1)
    process_region(c, k);
  else if (c.dev.IDEBUG >= 2)
    K7MSG(c, "Empty region.");
}

// Saves the region in memory, applies the queue region by region, and leaves
// region j in memory (j 0: none). With a new dot (r > 0) it is drawn last.
void flush(Context& c, int32_t j, bool new_dot, int32_t r, int32_t ry, int32_t value) {
  PCLSTATE& s = c.raster.pcl;
  if (c.dev.IDEBUG >= 1) K7MSG(c, new_dot ? "Point buffer filled." : "Flushing point buffer.");
  const int32_t saved = s.ICURR;
  if (c.dev.IDEBUG >= 2) K7MSG(c, "Saved current region.");
  s.IREGF[saved - 1] = 0;
  for (int32_t k = 1; k <= s.NREG; ++k) {
    if (c.dev.IDEBUG >= 2) K7MSGI(c, "Region number: ", k);
    if (k == j || k == saved) continue;
    visit_region(c, k);
  }
  if (j >= 1) visit_region(c, j);
  s.NPTQ = 0;
  if (j >= 1) s.ICURR = j;
  if (new_dot) K7PCL(c, r - s.IREGH * (j - 1), ry, value);
}

std::string row_header(int32_t res) {
  return std::string(1, kEsc) + "*b" + std::to_string(res / 75 * 76) + "W";
}

} // namespace

void K7PCLC(Context& c) {
  c.raster.RASTBUF.assign(kRegionWords, 0);
}

void K7PCL(Context& c, int32_t r, int32_t ry, int32_t value) {
  const int32_t nwrow = words_per_row(c.raster.pcl.IRES);
  if (nwrow == 0) {
    K7MSG(c, "ERROR: K7PCL unknown resolution");
    return;
  }
  // Callers keep the dot inside the region; a stray one is dropped, never
  // written outside the store.
  set_dot(current_region(c), nwrow, r, ry, value);
}

void K7PCLD(Context& c, int32_t rx, int32_t ry, int32_t value) {
  PCLSTATE& s = c.raster.pcl;
  if (rx < 0 || rx >= c.dev.IPGX) {
    if (c.dev.IDEBUG >= 2) K7MSG(c, "IX value off page");
    return;
  }
  if (ry < 0 || ry >= c.dev.IPGY) {
    if (c.dev.IDEBUG >= 2) K7MSG(c, "IY value off page");
    return;
  }
  // A dot before any page start has no store to go to.
  if (s.IREGH <= 0 || s.NREG <= 0) {
    K7MSG(c, "ERROR: K7PCL unknown resolution");
    return;
  }
  const int32_t r = rx + 1;
  if (s.IFLUSH != 0) {
    // The last dot may come from a finer page of an earlier plot.
    const int32_t j = c.raster.last_region <= s.NREG ? c.raster.last_region : 0;
    flush(c, j, false, 0, 0, 0);
    return;
  }
  const int32_t j = s.IRES == 75 ? 1 : rx / s.IREGH + 1;
  if (j > s.NREG) {
    if (c.dev.IDEBUG >= 2) K7MSG(c, "IX value off page");
    return;
  }
  c.raster.last_region = j;
  const int32_t v = value != 0 ? 1 : 0;
  if (j == s.ICURR) {
    K7PCL(c, r - s.IREGH * (j - 1), ry, v);
    if (c.dev.IDEBUG >= 2) K7MSG(c, "WRITE POINT INTO CURRENT BUFFER");
    return;
  }
  s.IREGF[j - 1] = 1;
  if (c.dev.IDEBUG >= 2) K7MSG(c, "STORING POINT");
  ++s.NPTQ;
  if (s.NPTQ < kQueueSize) {
    PTQUEUE& q = c.raster.queue;
    q.IPTROW[s.NPTQ - 1] = static_cast<int16_t>(r);
    q.IPTCOL[s.NPTQ - 1] = static_cast<int16_t>(ry);
    q.IPTVAL[s.NPTQ - 1] = static_cast<int16_t>(v);
    return;
  }
  --s.NPTQ; // the new dot is drawn by the flush, not queued
  flush(c, j, true, r, ry, v);
}

void K7PCLO(Context& c) {
  const PCLSTATE& s = c.raster.pcl;
  if (s.IRES != 75 && s.IRES != 150 && s.IRES != 300) return;
  // A row goes in two pieces, the header and the first 122 words, then the
  // rest; both are filled in place row after row, the header written once.
  const std::string header = row_header(s.IRES);
  const size_t words = static_cast<size_t>(std::max(s.NWROW, 0));
  const size_t n = std::min<size_t>(words, 122);
  if (static_cast<size_t>(s.IREGH) * words > c.raster.RASTBUF.size()) return;
  std::string first = header + std::string(2 * n, '\0');
  std::string second(2 * (words - n), '\0');
  for (int32_t i = 0; i < s.IREGH; ++i) {
    const uint16_t* row = c.raster.RASTBUF.data() + static_cast<size_t>(i) * words;
    put_row_bytes(row, n, first.data() + header.size());
    put_row_bytes(row + n, words - n, second.data());
    K7OUT(c, first);
    if (!second.empty()) K7OUT(c, second);
  }
}

void K7PCLP(Context& c, int32_t mode, int32_t res) {
  PCLSTATE& s = c.raster.pcl;
  s.IRES = res;
  if (mode != 2) {
    std::fill(std::begin(s.IREGF), std::end(s.IREGF), 0);
    s.ICURR = 1;
    s.NPTQ = 0;
    s.IFLUSH = 0;
    switch (res) {
    case 75:
      s.IREGH = 752;
      s.NWROW = 38;
      s.NREG = 1;
      break;
    case 150:
      s.IREGH = 376;
      s.NWROW = 76;
      s.NREG = 4;
      break;
    case 300:
      s.IREGH = 188;
      s.NWROW = 152;
      s.NREG = 16;
      break;
    default:
      s.IREGH = s.NWROW = s.NREG = 0;
      return;
    }
    K7OUT(c, std::string(1, kEsc) + "*t" + std::to_string(res) + "R");
    K7PCLC(c);
    if (res > 75) {
      // The region records live in memory: cleared here, allocated once.
      c.raster.regions.resize(static_cast<size_t>(kMaxRegions) * kRegionWords);
      std::fill_n(c.raster.regions.begin(), static_cast<size_t>(s.NREG) * kRegionWords, 0);
    }
    K7OUT(c, std::string(1, kEsc) + "*rA");
    return;
  }
  if (s.IREGH <= 0 || c.raster.RASTBUF.size() != static_cast<size_t>(kRegionWords)) return;
  if (res > 75) {
    s.IFLUSH = 1;
    K7PCLD(c, 0, 0, 0);
    s.IFLUSH = 0;
    for (int32_t k = 1; k <= s.NREG; ++k) {
      const uint16_t* r = record(c, k);
      std::copy(r, r + kRegionWords, c.raster.RASTBUF.begin());
      K7PCLO(c);
    }
  } else {
    K7PCLO(c);
  }
  K7OUT(c, std::string(1, kEsc) + "*rB");
}

void printer_raster_point(const Context& c, int32_t ix, int32_t iy, int32_t& rx, int32_t& ry) {
  if (c.plot.ROTANG != 90.0f) {
    rx = ix;
    ry = iy;
    return;
  }
  rx = iy;
  const int64_t d = static_cast<int64_t>(ix) - c.dev.IPGY;
  const int64_t a = d < 0 ? -d : d;
  ry = a > INT32_MAX ? INT32_MAX : static_cast<int32_t>(a);
}

RasterRect printer_raster_rect(const Context& c, int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
  if (c.plot.ROTANG != 90.0f) return {x1, x2, y1, y2};
  // Turned: the rows are the plotter's y, the dots |x - IPGY|, nearest to
  // zero where the block meets or crosses IPGY.
  const int64_t a = int64_t{x1} - c.dev.IPGY, b = int64_t{x2} - c.dev.IPGY;
  if (b <= 0) return {y1, y2, -b, -a};
  if (a >= 0) return {y1, y2, a, b};
  return {y1, y2, 0, std::max(-a, b)};
}

int32_t gray_dot_value(int32_t gray, int32_t rx, int32_t ry) {
  if (gray >= 100) return 0;
  if (gray >= 50) return rx % 2 == 0 && ry % 2 == 0 ? 1 : 0;
  return 1;
}

namespace {

void pcl75_page(Context& c, int32_t mode) {
  K7PCLP(c, mode, 75);
}
void pcl150_page(Context& c, int32_t mode) {
  K7PCLP(c, mode, 150);
}
void pcl300_page(Context& c, int32_t mode) {
  K7PCLP(c, mode, 300);
}

// PCL 75 stores the colour as it is: 0 clears, anything else sets.
void pcl75_dot(Context& c, int32_t ix, int32_t iy) {
  int32_t rx = 0, ry = 0;
  printer_raster_point(c, ix, iy, rx, ry);
  K7PCLD(c, rx, ry, c.dev.ICOLOR);
}

// A block of dots: the dots of each raster row it covers are set whole words
// at a time. Dots off the page are dropped, as K7PCLD drops them; a page not
// started takes the dot path, which says so.
void pcl75_block(Context& c, int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
  const PCLSTATE& s = c.raster.pcl;
  const int32_t nwrow = words_per_row(75);
  if (s.IRES != 75 || s.NREG != 1 || s.ICURR != 1 || s.IREGH <= 0 ||
      c.raster.RASTBUF.size() != static_cast<size_t>(kRegionWords)) {
    for (int64_t y = y1; y <= y2; ++y)
      for (int64_t x = x1; x <= x2; ++x)
        pcl75_dot(c, static_cast<int32_t>(x), static_cast<int32_t>(y));
    return;
  }
  RasterRect r = printer_raster_rect(c, x1, x2, y1, y2);
  r.r1 = std::max<int64_t>(r.r1, 0);
  r.r2 = std::min<int64_t>({r.r2, int64_t{c.dev.IPGX} - 1, kRegionWords / nwrow - 1});
  r.d1 = std::max<int64_t>(r.d1, 0);
  r.d2 = std::min<int64_t>({r.d2, int64_t{c.dev.IPGY} - 1, int64_t{nwrow} * 16 - 1});
  if (r.r1 > r.r2 || r.d1 > r.d2) return;
  c.raster.last_region = 1;
  const uint16_t pattern = c.dev.ICOLOR != 0 ? 0xFFFF : 0;
  const RowDots dots(r.d1, r.d2);
  for (int64_t rx = r.r1; rx <= r.r2; ++rx)
    dots.fill(c.raster.RASTBUF.data() + rx * nwrow, pattern);
}

// The gray-scale resolutions turn the gray level into dots. Most dots of a
// line fall into the region in memory: they are set there directly, without
// the general path's traces and queue (which it would not touch for them).
void pcl_gray_dot(Context& c, int32_t ix, int32_t iy) {
  int32_t rx = 0, ry = 0;
  printer_raster_point(c, ix, iy, rx, ry);
  const int32_t value = gray_dot_value(c.dev.ICOLOR, rx, ry);
  const PCLSTATE& s = c.raster.pcl;
  if (c.dev.IDEBUG == 0 && s.IFLUSH == 0 && s.NREG > 1 && rx >= 0 && rx < c.dev.IPGX && ry >= 0 &&
      ry < c.dev.IPGY && ry < s.NWROW * 16 && rx / s.IREGH + 1 == s.ICURR) {
    // Region ICURR's record, row rx of the page, word ry / 16 of the row.
    const size_t word = static_cast<size_t>(s.ICURR - 1) * kRegionWords +
                        static_cast<size_t>(rx - s.IREGH * (s.ICURR - 1)) * s.NWROW +
                        static_cast<size_t>(ry / 16);
    if (word < c.raster.regions.size()) {
      c.raster.last_region = s.ICURR;
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> (ry % 16));
      uint16_t& w = c.raster.regions[word];
      w = value != 0 ? static_cast<uint16_t>(w | bit) : static_cast<uint16_t>(w & ~bit);
      return;
    }
  }
  K7PCLD(c, rx, ry, value);
}

// What storing dots straight into the region in memory needs to know.
struct DirectStore {
  bool usable;  // the region store is there and traces are off
  bool turned;  // the page is turned 90 degrees
  int64_t pgy;  // page extent across the plotter rows
  int64_t top;  // page rows below this have a word in a region's record
  size_t nwrow; // words of a record's page row
  int32_t gray; // the colour, as a gray level
};

DirectStore direct_store(const Context& c) {
  const PCLSTATE& s = c.raster.pcl;
  return {c.dev.IDEBUG == 0 && s.NREG > 1 && s.IREGH > 0 && s.NWROW > 0 &&
              c.raster.regions.size() >= static_cast<size_t>(s.NREG) * kRegionWords,
          c.plot.ROTANG == 90.0f,
          c.dev.IPGY,
          std::min<int64_t>(c.dev.IPGY, static_cast<int64_t>(s.NWROW) * 16),
          static_cast<size_t>(std::max(s.NWROW, 0)),
          c.dev.ICOLOR};
}

// The region whose record may take a dot of page row rx straight away, or 0.
// The region in memory may; so may any other whose dots are not waiting in
// the queue: the records all live in memory, and a dot stored now reaches
// the page as the queue would bring it there, with no earlier dot of that
// region coming after it.
int32_t direct_region(const Context& c, int64_t rx) {
  const PCLSTATE& s = c.raster.pcl;
  if (rx < 0 || rx >= c.dev.IPGX) return 0;
  const int64_t k = rx / s.IREGH + 1;
  if (k > s.NREG || k > kMaxRegions) return 0;
  if (k != s.ICURR && s.IREGF[k - 1] != 0) return 0;
  return static_cast<int32_t>(k);
}

// A run of dots along a plotter row. Dots are set straight into the record
// of their region where direct_region allows, with the tests done once for
// each stretch of the run within one region; any other dot (off the page,
// a region with dots waiting, traces on) takes the dot path, which may
// queue it or bring another region in.
void pcl_gray_run(Context& c, int32_t x1, int32_t x2, int32_t iy) {
  const PCLSTATE& s = c.raster.pcl;
  const auto [direct, turned, pgy, top, nwrow, gray] = direct_store(c);
  int64_t ix = x1;
  while (ix <= x2) {
    if (!direct || s.IFLUSH != 0) {
      pcl_gray_dot(c, static_cast<int32_t>(ix++), iy);
      continue;
    }
    // The region of this dot: its page rows and its record.
    const int32_t k = direct_region(c, turned ? iy : ix);
    if (k == 0) {
      pcl_gray_dot(c, static_cast<int32_t>(ix++), iy);
      continue;
    }
    const int64_t lo = static_cast<int64_t>(s.IREGH) * (k - 1);
    const int64_t hi = std::min<int64_t>(lo + s.IREGH, c.dev.IPGX) - 1;
    uint16_t* record = c.raster.regions.data() + static_cast<size_t>(k - 1) * kRegionWords;
    bool stored = false;
    if (!turned && gray < 50 && iy >= 0 && iy < top) {
      // Upright page, solid dots: one bit of one word in each page row.
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> (iy % 16));
      const int64_t last = std::min<int64_t>(x2, hi);
      if (ix >= lo && ix <= last) {
        uint16_t* w = record + static_cast<size_t>(ix - lo) * nwrow + static_cast<size_t>(iy / 16);
        for (; ix <= last; ++ix, w += nwrow)
          *w = static_cast<uint16_t>(*w | bit);
        stored = true;
      }
    }
    for (; ix <= x2; ++ix) {
      const int64_t rx = turned ? iy : ix;
      const int64_t ry = turned ? (ix <= pgy ? pgy - ix : ix - pgy) : iy;
      if (rx < lo || rx > hi || ry < 0 || ry >= top) break;
      const int32_t r = static_cast<int32_t>(ry);
      uint16_t& w = record[static_cast<size_t>(rx - lo) * nwrow + static_cast<size_t>(r / 16)];
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> (r % 16));
      w = gray_dot_value(gray, static_cast<int32_t>(rx), r) != 0 ? static_cast<uint16_t>(w | bit)
                                                                 : static_cast<uint16_t>(w & ~bit);
      stored = true;
    }
    if (stored) {
      c.raster.last_region = k;
    } else if (ix <= x2) {
      // A dot of this region the record cannot take (off the page across):
      // the dot path has the last word.
      pcl_gray_dot(c, static_cast<int32_t>(ix++), iy);
    }
  }
}

// The runs of a whole line. A run whose dots all fall into the region in
// memory is set there straight away; the region, its record and the tests
// are worked out once and again only when a run takes the general path
// (which may bring another region in).
void pcl_gray_runs(Context& c, std::span<const DotRun> runs) {
  const PCLSTATE& s = c.raster.pcl;
  const auto [direct, turned, pgy, top, nwrow, gray] = direct_store(c);
  size_t i = 0;
  while (i < runs.size()) {
    if (direct && s.IFLUSH == 0 && s.ICURR >= 1 && s.ICURR <= s.NREG) {
      const int64_t lo = static_cast<int64_t>(s.IREGH) * (s.ICURR - 1);
      const int64_t hi = std::min<int64_t>(lo + s.IREGH, c.dev.IPGX) - 1;
      uint16_t* record = c.raster.regions.data() + static_cast<size_t>(s.ICURR - 1) * kRegionWords;
      const size_t start = i;
      if (!turned) {
        // Upright: a run crosses page rows at one dot of each, one bit of
        // one word.
        for (; i < runs.size(); ++i) {
          const DotRun& r = runs[i];
          if (r.x1 < lo || r.x2 > hi || r.y < 0 || r.y >= top) break;
          uint16_t bit = static_cast<uint16_t>(0x8000u >> (r.y % 16));
          uint16_t* w =
              record + static_cast<size_t>(r.x1 - lo) * nwrow + static_cast<size_t>(r.y / 16);
          if (gray < 50) {
            // The next rows of a steep line often cover the same page rows
            // with bits of the same word: set them together, one store a row.
            while (i + 1 < runs.size() && runs[i + 1].x1 == r.x1 && runs[i + 1].x2 == r.x2 &&
                   runs[i + 1].y >= 0 && runs[i + 1].y < top && runs[i + 1].y / 16 == r.y / 16)
              bit = static_cast<uint16_t>(bit | (0x8000u >> (runs[++i].y % 16)));
            for (int32_t x = r.x1; x <= r.x2; ++x, w += nwrow)
              *w = static_cast<uint16_t>(*w | bit);
          } else {
            for (int32_t x = r.x1; x <= r.x2; ++x, w += nwrow)
              *w = gray_dot_value(gray, x, r.y) != 0 ? static_cast<uint16_t>(*w | bit)
                                                     : static_cast<uint16_t>(*w & ~bit);
          }
        }
      } else {
        // Turned: the run lies along one page row (RX = y), its dots at
        // RY = |x - IPGY|, farthest from zero at the run's ends.
        for (; i < runs.size(); ++i) {
          const DotRun& r = runs[i];
          const int64_t end1 = r.x1 <= pgy ? pgy - r.x1 : r.x1 - pgy;
          const int64_t end2 = r.x2 <= pgy ? pgy - r.x2 : r.x2 - pgy;
          if (r.y < lo || r.y > hi || std::max(end1, end2) >= top) break;
          uint16_t* row = record + static_cast<size_t>(r.y - lo) * nwrow;
          for (int64_t x = r.x1; x <= r.x2; ++x) {
            const int32_t ry = static_cast<int32_t>(x <= pgy ? pgy - x : x - pgy);
            uint16_t& w = row[static_cast<size_t>(ry / 16)];
            const uint16_t bit = static_cast<uint16_t>(0x8000u >> (ry % 16));
            w = gray_dot_value(gray, r.y, ry) != 0 ? static_cast<uint16_t>(w | bit)
                                                   : static_cast<uint16_t>(w & ~bit);
          }
        }
      }
      if (i > start) c.raster.last_region = s.ICURR;
      if (i == runs.size()) return;
    }
    pcl_gray_run(c, runs[i].x1, runs[i].x2, runs[i].y);
    ++i;
  }
}

// A block of dots. The rows of a region that may take dots straight away
// (see direct_region) are set whole words at a time; those of a region whose
// dots wait in the queue go there dot by dot, after them.
void pcl_gray_block(Context& c, int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
  const PCLSTATE& s = c.raster.pcl;
  const auto [direct, turned, pgy, top, nwrow, gray] = direct_store(c);
  if (!direct || s.IFLUSH != 0) {
    for (int64_t y = y1; y <= y2; ++y)
      pcl_gray_run(c, x1, x2, static_cast<int32_t>(y));
    return;
  }
  // Dots off the page, past the regions' rows or past a row's words are
  // dropped, as K7PCLD drops them.
  RasterRect r = printer_raster_rect(c, x1, x2, y1, y2);
  r.r1 = std::max<int64_t>(r.r1, 0);
  r.r2 = std::min<int64_t>(
      {r.r2, int64_t{c.dev.IPGX} - 1, int64_t{std::min(s.NREG, kMaxRegions)} * s.IREGH - 1});
  r.d1 = std::max<int64_t>(r.d1, 0);
  r.d2 = std::min<int64_t>(r.d2, top - 1);
  if (r.r1 > r.r2 || r.d1 > r.d2) return;
  // Black sets every dot, white clears it, a gray between sets the even
  // dots of the even rows and clears the rest.
  const auto pattern = [level = gray](int64_t rx) -> uint16_t {
    if (level >= 100) return 0;
    if (level >= 50) return rx % 2 == 0 ? 0xAAAA : 0;
    return 0xFFFF;
  };
  const RowDots dots(r.d1, r.d2);
  for (int64_t rx = r.r1; rx <= r.r2;) {
    const int32_t k = static_cast<int32_t>(rx / s.IREGH + 1);
    const int64_t lo = static_cast<int64_t>(s.IREGH) * (k - 1);
    const int64_t end = std::min<int64_t>(r.r2, lo + s.IREGH - 1);
    if (k == s.ICURR || s.IREGF[k - 1] == 0) {
      uint16_t* record = c.raster.regions.data() + static_cast<size_t>(k - 1) * kRegionWords;
      for (; rx <= end; ++rx)
        dots.fill(record + static_cast<size_t>(rx - lo) * nwrow, pattern(rx));
      c.raster.last_region = k;
      continue;
    }
    for (; rx <= end; ++rx)
      for (int64_t ry = r.d1; ry <= r.d2; ++ry)
        K7PCLD(c, static_cast<int32_t>(rx), static_cast<int32_t>(ry),
               gray_dot_value(gray, static_cast<int32_t>(rx), static_cast<int32_t>(ry)));
  }
}

} // namespace

const DeviceEntry kPcl75Device{
    .name = "PCL75",
    .code = 15,
    .setfil = "k7pcl75.set",
    .params = DeviceParams{.ipgx = 752, .ipgy = 608, .xpu = 75.0f, .ypu = 75.0f, .iomode = 1},
    .output = OutputGroup::Lines,
    .redirectable = true,
    .end_resets_output = true,
    .page = pcl75_page,
    .dot = pcl75_dot,
    .dot_block = pcl75_block};
const DeviceEntry kPcl150Device{.name = "PCL150",
                                .code = 16,
                                .setfil = "k7pcl150.set",
                                .params = DeviceParams{.ipgx = 1504,
                                                       .ipgy = 1216,
                                                       .xpu = 150.0f,
                                                       .ypu = 150.0f,
                                                       .ifontk = 2,
                                                       .icellw = 11,
                                                       .icellh = 31,
                                                       .iomode = 1,
                                                       .lhalfw = 1},
                                .palette = Palette::Gray,
                                .output = OutputGroup::Lines,
                                .redirectable = true,
                                .end_resets_output = true,
                                .page = pcl150_page,
                                .dot = pcl_gray_dot,
                                .dot_run = pcl_gray_run,
                                .dot_runs = pcl_gray_runs,
                                .dot_block = pcl_gray_block};
// A row of at least pair_from bytes arrives in two calls.
const DeviceEntry kPcl300Device{.name = "PCL",
                                .code = 17,
                                .setfil = "k7pcl.set",
                                .params = DeviceParams{.ipgx = 3008,
                                                       .ipgy = 2432,
                                                       .xpu = 300.0f,
                                                       .ypu = 300.0f,
                                                       .ifontk = 2,
                                                       .icellw = 22,
                                                       .icellh = 63,
                                                       .iomode = 1,
                                                       .lhalfw = 1},
                                .palette = Palette::Gray,
                                .output = OutputGroup::Lines,
                                .pair_from = 255,
                                .redirectable = true,
                                .end_resets_output = true,
                                .page = pcl300_page,
                                .dot = pcl_gray_dot,
                                .dot_run = pcl_gray_run,
                                .dot_runs = pcl_gray_runs,
                                .dot_block = pcl_gray_block};

} // namespace k7
