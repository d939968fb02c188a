// The character-size routine: a character size becomes the character cell of
// the current device (and, on HP-GL, the plotter's own character size).
#pragma once

#include "common/context.h"

namespace k7 {

// Makes the character cell of the current device for a character size.
void K7CSIZ(Context& c, float size);

} // namespace k7
