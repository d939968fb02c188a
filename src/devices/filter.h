// Filter devices: the definition files "spawn.k7", "pm.k7" and "api.k7", the
// page file written for the filter program, and starting the program.
//
// A page meant for a filter is written to a temporary file made beside the
// configured page name and renamed onto that name once the page is complete,
// so that a filter program still reading the previous page keeps it whole and
// a fixed name in a shared directory cannot be redirected by a symbolic link.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"

namespace k7 {

// Definition file name of a filter device string or setup file name: "pm.k7"
// when it begins with PM (or k7pm), "api.k7" with API (or k7api), otherwise
// "spawn.k7".
std::string filter_definition_name(std::string_view device_or_setfil);

// Opens a fresh temporary page file beside the page name and makes it the
// plot output unit. False when it cannot be created (errno kept).
bool filter_open_page(Context& c, const std::string& page_name);
// Closes the page file and renames it onto the page name. False on failure.
bool filter_finish_page(Context& c);
// Removes a temporary page file that was never completed.
void filter_discard_page(Context& c);

// Splits an argument text into words at blanks; double quotes group a word.
std::vector<std::string> split_words(std::string_view text);

} // namespace k7
