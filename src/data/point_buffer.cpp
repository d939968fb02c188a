// The point buffer's scratch file: an unnamed temporary file of interleaved
// 24-byte records, written and read back one block at a time.

#include "common/records/data_state.h"

namespace k7 {

bool ScratchFile::open(std::FILE* f) {
  close();
  f_ = f;
  if (!f_) return false;
  rec_.resize(static_cast<size_t>(kBlock) * kSlots);
  return true;
}

void ScratchFile::close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
}

bool ScratchFile::append(const std::array<std::array<float, kBlock>, kSlots>& a, int32_t n) {
  if (!f_ || n < 0 || n > kBlock) return false;
  float* r = rec_.data();
  for (int32_t i = 0; i < n; ++i)
    for (int32_t s = 0; s < kSlots; ++s)
      *r++ = a[s][i];
  const size_t count = static_cast<size_t>(n) * kSlots;
  return std::fwrite(rec_.data(), sizeof(float), count, f_) == count;
}

bool ScratchFile::rewind() {
  if (!f_) return false;
  std::fflush(f_);
  return std::fseek(f_, 0, SEEK_SET) == 0;
}

bool ScratchFile::read(std::array<std::array<float, kBlock>, kSlots>& a, int32_t n) {
  if (!f_ || n < 0 || n > kBlock) return false;
  const size_t count = static_cast<size_t>(n) * kSlots;
  if (std::fread(rec_.data(), sizeof(float), count, f_) != count) return false;
  const float* r = rec_.data();
  for (int32_t i = 0; i < n; ++i)
    for (int32_t s = 0; s < kSlots; ++s)
      a[s][i] = *r++;
  return true;
}

bool ScratchFile::rewrite_slot(int32_t slot, int64_t n, const std::function<float(float)>& fn) {
  if (!f_ || slot < 0 || slot >= kSlots) return false;
  std::fflush(f_);
  for (int64_t done = 0; done < n;) {
    const int64_t m = n - done < kBlock ? n - done : kBlock;
    const long pos = static_cast<long>(done * kSlots * static_cast<int64_t>(sizeof(float)));
    const size_t count = static_cast<size_t>(m) * kSlots;
    if (std::fseek(f_, pos, SEEK_SET) != 0 ||
        std::fread(rec_.data(), sizeof(float), count, f_) != count)
      return false;
    for (int64_t i = 0; i < m; ++i)
      rec_[static_cast<size_t>(i * kSlots + slot)] =
          fn(rec_[static_cast<size_t>(i * kSlots + slot)]);
    if (std::fseek(f_, pos, SEEK_SET) != 0 ||
        std::fwrite(rec_.data(), sizeof(float), count, f_) != count)
      return false;
    done += m;
  }
  return std::fflush(f_) == 0 && std::fseek(f_, 0, SEEK_END) == 0;
}

} // namespace k7
