// The shared PNG writer: copies the caller's pixels into a cairo image surface
// and lets cairo encode it to a stream.
#include "devices/png_writer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/messages.h"
#include "common/numeric.h"

namespace k7 {

namespace {

// The largest side cairo's image surfaces take.
constexpr int32_t kMaxSide = 32767;

cairo_status_t write_piece(void* closure, const unsigned char* data, unsigned int length) {
  const PngSink& sink = *static_cast<const PngSink*>(closure);
  return sink(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace

bool write_png_rgb24(Context& c, const PngSink& sink, int32_t width, int32_t height,
                     const uint32_t* pixels, int32_t stride) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || stride < width ||
      !pixels) {
    K7MSG(c, "ERROR: PNG page has no valid size; nothing written.");
    c.run.write_failed = true;
    return false;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    // A page that cannot be made is a plot that cannot be written: the run fails.
    K7MSG(c, "ERROR: not enough memory for the PNG page; nothing written.");
    c.run.write_failed = true;
    return false;
  }
  cairo_surface_flush(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  const int dst_stride = cairo_image_surface_get_stride(s);
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(dst + static_cast<size_t>(y) * static_cast<size_t>(dst_stride),
                pixels + static_cast<size_t>(y) * static_cast<size_t>(stride),
                static_cast<size_t>(width) * sizeof(uint32_t));
  }
  cairo_surface_mark_dirty(s);
  const cairo_status_t st =
      cairo_surface_write_to_png_stream(s, write_piece, const_cast<PngSink*>(&sink));
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) {
    K7MSG(c, " Write error in the PNG writer.");
    c.run.write_failed = true;
    return false;
  }
  return true;
}

PngPageSize png_page_size(double w, double h, double dpi) {
  PngPageSize s;
  double scale = dpi / 72.0;
  const double pw = w * scale, ph = h * scale;
  if (pw > kPngMaxSide || ph > kPngMaxSide || pw * ph > kPngMaxPixels) {
    scale *= std::min({kPngMaxSide / pw, kPngMaxSide / ph, std::sqrt(kPngMaxPixels / (pw * ph))});
    s.reduced = true;
  }
  s.dpi = scale * 72.0;
  s.w = std::max(1, to_i32(std::floor(w * scale)));
  s.h = std::max(1, to_i32(std::floor(h * scale)));
  if (!s.reduced) {
    s.w = std::max(1, to_i32(std::ceil(w * scale)));
    s.h = std::max(1, to_i32(std::ceil(h * scale)));
  }
  return s;
}

bool write_png_rgb24(Context& c, std::FILE* f, int32_t width, int32_t height,
                     const uint32_t* pixels, int32_t stride) {
  if (!f) {
    K7MSG(c, " Write error in the PNG writer.");
    return false;
  }
  PngSink sink = [f](const unsigned char* data, size_t n) {
    return std::fwrite(data, 1, n, f) == n;
  };
  return write_png_rgb24(c, sink, width, height, pixels, stride);
}

} // namespace k7
