// Merging a series' line in plotter units: the run of unit points held back
// (UnitRun), the series plotter's moves and draws through it (LineMerge) and
// SET MERGE.
#include "graphics/merge.h"

#include "common/messages.h"
#include "devices/device_table.h"
#include "graphics/clip.h"
#include "graphics/primitives.h"

namespace k7 {

MergeMode merge_mode(const Context& c) {
  if (c.dev.LTYPE != 7 || c.dev.INSET) return MergeMode::None;
  switch (c.series.merge) {
  case MergeSetting::On:
    return MergeMode::Lines;
  case MergeSetting::Off:
    return MergeMode::None;
  default:
    return device(c).merge_lines ? MergeMode::RowsAndColumns : MergeMode::None;
  }
}

LineMerge::LineMerge(Context& c, bool continues) : c_(c) {
  UnitRun& kept = c.series.line_run;
  if (kept.held()) {
    run_ = kept;
    kept.start({});
    // A run kept for a data set that did not go on is drawn as it was.
    const UnitPoint pen{c.dev.IXCUR, c.dev.IYCUR};
    if (continues && run_.end() == pen) return;
    flush();
  }
  run_.start({c.dev.IXCUR, c.dev.IYCUR});
}

void LineMerge::keep() {
  c_.series.line_run = run_;
  run_.start(run_.end());
}

void LineMerge::flush() {
  if (!run_.held()) return;
  std::array<UnitPoint, 4> p{};
  const size_t n = run_.corners(p);
  const UnitPoint end = run_.end();
  run_.start(end);
  for (size_t i = 1; i < n; ++i)
    K7GL(c_, p[i - 1].x, p[i - 1].y, p[i].x, p[i].y);
}

void LineMerge::plot(float x, float y, int32_t ipen) {
  const MergeMode mode = merge_mode(c_);
  if (ipen < 0 || mode == MergeMode::None) {
    flush();
    K7PLOT(c_, x, y, ipen);
    run_.start({c_.dev.IXCUR, c_.dev.IYCUR});
    return;
  }
  const bool rows_only = mode == MergeMode::RowsAndColumns;
  const bool draws = !(ipen == kPenMove || ipen == kPenMoveData);
  UnitPoint p;
  plot_units(c_, x, y, ipen, p.x, p.y);
  DEVSTATE& d = c_.dev;
  const UnitPoint from{d.IXCUR, d.IYCUR};
  // The pen state as K7PLOT leaves it: down from a draw on, up at a move,
  // after the run (drawn with the pen down) is out.
  if (!draws) {
    // A move to where the run ends (the next block going on) keeps it.
    if (!(run_.held() && p == run_.end())) {
      flush();
      run_.start(p, rows_only);
    }
    if (c_.plot.IPENUP == 0) c_.plot.IPENUP = 1;
  } else {
    if (c_.plot.IPENUP == 1) c_.plot.IPENUP = 0;
    // Held only while the run and the point lie inside the window, where
    // clipping leaves every segment whole.
    const auto inside = [&d](UnitPoint q) {
      return d.WXMIN <= q.x && q.x <= d.WXMAX && d.WYMIN <= q.y && q.y <= d.WYMAX;
    };
    if (!inside(from) || !inside(p)) {
      flush();
      K7GL(c_, from.x, from.y, p.x, p.y);
      run_.start(p, rows_only);
    } else {
      if (!run_.held()) run_.start(from, rows_only);
      if (!run_.take(p)) {
        flush();
        run_.start(from, rows_only);
        run_.take(p);
      }
    }
  }
  d.IXCUR = d.IXLAST = p.x;
  d.IYCUR = d.IYLAST = p.y;
}

void set_merge(Context& c, SetValue& s) {
  const std::string_view v = s.value.view();
  if (v.starts_with("ON")) {
    c.series.merge = MergeSetting::On;
  } else if (v.starts_with("OFF")) {
    c.series.merge = MergeSetting::Off;
  } else {
    K7MSG(c, "ERROR: SET MERGE takes ON or OFF");
    set_error_lines(c, s.stmt.view());
    return;
  }
  if (!c.run.DEBUGF) return;
  if (c.series.merge == MergeSetting::On)
    K7MSG(c, "SET: Merge the points of lines");
  else
    K7MSG(c, "SET: Draw every point of lines");
}

} // namespace k7
