// FONTNAMES: base names of the width and bitmap font files and the four
// PostScript font names.
#pragma once

#include "common/text.h"

namespace k7 {

struct FONTNAMES {
  Text<4> VBASE{"Helv"};
  Text<4> PBASE{"Helv"};
  Text<4> BBASE{"Helv"};
  Text<30> PSFONT[4] = {Text<30>{"Helvetica"}, Text<30>{"Helvetica-Bold"},
                        Text<30>{"Helvetica-Oblique"}, Text<30>{"Helvetica-BoldOblique"}};
};

} // namespace k7
