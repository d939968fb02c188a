// The plot held by SET AUTOSCALE=PLOT: which data sets an autoscaled axis
// fits, where the hold ends, and that a plot with one data set draws the same
// bytes held or not.
#include "frontend/held_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/interpreter.h"
#include "test_context.h"

namespace k7 {
namespace {

struct HeldRun {
  test::TempDir dir;
  test::TestContext t;
  HeldRun() {
    t.os.env["K7LIB"] = K7_SOURCE_DIR "/lib";
    t.c.run.INDIR = dir.path() + "/";
    dir.write("a.dat", "1 0\n2 10\n");  // Y 0..10
    dir.write("b.dat", "1 0\n2 50\n");  // Y 0..50
    dir.write("c.dat", "1 0\n2 100\n"); // Y 0..100
  }
  void lines(const std::vector<const char*>& ls) {
    for (const char* l : ls)
      K7STMT(t.c, l);
  }
  float ymax() const { return t.c.st.Y.MIN + t.c.st.Y.SCALE * t.c.st.YLEN; }
};

TEST(HeldPlot, AnAutoscaledAxisFitsTheDataSetsOfItsPlot) {
  const struct {
    const char* setting;
    std::vector<const char*> lines;
    float ymax; // of the Y axis the plot's last autoscaling drew
  } cases[] = {
      {"SET:AUTOSCALE=PLOT", {"YAXIS:AUTO", "LOAD:a.dat", "LOAD:b.dat"}, 50.0f},
      {"SET:AUTOSCALE=NEXT", {"YAXIS:AUTO", "LOAD:a.dat", "LOAD:b.dat"}, 10.0f},
      // A SCAN after the last LOAD still counts, and one before the plot's
      // first LOAD as ever.
      {"SET:AUTOSCALE=PLOT", {"YAXIS:AUTO", "LOAD:a.dat", "SCAN:c.dat"}, 100.0f},
      {"SET:AUTOSCALE=PLOT", {"YAXIS:AUTO", "SCAN:b.dat", "LOAD:a.dat"}, 50.0f},
      // An axis made AUTO again fits the data sets from its next LOAD on.
      {"SET:AUTOSCALE=PLOT", {"YAXIS:AUTO", "LOAD:c.dat", "YAXIS:AUTO", "LOAD:a.dat"}, 10.0f},
      // STYLE ends the held plot: the sets after it are not part of it.
      {"SET:AUTOSCALE=PLOT", {"YAXIS:AUTO", "LOAD:a.dat", "STYLE:2D", "LOAD:c.dat"}, 10.0f},
      // Without an autoscaled axis nothing is held.
      {"SET:AUTOSCALE=PLOT", {"YAXIS:0,10", "LOAD:c.dat"}, 10.0f},
  };
  for (const auto& k : cases) {
    HeldRun r;
    r.lines({"NAME:", k.setting, "XAXIS:0,3"});
    r.lines(k.lines);
    r.lines({"STOP:"});
    EXPECT_FLOAT_EQ(r.ymax(), k.ymax) << k.setting << " " << k.lines.back();
    EXPECT_EQ(r.t.messages(), "") << k.lines.back();
    EXPECT_FALSE(r.t.c.held.active);
  }
}

TEST(HeldPlot, OneDataSetDrawsTheSameBytesHeldOrNot) {
  // 3000 points: more than the point buffer holds, so the held points go
  // through both scratch files. The statements after the LOAD are drawn
  // after it, in their order.
  std::string data;
  for (int i = 0; i < 3000; ++i)
    data += std::to_string(i) + " " + std::to_string((i * 37) % 101) + "\n";
  std::string out[2];
  for (int held = 0; held < 2; ++held) {
    HeldRun r;
    r.dir.write("big.dat", data);
    r.lines({"NAME:", held ? "SET:AUTOSCALE=PLOT" : "SET:AUTOSCALE=NEXT", "XAXIS:AUTO",
             "YAXIS:AUTO", "FRAME:", "LOAD:big.dat", "TITLE:after", "PEN:2", "GRID:", "STOP:"});
    EXPECT_EQ(r.t.messages(), "");
    out[held] = r.t.output();
  }
  EXPECT_GT(out[0].size(), 3000u);
  EXPECT_EQ(out[0], out[1]);
}

TEST(SET, AutoscaleAndClipTakeTheirWords) {
  const struct {
    const char* line;
    bool autoplot, clip;
    const char* messages;
  } cases[] = {
      {"SET:AUTOSCALE=PLOT", true, false, ""},
      {"SET:AU=plot", true, false, ""},
      {"SET:AUTOSCALE=NEXT", false, false, ""},
      {"SET:CLIP=AXES", false, true, ""},
      {"SET:CL=axes", false, true, ""},
      {"SET:CLIP=NONE", false, false, ""},
      {"SET:AUTOSCALE=ALL", false, false,
       "ERROR: SET AUTOSCALE takes PLOT or NEXT\nERROR: SET command\nA value is required "
       "for:\nAUTOSCALE=ALL\n"},
      {"SET:CLIP=YES", false, false,
       "ERROR: SET CLIP takes AXES or NONE\nERROR: SET command\nA value is required "
       "for:\nCLIP=YES\n"},
  };
  for (const auto& k : cases) {
    test::TestContext t;
    K7STMT(t.c, k.line);
    EXPECT_EQ(t.c.st.AUTOPLOT, k.autoplot) << k.line;
    EXPECT_EQ(t.c.st.CLIPAX, k.clip) << k.line;
    EXPECT_EQ(t.messages(), k.messages) << k.line;
  }
}

} // namespace
} // namespace k7
