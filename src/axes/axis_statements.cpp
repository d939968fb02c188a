// The axis statements and their handler (range, AUTO, radius, scale,
// automatic ticks, the drawer of the axis type), the axis titles, the tick
// statements, the axes drawn after LOAD and the SET options of tick labels.
#include "axes/axis_statements.h"

#include <cmath>
#include <string>

#include "axes/axis_draw.h"
#include "axes/log_radian_axes.h"
#include "common/messages.h"
#include "common/numeric.h"
#include "common/records/axis_settings.h"
#include "common/statement.h"
#include "data/autoscale.h"
#include "data/dates.h"
#include "graphics/clip.h"
#include "graphics/pens.h"

namespace k7 {

namespace {

char axis_name(AxisId axis) {
  static constexpr char kNames[4] = {'X', 'Y', 'Z', 'R'};
  return kNames[axis];
}

bool is_bar_type(std::string_view t) {
  return t == "BAR" || t == "STA" || t == "RAN";
}

// The argument asks for autoscaling: AUTO, in any case, after any leading blanks.
bool asks_auto(std::string_view arg) {
  size_t i = 0;
  while (i < arg.size() && arg[i] == ' ')
    ++i;
  return upper(arg.substr(i, 4)) == "AUTO";
}

// The range of an axis statement: the numbers before and after the first
// comma, or without a comma one radius r giving -r .. r on a polar axis.
bool read_range(Context& c, std::string_view arg, bool polar, float& lo, float& hi) {
  const int32_t n = K7LEN(arg);
  int32_t comma = 0;
  for (int32_t k = 1; k <= n; ++k) {
    if (at(arg, k) == ',') {
      comma = k;
      break;
    }
  }
  if (comma == 0) {
    float r = 0.0f;
    if (!polar || !read_field(c, sub(arg, 1, n), r)) return false;
    lo = -r;
    hi = r;
    return true;
  }
  const Text<20> second{sub(arg, comma + 1, comma + 20)};
  return read_field(c, sub(arg, 1, comma - 1), lo) && read_field(c, second.view(), hi);
}

// Limits written as dates (2012-01-01,2012-12-31 or date-times): the axis
// takes the date encoding their span calls for, and lo and hi are the limits
// in it. False, leaving the axis alone, when either limit is not a date.
bool date_range(std::string_view arg, AxisState& a, float& lo, float& hi) {
  const size_t comma = arg.find(',');
  if (comma == std::string_view::npos) return false;
  double t0 = 0.0, t1 = 0.0;
  if (!parse_iso_date(arg.substr(0, comma), t0) || !parse_iso_date(arg.substr(comma + 1), t1))
    return false;
  const DateAxis d = date_axis_for(t0, t1);
  a.DATEU = d.unit;
  a.DATE0 = d.base;
  lo = static_cast<float>(date_to_axis(d, t0));
  hi = static_cast<float>(date_to_axis(d, t1));
  return true;
}

// Minimum, maximum and scale of one axis from a range. Equal limits would
// give a zero scale, and limits whose difference overflows no scale at all:
// both are rejected and the axis keeps what it had.
bool set_range(Context& c, AxisState& a, float lo, float hi) {
  if (!(a.LENGTH > 0.0f)) {
    K7MSG(c, "Error: zero axis length");
    return false;
  }
  const float scale = (hi - lo) / a.LENGTH;
  if (lo == hi || !std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(scale) ||
      scale == 0.0f) {
    K7MSG(c, "ERROR: AXIS statement.");
    return false;
  }
  a.MIN = lo;
  a.MAX = hi;
  a.SCALE = scale;
  return true;
}

// Automatic ticks: labels from the minimum every chosen step, minor ticks
// every step / divisor.
void choose_ticks(Context& c, AxisState& a, float divisor) {
  if (rounds_axis(c, a)) {
    // Labels on the multiples of the step, whatever the limits; an axis just
    // fitted to round limits keeps the step those limits were chosen with.
    a.FIRST = 0.0f;
    const double lo = a.MIN, hi = lo + static_cast<double>(a.SCALE) * a.LENGTH;
    a.LABINT = a.AUTO && a.RSTEP > 0.0f ? a.RSTEP : static_cast<float>(round_step(lo, hi));
    a.MININT = static_cast<float>(round_minor(a.LABINT));
    return;
  }
  a.FIRST = a.MIN;
  a.LABINT = choose_step(c, std::fabs(a.SCALE * a.LENGTH));
  a.MININT = a.LABINT / divisor;
}

// Draws the axis a as an axis of the given type; autoscaled tells an axis
// drawn after LOAD, whose limits came from the data.
void draw_typed_axis(Context& c, AxisState& a, std::string_view type, char name, bool autoscaled) {
  const bool lin = type == "LIN", bar = is_bar_type(type);
  const bool log = type == "LOG", rad = type == "RAD";
  K7LTYP(c, 7, 0.0f);
  if (type == "POL") {
    // A polar axis is drawn by the polar grid; here only its ticks are chosen.
    if (a.AUTOTK) choose_ticks(c, a, 2.0f);
  } else if (log) {
    draw_log_axis(c, a, name, autoscaled);
  } else if (rad) {
    draw_radian_axis(c, a, name);
  } else if (lin && a.DATEU != 0) {
    // A date axis: ticks on whole days, months or years, labelled by the
    // date label kind of its encoding whatever the other axes are labelled.
    const DateAxis d{a.DATEU, a.DATE0};
    if (a.AUTOTK) {
      double first = 0.0, step = 1.0, minor = 1.0;
      date_ticks(d, a.MIN, static_cast<double>(a.SCALE) * a.LENGTH, first, step, minor);
      a.FIRST = static_cast<float>(first);
      a.LABINT = static_cast<float>(step);
      a.MININT = static_cast<float>(minor);
    }
    int32_t& kind = c.dev.NFMT[kFmtKind];
    const int32_t saved = kind;
    kind = a.DATEU;
    K7ALIN(c, a.ORGX, a.ORGY, a.TITLE.view(), a.TITLE.len(), a.SIDE, a.LENGTH, a.ANGLE, a.MIN,
           a.SCALE, a.FIRST, a.LABINT, a.MININT, c.axes.TICLEN, name);
    kind = saved;
  } else if (lin || bar) {
    // Bar axes keep a quarter of the label interval as the bar width and
    // have no minor ticks of their own.
    if (a.AUTOTK) choose_ticks(c, a, bar ? 4.0f : 2.0f);
    K7ALIN(c, a.ORGX, a.ORGY, a.TITLE.view(), a.TITLE.len(), a.SIDE, a.LENGTH, a.ANGLE, a.MIN,
           a.SCALE, a.FIRST, a.LABINT, bar ? a.LABINT : a.MININT, c.axes.TICLEN, name);
  }
  K7LTYP(c, c.st.LTYPE, c.st.PATLEN);
}

// RAXIS: both X and Y get the range -r .. r as polar axes; nothing is drawn
// (the polar grid draws the radial scale).
void polar_axis_statement(Context& c, std::string_view arg, bool draw) {
  InterpState& st = c.st;
  if (asks_auto(arg)) {
    st.X.AUTO = st.Y.AUTO = true;
    return;
  }
  st.X.AUTO = st.Y.AUTO = false;
  float lo = 0.0f, hi = 0.0f;
  if (!read_range(c, arg, true, lo, hi)) {
    K7MSG(c, "ERROR: AXIS statement.");
    return;
  }
  if (!is_3d_style(st.STYLE)) {
    st.X.LENGTH = st.XLEN;
    st.Y.LENGTH = st.YLEN;
  }
  for (AxisState* a : {&st.X, &st.Y}) {
    if (!set_range(c, *a, lo, hi)) return;
  }
  if (!draw) return;
  draw_typed_axis(c, st.X, st.RTYPE.view(), 'X', false);
  draw_typed_axis(c, st.Y, st.RTYPE.view(), 'Y', false);
}

} // namespace

void axis_handler(Context& c, std::string_view arg, AxisId axis, bool draw, bool postponed) {
  if (axis == kAxisR) {
    polar_axis_statement(c, arg, draw);
    return;
  }
  AxisState& a = c.st.axis(axis);
  if (postponed) {
    if (!(a.LENGTH > 0.0f)) {
      K7MSG(c, "Error: zero axis length");
      return;
    }
    a.MAX = a.MIN + a.SCALE * a.LENGTH;
  } else {
    if (asks_auto(arg)) {
      a.AUTO = true;
      a.DATEU = 0; // the data will say whether it is a date axis
      return;
    }
    a.AUTO = false;
    float lo = 0.0f, hi = 0.0f;
    if (axis == kAxisX && date_range(arg, a, lo, hi)) {
      // Limits written as dates make a date axis.
    } else if (!read_range(c, arg, a.TYPE == "POL", lo, hi)) {
      K7MSG(c, "ERROR: AXIS statement.");
      return;
    } else {
      a.DATEU = 0;
    }
    if (!set_range(c, a, lo, hi) || !draw) return;
  }
  draw_axis(c, axis, postponed);
}

void draw_axis(Context& c, AxisId axis, bool autoscaled) {
  AxisState& a = c.st.axis(axis);
  draw_typed_axis(c, a, a.TYPE.view(), axis_name(axis), autoscaled);
}

namespace {

// Limits that look like values rather than exponents (equal to two
// decimals, or beyond what an exponent can be) are taken for values and
// turned into exponents. False when even that gives no usable axis.
bool repair_log_limits(Context& c, AxisState& a) {
  float lo = a.MIN, hi = a.MAX;
  if (!(std::fabs(hi - lo) < 0.01f || hi > 308.0f || lo < -308.0f)) return true;
  K7MSG(c, "Warning: AXES statement for LOG style.");
  K7MSG(c, "Use exponents - attempting to repair.");
  if (hi > 0.0f) hi = std::log10(hi);
  if (lo > 0.0f)
    lo = std::log10(lo);
  else if (lo < -308.0f)
    lo = -308.0f;
  if (!(hi >= -308.0f && hi <= 308.0f && lo >= -308.0f && lo <= 308.0f) || lo > hi ||
      hi - lo > 30.0f || hi == lo) {
    K7MSG(c, "ERROR: AXIS statement.");
    return false;
  }
  a.MIN = lo;
  a.MAX = hi;
  a.SCALE = (hi - lo) / a.LENGTH;
  return true;
}

} // namespace

void draw_log_axis(Context& c, AxisState& a, char name, bool autoscaled) {
  if (!autoscaled && !repair_log_limits(c, a)) return;
  if (a.AUTOTK) {
    a.LOGTIC = 10.0f;
    a.LOGLAB = 1.0f;
  }
  int32_t nt = to_i32(a.LOGTIC), nl = to_i32(a.LOGLAB);
  K7ALOG(c, a.ORGX, a.ORGY, a.TITLE.view(), a.TITLE.len(), a.SIDE, a.LENGTH, a.ANGLE, a.MIN,
         a.SCALE, nt, nl, c.axes.TICLEN, name);
}

void draw_radian_axis(Context& c, AxisState& a, char name) {
  if (a.AUTOTK) radian_auto_ticks(a.SCALE * a.LENGTH, a.RADDIV, a.RADLAB);
  K7ARAD(c, a.ORGX, a.ORGY, a.TITLE.view(), a.TITLE.len(), a.SIDE, a.LENGTH, a.ANGLE, a.MIN,
         a.SCALE, to_i32(a.RADDIV), to_i32(a.RADLAB), c.axes.TICLEN, name);
}

void stmt_axis_title(Context& c, Text<255>& buf, int32_t axis) {
  AxisState& a = c.st.axis(static_cast<AxisId>(axis));
  a.TITLE = buf.str();
}

void stmt_ticks(Context& c, Text<255>& buf, int32_t axis) {
  tick_statement(c, buf.view(), c.st.axis(static_cast<AxisId>(axis)));
}

void tick_statement(Context& c, std::string_view text, AxisState& a) {
  const int32_t n = K7LEN(text);
  int32_t comma1 = 0, comma2 = 0;
  for (int32_t k = 1; k <= n; ++k) {
    if (at(text, k) != ',') continue;
    if (comma1 == 0) {
      comma1 = k;
    } else {
      comma2 = k;
      break;
    }
  }
  // A second comma at the very end closes field 2 and introduces nothing.
  const bool has_third = comma2 != 0 && comma2 != n;
  const bool lin = a.TYPE == "LIN" || is_bar_type(a.TYPE.view());
  const bool log = a.TYPE == "LOG", rad = a.TYPE == "RAD";
  if (comma1 == 0 && !log && !rad) {
    K7MSG(c, "ERROR IN TICK STATEMENT.");
    a.AUTOTK = true;
    return;
  }
  const Text<20> f1{comma1 ? sub(text, 1, comma1 - 1) : sub(text, 1, n)};
  const Text<20> f2{comma1 ? sub(text, comma1 + 1, comma2 ? comma2 - 1 : n) : std::string_view{}};
  const Text<20> f3{has_third ? sub(text, comma2 + 1, n) : std::string_view{}};

  if (lin) {
    bool ok = read_field(c, f1.view(), a.FIRST) && read_field(c, f2.view(), a.LABINT);
    if (ok) {
      if (has_third)
        ok = read_field(c, f3.view(), a.MININT);
      else
        a.MININT = a.LABINT / 2.0f;
    }
    if (!ok) K7MSG(c, "ERROR: Axis TICK statement.");
    if (a.LABINT < 0.0f || a.MININT < 0.0f) {
      a.LABINT = 0.0f;
      a.MININT = 0.0f;
      K7MSG(c, "WARNING: negative tick intervals.");
    }
    if (c.run.DEBUGF) {
      K7MSGR(c, "First tick label: ", a.FIRST);
      if (a.LABINT > 0.0f) K7MSGR(c, "Interval between labels: ", a.LABINT);
      if (a.MININT > 0.0f) K7MSGR(c, "Half ticks interval: ", a.MININT);
    }
  } else if (log || rad) {
    float v1 = 0.0f, v2 = 0.0f;
    bool ok = read_field(c, f1.view(), v1);
    if (ok && comma1) ok = read_field(c, f2.view(), v2);
    if (!ok) {
      K7MSG(c, "ERROR IN TICK STATEMENT.");
      a.AUTOTK = true;
      return;
    }
    if (log) {
      a.LOGTIC = v1;
      a.LOGLAB = comma1 ? v2 : 1.0f;
    } else {
      a.RADDIV = v1;
      a.RADLAB = comma1 ? v2 : v1 / 2.0f;
    }
  }
  a.AUTOTK = false;
}

void set_tick_length(Context& c, SetValue& s) {
  if (!set_value_real(c, s, c.axes.TICLEN)) return;
  if (c.run.DEBUGF) K7MSGR(c, "SET: Tick length to ", c.axes.TICLEN);
}

// ON: autoscaled linear axes end on round values and every linear axis has
// its automatic ticks on the multiples of the step, labelled in plain numbers
// up to 7 digits; OFF: limits, ticks and labels as before.
void set_round_ticks(Context& c, SetValue& s) {
  const std::string_view v = s.value.view();
  if (v.starts_with("OFF")) {
    c.axes.round_ticks = false;
  } else if (v.starts_with("ON")) {
    c.axes.round_ticks = true;
  } else {
    K7MSG(c, "ERROR: ROUND_TICKS is ON or OFF");
  }
}

void set_tick_labels(Context& c, SetValue& s) {
  const std::string_view value = s.value.view();
  int32_t& kind = c.dev.NFMT[kFmtKind];
  if (value.starts_with("FIXED")) {
    kind = 1;
  } else if (value.starts_with("COMMA")) {
    kind = 2;
  } else if (value.starts_with("YEAR")) {
    kind = 3;
  } else if (value.starts_with("MONTH")) {
    kind = 4;
  } else if (value.starts_with("DAY")) {
    kind = 5;
  } else if (value.starts_with("DOLLAR")) {
    c.files.PREFIX = "$";
    kind = 2;
  } else {
    kind = 0;
  }
}

void set_mantissa(Context& c, SetValue& s) {
  int32_t n = 0;
  if (!set_value_int(c, s, n)) return;
  if (n >= 1 && n <= 9) c.dev.NFMT[kFmtDigits] = n;
}

void set_exponents(Context& c, SetValue& s) {
  c.dev.NFMT[kFmtExpE] = s.value(1) == 'E' ? 1 : 0;
}

void set_label_length(Context& c, SetValue& s) {
  int32_t n = 0;
  if (!set_value_int(c, s, n)) return;
  if (n >= 1) c.dev.NFMT[kFmtDateLen] = n;
}

void set_label_prefix(Context& c, SetValue& s) {
  if (s.v <= 20) c.files.PREFIX = s.kept.view();
}

void set_label_suffix(Context& c, SetValue& s) {
  if (s.v <= 20) c.files.SUFFIX = s.kept.view();
}

void set_polar_labels(Context& c, SetValue& s) {
  const std::string_view v = s.value.view();
  c.st.IPOLLB = v.substr(0, 2) == "PI" ? 1 : v.substr(0, 2) == "DE" ? 2 : 0;
}

void set_polar_type(Context& c, SetValue& s) {
  c.st.IPOLTY = s.value.view().substr(0, 2) == "IN" ? 0 : 1;
}

} // namespace k7
