// A page on the XQ device (or another one) whose output the drawing tests
// read back: segments in inches from the origin of the plot, and a check of
// segments against the expected ones.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "devices/device_table.h"
#include "graphics/primitives.h"
#include "test_context.h"
#include "xq_segments.h"

namespace k7::test {

struct XqPage : TestContext {
  // data_in_inches: data units become inches from the origin.
  explicit XqPage(std::string_view device = "XQ", bool data_in_inches = false) {
    K7DEV(c, device);
    K7INIT(c, 1);
    if (data_in_inches) K7OFFS(c, 0.0f, 1.0f, 0.0f, 1.0f);
    K7PLOT(c, 0.0f, 0.0f, kPenMove);
    ox = static_cast<float>(c.dev.IXCUR) / c.dev.XPU;
    oy = static_cast<float>(c.dev.IYCUR) / c.dev.YPU;
    skip = output().size();
  }
  // What was written since the page was set up.
  std::string out() { return output().substr(skip); }
  // Visible segments in inches from the origin.
  std::vector<Seg> segs() {
    std::vector<Seg> v = parse_xq(out());
    for (Seg& s : v)
      s = {s.x1 - ox, s.y1 - oy, s.x2 - ox, s.y2 - oy};
    return v;
  }
  float ox = 0.0f, oy = 0.0f;
  size_t skip = 0;
};

// The segments, in order, each end within a hundredth of an inch.
inline void expect_segs(const std::vector<Seg>& got, const std::vector<Seg>& want,
                        const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k].x1, want[k].x1, 0.011f) << what << " segment " << k;
    EXPECT_NEAR(got[k].y1, want[k].y1, 0.011f) << what << " segment " << k;
    EXPECT_NEAR(got[k].x2, want[k].x2, 0.011f) << what << " segment " << k;
    EXPECT_NEAR(got[k].y2, want[k].y2, 0.011f) << what << " segment " << k;
  }
}

} // namespace k7::test
