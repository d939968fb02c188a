// The shared PNG writer: copies the caller's pixels into a cairo image surface
// and lets cairo encode it to a stream; the stream gains a pHYs chunk (the
// resolution) right after the header chunk, where PNG wants it.
#include "devices/png_writer.h"

#include "devices/cairo_lib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "common/messages.h"
#include "common/numeric.h"

namespace k7 {

namespace {

// The largest side cairo's image surfaces take.
constexpr int32_t kMaxSide = 32767;

// The signature (8 bytes) and the header chunk (4 length, 4 type, 13 data,
// 4 CRC): every PNG starts with these 33 bytes.
constexpr size_t kHeadBytes = 33;

// CRC-32 of PNG chunks (ISO 3309, the polynomial reflected), over bytes.
uint32_t chunk_crc(const unsigned char* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void put_u32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Pixels per metre of a resolution in pixels per inch; 0 when it has none.
uint32_t per_metre(double ppi) {
  if (!(ppi > 0.0) || ppi > 1e8) return 0;
  return static_cast<uint32_t>(std::lround(ppi / 0.0254));
}

// The pHYs chunk: pixels per metre across and down, unit 1 (the metre).
std::string phys_chunk(uint32_t x, uint32_t y) {
  std::string body = "pHYs";
  put_u32(body, x);
  put_u32(body, y);
  body.push_back('\1');
  std::string chunk;
  put_u32(chunk, 9);
  chunk += body;
  put_u32(chunk, chunk_crc(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
  return chunk;
}

// The caller's sink behind a splice: the first 33 bytes are held back until
// they are all there, then written with the extra chunk after them.
struct Splice {
  const PngSink& sink;
  std::string extra; // empty: nothing to add
  std::string head;
  bool done = false;

  bool write(const unsigned char* data, size_t n) {
    if (done || extra.empty()) return sink(data, n);
    const size_t take = std::min(n, kHeadBytes - head.size());
    head.append(reinterpret_cast<const char*>(data), take);
    if (head.size() < kHeadBytes) return true;
    done = true;
    const auto* h = reinterpret_cast<const unsigned char*>(head.data());
    if (!sink(h, head.size())) return false;
    // Only after a header chunk: anything else is passed on as it came.
    if (head.compare(12, 4, "IHDR") == 0 &&
        !sink(reinterpret_cast<const unsigned char*>(extra.data()), extra.size()))
      return false;
    return take == n || sink(data + take, n - take);
  }
  // Writes what is still held back (a stream shorter than a header).
  bool finish() {
    if (done || head.empty()) return true;
    done = true;
    return sink(reinterpret_cast<const unsigned char*>(head.data()), head.size());
  }
};

cairo_status_t write_piece(void* closure, const unsigned char* data, unsigned int length) {
  Splice& out = *static_cast<Splice*>(closure);
  return out.write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace

bool write_png_rgb24(Context& c, const PngSink& sink, int32_t width, int32_t height,
                     const uint32_t* pixels, int32_t stride, PngResolution ppi) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || stride < width ||
      !pixels) {
    K7MSG(c, "ERROR: PNG page has no valid size; nothing written.");
    c.run.write_failed = true;
    return false;
  }
  const CairoLib* lib = cairo_lib(c);
  if (!lib) {
    c.run.write_failed = true;
    return false;
  }
  const CairoLib& k = *lib;
  cairo_surface_t* s = k.cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (k.cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    k.cairo_surface_destroy(s);
    // A page that cannot be made is a plot that cannot be written: the run fails.
    K7MSG(c, "ERROR: not enough memory for the PNG page; nothing written.");
    c.run.write_failed = true;
    return false;
  }
  k.cairo_surface_flush(s);
  unsigned char* dst = k.cairo_image_surface_get_data(s);
  const int dst_stride = k.cairo_image_surface_get_stride(s);
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(dst + static_cast<size_t>(y) * static_cast<size_t>(dst_stride),
                pixels + static_cast<size_t>(y) * static_cast<size_t>(stride),
                static_cast<size_t>(width) * sizeof(uint32_t));
  }
  k.cairo_surface_mark_dirty(s);
  Splice out{sink, {}, {}, false};
  const uint32_t px = per_metre(ppi.x), py = per_metre(ppi.y);
  if (px != 0 && py != 0) out.extra = phys_chunk(px, py);
  const cairo_status_t st = k.cairo_surface_write_to_png_stream(s, write_piece, &out);
  k.cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS || !out.finish()) {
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
                     const uint32_t* pixels, int32_t stride, PngResolution ppi) {
  if (!f) {
    K7MSG(c, " Write error in the PNG writer.");
    return false;
  }
  PngSink sink = [f](const unsigned char* data, size_t n) {
    return std::fwrite(data, 1, n, f) == n;
  };
  return write_png_rgb24(c, sink, width, height, pixels, stride, ppi);
}

} // namespace k7
