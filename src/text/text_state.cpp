// Program-start values of the text state: the built-in Helvetica widths and
// the built-in Linedraw font in the glyph store.
#include "common/records/text_state.h"

#include "text/width_table.h"

namespace k7 {

TextState::TextState() {
  static_assert(kBuiltinWidthEntries == kWidthEntries);
  for (int32_t i = 0; i < kWidthEntries; ++i)
    WIDTHTAB[static_cast<size_t>(i)] = kBuiltinWidths[i];
  load_builtin_font(*this);
}

} // namespace k7
