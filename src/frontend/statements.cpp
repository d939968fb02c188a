// The statements the interpreter carries out itself: NAME, STOP/EXIT, PAUSE,
// FRAME, POINT, INSERT, DEBUG, VERSIO, STYLE, HIDE, GRID, XTYPE/YTYPE/ZTYPE,
// the axis and LOAD/SCAN dispatch, the pen codes of MOVE/DRAW/MOVER/DRAWR, and
// the transform statements handed to the plot primitives.
#include "frontend/statements.h"
#include "frontend/held_plot.h"
#include "frontend/help.h"

#include <cstdio>

#include "axes/axis_statements.h"
#include "axes/grid.h"
#include "common/message_file.h"
#include "common/messages.h"
#include "common/numeric.h"
#include "common/statement.h"
#include "data/key_place.h"
#include "data/load.h"
#include "data/series.h"
#include "devices/device_table.h"
#include "devices/output.h"
#include "devices/page.h"
#include "graphics/clip.h"
#include "graphics/draw_statements.h"
#include "graphics/pens.h"
#include "graphics/primitives.h"
#include "threed/contour.h"
#include "threed/view.h"

namespace k7 {

namespace {

// Places a two-dimensional axis by its side word: X by its first word (TOP,
// CENTER, BOTTOM), Y by its third (RIGHT, CENTER, LEFT). The side code follows
// the word only while the axis's marker slot is blank (no explicit side code).
void place_axis_2d(Context& c, AxisId axis) {
  InterpState& st = c.st;
  if (axis == kAxisX) {
    AxisState& a = st.X;
    const bool marked = !a.SIDEW[2].blank();
    int32_t side = -1;
    if (a.SIDEW[0] == "BOTTOM") {
      a.ORGX = 0.0f, a.ORGY = 0.0f, side = 0;
    } else if (a.SIDEW[0] == "TOP") {
      a.ORGX = 0.0f, a.ORGY = st.YLEN, side = 1;
    } else if (a.SIDEW[0] == "CENTER") {
      a.ORGX = 0.0f, a.ORGY = st.YLEN / 2.0f, side = 0;
    }
    if (side >= 0 && !marked) a.SIDE = side;
  } else if (axis == kAxisY) {
    AxisState& a = st.Y;
    const bool marked = !a.SIDEW[1].blank();
    int32_t side = -1;
    if (a.SIDEW[2] == "LEFT") {
      a.ORGX = 0.0f, a.ORGY = 0.0f, side = 3;
    } else if (a.SIDEW[2] == "RIGHT") {
      a.ORGX = st.XLEN, a.ORGY = 0.0f, side = 2;
    } else if (a.SIDEW[2] == "CENTER") {
      a.ORGX = st.XLEN / 2.0f, a.ORGY = 0.0f, side = 2;
    }
    if (side >= 0 && !marked) a.SIDE = side;
  }
}

} // namespace

void K7DBGL(Context& c, int32_t level) {
  c.dev.IDEBUG = level;
}

void stmt_name(Context& c, Text<255>&, int32_t) {
  draw_placed_key(c); // the key of the plot that ends here
  K7INIT(c, 0);
  K7PLOT(c, 2.0f, 1.5f, -kPenMove);
  c.st.reset_for_name();
  c.text.CHSIZE = 1.0f; // a new plot starts at the default character size
}

void stmt_stop(Context& c, Text<255>&, int32_t) {
  draw_placed_key(c);
  K7ENDP(c, c.st.IPAUSE);
  c.request_stop(0);
}

void stmt_pause(Context& c, Text<255>& buf, int32_t variant) {
  draw_placed_key(c);
  end_page_before_next(c, c.st.IPAUSE);
  if (c.stopping()) return;
  stmt_name(c, buf, variant);
}

void draw_frame(Context& c) {
  if (is_3d_style(c.st.STYLE)) {
    debug_msg(c, "Frame the 3-d axis system.");
    draw_frame_3d(c);
    return;
  }
  debug_msg(c, "Frame the 2-d axis system.");
  const float xl = c.st.XLEN, yl = c.st.YLEN;
  K7PLOT(c, xl, 0.0f, kPenMove);
  K7PLOT(c, xl, yl, kPenDraw);
  K7PLOT(c, 0.0f, yl, kPenDraw);
  K7PLOT(c, 0.0f, 0.0f, kPenDraw);
  K7PLOT(c, xl, 0.0f, kPenDraw);
}

void stmt_frame(Context& c, Text<255>&, int32_t) {
  // The pen in force is remembered for a postponed frame too, so that it is
  // drawn in the colour of its own statement.
  c.st.FRAMEPEN = c.st.PENCOL;
  if (is_3d_style(c.st.STYLE) && !c.st.GRID3D) {
    c.st.FRAMEP = true;
    return;
  }
  draw_frame(c);
}

void stmt_point(Context& c, Text<255>& buf, int32_t) {
  char s = buf(1);
  K7UPC(s);
  if (s != 'L' && s != 'S' && s != 'B') {
    K7MSG(c, "ERROR: Invalid POINT drawing style");
    K7MSG(c, "Options: Lines - Points - Both");
    s = 'B';
  }
  c.st.POINT = s;
  if (c.run.DEBUGF) {
    K7MSG(c, std::string("POINT drawing option set to: ") + s);
    K7MSG(c, "L = Lines  S = Symbols  B = Both");
  }
}

void stmt_insert(Context& c, Text<255>& buf, int32_t) {
  // A document written whole at page end has no place for device commands:
  // text put before its header would spoil the file.
  if (const DeviceEntry& d = device(c); !d.device_commands) {
    K7MSG(c, " Warning: INSERT: device commands have no meaning on " + std::string(d.name) +
                 "; nothing written.");
    return;
  }
  K7OUT(c, buf.view(), buf.len());
}

void stmt_debug(Context& c, Text<255>& buf, int32_t) {
  const std::string w = upper(sub(buf.view(), 1, 3));
  int32_t level = 1;
  if (w == "OFF") {
    c.run.DEBUGF = false;
    K7DBGL(c, 0);
    return;
  }
  if (w.compare(0, 2, "ON") == 0 || w[0] == ' ') {
    level = 1;
  } else if (w[0] >= '1' && w[0] <= '3') {
    level = w[0] - '0';
  } else {
    open_message_file(c, std::string(trimmed_both(buf.view())), MessageFileOrigin::CommandFile);
  }
  c.run.DEBUGF = true;
  K7DBGL(c, level);
}

void stmt_version(Context& c, Text<255>&, int32_t) {
  K7MSG(c, kVersionLine);
}

void style_grid_size(Context& c, std::string_view arg, int32_t p, bool limit) {
  const int32_t len = K7LEN(arg);
  int32_t sep = 0;
  for (int32_t k = p; k <= len; ++k) {
    if (at(arg, k) == ',' || at(arg, k) == 'x') {
      sep = k;
      break;
    }
  }
  // Reads one size over its whole field; a size below 2 or unreadable sets
  // both sizes back to 64.
  auto read_size = [&](int32_t from, int32_t to, int32_t& target) {
    int32_t v = 0, status = 0;
    const std::string_view field = sub(arg, from, to);
    K7RINT(c, field, static_cast<int32_t>(field.size()), status, v);
    if (status != 0 || v < 2) {
      K7MSG(c, "ERROR: Invalid grid size");
      c.st.NX = 64;
      c.st.NY = 64;
      return;
    }
    target = v;
  };
  if (sep != 0) {
    read_size(p, sep - 1, c.st.NX);
    read_size(sep + 1, len, c.st.NY);
  } else {
    int32_t ny = 0;
    bool good = true;
    {
      int32_t status = 0;
      const std::string_view field = sub(arg, p, len);
      K7RINT(c, field, static_cast<int32_t>(field.size()), status, ny);
      good = status == 0 && ny >= 2;
    }
    if (good) {
      c.st.NX = c.st.NY = ny;
    } else {
      K7MSG(c, "ERROR: Invalid grid size");
      c.st.NX = c.st.NY = 64;
    }
  }
  if (limit && !c.cont.any_grid_size && static_cast<int64_t>(c.st.NX) * c.st.NY > kGridNodes) {
    K7MSG(c, "ERROR: Maximum grid size exceeded.");
    c.st.NX = c.st.NY = 128;
  }
  if (c.run.DEBUGF) {
    K7MSGR(c, "X-direction grid size: ", static_cast<float>(c.st.NX));
    K7MSGR(c, "Y-direction grid size: ", static_cast<float>(c.st.NY));
  }
}

void stmt_style(Context& c, Text<255>& buf, int32_t) {
  InterpState& st = c.st;
  const std::string w = upper(sub(buf.view(), 1, 2));
  const int32_t len = buf.len();
  st.GRID3D = false;
  if (w == "PI") {
    st.STYLE = kStylePie;
  } else if (w[0] == '2') {
    st.STYLE = kStyle2D;
  } else if (w[0] == '3') {
    st.STYLE = kStyle3D;
    if (w[1] == 'W') {
      st.IGRID3 = 1;
      if (len > 2) {
        style_grid_size(c, buf.view(), 4, true);
        setup_3d_view(c);
      }
    } else {
      st.IGRID3 = 0;
      st.NX = st.NY = 64;
      setup_3d_view(c);
    }
  } else if (w == "CY") {
    st.STYLE = kStyleCylinder;
    st.IGRID3 = 0;
    st.NX = st.NY = 64;
    setup_3d_view(c);
    if (len > 7) {
      style_grid_size(c, buf.view(), 9, false);
      st.CGRID = true;
    }
  } else if (w[0] == 'C') {
    st.STYLE = kStyleContour;
    if (len > 7) {
      style_grid_size(c, buf.view(), 9, false);
      st.CGRID = true;
    }
  } else if (w == "PO") {
    st.STYLE = kStylePolar;
    st.X.TYPE = "RAD";
  } else {
    K7MSG(c, "ERROR: Unknown plot style.");
    st.STYLE = kStyle2D;
  }
}

void stmt_hide(Context& c, Text<255>& buf, int32_t) {
  c.st.IHIDE = upper(sub(buf.view(), 1, 3)) == "OFF" ? 1 : 0;
  c.st.STYLE = kStyle3D;
}

void stmt_type(Context& c, Text<255>& buf, int32_t axis) {
  const std::string t = upper(sub(buf.view(), 1, 3));
  AxisState& a = c.st.axis(static_cast<AxisId>(axis));
  a.TYPE = t;
  if (axis == kAxisZ && a.TYPE == "BAR") K7MSG(c, "Z-BAR not supported: using impulses");
}

void stmt_grid(Context& c, Text<255>& buf, int32_t) {
  char g = buf(1);
  K7UPC(g);
  buf.set(1, g);
  InterpState& st = c.st;
  if (st.STYLE == kStyle3D) {
    K7MSG(c, "3d grid not supported.");
    return;
  }
  if (st.STYLE == kStylePolar) {
    debug_msg(c, "Draw polar plot grid.");
    if (st.Y.TYPE == "LIN") {
      if (st.Y.AUTO) {
        st.PGRIDP = true;
        st.GRIDPEN[2] = st.PENCOL;
        st.GRIDLT[2] = st.LTYPE;
      } else {
        draw_polar_grid(c);
      }
    } else if (st.Y.TYPE == "LOG") {
      K7MSG(c, "ERROR: Log style polar grid not supported.");
    } else {
      K7MSG(c, "ERROR: Unknown polar plot grid style.");
    }
    return;
  }
  const AxisId axes[2] = {kAxisX, kAxisY};
  const char letters[2] = {'X', 'Y'};
  bool* postponed[2] = {&st.XGRIDP, &st.YGRIDP};
  for (int i = 0; i < 2; ++i) {
    if (g != letters[i] && g != ' ') continue;
    if (c.st.axis(axes[i]).AUTO) {
      *postponed[i] = true;
      st.GRIDPEN[i] = st.PENCOL;
      st.GRIDLT[i] = st.LTYPE;
    } else {
      draw_axis_grid(c, axes[i], st.LTYPE);
    }
  }
}

void stmt_axis(Context& c, Text<255>& buf, int32_t variant) {
  InterpState& st = c.st;
  const auto axis = static_cast<AxisId>(variant);
  if (axis == kAxisZ && st.STYLE != kStyleCylinder) st.STYLE = kStyle3D;
  // The polar axis works on the X and Y fields; its remembered pen and window
  // go with the Y axis.
  AxisState& a = c.st.axis(axis == kAxisR ? kAxisY : axis);
  if (is_3d_style(st.STYLE) && st.GRID3D) {
    place_axis_3d(c, axis);
    axis_handler(c, buf.view(), axis, true, false);
  } else if (is_3d_style(st.STYLE)) {
    axis_handler(c, buf.view(), axis, false, false);
    a.POSTP = true;
  } else {
    place_axis_2d(c, axis);
    if (axis == kAxisX) st.X.LENGTH = st.XLEN;
    if (axis == kAxisY) st.Y.LENGTH = st.YLEN;
    axis_handler(c, buf.view(), axis, true, false);
    a.DRAWN = a.DRAWN || !a.AUTO;
  }
  a.PEN = st.PENCOL;
  if (a.AUTO || a.POSTP) a.WBOX = st.WBOX;
}

// The axes left for after the read phase of LOAD (autoscaled, or given in a
// 3-D style before the grid was set up): X, then Y, then Z, each in the pen
// and window of its own statement; their autoscale and postponed flags are
// cleared.
void draw_postponed_axes(Context& c) {
  InterpState& st = c.st;
  static constexpr AxisId kAxes[3] = {kAxisX, kAxisY, kAxisZ};
  static constexpr const char* kAuto[3] = {
      "Drawing autoscaled x-axis.", "Drawing autoscaled y-axis.", "Drawing autoscaled z-axis."};
  static constexpr const char* kDelayed[3] = {"Drawing delayed x-axis.", "Drawing delayed y-axis.",
                                              "Drawing delayed z-axis."};
  for (int i = 0; i < 3; ++i) {
    AxisState& a = c.st.axis(kAxes[i]);
    if (!a.AUTO && !a.POSTP) continue;
    if (a.AUTO && i == 1 && st.STYLE == kStylePolar)
      debug_msg(c, "Autoscaling the radius.");
    else
      debug_msg(c, a.AUTO ? kAuto[i] : kDelayed[i]);
    // Each axis is drawn in the pen and window of its own statement.
    const bool other_pen = a.PEN != st.PENCOL;
    if (other_pen) K7SETP(c, a.PEN);
    K7WIND(c, a.WBOX.X1, a.WBOX.Y1, a.WBOX.X2, a.WBOX.Y2, to_i32(a.WBOX.MODE));
    if (is_3d_style(st.STYLE)) place_axis_3d(c, kAxes[i]);
    axis_handler(c, {}, kAxes[i], true, true);
    if (other_pen) K7SETP(c, st.PENCOL);
    K7WIND(c, st.WBOX.X1, st.WBOX.Y1, st.WBOX.X2, st.WBOX.Y2, to_i32(st.WBOX.MODE));
    a.DRAWN = a.DRAWN || !is_3d_style(st.STYLE);
    a.AUTO = false;
    a.POSTP = false;
  }
}

void draw_postponed(Context& c) {
  InterpState& st = c.st;
  draw_postponed_axes(c);
  // The frame and grids are drawn in the pen of their own statements, then the
  // pen in force is taken up again.
  auto in_pen = [&](int32_t pen, auto&& draw) {
    if (pen != st.PENCOL) K7SETP(c, pen);
    draw();
    if (pen != st.PENCOL) K7SETP(c, st.PENCOL);
  };
  if (st.FRAMEP) {
    debug_msg(c, "Drawing delayed frame");
    st.FRAMEP = false;
    in_pen(st.FRAMEPEN, [&] { draw_frame(c); });
  }
  if (st.XGRIDP) {
    debug_msg(c, "Drawing delayed x-grid.");
    st.XGRIDP = false;
    in_pen(st.GRIDPEN[0], [&] { draw_axis_grid(c, kAxisX, st.GRIDLT[0]); });
  }
  if (st.YGRIDP) {
    debug_msg(c, "Drawing delayed y-grid.");
    st.YGRIDP = false;
    in_pen(st.GRIDPEN[1], [&] { draw_axis_grid(c, kAxisY, st.GRIDLT[1]); });
  }
  if (st.PGRIDP) {
    debug_msg(c, "Drawing delayed polar-grid.");
    st.PGRIDP = false;
    in_pen(st.GRIDPEN[2], [&] { draw_polar_grid(c); });
  }
}

namespace {

// 3-D and contour plotters take the whole data set from the first block.
template <void (*Plot)(Context&), const char* Trace>
void whole_set(Context& c, int32_t, bool first) {
  if (!first) return;
  debug_msg(c, Trace);
  Plot(c);
}
constexpr char kSurfaceTrace[] = "Surface plotting:";
constexpr char k3DTrace[] = "3D plotting";
constexpr char kContourTrace[] = "Contour plotting";

void no_plot(Context&, int32_t, bool) {}

} // namespace

BlockPlotter plotter_for_style(const InterpState& st) {
  switch (st.STYLE) {
  case kStylePie:
    return plot_pie_block;
  case kStyle2D:
  case kStylePolar:
    return plot_series_block;
  case kStyle3D:
    return st.IGRID3 != 0 ? whole_set<plot_surface, kSurfaceTrace>
                          : whole_set<plot_series_3d, k3DTrace>;
  case kStyleContour:
    return whole_set<plot_contour, kContourTrace>;
  case kStyleCylinder:
    return whole_set<plot_series_3d, k3DTrace>;
  default:
    return no_plot;
  }
}

namespace {

// With SET CLIP=AXES, once both axes of a two-dimensional or contour plot are
// drawn, its data are drawn inside their rectangle (and inside the window).
bool clip_to_axes(const Context& c) {
  const InterpState& st = c.st;
  return st.CLIPAX && (st.STYLE == kStyle2D || st.STYLE == kStyleContour) && st.X.DRAWN &&
         st.Y.DRAWN;
}

// Runs a drawing inside the rectangle of the axes when clip_to_axes says so.
template <typename Draw> void in_axes(Context& c, Draw&& draw) {
  if (!clip_to_axes(c)) return draw();
  const SavedWindow window = saved_window(c);
  narrow_window(c, 0.0f, 0.0f, c.st.X.LENGTH, c.st.Y.LENGTH);
  c.series.clip_marks = true;
  c.series.outer_window = {window.x1, window.y1, window.x2, window.y2};
  draw();
  c.series.clip_marks = false;
  restore_window(c, window);
}

} // namespace

void stmt_load(Context& c, Text<255>& buf, int32_t) {
  int32_t status = 0;
  if (c.held.replaying) {
    // A held plot being drawn: the data set was read when the plot was held.
    if (!replay_load(c)) return;
    K7LOAD(c, buf.view(), false, true, nullptr, status, setup_3d_view);
  } else {
    K7LOAD(c, buf.view(), true, true, nullptr, status, setup_3d_view);
  }
  if (status != 0 || c.stopping()) return;
  draw_postponed(c);
  if (c.stopping()) return;
  in_axes(c, [&] { K7LOAD(c, buf.view(), false, false, plotter_for_style(c.st), status); });
  if (status == 0 && c.st.ICOORD == 1) K7OFFS(c, 0.0f, 1.0f, 0.0f, 1.0f);
}

void stmt_scan(Context& c, Text<255>& buf, int32_t) {
  if (c.held.replaying) return replay_scan(c);
  int32_t status = 0;
  K7LOAD(c, buf.view(), true, false, nullptr, status);
}

int32_t move_draw_pen_code(const Context& c, int32_t variant) {
  const bool move = is_move(variant);
  if (c.st.ICOORD == 1) return move ? 3 : 2;
  return move ? 13 : 12;
}

void stmt_move_draw(Context& c, Text<255>& buf, int32_t variant) {
  const int32_t p = move_draw_pen_code(c, variant);
  if (!is_relative(variant) && is_3d_style(c.st.STYLE) && p >= kPenDrawData) {
    // A point of the 3-D axis system: x, y and z, through the projection.
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (!three_values(c, arg_field(buf.view()), x, y, z)) {
      K7MSG(c, is_move(variant) ? "ERROR: MOVE coordinates" : "ERROR: DRAW coordinates");
      return;
    }
    move_draw_3d(c, x, y, z, p);
    return;
  }
  stmt_move_draw_pen(c, buf.view(), is_relative(variant), p);
}

} // namespace k7
