// A key that places itself (SET KEY_PLACE=AUTO): the drawn points of the
// plot's series are counted per cell of the plot area as they are drawn, KEY
// statements without a MOVE before them collect entries, and at the end of
// the plot the entries are drawn in a frame in the corner of the plot area
// that covers the fewest points.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"
#include "common/statement.h"

namespace k7 {

// Corners of the plot area, in the order they are preferred on a tie.
enum class KeyCorner : int32_t { UpperRight = 0, UpperLeft, LowerLeft, LowerRight };

// A key box of w x h inches in a plot area of xlen x ylen inches, kept margin
// inches inside it.
struct KeyBox {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

// The box in the given corner.
KeyBox key_box_at(KeyCorner corner, float w, float h, float xlen, float ylen, float margin);

// The corner whose box covers the fewest counted points (cells of the plot
// area the box overlaps); ties go to the earlier corner of KeyCorner.
KeyCorner emptiest_corner(const KeyPlaceState& k, float w, float h, float xlen, float ylen,
                          float margin);

// Counts the points x, y (data units; NaN is a gap) that a 2-D series draws,
// and along the lines between them when line is true, in the cells of the
// plot area. Only while the key places itself.
void key_count_points(Context& c, const float* x, const float* y, int32_t n, bool line);

// True when a KEY statement now becomes an entry of the placed key: the
// option is on, the statement before it was no MOVE or MOVER, and the plot is
// two-dimensional.
bool key_is_placed(const Context& c);

// Records a KEY entry with the series style in force.
void add_key_entry(Context& c, std::string_view text);

// Draws the plot's placed key, if it has entries, and starts counting afresh.
// Called when a plot ends (NAME, PAUSE, STOP, EXIT, end of input).
void draw_placed_key(Context& c);

// SET KEY_PLACE: AUTO or MOVE.
void set_key_place(Context& c, SetValue& s);

} // namespace k7
