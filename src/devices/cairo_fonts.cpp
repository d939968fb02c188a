// Asks fontconfig for the families the cairo devices draw text in. A missing
// family is replaced without a word by fontconfig's best match, so the match
// is compared with the name asked for and a replacement is reported.
#include "devices/cairo_fonts.h"

#include "devices/cairo_lib.h"

#include <string>

#include "common/messages.h"

namespace k7 {

namespace {

bool same_family(const CairoLib& k, const FcChar8* a, std::string_view b) {
  return k.FcStrCmpIgnoreCase(a, reinterpret_cast<const FcChar8*>(std::string(b).c_str())) == 0;
}

} // namespace

std::string matched_font_family(const CairoLib& k, std::string_view family) {
  const std::string name(family);
  FcPattern* pat = k.FcPatternCreate();
  if (!pat) return {};
  k.FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  k.FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  k.FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = k.FcFontMatch(nullptr, pat, &result);
  k.FcPatternDestroy(pat);
  if (!match) return {};
  // A font may carry its family under several names (translations): the one
  // asked for counts when it is any of them.
  std::string found;
  FcChar8* s = nullptr;
  for (int i = 0; k.FcPatternGetString(match, FC_FAMILY, i, &s) == FcResultMatch; ++i) {
    if (i == 0) found = reinterpret_cast<const char*>(s);
    if (same_family(k, s, family)) {
      found = name;
      break;
    }
  }
  k.FcPatternDestroy(match);
  return found;
}

bool check_font_family(Context& c, std::string_view family) {
  std::map<std::string, bool, std::less<>>& known = c.cairo.families;
  if (const auto it = known.find(family); it != known.end()) return it->second;
  // Without the libraries nothing is drawn at all (reported): no font to blame.
  const CairoLib* lib = cairo_lib(c);
  if (!lib) return true;
  const std::string found = matched_font_family(*lib, family);
  const bool installed =
      !found.empty() && same_family(*lib, reinterpret_cast<const FcChar8*>(found.c_str()), family);
  known.emplace(std::string(family), installed);
  if (!installed)
    K7MSG(c, "Warning: font family " + std::string(family) + " is not installed; drawn with " +
                 (found.empty() ? std::string("no font") : found) + " instead.");
  return installed;
}

} // namespace k7
