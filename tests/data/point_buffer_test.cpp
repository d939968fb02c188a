// The scratch file gives back bit for bit what was appended, whichever slots
// of a block are constant, in whatever read sizes, and after a slot rewrite.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include "common/records/data_state.h"

namespace k7 {
namespace {

using Point = std::array<float, kSlots>;
using Arrays = std::array<std::array<float, kBlock>, kSlots>;

// One appended block: its size and the slots whose values all match.
struct BlockSpec {
  int32_t n;
  uint32_t constant; // bit per slot
};

const float kNaN = std::bit_cast<float>(0x7fc01234u); // a NaN with a payload

// The value of slot s of point i of block b: a block constant or a run of
// distinct values, with signed zeros and NaNs in the mix.
float value(int32_t b, int32_t i, int32_t s, bool constant) {
  if (constant) return s == kSZ ? kNaN : s == kSY ? -0.0f : 0.25f * static_cast<float>(b + s);
  if (s == kSX) return i % 2 ? -0.0f : 0.0f; // same value, different bits
  if (s == kSY && i % 3 == 0) return kNaN;
  return static_cast<float>(b * 10000 + i) + 0.5f * static_cast<float>(s);
}

std::vector<Point> make_points(const std::vector<BlockSpec>& blocks) {
  std::vector<Point> pts;
  for (int32_t b = 0; b < static_cast<int32_t>(blocks.size()); ++b)
    for (int32_t i = 0; i < blocks[b].n; ++i) {
      Point p;
      for (int32_t s = 0; s < kSlots; ++s)
        p[s] = value(b, i, s, (blocks[b].constant >> s & 1u) != 0);
      pts.push_back(p);
    }
  return pts;
}

void append_all(ScratchFile& f, const std::vector<Point>& pts,
                const std::vector<BlockSpec>& blocks) {
  Arrays a{};
  size_t at = 0;
  for (const BlockSpec& b : blocks) {
    for (int32_t i = 0; i < b.n; ++i)
      for (int32_t s = 0; s < kSlots; ++s)
        a[s][i] = pts[at + i][s];
    ASSERT_TRUE(f.append(a, b.n));
    at += b.n;
  }
}

// Reads everything back in reads of `step` points and compares the bits.
void expect_read_back(ScratchFile& f, const std::vector<Point>& pts, int32_t step,
                      const std::string& what) {
  ASSERT_TRUE(f.rewind()) << what;
  Arrays a{};
  for (size_t at = 0; at < pts.size();) {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(step, pts.size() - at));
    ASSERT_TRUE(f.read(a, n)) << what << " at point " << at;
    for (int32_t i = 0; i < n; ++i)
      for (int32_t s = 0; s < kSlots; ++s)
        ASSERT_EQ(std::bit_cast<uint32_t>(a[s][i]), std::bit_cast<uint32_t>(pts[at + i][s]))
            << what << " point " << at + i << " slot " << s;
    at += n;
  }
  EXPECT_FALSE(f.read(a, 1)) << what << ": nothing beyond the last point";
}

constexpr uint32_t kAll = (1u << kSlots) - 1;
constexpr uint32_t kTail = kAll & ~((1u << kX) | (1u << kY)); // a plain line: Z and errors unused

struct RoundTripCase {
  const char* name;
  std::vector<BlockSpec> blocks;
  int32_t step; // points a read asks for
};

TEST(ScratchFile, GivesBackEveryBitInAnyReadSize) {
  const RoundTripCase cases[] = {
      {"all varying", {{kBlock, 0}, {kBlock, 0}}, kBlock},
      {"all constant, partial last block", {{kBlock, kAll}, {100, kAll}}, kBlock},
      {"plain line", {{kBlock, kTail}, {kBlock, kTail}, {5, kTail}}, kBlock},
      {"a slot constant, then varying, then constant again",
       {{kBlock, 1u << kZ}, {kBlock, 0}, {kBlock, 1u << kZ}},
       kBlock},
      {"one-point block", {{kBlock, 0}, {1, 0}}, kBlock},
      {"reads across block ends", {{kBlock, kTail}, {700, 0}, {kBlock, kAll}}, 1000},
      {"reads of single points", {{3, kTail}, {2, 0}}, 1},
  };
  for (const RoundTripCase& c : cases) {
    ScratchFile f;
    ASSERT_TRUE(f.open(std::tmpfile()));
    const std::vector<Point> pts = make_points(c.blocks);
    append_all(f, pts, c.blocks);
    expect_read_back(f, pts, c.step, c.name);
    // A second pass reads the same.
    expect_read_back(f, pts, c.step, std::string(c.name) + ", again");
  }
}

TEST(ScratchFile, RewritesOneSlotOverConstantAndVaryingBlocks) {
  const std::function<float(float)> twice = [](float v) { return std::isnan(v) ? v : 2 * v + 1; };
  struct Case {
    const char* name;
    std::vector<BlockSpec> blocks;
    int32_t slot;
    int64_t n; // points rewritten
  };
  const Case cases[] = {
      {"every point, constant and varying blocks",
       {{kBlock, kTail}, {kBlock, kAll}, {9, 0}},
       kX,
       2 * kBlock + 9},
      {"a constant slot every point", {{kBlock, kAll}, {30, kAll}}, kZ, kBlock + 30},
      {"stops inside a varying block", {{kBlock, 0}, {kBlock, 0}}, kY, kBlock + 10},
      {"stops inside a constant block, more blocks after",
       {{kBlock, 0}, {kBlock, kAll}, {50, 0}},
       kX,
       kBlock + 10},
      {"stops inside a constant last block", {{kBlock, kAll}, {20, kAll}}, kSZ, kBlock + 3},
  };
  for (const Case& c : cases) {
    ScratchFile f;
    ASSERT_TRUE(f.open(std::tmpfile()));
    std::vector<Point> pts = make_points(c.blocks);
    append_all(f, pts, c.blocks);
    ASSERT_TRUE(f.rewrite_slot(c.slot, c.n, twice)) << c.name;
    for (int64_t i = 0; i < c.n; ++i)
      pts[static_cast<size_t>(i)][c.slot] = twice(pts[static_cast<size_t>(i)][c.slot]);
    // The file is left at its end: a block appended now comes last.
    const std::vector<BlockSpec> more = {{7, 0}};
    const std::vector<Point> extra = make_points(more);
    append_all(f, extra, more);
    pts.insert(pts.end(), extra.begin(), extra.end());
    expect_read_back(f, pts, kBlock, c.name);
  }
}

TEST(ScratchFile, RefusesWhatItCannotDo) {
  Arrays a{};
  ScratchFile closed;
  EXPECT_FALSE(closed.append(a, 1));
  EXPECT_FALSE(closed.read(a, 1));
  EXPECT_FALSE(closed.rewind());

  ScratchFile f;
  ASSERT_TRUE(f.open(std::tmpfile()));
  EXPECT_FALSE(f.append(a, kBlock + 1));
  EXPECT_FALSE(f.append(a, -1));
  ASSERT_TRUE(f.append(a, 10));
  EXPECT_FALSE(f.rewrite_slot(kSlots, 10, [](float v) { return v; }));
  EXPECT_FALSE(f.rewrite_slot(kX, 11, [](float v) { return v; })) << "more points than written";
  ASSERT_TRUE(f.rewind());
  EXPECT_FALSE(f.read(a, 11)) << "fewer points than asked for";
}

} // namespace
} // namespace k7
