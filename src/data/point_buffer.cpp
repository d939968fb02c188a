// The point buffer's scratch file: an unnamed temporary file written and read
// back one block at a time. A block is a header of two 32-bit words (its point
// count, and a bit per slot set when every value of the slot has the same
// bits) followed by each slot in turn: one value when constant, else n values.

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/records/data_state.h"

namespace k7 {

namespace {

constexpr long kHeader = 2 * sizeof(uint32_t);

bool same_bits(const float* v, int32_t n) {
  const uint32_t first = std::bit_cast<uint32_t>(v[0]);
  for (int32_t i = 1; i < n; ++i)
    if (std::bit_cast<uint32_t>(v[i]) != first) return false;
  return true;
}

bool is_constant(uint32_t constant, int32_t slot) {
  return (constant >> slot & 1u) != 0;
}

// Bytes a slot of an m-point block takes in the file.
long slot_bytes(uint32_t constant, int32_t slot, int32_t m) {
  return static_cast<long>(sizeof(float)) * (is_constant(constant, slot) ? 1 : m);
}

} // namespace

bool ScratchFile::open(std::FILE* f) {
  close();
  f_ = f;
  if (!f_) return false;
  // A block is several writes and reads of a few kilobytes; a buffer of
  // many blocks' worth keeps them to one system call each 64 KiB.
  io_.resize(size_t{1} << 16);
  std::setvbuf(f_, io_.data(), _IOFBF, io_.size());
  held_.resize(static_cast<size_t>(kBlock) * kSlots);
  return true;
}

void ScratchFile::close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
  held_n_ = held_at_ = 0;
}

bool ScratchFile::put_block(const ConstColumns& col, int32_t n) {
  uint32_t head[2] = {static_cast<uint32_t>(n), 0};
  for (int32_t s = 0; s < kSlots; ++s)
    if (same_bits(col[s], n)) head[1] |= 1u << s;
  if (std::fwrite(head, sizeof head[0], 2, f_) != 2) return false;
  for (int32_t s = 0; s < kSlots; ++s) {
    const size_t count = is_constant(head[1], s) ? 1 : static_cast<size_t>(n);
    if (std::fwrite(col[s], sizeof(float), count, f_) != count) return false;
  }
  return true;
}

bool ScratchFile::get_block(const Columns& col, int32_t n, uint32_t constant) {
  for (int32_t s = 0; s < kSlots; ++s) {
    if (is_constant(constant, s)) {
      float v;
      if (std::fread(&v, sizeof v, 1, f_) != 1) return false;
      std::fill_n(col[s], n, v);
    } else if (std::fread(col[s], sizeof(float), static_cast<size_t>(n), f_) !=
               static_cast<size_t>(n)) {
      return false;
    }
  }
  return true;
}

bool ScratchFile::append(const std::array<std::array<float, kBlock>, kSlots>& a, int32_t n) {
  if (!f_ || n < 0 || n > kBlock) return false;
  if (n == 0) return true;
  ConstColumns col;
  for (int32_t s = 0; s < kSlots; ++s)
    col[s] = a[s].data();
  return put_block(col, n);
}

bool ScratchFile::rewind() {
  if (!f_) return false;
  held_n_ = held_at_ = 0;
  std::fflush(f_);
  return std::fseek(f_, 0, SEEK_SET) == 0;
}

bool ScratchFile::read(std::array<std::array<float, kBlock>, kSlots>& a, int32_t n) {
  if (!f_ || n < 0 || n > kBlock) return false;
  for (int32_t got = 0; got < n;) {
    if (held_at_ < held_n_) {
      // The rest of a block an earlier read stopped inside.
      const int32_t m = std::min(n - got, held_n_ - held_at_);
      for (int32_t s = 0; s < kSlots; ++s)
        std::copy_n(held_.data() + static_cast<size_t>(s) * kBlock + held_at_, m,
                    a[s].data() + got);
      held_at_ += m;
      got += m;
      continue;
    }
    uint32_t head[2];
    if (std::fread(head, sizeof head[0], 2, f_) != 2) return false;
    const int32_t m = static_cast<int32_t>(head[0]);
    if (m <= 0 || m > kBlock) return false;
    Columns col;
    if (m <= n - got) {
      // The whole block fits: straight into the arrays.
      for (int32_t s = 0; s < kSlots; ++s)
        col[s] = a[s].data() + got;
      if (!get_block(col, m, head[1])) return false;
      got += m;
    } else {
      for (int32_t s = 0; s < kSlots; ++s)
        col[s] = held_.data() + static_cast<size_t>(s) * kBlock;
      if (!get_block(col, m, head[1])) return false;
      held_n_ = m;
      held_at_ = 0;
    }
  }
  return true;
}

// The block at pos has a constant slot that only its first k points rewrite:
// the block is written again in full form, and so grows, with everything
// after it moved up behind it.
bool ScratchFile::widen_block(long pos, int32_t m, uint32_t constant, int32_t slot, int64_t k,
                              const std::function<float(float)>& fn) {
  Columns col;
  ConstColumns out;
  for (int32_t s = 0; s < kSlots; ++s)
    out[s] = col[s] = held_.data() + static_cast<size_t>(s) * kBlock;
  if (std::fseek(f_, pos + kHeader, SEEK_SET) != 0 || !get_block(col, m, constant)) return false;
  std::vector<char> tail;
  char buf[65536];
  for (size_t got; (got = std::fread(buf, 1, sizeof buf, f_)) > 0;)
    tail.insert(tail.end(), buf, buf + got);
  if (std::ferror(f_)) return false;
  for (int64_t i = 0; i < k; ++i)
    col[slot][i] = fn(col[slot][i]);
  if (std::fseek(f_, pos, SEEK_SET) != 0 || !put_block(out, m)) return false;
  return tail.empty() || std::fwrite(tail.data(), 1, tail.size(), f_) == tail.size();
}

bool ScratchFile::rewrite_slot(int32_t slot, int64_t n, const std::function<float(float)>& fn) {
  if (!f_ || slot < 0 || slot >= kSlots) return false;
  std::fflush(f_);
  held_n_ = held_at_ = 0;
  long pos = 0;
  for (int64_t done = 0; done < n;) {
    uint32_t head[2];
    if (std::fseek(f_, pos, SEEK_SET) != 0 || std::fread(head, sizeof head[0], 2, f_) != 2)
      return false;
    const int32_t m = static_cast<int32_t>(head[0]);
    if (m <= 0 || m > kBlock) return false;
    long at = pos + kHeader;
    for (int32_t s = 0; s < slot; ++s)
      at += slot_bytes(head[1], s, m);
    long end = at;
    for (int32_t s = slot; s < kSlots; ++s)
      end += slot_bytes(head[1], s, m);
    const int64_t k = std::min<int64_t>(n - done, m);
    const bool constant = is_constant(head[1], slot);
    if (constant && k < m) {
      // Only the last block rewritten can be cut short.
      if (!widen_block(pos, m, head[1], slot, k, fn)) return false;
      break;
    }
    // A constant slot stays constant: every point maps the same value.
    const size_t count = constant ? 1 : static_cast<size_t>(k);
    float* v = held_.data();
    if (std::fseek(f_, at, SEEK_SET) != 0 || std::fread(v, sizeof(float), count, f_) != count)
      return false;
    for (size_t i = 0; i < count; ++i)
      v[i] = fn(v[i]);
    if (std::fseek(f_, at, SEEK_SET) != 0 || std::fwrite(v, sizeof(float), count, f_) != count)
      return false;
    done += k;
    pos = end;
  }
  return std::fflush(f_) == 0 && std::fseek(f_, 0, SEEK_END) == 0;
}

} // namespace k7
