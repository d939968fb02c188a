// The SET options of the contour and surface plots. They only store their
// setting; the contour and surface plotters and the 3-D view set-up read it.
#include "threed/settings.h"

#include <string_view>

#include "common/messages.h"

namespace k7 {

namespace {

// The first of the words that the value begins with picks its code.
struct WordCode {
  std::string_view word;
  int32_t code;
};

template <size_t N>
int32_t code_of(const SetValue& s, const WordCode (&words)[N], int32_t otherwise) {
  for (const WordCode& w : words)
    if (s.value.view().starts_with(w.word)) return w.code;
  return otherwise;
}

} // namespace

void set_wire(Context& c, SetValue& s) {
  int32_t code = 3;
  switch (s.value(1)) {
  case 'X':
    code = 1;
    break;
  case 'Y':
    code = 2;
    break;
  case 'B':
    code = 3;
    break;
  default:
    K7MSG(c, "ERROR: Invalid wire connection style");
  }
  c.surf.IWIRE = code;
  if (c.run.DEBUGF) K7MSGR(c, "SET: grid option to ", static_cast<float>(code));
}

void set_contour(Context& c, SetValue& s) {
  // COLOR last: it begins COLOR_TAGS and COLOR_VALUES too.
  static constexpr WordCode kModes[] = {
      {"TAGS", 2}, {"COLOR_T", 3}, {"VALUES", 4}, {"COLOR_V", 5}, {"COLOR", 1}};
  c.cont.ICONOP = code_of(s, kModes, 0);
}

void set_3d_contours(Context& c, SetValue& s) {
  static constexpr WordCode kPlaces[] = {{"LEVELS", 3}, {"TOP", 2}, {"BOTTOM", 1}};
  c.cont.I3DCON = code_of(s, kPlaces, 0);
}

void set_rotations(Context& c, SetValue& s) {
  c.st.IROTS = s.value.view().starts_with("SHAPE") ? 1 : 0;
}

// ANY lifts the limit of 2048 columns or rows and 16384 nodes from contour
// and surface grids; LIMITED puts it back.
void set_grid_size(Context& c, SetValue& s) {
  static constexpr WordCode kSizes[] = {{"ANY", 1}, {"LIMITED", 0}};
  const int32_t code = code_of(s, kSizes, -1);
  if (code < 0) {
    K7MSG(c, "ERROR: GRID_SIZE is ANY or LIMITED");
    return;
  }
  c.cont.any_grid_size = code == 1;
}

} // namespace k7
