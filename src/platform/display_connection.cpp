// Apart from the rest of the layer: SDL's window-system header brings Xlib's macros (None, Bool...),
// which clash with names of our own.
#include "platform/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>

#include "platform/window_handle.h"

namespace platform {

namespace {
std::atomic<unsigned> g_displayErrors{0};
// Whether the window's first error was reported: one line a window, not one a frame.
std::atomic<bool> g_errorTold{false};
}  // namespace

unsigned DisplayErrorCount() { return g_displayErrors.load(); }

// Only Xlib's ConnectionNumber and NextRequest macros are used, which read the display structure, and
// its error handler is set through the library SDL loaded: the client links no X library of its own.
#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The connection a window was made on stays its connection until it is destroyed: it is asked of SDL
// once a window, not at every look at the connection (several a pass).
struct KnownDisplay {
  unsigned long generation = 0;
  Display* display = nullptr;
};
KnownDisplay g_knownDisplay;

Display* WindowDisplay() {
  SDL_Window* window = AppSdlWindow();
  if (window == nullptr) return nullptr;
  if (g_knownDisplay.display != nullptr && g_knownDisplay.generation == AppWindowGeneration()) return g_knownDisplay.display;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  g_knownDisplay = {AppWindowGeneration(), info.info.x11.display};
  return info.info.x11.display;
}

}  // namespace

int DisplayConnectionDescriptor() {
  Display* display = WindowDisplay();
  return display == nullptr ? -1 : ConnectionNumber(display);
}

unsigned long DisplayRequestCount() {
  Display* display = WindowDisplay();
  return display == nullptr ? 0 : NextRequest(display);
}

namespace {

// Xlib calls it for an error reply (on the main thread, which alone makes requests); it may make no
// request itself. A nonzero answer is ignored.
int OnDisplayError(Display*, XErrorEvent* error) {
  g_displayErrors.fetch_add(1);
  if (!g_errorTold.exchange(true)) {
    std::fprintf(stderr, "KZ: the display refused a request (error %d, request %d.%d); the picture is shown whole again.\n",
                 error->error_code, error->request_code, error->minor_code);
    std::fflush(stderr);
  }
  return 0;
}

}  // namespace

void WatchDisplayErrors() {
  if (WindowDisplay() == nullptr) return;
  g_errorTold = false;
  // Xlib's own handler ends the process at any error, and SDL's safety net (set when its video
  // starts) only puts the display's mode back before calling it; the client changes no mode. The
  // library is the one the window's connection runs on, loaded already: it is looked up each time,
  // as SDL may load it anew with a new start of its video.
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetErrorHandler"))) set(OnDisplayError);
  ::dlclose(xlib);
}
#else
int DisplayConnectionDescriptor() { return -1; }
unsigned long DisplayRequestCount() { return 0; }
void WatchDisplayErrors() {}
#endif

}  // namespace platform
