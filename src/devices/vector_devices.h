// The vector stream drivers: DMPL (devices/dmpl.cpp), the Tektronix terminal
// (devices/tek.cpp), the gnuplot data of LINE (devices/plain_devices.cpp) and
// the XQ statement file (devices/xq.cpp). Each device's row hands them to the
// drawing and text routines; they are declared here for the tests.
#pragma once

#include <cstdint>

#include "common/context.h"
#include "devices/device_table.h"

namespace k7 {

// DMPL (K7DMLN): one segment in plotter units of the plot's page, written as
// "U x,y," (when it does not continue the last one) and "D x,y,".
void dmpl_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// DMPL (K7DMPN): pen -1 lifts the pen and sends "EL,", 0..8 "Pn,"; any other
// becomes pen 1, also in the caller's variable. The line type follows.
void dmpl_pen(Context& c, int32_t& pen);
// DMPL (K7DMLT): the line-type command of LTYPE; none for 0 or a negative type.
void dmpl_line_type(Context& c);
// DMPL page start " " ";: A H," and end "Z".
void dmpl_page(Context& c, int32_t mode);

// Tektronix (K7TKLN): one segment as GS and the two 4-byte addresses, each
// point kept on the terminal's screen (0..1023, 0..779).
void tek_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Tektronix (K7TKPG): the switch into (mode not 2) or out of (mode 2) graphics.
void tek_page(Context& c, int32_t mode);
// Tektronix (K7TKCH): a character in the terminal's own font; false when the
// text must be drawn with strokes (a symbol or several characters).
bool tek_text(Context& c, const DeviceText& t);
// The four address bytes of a screen point (high Y, low Y, high X, low X),
// the point first kept within 0..1023 by 0..779.
void tek_address(int32_t x, int32_t y, char out[4]);

// gnuplot data (K7GNLN): one segment as "I6 I6" lines; an empty line before
// every polyline.
void gnu_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// XQ: a solid segment as a MOVE: and a DRAW: statement, inches (x 0.01).
void xq_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// XQ: a dot as MOVE: and PEN:DOWN.
void xq_dot(Context& c, int32_t x, int32_t y);

} // namespace k7
