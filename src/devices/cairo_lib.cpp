// Opens the drawing and font libraries by their runtime names and looks up
// every function the program uses.
#include "devices/cairo_lib.h"

#include <dlfcn.h>

#include <memory>
#include <string>
#include <type_traits>

#include "common/messages.h"

namespace k7 {

namespace {

// Loads both libraries and fills one table of function pointers from them. The table is handed out
// complete or not at all: one name that cannot be found fails the whole load. The result, good or
// bad, stays in c.cairo, so later calls do no loading.
constexpr const char* kCairoLibrary = "libcairo.so.2";
constexpr const char* kFontconfigLibrary = "libfontconfig.so.1";

// The libraries stay loaded for the rest of the run: their caches and
// handlers must not lose their code.
std::shared_ptr<const CairoLib> load(std::string& failure) {
  void* cairo = dlopen(kCairoLibrary, RTLD_NOW | RTLD_LOCAL);
  // Fontconfig is tried only after cairo has opened, so dlerror() below still describes the cairo
  // failure.
  void* fc = cairo ? dlopen(kFontconfigLibrary, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!cairo || !fc) {
    const char* why = dlerror();
    failure = why ? why : "not found";
    return nullptr;
  }
  auto lib = std::make_shared<CairoLib>();
  bool all = true;
// A generic lambda, because each field has its own pointer type to cast to. Only the first missing
// name is kept for the message; the remaining lookups still run.
#define K7_LOOKUP_IN(handle)                                                                       \
  [&](auto& fn, const char* name) {                                                                \
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));             \
    if (!fn && all) {                                                                              \
      all = false;                                                                                 \
      failure = std::string("no ") + name;                                                         \
    }                                                                                              \
  }
  auto from_cairo = K7_LOOKUP_IN(cairo);
  auto from_fc = K7_LOOKUP_IN(fc);
#undef K7_LOOKUP_IN
#define K7_CAIRO_LOOKUP(name) from_cairo(lib->name, #name);
#define K7_FC_LOOKUP(name) from_fc(lib->name, #name);
  K7_CAIRO_FUNCTIONS(K7_CAIRO_LOOKUP)
  K7_FONTCONFIG_FUNCTIONS(K7_FC_LOOKUP)
#undef K7_CAIRO_LOOKUP
#undef K7_FC_LOOKUP
  if (!all) return nullptr;
  return lib;
}

} // namespace

const CairoLib* cairo_lib(Context& c) {
  CairoState& st = c.cairo;
  // lib_failed stops a second attempt, which would repeat the message on each call.
  if (!st.lib && !st.lib_failed) {
    std::string failure;
    st.lib = load(failure);
    if (!st.lib) {
      st.lib_failed = true;
      K7MSG(c, "ERROR: the drawing library could not be opened: " + failure);
    }
  }
  return st.lib.get();
}

} // namespace k7
