// What the program says about itself: --help (the usage lines and the
// devices) and --version.
#pragma once

#include <string>
#include <string_view>

#include "common/context.h"

namespace k7 {

// The usage lines of -? followed by one line for each device.
std::string help_text();
// The version line (VERSION: writes it too).
inline constexpr std::string_view kVersionLine = "xqos2 version 2.90";

} // namespace k7
