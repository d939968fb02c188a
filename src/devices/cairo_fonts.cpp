// Asks fontconfig for the families the cairo devices draw text in. A missing
// family is replaced without a word by fontconfig's best match, so the match
// is compared with the name asked for and a replacement is reported.
#include "devices/cairo_fonts.h"

#include <fontconfig/fontconfig.h>

#include <string>

#include "common/messages.h"

namespace k7 {

namespace {

bool same_family(const FcChar8* a, std::string_view b) {
  return FcStrCmpIgnoreCase(a, reinterpret_cast<const FcChar8*>(std::string(b).c_str())) == 0;
}

} // namespace

std::string matched_font_family(std::string_view family) {
  const std::string name(family);
  FcPattern* pat = FcPatternCreate();
  if (!pat) return {};
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return {};
  // A font may carry its family under several names (translations): the one
  // asked for counts when it is any of them.
  std::string found;
  FcChar8* s = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &s) == FcResultMatch; ++i) {
    if (i == 0) found = reinterpret_cast<const char*>(s);
    if (same_family(s, family)) {
      found = name;
      break;
    }
  }
  FcPatternDestroy(match);
  return found;
}

bool check_font_family(Context& c, std::string_view family) {
  std::map<std::string, bool, std::less<>>& known = c.cairo.families;
  if (const auto it = known.find(family); it != known.end()) return it->second;
  const std::string found = matched_font_family(family);
  const bool installed =
      !found.empty() && same_family(reinterpret_cast<const FcChar8*>(found.c_str()), family);
  known.emplace(std::string(family), installed);
  if (!installed)
    K7MSG(c, "Warning: font family " + std::string(family) + " is not installed; drawn with " +
                 (found.empty() ? std::string("no font") : found) + " instead.");
  return installed;
}

} // namespace k7
