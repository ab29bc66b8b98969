// Apart from the rest of the layer: SDL's window-system header brings Xlib's macros (None, Bool...),
// which clash with names of our own.
#include "platform/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/window_handle.h"

namespace platform {

// Only Xlib's ConnectionNumber macro is used, which reads the descriptor from the display structure:
// the client links no X library of its own.
int DisplayConnectionDescriptor() {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_Window* window = AppSdlWindow();
  if (window == nullptr) return -1;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
    return -1;
  }
  return ConnectionNumber(info.info.x11.display);
#else
  return -1;
#endif
}

}  // namespace platform
