// The held plot of SET AUTOSCALE=PLOT: recording a plot's statements and data
// sets in scratch files, and drawing it at its end with the autoscaled axes
// fitted to the union of its data ranges. Memory does not grow with the
// number of points: the points wait in a scratch file, as a large data set's
// points do.
#include "frontend/held_plot.h"

#include <algorithm>
#include <cstring>

#include "common/messages.h"
#include "common/text.h"
#include "data/load.h"
#include "data/series.h"
#include "frontend/interpreter.h"
#include "frontend/statements.h"

namespace k7 {

namespace {

// One recorded statement: its keyword, the line it came from and its text
// after template replacement, so that carrying it out later says nothing the
// reading of the line said already.
struct Record {
  int32_t keyword = 0;
  int64_t line = 0;
  char text[255] = {};
};

constexpr int32_t kOptionSeparator = 26;
constexpr int32_t kOptionDecimal = 27;

void merge(RangePair& into, const RangePair& r) {
  into.LOW = std::min(into.LOW, r.LOW);
  into.HIGH = std::max(into.HIGH, r.HIGH);
}

bool ends_hold(int32_t keyword) {
  switch (keyword) {
  case kwNAME:
  case kwSTOP:
  case kwEXIT:
  case kwPAUSE:
  case kwSTYLE:
  case kwHIDE:
  case kwZAXIS:
    return true;
  default:
    return false;
  }
}

// SET SEPARATOR and SET DECIMAL only change how data files are read, and the
// held plot reads its data sets as they come: such a SET is carried out at
// once, not held.
bool reading_setting(const Text<255>& buf) {
  const std::string_view v = buf.view().substr(0, static_cast<size_t>(buf.len()));
  const size_t eq = v.find('=');
  if (eq == std::string_view::npos) return false;
  const int32_t option = set_option_index(upper(v.substr(0, eq)));
  return option == kOptionSeparator || option == kOptionDecimal;
}

void close_hold(HeldPlot& h) {
  if (h.statements) std::fclose(h.statements);
  h.statements = nullptr;
  h.points.close();
  h.sets.clear();
  h.after.clear();
  h.next = 0;
  h.active = false;
}

bool begin_hold(Context& c) {
  HeldPlot& h = c.held;
  close_hold(h);
  h.statements = c.os.temp_file();
  if (!h.statements || !h.points.open(c.os.temp_file())) {
    // Without scratch files the plot is drawn as it comes, each axis fitted
    // to its next LOAD.
    K7MSG(c, "Warning: AUTOSCALE=PLOT: no scratch file; axes fit the next LOAD only.");
    close_hold(h);
    return false;
  }
  h.active = true;
  debug_msg(c, "Plot held until its end: axes fit all its data.");
  return true;
}

bool record(Context& c, int32_t keyword, const Text<255>& buf) {
  Record r;
  r.keyword = keyword;
  r.line = c.run.source_line;
  std::memcpy(r.text, buf.view().data(), std::min(sizeof r.text, buf.view().size()));
  return std::fwrite(&r, sizeof r, 1, c.held.statements) == 1;
}

// Reads a held LOAD's or SCAN's data set now, while its data (inline, on
// standard input or in a file) are at hand, and keeps its points and ranges.
void read_now(Context& c, int32_t keyword, Text<255>& buf) {
  HeldPlot& h = c.held;
  DataState& d = c.data;
  HeldSet s;
  s.scan = keyword == kwSCAN;
  // The ranges before the hold stay in the accumulators; each held data set's
  // own ranges are kept apart, to be joined when the plot is drawn.
  RangePair before[3] = {d.R[0], d.R[1], d.R[2]};
  for (RangePair& r : d.R)
    r.reset();
  if (s.scan) {
    int32_t status = 0;
    K7LOAD(c, buf.view(), true, false, nullptr, status);
  } else {
    s.status = read_data_set(c, buf.view());
    if (s.status == 0) {
      const bool ok = walk_data_set(c, [&](int32_t n, int32_t) {
        if (s.status == 0 && !h.points.append(d.A, n)) s.status = 2;
        if (s.status == 0) s.count += n;
      });
      if (!ok || s.status != 0) {
        if (ok) K7MSG(c, "ERROR: LOAD Scratch file");
        s.status = 2;
      }
    }
    d.scratch.close();
    s.XERR = d.XERR, s.YERR = d.YERR, s.ZERR = d.ZERR;
    s.STDINF = d.STDINF, s.EOFIN = d.EOFIN;
    s.EQX = d.EQX, s.EQY = d.EQY;
    std::copy(std::begin(d.EXT), std::end(d.EXT), std::begin(s.EXT));
    s.NEWMX = d.NEWMX, s.NEWMY = d.NEWMY;
    s.NAME = d.NAME;
  }
  for (int k = 0; k < 3; ++k) {
    s.R[k] = d.R[k];
    d.R[k] = before[k];
  }
  h.sets.push_back(std::move(s));
}

// Puts a held data set back in the point buffer (and, beyond one block, in
// the point buffer's scratch file), as the read phase leaves it.
bool restore_points(Context& c, const HeldSet& s) {
  DataState& d = c.data;
  HeldPlot& h = c.held;
  d.scratch.close();
  d.XERR = s.XERR, d.YERR = s.YERR, d.ZERR = s.ZERR;
  d.STDINF = s.STDINF, d.EOFIN = s.EOFIN;
  d.EQX = s.EQX, d.EQY = s.EQY;
  std::copy(std::begin(s.EXT), std::end(s.EXT), std::begin(d.EXT));
  d.NEWMX = s.NEWMX, d.NEWMY = s.NEWMY;
  d.NAME = s.NAME;
  d.NPTS = d.NOFF = 0;
  if (s.status != 0) return true;
  if (s.count <= kBlock) {
    if (!h.points.read(d.A, s.count)) return false;
    d.NPTS = d.NOFF = s.count;
    return true;
  }
  if (!d.scratch.open(c.os.temp_file())) {
    K7MSG(c, "ERROR opening scratch file.");
    return false;
  }
  for (int32_t left = s.count; left > 0;) {
    const int32_t n = std::min(left, kBlock);
    if (!h.points.read(d.A, n) || !d.scratch.append(d.A, n)) return false;
    d.NPTS = n;
    left -= n;
  }
  d.NOFF = s.count;
  return true;
}

} // namespace

bool hold_statement(Context& c, int32_t keyword, Text<255>& buf) {
  HeldPlot& h = c.held;
  if (h.replaying) return false;
  if (!h.active) {
    if (!c.st.AUTOPLOT || (keyword != kwLOAD && keyword != kwSCAN)) return false;
    // Two-dimensional plots only: the grids of contours and surfaces are
    // fitted by their own data set.
    if (c.st.STYLE != kStyle2D && c.st.STYLE != kStylePolar) return false;
    if (!c.st.X.AUTO && !c.st.Y.AUTO) return false;
    if (!begin_hold(c)) return false;
  }
  if (ends_hold(keyword)) {
    end_hold(c);
    return c.stopping();
  }
  if (keyword == kwSET && reading_setting(buf)) return false;
  if (!record(c, keyword, buf)) {
    K7MSG(c, "ERROR: AUTOSCALE=PLOT: scratch file; the held plot is drawn now.");
    end_hold(c);
    return c.stopping();
  }
  if (keyword == kwLOAD || keyword == kwSCAN) read_now(c, keyword, buf);
  return true;
}

void end_hold(Context& c) {
  HeldPlot& h = c.held;
  if (!h.active) return;
  h.active = false;
  // The ranges each data set's autoscaling takes: its own and those of every
  // data set after it in the plot.
  h.after.assign(h.sets.size() + 1, {});
  for (size_t i = h.sets.size(); i-- > 0;)
    for (int k = 0; k < 3; ++k) {
      h.after[i][k] = h.after[i + 1][k];
      merge(h.after[i][k], h.sets[i].R[k]);
    }
  h.next = 0;
  std::fflush(h.statements);
  std::rewind(h.statements);
  if (!h.points.rewind()) h.points.close();
  const int64_t line = c.run.source_line;
  h.replaying = true;
  Record r;
  while (!c.stopping() && std::fread(&r, sizeof r, 1, h.statements) == 1) {
    Text<255> buf{std::string_view(r.text, sizeof r.text)};
    c.run.source_line = r.line;
    run_statement(c, r.keyword, buf);
  }
  h.replaying = false;
  c.run.source_line = line;
  close_hold(h);
}

bool replay_load(Context& c) {
  HeldPlot& h = c.held;
  if (h.next >= h.sets.size()) return false;
  const size_t i = h.next++;
  const HeldSet& s = h.sets[i];
  series_load_start(c); // stacked-bar base and remembered autoscale flags
  if (s.status == 1) return false;
  if (!restore_points(c, s)) {
    K7MSG(c, "ERROR: LOAD Scratch file");
    c.data.NPTS = c.data.NOFF = 0;
    end_load(c);
    return false;
  }
  if (s.status != 0) {
    end_load(c);
    return false;
  }
  for (int k = 0; k < 3; ++k)
    merge(c.data.R[k], h.after[i][k]);
  return true;
}

void replay_scan(Context& c) {
  HeldPlot& h = c.held;
  if (h.next >= h.sets.size()) return;
  const HeldSet& s = h.sets[h.next++];
  for (int k = 0; k < 3; ++k)
    merge(c.data.R[k], s.R[k]);
}

void set_autoscale(Context& c, SetValue& s) {
  const std::string_view v = s.value.view();
  if (v.starts_with("PLOT")) {
    c.st.AUTOPLOT = true;
  } else if (v.starts_with("NEXT")) {
    c.st.AUTOPLOT = false;
  } else {
    K7MSG(c, "ERROR: SET AUTOSCALE takes PLOT or NEXT");
    set_error_lines(c, s.stmt.view());
    return;
  }
  if (!c.run.DEBUGF) return;
  if (c.st.AUTOPLOT)
    K7MSG(c, "SET: Autoscale over the plot");
  else
    K7MSG(c, "SET: Autoscale for the next LOAD");
}

void set_clip(Context& c, SetValue& s) {
  const std::string_view v = s.value.view();
  if (v.starts_with("AXES")) {
    c.st.CLIPAX = true;
  } else if (v.starts_with("NONE")) {
    c.st.CLIPAX = false;
  } else {
    K7MSG(c, "ERROR: SET CLIP takes AXES or NONE");
    set_error_lines(c, s.stmt.view());
    return;
  }
  if (!c.run.DEBUGF) return;
  if (c.st.CLIPAX)
    K7MSG(c, "SET: Clip to the axes");
  else
    K7MSG(c, "SET: Clip to the window");
}

} // namespace k7
