// The SET statement: option=value and the option table with its
// leading-part matching. The options of the interpreter's own setting PAUSE,
// DEVICE and BACK are here; every other option's
// handler lives with the subsystem whose setting it changes.
#include <array>

#include "axes/axis_statements.h"
#include "common/budget.h"
#include "common/messages.h"
#include "common/statement.h"
#include "data/key_place.h"
#include "data/load.h"
#include "data/series.h"
#include "devices/device_table.h"
#include "frontend/held_plot.h"
#include "frontend/statements.h"
#include "graphics/draw_statements.h"
#include "graphics/merge.h"
#include "text/text_statements.h"
#include "threed/settings.h"

namespace k7 {

namespace {

struct SetOption {
  const char* name;
  SetOptionHandler handler;
};

void set_device(Context& c, SetValue& s);
void set_back(Context& c, SetValue& s);
void set_pause(Context& c, SetValue& s);
void set_budget(Context& c, SetValue& s);

// Table order is the option index (1-based); a leading part of a name selects
// the first option it begins. Building an option is a change of one row.
constexpr std::array<SetOption, 34> kOptions{{
    {"ERROR_HAT", set_error_hat},       // 1
    {"UP_TITLE", set_up_title},         // 2
    {"WIRE", set_wire},                 // 3
    {"KEY", set_key_length},            // 4
    {"DEVICE", set_device},             // 5
    {"TICKS", set_tick_length},         // 6
    {"ASPECT", set_aspect},             // 7
    {"BACK", set_back},                 // 8
    {"PAUSE", set_pause},               // 9
    {"FONT", set_font},                 // 10
    {"ARROW", set_arrow_head},          // 11
    {"LINE_WIDTH", set_line_width},     // 12
    {"CONTOUR", set_contour},           // 13
    {"ROTATIONS", set_rotations},       // 14
    {"POLAR_LABELS", set_polar_labels}, // 15
    {"POLAR_TYPE", set_polar_type},     // 16
    {"3DCONTOURS", set_3d_contours},    // 17
    {"TICK_LABELS", set_tick_labels},   // 18
    {"MANTISSA", set_mantissa},         // 19
    {"EXPONENTS", set_exponents},       // 20
    {"LABEL_LENGTH", set_label_length}, // 21
    {"ERROR_BAR", set_error_bar},       // 22
    {"LABEL_PREFIX", set_label_prefix}, // 23
    {"LABEL_SUFFIX", set_label_suffix}, // 24
    {"DELIMITER", set_delimiter},       // 25
    // Beyond the original 25: placed after them, so that no leading part that
    // selected an option before selects another now.
    {"SEPARATOR", set_separator},     // 26
    {"DECIMAL", set_decimal},         // 27
    {"GRID_SIZE", set_grid_size},     // 28
    {"AUTOSCALE", set_autoscale},     // 29
    {"CLIP", set_clip},               // 30
    {"ROUND_TICKS", set_round_ticks}, // 31
    {"KEY_PLACE", set_key_place},     // 32
    {"BUDGET", set_budget},           // 33
    {"MERGE", set_merge},             // 34
}};

void set_device(Context& c, SetValue& s) {
  K7DEV(c, s.value.view());
  if (c.run.DEBUGF) {
    K7MSGP(c, "Set device type to: ");
    K7MSG(c, s.value.view());
  }
}

// The display's background colour, filled at once over whatever the screen
// shows. Only a display shows a background; on the other devices the number
// is read and confirmed and has no effect.
void set_back(Context& c, SetValue& s) {
  int32_t colour = 0;
  if (!set_value_int(c, s, colour)) return;
  if (c.run.DEBUGF) K7MSGR(c, "SET: Background to ", static_cast<float>(colour));
  if (const DeviceEntry& d = device(c); d.background) d.background(c, colour);
}

void set_pause(Context& c, SetValue& s) {
  switch (s.value(1)) {
  case 'A':
    c.st.IPAUSE = -1;
    break;
  case 'N':
    c.st.IPAUSE = 0;
    break;
  case 'C':
    c.st.IPAUSE = -2;
    break;
  default: {
    c.st.pause_given = true;
    if (!set_value_int(c, s, c.st.IPAUSE)) return;
  }
  }
  c.st.pause_given = true;
  if (c.run.DEBUGF) K7MSGR(c, "SET: Pause value is now ", static_cast<float>(c.st.IPAUSE));
}

// What the run may produce: megabytes of plot output and of drawing work
// (common/budget.h), or OFF for no bound. In queue mode a job may lower the
// server's budget for itself but not raise it.
void set_budget(Context& c, SetValue& s) {
  int64_t megabytes = 0;
  if (s.value.view().substr(0, 3) != "OFF") {
    int32_t v = 0;
    if (!set_value_int(c, s, v)) return;
    if (v < 1) {
      K7MSG(c, "ERROR: BUDGET is a number of megabytes (1 or more) or OFF");
      return;
    }
    megabytes = v;
  }
  if (c.run.queue_mode && c.budget.in_job && c.budget.server_megabytes > 0 &&
      (megabytes == 0 || megabytes > c.budget.server_megabytes)) {
    K7MSG(c, "Warning: a queue job can not raise the server's BUDGET; it stays at " +
                 std::to_string(c.budget.server_megabytes) + " megabytes.");
    megabytes = c.budget.server_megabytes;
  }
  c.budget.megabytes = megabytes;
  if (c.run.DEBUGF) K7MSGR(c, "SET: Budget in megabytes is now ", static_cast<float>(megabytes));
}

} // namespace

int32_t set_option_index(std::string_view name) {
  const size_t m = name.size();
  if (m > 12) return 0;
  for (size_t i = 0; i < kOptions.size(); ++i) {
    const Text<12> entry{kOptions[i].name};
    if (entry.view().substr(0, m) == name) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

void stmt_set(Context& c, Text<255>& buf, int32_t) {
  const int32_t n = buf.len();
  const size_t eq = buf.view().substr(0, static_cast<size_t>(n)).find('=');
  const int32_t e = eq == std::string_view::npos ? 0 : static_cast<int32_t>(eq) + 1;
  if (e == 0) {
    K7MSG(c, "Format is SET:<option>=<value>");
    K7MSGP(c, "No equal sign in buffer:");
    K7MSG(c, sub(buf.view(), 1, n));
    return;
  }
  if (e == n) {
    set_error_lines(c, buf.view());
    return;
  }
  SetValue s{buf, {}, 0, {}, 0};
  s.kept = sub(buf.view(), e + 1, e + 20);
  for (int32_t i = 1; i <= n; ++i) {
    char ch = buf(i);
    K7UPC(ch);
    buf.set(i, ch);
  }
  const int32_t option = set_option_index(sub(buf.view(), 1, e - 1));
  if (option == 0) {
    K7MSGP(c, "Invalid or mispelled option: ");
    K7MSG(c, sub(buf.view(), 1, n));
    return;
  }
  s.value = sub(buf.view(), e + 1, n);
  s.v = n - e;
  s.option = option;
  kOptions[static_cast<size_t>(option - 1)].handler(c, s);
}

} // namespace k7
