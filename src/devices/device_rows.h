// The rows the driver files define, one per device, for the try-order list of
// device_table.cpp. A new device adds its row here and to that list.
#pragma once

#include "devices/device_table.h"

namespace k7 {

// HP-GL pen plotter (devices/hpgl.cpp).
extern const DeviceEntry kHpglDevice;
// Tektronix terminal (devices/tek.cpp).
extern const DeviceEntry kTekDevice;
// PostScript (EPS) page (devices/postscript.cpp).
extern const DeviceEntry kPostDevice;
// No output at all (devices/plain_devices.cpp).
extern const DeviceEntry kNullDevice;
// XQ plot records (devices/xq.cpp).
extern const DeviceEntry kXqDevice;
// A script for a line-plotting program (devices/plain_devices.cpp).
extern const DeviceEntry kLineDevice;
// A list of dot coordinates (devices/plain_devices.cpp).
extern const DeviceEntry kDotDevice;
// DMPL pen plotter (devices/dmpl.cpp).
extern const DeviceEntry kDmplDevice;
// Epson-style dot-matrix printer (raster/epson.cpp).
extern const DeviceEntry kEpsonDevice;
// PCL printer at 75, 150 and 300 dots per inch (raster/pcl.cpp).
extern const DeviceEntry kPcl75Device;
extern const DeviceEntry kPcl150Device;
extern const DeviceEntry kPcl300Device;
// The full-screen displays, EGA 640 x 350 and VGA 640 x 480 (raster/display.cpp).
extern const DeviceEntry kEgaDevice;
extern const DeviceEntry kVgaDevice;

// SVG, PDF, EPS and PNG (150, 300 and 600 dots per inch) drawn with cairo
// (devices/cairo_devices.cpp).
extern const DeviceEntry kSvgDevice;
extern const DeviceEntry kPdfDevice;
extern const DeviceEntry kEpsDevice;
extern const DeviceEntry kPngDevice;
extern const DeviceEntry kPng300Device;
extern const DeviceEntry kPng600Device;

} // namespace k7
