// The display's window on a desktop, through SDL2: the only file that talks
// to the window system. Built without SDL2 it offers no window, and the
// display writes its pages as files or stops with its failure message.
//
// The program is not linked to SDL2: the library (and the audio, Wayland and
// X libraries it brings) is opened only when a window is about to be shown,
// so every other run starts without loading it. Only its header is needed to
// build; a machine without the runtime library gets the "no window system"
// failure, as a machine without a display does.
#include "raster/display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#if K7_HAVE_SDL
#include <SDL.h>
#include <dlfcn.h>
#endif

namespace k7 {

#if K7_HAVE_SDL

namespace {

// Failure codes of a window that cannot be opened (shown in the display's
// " FATAL ERROR: VioSetMode code " message).
constexpr int32_t kNoVideo = 2;  // the window system cannot be reached
constexpr int32_t kNoWindow = 3; // it refused the window

// Paints at most this often while the program draws.
constexpr Uint32 kRepaintMs = 40;

// The runtime name of the library (the development package's libSDL2.so is
// only a link for the linker).
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// The SDL functions the window uses, looked up in the library when it opens.
#define K7_SDL_FUNCTIONS(X)                                                                        \
  X(SDL_SetHint)                                                                                   \
  X(SDL_InitSubSystem)                                                                             \
  X(SDL_QuitSubSystem)                                                                             \
  X(SDL_GetCurrentVideoDriver)                                                                     \
  X(SDL_CreateWindow)                                                                              \
  X(SDL_DestroyWindow)                                                                             \
  X(SDL_GetWindowFlags)                                                                            \
  X(SDL_GetWindowSurface)                                                                          \
  X(SDL_UpdateWindowSurface)                                                                       \
  X(SDL_CreateRGBSurfaceWithFormat)                                                                \
  X(SDL_FreeSurface)                                                                               \
  X(SDL_LockSurface)                                                                               \
  X(SDL_UnlockSurface)                                                                             \
  X(SDL_UpperBlit)                                                                                 \
  X(SDL_MapRGB)                                                                                    \
  X(SDL_PollEvent)                                                                                 \
  X(SDL_GetTicks)

struct SdlApi {
#define K7_SDL_POINTER(name) decltype(&::name) name = nullptr;
  K7_SDL_FUNCTIONS(K7_SDL_POINTER)
#undef K7_SDL_POINTER

  // Opens the library and finds every function; false when either fails.
  // The library stays loaded for the rest of the run: its video drivers leave
  // the X and Wayland libraries and their handlers behind, which must not
  // lose their code.
  bool load() {
    void* lib = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    bool all = true;
#define K7_SDL_LOOKUP(name)                                                                        \
  name = reinterpret_cast<decltype(name)>(dlsym(lib, #name));                                      \
  all = all && name != nullptr;
    K7_SDL_FUNCTIONS(K7_SDL_LOOKUP)
#undef K7_SDL_LOOKUP
    return all;
  }
};

class SdlWindow final : public DisplayWindow {
public:
  SdlWindow(const SdlApi& sdl, SDL_Window* w, SDL_Surface* frame)
      : sdl_(sdl), window_(w), frame_(frame) {}
  ~SdlWindow() override {
    sdl_.SDL_FreeSurface(frame_);
    sdl_.SDL_DestroyWindow(window_);
    sdl_.SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void show(const uint8_t* planes, int32_t plane_bytes, int32_t rows) override {
    planes_ = planes;
    plane_bytes_ = plane_bytes;
    rows_ = rows;
    paint();
  }

  KeyRead events(bool drawn) override {
    KeyRead key{KeyRead::NoKey, 0};
    bool exposed = false;
    SDL_Event e;
    while (sdl_.SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT ||
          (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
        closed_ = true;
      } else if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                               e.window.event == SDL_WINDOWEVENT_SHOWN ||
                                               e.window.event == SDL_WINDOWEVENT_RESTORED ||
                                               e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        exposed = true;
      } else if (e.type == SDL_KEYDOWN &&
                 (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)) {
        key = {KeyRead::Key, 13};
      }
    }
    // A closed window answers a wait as Enter would.
    if (closed_) return {KeyRead::Key, 13};
    if (exposed || (drawn && sdl_.SDL_GetTicks() - painted_ >= kRepaintMs)) paint();
    return key;
  }

private:
  // Paints the window from the planes last shown.
  void paint() {
    painted_ = sdl_.SDL_GetTicks();
    if (closed_ || !planes_) return;
    if (sdl_.SDL_LockSurface(frame_) != 0) return;
    Uint32 palette[16];
    for (int32_t i = 0; i < 16; ++i) {
      const uint32_t rgb = display_rgb(i);
      palette[i] = sdl_.SDL_MapRGB(frame_->format, static_cast<Uint8>(rgb >> 16),
                                   static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
    }
    const int32_t rows = std::min(rows_, frame_->h);
    for (int32_t y = 0; y < rows; ++y) {
      auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame_->pixels) +
                                            static_cast<ptrdiff_t>(y) * frame_->pitch);
      const size_t row = static_cast<size_t>(y) * kRowBytes;
      for (int32_t xb = 0; xb < kRowBytes; ++xb) {
        const uint8_t p0 = planes_[row + static_cast<size_t>(xb)];
        const uint8_t p1 =
            planes_[static_cast<size_t>(plane_bytes_) + row + static_cast<size_t>(xb)];
        const uint8_t p2 =
            planes_[2 * static_cast<size_t>(plane_bytes_) + row + static_cast<size_t>(xb)];
        const uint8_t p3 =
            planes_[3 * static_cast<size_t>(plane_bytes_) + row + static_cast<size_t>(xb)];
        for (int bit = 7, x = xb * 8; bit >= 0; --bit, ++x) {
          const int colour = ((p0 >> bit) & 1) | (((p1 >> bit) & 1) << 1) |
                             (((p2 >> bit) & 1) << 2) | (((p3 >> bit) & 1) << 3);
          out[x] = palette[colour];
        }
      }
    }
    sdl_.SDL_UnlockSurface(frame_);
    SDL_Surface* screen = sdl_.SDL_GetWindowSurface(window_);
    if (!screen) return;
    sdl_.SDL_UpperBlit(frame_, nullptr, screen, nullptr);
    sdl_.SDL_UpdateWindowSurface(window_);
  }

  SdlApi sdl_;
  SDL_Window* window_;
  SDL_Surface* frame_; // the picture in 32-bit pixels, blitted onto the window
  const uint8_t* planes_ = nullptr;
  int32_t plane_bytes_ = 0;
  int32_t rows_ = 0;
  Uint32 painted_ = 0;
  bool closed_ = false;
};

// True when the video driver SDL took shows windows on a display server.
// When the server does not answer SDL falls back to drivers that draw
// nowhere ("offscreen", "dummy"): a window there is never seen and a page
// would wait for an Enter no one can type into it.
bool shows_windows(const char* driver) {
  if (!driver) return false;
  for (const char* name : {"x11", "wayland"})
    if (std::strcmp(driver, name) == 0) return true;
  return false;
}

std::unique_ptr<DisplayWindow> open_sdl_window(int32_t width, int32_t height, int32_t& code) {
  SdlApi sdl;
  if (!sdl.load()) {
    code = kNoVideo;
    return nullptr;
  }
  // Ctrl-C stops the program as always; SDL must not turn it into a close.
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only the drivers of the servers named in the environment are tried (a
  // driver the user names in SDL_VIDEODRIVER still wins): no other driver's
  // complaints on standard error, no fallback that draws nowhere.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  const bool has_wayland = wayland && *wayland, has_x11 = x11 && *x11;
  if (has_wayland || has_x11)
    sdl.SDL_SetHint(SDL_HINT_VIDEODRIVER, has_wayland && has_x11 ? "x11,wayland"
                                          : has_wayland          ? "wayland"
                                                                 : "x11");
  if (sdl.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    code = kNoVideo;
    return nullptr;
  }
  if (!shows_windows(sdl.SDL_GetCurrentVideoDriver())) {
    sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO);
    code = kNoVideo;
    return nullptr;
  }
  SDL_Window* w = sdl.SDL_CreateWindow("xqos2", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       width, height, SDL_WINDOW_SHOWN);
  // A window the server did not map is not shown either.
  if (w && (sdl.SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) == 0) {
    sdl.SDL_DestroyWindow(w);
    w = nullptr;
  }
  SDL_Surface* frame =
      w ? sdl.SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888)
        : nullptr;
  if (!frame) {
    if (w) sdl.SDL_DestroyWindow(w);
    sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO);
    code = kNoWindow;
    return nullptr;
  }
  code = 0;
  return std::make_unique<SdlWindow>(sdl, w, frame);
}

} // namespace

WindowFactory display_window_factory() {
  return open_sdl_window;
}

#else

WindowFactory display_window_factory() {
  return nullptr;
}

#endif

} // namespace k7
