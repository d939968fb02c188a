// The SET options of the contour and surface plots: the wire setting of the
// surface mesh, the contour label mode, contours on a surface, and the
// rotation setting of the 3-D view.
#pragma once

#include "common/context.h"
#include "common/statement.h"

namespace k7 {

void set_wire(Context& c, SetValue& s);
void set_contour(Context& c, SetValue& s);
void set_3d_contours(Context& c, SetValue& s);
void set_rotations(Context& c, SetValue& s);
void set_grid_size(Context& c, SetValue& s);

} // namespace k7
