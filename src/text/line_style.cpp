// Solid strokes for characters and symbols, with the line type put back after.
#include "text/line_style.h"

#include "graphics/pens.h"

namespace k7 {

SolidLines::SolidLines(Context& c) : c_(c), keep_(c.dev.LTYPE) {
  // Only tell the device when the type really changes.
  if (keep_ != 7) {
    K7LTYP(c_, 7, c_.dev.PATLEN);
    changed_ = true;
  }
}

void SolidLines::restore() {
  if (!changed_) return;
  changed_ = false;
  // The HP-GL filter devices keep line type 1 negated; the setter negates it again.
  K7LTYP(c_, keep_ < 0 ? -keep_ : keep_, c_.dev.PATLEN);
}

} // namespace k7
