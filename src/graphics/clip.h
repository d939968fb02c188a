// The clip window and the inset: setting them, clipping each segment to the
// window, cutting it around the inset and handing the visible pieces to the
// current device.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/context.h"
#include "devices/device_table.h"

namespace k7 {

// Window modes: 0 off (whole page), 1 inches from the origin, 10 data units.
void K7WIND(Context& c, float x1, float y1, float x2, float y2, int32_t mode);
void K7INST(Context& c, float x1, float y1, float x2, float y2, int32_t mode);
// The window box in plotter units, kept to be put back after a narrowing.
struct SavedWindow {
  int32_t x1, y1, x2, y2;
};
SavedWindow saved_window(const Context& c);
// Narrows the window to its part inside a box given in inches from the origin
// (the rectangle of the axes); the device hears of it as of any window.
void narrow_window(Context& c, float x1, float y1, float x2, float y2);
// Puts back a window kept by saved_window.
void restore_window(Context& c, const SavedWindow& w);
// Clips a segment in plotter units and draws what remains.
void K7GL(Context& c, int32_t ix1, int32_t iy1, int32_t ix2, int32_t iy2);
// Draws an already clipped segment through the device's driver.
void K7GLV2(Context& c, int32_t ix1, int32_t iy1, int32_t ix2, int32_t iy2);
// The parts of a closed area (corners in plotter units) inside the window
// and outside the inset, as rings that together cover them.
std::vector<std::vector<FillPoint>> clip_area(const Context& c, std::span<const FillPoint> area);
// Fills an area solid through the device's fill hook, cut like K7GL cuts
// segments; false when the device has no such hook or declines, and the
// caller draws the fill as rows of lines.
bool fill_area(Context& c, std::span<const FillPoint> area);
// Crossing of segment A with segment B; coordinates near zero are set to 0 in place.
void K7XSEG(float& ax1, float& ay1, float& ax2, float& ay2, float& bx1, float& by1, float& bx2,
            float& by2, float& x, float& y, bool& found);

} // namespace k7
