// Linear axes drawn on HP-GL: ticks from their index, labels, tick and label
// sides, level labels, and the tick run that bounds every tick loop.
#include "axes/axis_draw.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "frontend/interpreter.h"
#include "hpgl_drawing.h"
#include "test_context.h"

namespace k7 {
namespace {

// A started HP-GL page whose output from here on is what a test draws.
struct Page : test::TestContext {
  Page() {
    os.env["K7LIB"] = K7_SOURCE_DIR "/lib";
    K7STMT(c, "NAME:");
    start = output().size();
  }
  std::string drawn() { return output().substr(start); }
  void run(std::initializer_list<const char*> lines) {
    for (const char* l : lines)
      K7STMT(c, l);
  }
  size_t start = 0;
};

using test::Drawing;
Drawing parse(const std::string& out) {
  return test::parse_hpgl(out);
}

struct AxisCase {
  std::vector<const char*> lines;
  const char* labels;
  size_t segments; // axis line + minor ticks + major ticks
};

TEST(K7ALIN, TicksAndLabelsComeFromTheirIndex) {
  const AxisCase cases[] = {
      {{"XAXIS:0,10"}, "0246810", 1 + 11 + 6},
      {{"XTICKS:0,2,0.5", "XAXIS:0,10"}, "0246810", 1 + 21 + 6},
      // The end label survives float rounding; zero is exactly zero.
      {{"XAXIS:-2,-1.7"}, "-2-1.9-1.8-1.7", 1 + 7 + 4},
      {{"XAXIS:-0.3,0.1"}, "-0.3-0.2-0.100.1", 1 + 9 + 5},
      {{"YAXIS:-0.3,0.1"}, "-0.3-0.2-0.100.1", 1 + 9 + 5},
      // Labels anchored off the minimum; minor ticks on the same sequence.
      {{"XTICKS:0.5,1", "XAXIS:0,3"}, "0.51.52.5", 1 + 7 + 3},
      // No label interval: minor ticks only.
      {{"XTICKS:0,0,1", "XAXIS:0,10"}, "", 1 + 11},
      // A reversed axis: only its line.
      {{"XAXIS:10,0"}, "", 1},
      // Bar axes: the label interval is also the minor interval, so each
      // half tick lies under a full one.
      {{"XTYPE:BAR", "XAXIS:0,10"}, "0246810", 1 + 6 + 6},
  };
  for (const auto& k : cases) {
    Page p;
    for (const char* l : k.lines)
      K7STMT(p.c, l);
    const Drawing d = parse(p.drawn());
    EXPECT_EQ(d.label_text(), k.labels) << k.lines.back();
    EXPECT_EQ(d.segs.size(), k.segments) << k.lines.back();
    EXPECT_EQ(p.messages(), "") << k.lines.back();
  }
}

TEST(K7ALIN, XAxisTicksPointInwardAndLabelsSitBelow) {
  Page p;
  p.run({"XLABEL:Time", "XAXIS:0,10"});
  const Drawing d = parse(p.drawn());
  const int axis_y = d.segs[0].y1;
  EXPECT_EQ(d.segs[0].y2, axis_y);
  EXPECT_EQ(d.segs[0].x2 - d.segs[0].x1, -6604); // 6.5 inches, drawn end to origin
  for (size_t i = 1; i < d.segs.size(); ++i)
    EXPECT_GT(d.segs[i].y2, axis_y);
  // Minor ticks are half as long as major ones.
  EXPECT_EQ(d.segs[1].y2 - axis_y, 76);
  EXPECT_EQ(d.segs[12].y2 - axis_y, 152);
  for (const auto& l : d.labels)
    EXPECT_LT(l.y, axis_y);
  // HP-GL writes one label per character: 0 2 4 6 8 1 0, then the title,
  // centred on the axis below the labels.
  ASSERT_EQ(d.labels.size(), 7u + 4u);
  const int mid = (d.segs[0].x1 + d.segs[0].x2) / 2;
  EXPECT_LT(d.labels[7].x, mid);
  EXPECT_GT(d.labels[10].x, mid);
  const int cell = d.labels[8].x - d.labels[7].x; // HP-GL characters are all one width
  EXPECT_NEAR(mid - d.labels[7].x, 2 * cell, 3);
  EXPECT_LT(d.labels[7].y, d.labels[0].y);
}

TEST(K7ALIN, PositiveTicksPointToTheLabels) {
  Page p;
  p.run({"SET:TICKS=0.1", "XAXIS:0,10", "YAXIS:0,4"});
  const Drawing d = parse(p.drawn());
  const int axis_y = d.segs[0].y1;
  for (size_t i = 1; i < 18; ++i)
    EXPECT_LT(d.segs[i].y2, axis_y);
  // The Y axis on the left: ticks and labels left of it.
  const int axis_x = d.segs[18].x1;
  for (size_t i = 19; i < d.segs.size(); ++i)
    EXPECT_LT(d.segs[i].x2, axis_x);
  ASSERT_EQ(d.labels.size(), 7u + 5u);
  for (size_t i = 7; i < d.labels.size(); ++i)
    EXPECT_LT(d.labels[i].x, axis_x);
}

TEST(K7ALIN, LevelLabelsStayHorizontalOnASlantedAxis) {
  // 30 degrees, labels on the normal side: each label starts at its tick's
  // x and one character height lower.
  Page p;
  K7ALIN(p.c, 0.0f, 0.0f, "", 0, 4, 4.0f, 30.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, -0.15f);
  Drawing d = parse(p.drawn());
  ASSERT_EQ(d.labels.size(), 5u);
  // Ticks straight up (inward), not across the slanted axis.
  for (size_t i = 1; i < d.segs.size(); ++i) {
    EXPECT_EQ(d.segs[i].x1, d.segs[i].x2);
    EXPECT_GT(d.segs[i].y2, d.segs[i].y1);
    EXPECT_EQ(d.labels[i - 1].x, d.segs[i].x1);
    EXPECT_LT(d.labels[i - 1].y, d.segs[i].y1);
  }

  // A steep axis with labels on the other side: labels left of the ticks.
  Page q;
  K7ALIN(q.c, 3.0f, 0.0f, "", 0, 5, 3.0f, 80.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, -0.15f);
  d = parse(q.drawn());
  ASSERT_EQ(d.labels.size(), 4u);
  for (size_t i = 1; i < d.segs.size(); ++i) {
    EXPECT_EQ(d.segs[i].y1, d.segs[i].y2); // horizontal ticks
    EXPECT_LT(d.labels[i - 1].x, d.segs[i].x1);
  }
}

TEST(K7ALIN, TooSmallAnIntervalIsRaisedToOneDeviceUnit) {
  Page p;
  K7ALIN(p.c, 0.0f, 0.0f, "", 0, 0, 6.5f, 0.0f, 0.0f, 1.0f / 6.5f, 0.0f, 0.0f, 1.0e-9f, -0.15f,
         'Y');
  // One tick per plotter unit along the 6.5 inch axis, not one per 1e-9.
  const size_t units = static_cast<size_t>(6.5f * p.c.dev.YPU);
  EXPECT_NEAR(static_cast<double>(parse(p.drawn()).segs.size()), 1.0 + units, 3.0);
  EXPECT_EQ(p.messages(), "Warning: spacing below one device unit raised to one unit.\n");
}

TEST(TickRun, KeepsEndsWithinATenThousandthOfAStep) {
  // -2 .. -1.7 as float limits, step 0.1: four values, the last one kept.
  TickRun r = tick_run(0.0, 0.1, -2.0f, -2.0f + 6.5f * (0.3f / 6.5f));
  ASSERT_EQ(r.count, 4);
  EXPECT_DOUBLE_EQ(r.value(0), -2.0);
  EXPECT_NEAR(r.value(3), -1.7, 1e-12);
  // A value a rounding error away from zero is zero.
  r = tick_run(-0.3f, 0.1, -0.3f, 0.1f);
  ASSERT_EQ(r.count, 5);
  EXPECT_EQ(r.value(3), 0.0);
  // Nothing in a reversed range, nothing for a step that is not positive.
  EXPECT_EQ(tick_run(0.0, 1.0, 10.0, 0.0).count, 0);
  EXPECT_EQ(tick_run(0.0, 0.0, 0.0, 1.0).count, 0);
  EXPECT_EQ(tick_run(0.0, -1.0, 0.0, 1.0).count, 0);
  r = tick_run(0.0, 1e-12, 0.0, 1.0);
  EXPECT_EQ(r.count, kMaxTicks);
  EXPECT_TRUE(r.capped);
}

} // namespace
} // namespace k7
