// The one PNG writer of the program: the PNG device's pages and the display's
// headless pages both leave through it. cairo encodes; the writer adds the
// picture's resolution (a pHYs chunk), so that a page opens elsewhere at its
// physical size; the bytes go to a sink the caller chooses (the plot output,
// a file, a string in tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "common/context.h"

namespace k7 {

// Receives the encoded bytes in pieces; false stops the encoding as a write error.
using PngSink = std::function<bool(const unsigned char* data, size_t n)>;

// Pixels per inch of a picture, across and down (they differ where pixels
// are not square).
struct PngResolution {
  double x = 0.0, y = 0.0;
};

// Encodes an RGB picture of width x height pixels as PNG into sink. Each pixel
// is a uint32_t 0x00RRGGBB (the top byte is ignored); a row starts every
// stride pixels (stride >= width). The file records the resolution (in whole
// pixels per metre, as PNG does) unless one of its values is not positive.
// False, with a message, when the picture is empty or too large, or the sink
// fails.
bool write_png_rgb24(Context& c, const PngSink& sink, int32_t width, int32_t height,
                     const uint32_t* pixels, int32_t stride, PngResolution ppi);

// The same, written to an open file.
bool write_png_rgb24(Context& c, std::FILE* f, int32_t width, int32_t height,
                     const uint32_t* pixels, int32_t stride, PngResolution ppi);

// The pixels of a PNG page of w x h points at dpi dots per inch, bounded
// before anything is allocated: at most kPngMaxSide on a side and
// kPngMaxPixels in all. A page past either is drawn at the highest lower
// resolution that fits (dpi then says which, and reduced is true).
inline constexpr int32_t kPngMaxSide = 32000;
inline constexpr double kPngMaxPixels = 5e7; // a whole page at 600 dpi is 30 million
struct PngPageSize {
  int32_t w = 1, h = 1;
  double dpi = 0.0;
  bool reduced = false;
};
PngPageSize png_page_size(double w, double h, double dpi);

} // namespace k7
