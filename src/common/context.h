// The run context: the one owner of every shared record. main() creates one
// and passes it down; each test builds a fresh one.
#pragma once

#include "common/channels.h"
#include "common/platform.h"
#include "common/records/axis_settings.h"
#include "common/records/bitmap_state.h"
#include "common/records/budget_state.h"
#include "common/records/cairo_state.h"
#include "common/records/contour_state.h"
#include "common/records/data_state.h"
#include "common/records/device_state.h"
#include "common/records/display_state.h"
#include "common/records/font_state.h"
#include "common/records/held_plot.h"
#include "common/records/interp_state.h"
#include "common/records/plot_state.h"
#include "common/records/postscript_state.h"
#include "common/records/raster_state.h"
#include "common/records/run_state.h"
#include "common/records/series_state.h"
#include "common/records/text_state.h"
#include "common/records/view3d_state.h"

namespace k7 {

struct DeviceEntry; // one row of the device table (devices/device_table.h)

struct Context {
  explicit Context(Platform& platform) : os(platform), io(platform) {}
  // A filter page file still unfinished when the run ends is not left behind.
  ~Context() {
    if (!devl.filter_temp.empty()) os.unlink(devl.filter_temp);
  }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Platform& os;          // clock, sleep, keyboard, program start
  Channels io;           // files by unit, output and message channels
  RunState run;          // template arguments, command-file directory, stop request
  RunBudget budget;      // output bytes and drawing work against SET BUDGET
  InterpState st;        // statement-level settings
  DataState data;        // point buffer, scratch file, LOAD specifiers, data ranges
  HeldPlot held;         // a plot held back until its end (SET AUTOSCALE=PLOT)
  SeriesState series;    // error-bar settings, stacked-bar base, series plotter memory
  DEVSTATE dev;          // device state
  PLOTSTATE plot;        // plotting transform
  FILENAMES files;       // setup file, library directory, device font
  COLTAB col;            // colour table
  FONTNAMES fonts;       // font base names and PostScript names
  OutState out;          // output routine's pair buffer
  HpglState hpgl;        // HP-GL driver
  DmplState dmpl;        // DMPL driver
  GnuState gnu;          // gnuplot data (LINE) driver
  DotListState dot_list; // dots listed as text (DOT, XQ)
  PostState post;        // PostScript driver
  CairoState cairo;      // SVG, PDF and PNG drivers
  DeviceLayerState devl; // device-layer bookkeeping
  RasterState raster;    // raster printers: PCL regions and queue, Epson page
  DisplayState disp;     // full-screen display: bit planes and registers
  const DeviceEntry* device = nullptr; // the active device's row; set by K7DEV and K7SGRA
  TextState text;                      // text angles, glyph store, width table
  BitmapStore bitmap;                  // the bitmapped font in use
  AxisSettings axes;                   // tick length
  CONTSET cont;                        // contour label mode, last levels, contours on a surface
  SurfaceSettings surf;                // surface wire setting
  ContourGrid grid;                    // grid arrays XC, YC, ZG and the contour levels
  BOX3D box3d;                         // data box of the 3-D view
  View3DState v3d;                     // 3-D view, projected box and the 3-D routines' memory

  // Asks the run to end with this status (the first request wins).
  void request_stop(int status) {
    if (!run.stop) run.stop = status;
  }
  bool stopping() const { return run.stop.has_value(); }
};

} // namespace k7
