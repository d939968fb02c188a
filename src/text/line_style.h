// Strokes of characters and symbols are always drawn solid: this keeps the
// current line type, switches to solid lines and puts the old type back.
#pragma once

#include <cstdint>

#include "common/context.h"

namespace k7 {

class SolidLines {
public:
  explicit SolidLines(Context& c);
  ~SolidLines() { restore(); }
  SolidLines(const SolidLines&) = delete;
  SolidLines& operator=(const SolidLines&) = delete;
  // Puts the kept line type back (once).
  void restore();

private:
  Context& c_;
  int32_t keep_;
  bool changed_ = false;
};

} // namespace k7
