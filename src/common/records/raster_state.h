// Records of the raster printers: the PCL region state and its dot queue, the
// raster buffer both printers share, and the in-memory store of PCL regions.
#pragma once

#include <cstdint>
#include <vector>

namespace k7 {

// Words in one raster region (and in the raster buffer): 28576 16-bit words,
// 57152 bytes, at every PCL resolution; the Epson page (90 x 240 words) fits too.
inline constexpr int32_t kRegionWords = 28576;
// Regions of the finest PCL page.
inline constexpr int32_t kMaxRegions = 16;
// Queue entries; the dot that would fill the last one starts a flush instead.
inline constexpr int32_t kQueueSize = 128;

// The PCL page state.
struct PCLSTATE {
  int32_t IRES = 0;                // resolution, 75, 150 or 300; 0 before the first page
  int32_t NREG = 0;                // number of regions
  int32_t IREGH = 0;               // rows per region
  int32_t NWROW = 0;               // 16-bit words per row
  int32_t IREGF[kMaxRegions] = {}; // 1: the queue holds dots for region k + 1
  int32_t ICURR = 1;               // the region in the raster buffer
  int32_t NPTQ = 0;                // dots in the queue
  int32_t IFLUSH = 0;              // 1 while the end-of-page flush runs
};

// Dots waiting for a region that is not in the raster buffer.
struct PTQUEUE {
  int16_t IPTROW[kQueueSize] = {}; // page row counted from 1
  int16_t IPTCOL[kQueueSize] = {}; // dot within the row
  int16_t IPTVAL[kQueueSize] = {}; // 0 clears, 1 sets
};

struct RasterState {
  PCLSTATE pcl;
  PTQUEUE queue;
  // The region in memory (PCL) or the whole page (Epson); allocated by the
  // first page start and kept for the run.
  std::vector<uint16_t> RASTBUF;
  // The PCL region records, region k at word (k - 1) * kRegionWords; allocated
  // by the first 150 or 300 dots-per-inch page and kept for the run.
  std::vector<uint16_t> regions;
  // The region of the last dot stored since the run began (0: none yet); the
  // end-of-page flush brings it into memory.
  int32_t last_region = 0;
};

} // namespace k7
