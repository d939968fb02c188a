// The font families of the cairo devices: whether fontconfig has a family
// the devices ask for, and the one warning when it draws another instead.
#pragma once

#include <string>
#include <string_view>

#include "common/context.h"

namespace k7 {

struct CairoLib;

// The family fontconfig would draw for a family name; empty when it finds no
// font at all.
std::string matched_font_family(const CairoLib& k, std::string_view family);
// True when the family is installed. When it is not, says once per run which
// family is drawn in its place.
bool check_font_family(Context& c, std::string_view family);

} // namespace k7
