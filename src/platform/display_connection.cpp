// Apart from the rest of the layer: SDL's window-system header brings Xlib's macros (None, Bool...),
// which clash with names of our own.
#include "platform/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/window_handle.h"

namespace platform {

// Only Xlib's ConnectionNumber and NextRequest macros are used, which read the display structure: the
// client links no X library of its own.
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
#else
int DisplayConnectionDescriptor() { return -1; }
unsigned long DisplayRequestCount() { return 0; }
#endif

}  // namespace platform
