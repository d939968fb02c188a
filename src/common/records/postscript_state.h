// The PostScript driver's font bookkeeping, kept for the whole run: which font
// the current text style asks for, which font the file has set last, and the
// style the driver saw at its last check.
#pragma once

#include "common/text.h"

namespace k7 {

struct PostState {
  Text<30> desired{"Helvetica"};      // font the current style asks for
  Text<30> current{"Helvetica"};      // font last set in the file
  Text<30> last_devfont{"Helvetica"}; // DEVFONT at the last style check
  bool last_bold = false;             // BOLD at the last style check
  bool last_italic = false;           // ITALIC at the last style check
  bool changed = false;               // the style check picked a new desired font
};

} // namespace k7
