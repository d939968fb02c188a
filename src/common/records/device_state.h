// Records of the device layer: FILENAMES (setup file, library directory, the
// device's default font, label prefix and suffix, text delimiter), the colour
// table COLTAB, and the state each driver keeps between calls (HP-GL, DMPL,
// gnuplot data; the Tektronix and XQ drivers keep none).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/text.h"

namespace k7 {

struct FILENAMES {
  Text<20> SETFIL;    // setup file of the current device
  Text<255> WORK;     // work buffer for number formatting
  std::string LIBDIR; // library directory; when not empty it ends with '/'
  Text<30> DEVFONT;   // the device's default font, "Helvetica" or "Linedraw"
  Text<20> PREFIX;    // label prefix (SET LABEL_PREFIX)
  Text<20> SUFFIX;    // label suffix (SET LABEL_SUFFIX)
  char DELIM = ' ';   // text delimiter (SET DELIMITER)
};

// Device value of each colour number -1 (XOR) .. 15 (BLACK).
struct COLTAB {
  int32_t v[17] = {};
  int32_t& operator[](int32_t colour) { return v[colour + 1]; }
  int32_t operator[](int32_t colour) const { return v[colour + 1]; }
};

// The output routine's pair buffer (an over-long raster row arrives in two calls).
struct OutState {
  std::string pair;
  bool second = false;
};

// HP-GL driver state; lives for the whole run.
struct HpglState {
  int32_t lastx = 0, lasty = 0; // last point sent with a pen-down command
  bool italic_sent = false;
  float angle_sent = 0.0f;
  bool force_move = false; // next segment starts with a pen-up move
};

// DMPL driver state; lives for the whole run. The force-move flag is the
// HP-GL one (HpglState::force_move), which the text routines set.
struct DmplState {
  int32_t lastx = 0, lasty = 0; // last point written, device units after the offset
};

// gnuplot data (LINE) driver state; lives for the whole run.
struct GnuState {
  int32_t lastx = 0, lasty = 0; // last point written, after the page turn
};

// The dots written as lines of text on the page (DOT and XQ devices).
struct DotListState {
  int64_t written = 0; // dots listed on the page so far
  bool warned = false; // the page's dots beyond the limit were reported
};

// Device-layer bookkeeping.
struct DeviceLayerState {
  DeviceLayerState() = default;
  DeviceLayerState(const DeviceLayerState&) = delete;
  DeviceLayerState& operator=(const DeviceLayerState&) = delete;

  int32_t pref_dev = -99;    // device whose setup file was read last
  bool libd_called = false;  // K7LIBD has run once
  bool outu_called = false;  // K7OUTU has run once
  bool device_given = false; // -D was on the command line
  int32_t BIOSMODE = 0;
  std::string filter_page; // the filter device's page file (line 2 of its definition)
  std::string filter_temp; // the temporary file the current page is written into
  // Pages and device changes: a device named while a page is open takes over
  // at the next page, so that the page ends on the device it began on.
  bool page_open = false;      // a page was started and has not ended
  std::string pending_device;  // the device string named while the page was open
  bool next_page = false;      // the page ending now is followed by another (PAUSE)
  bool page_continues = false; // the last page ended with a page break the next continues
};

} // namespace k7
