// Apart from the rest of the layer: SDL's window-system header brings Xlib's macros (None, Bool...),
// which clash with names of our own.
#include "platform/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>

#include "platform/event_wait.h"
#include "platform/process.h"
#include "platform/window_handle.h"

namespace platform {

namespace {
std::atomic<unsigned> g_displayErrors{0};
// Whether the window's first error was reported: one line a window, not one a frame.
std::atomic<bool> g_errorTold{false};
std::atomic<bool> g_windowGone{false};
std::atomic<bool> g_displayLost{false};
void (*g_displayLostHandler)() = nullptr;
// Whether Xlib calls AfterDisplayLost when OnDisplayLost returns.
std::atomic<bool> g_afterLostSet{false};

void MarkWindowGone() {
  // What is still asked of the gone window until it is let go fails too: that says nothing new.
  g_errorTold = true;
  if (!g_windowGone.exchange(true)) WakeMainThread();
}
}  // namespace

unsigned DisplayErrorCount() { return g_displayErrors.load(); }
bool AppWindowGone() { return g_windowGone.load(); }
void ClearAppWindowGone() { g_windowGone = false; }
bool DisplayLost() { return g_displayLost.load(); }
void SetDisplayLostHandler(void (*handler)()) { g_displayLostHandler = handler; }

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

// The application window's own id on the display, 0 without one.
::Window AppXWindow() {
  SDL_Window* window = AppSdlWindow();
  if (window == nullptr) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

// Xlib calls it for an error reply (on the main thread, which alone makes requests); it may make no
// request itself. A nonzero answer is ignored.
int OnDisplayError(Display*, XErrorEvent* error) {
  g_displayErrors.fetch_add(1);
  // A window cannot be unknown to the display while it exists: the window was destroyed under the
  // program.
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) && error->resourceid != 0 &&
      error->resourceid == AppXWindow()) {
    MarkWindowGone();
    return 0;
  }
  if (!g_errorTold.exchange(true)) {
    std::fprintf(stderr, "KZ: the display refused a request (error %d, request %d.%d); the picture is shown whole again.\n",
                 error->error_code, error->request_code, error->minor_code);
    std::fflush(stderr);
  }
  return 0;
}

// Xlib calls it when the connection broke, on the thread whose call found it so (the main thread),
// and ends the process itself when it returns. The first call ends the program through its handler;
// the requests made on the way out find the connection broken again and only fail.
int OnDisplayLost(Display*) {
  if (g_displayLost.exchange(true)) {
    // A request on the way out. Without the later handler a return would exit through the run
    // time: the process ends here instead.
    if (!g_afterLostSet) TerminateProcess(1);
    return 0;
  }
  std::fputs("KZ: the connection to the display was lost.\n", stderr);
  std::fflush(stderr);
  if (g_displayLostHandler != nullptr) g_displayLostHandler();
  TerminateProcess(1);
}

// Called after OnDisplayLost returns, in place of Xlib's own exit: the program's end is under way.
void AfterDisplayLost(Display*, void*) {
  if (!ProcessEnding()) TerminateProcess(1);
}

}  // namespace

void NoteWindowSystemEvent(const void* sysWmMessage) {
  const auto* message = static_cast<const SDL_SysWMmsg*>(sysWmMessage);
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message->msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window != 0 && event.xdestroywindow.window == AppXWindow()) {
    MarkWindowGone();
  }
}

void WatchDisplayErrors() {
  Display* display = WindowDisplay();
  if (display == nullptr) return;
  g_errorTold = false;
  // Xlib's own handler ends the process at any error, and SDL's safety net (set when its video
  // starts) only puts the display's mode back before calling it; the client changes no mode. The
  // library is the one the window's connection runs on, loaded already: it is looked up each time,
  // as SDL may load it anew with a new start of its video.
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetErrorHandler"))) set(OnDisplayError);
  // Xlib's handler of a broken connection prints its line and exits through the run time, which
  // destroys the statics while the program's threads still run.
  using SetIoHandler = XIOErrorHandler (*)(XIOErrorHandler);
  if (auto set = reinterpret_cast<SetIoHandler>(::dlsym(xlib, "XSetIOErrorHandler"))) set(OnDisplayLost);
  // Where the library lets a program end in its own way after a broken connection (libX11 1.7 on),
  // the way out may still make requests: they fail and the end goes on. Elsewhere the first such
  // request ends the process at once.
  using SetIoExitHandler = void (*)(Display*, void (*)(Display*, void*), void*);
  if (auto set = reinterpret_cast<SetIoExitHandler>(::dlsym(xlib, "XSetIOErrorExitHandler"))) {
    set(display, AfterDisplayLost, nullptr);
    g_afterLostSet = true;
  }
  ::dlclose(xlib);
  // The notice of the window's destruction comes only as the window system's own event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}
#else
int DisplayConnectionDescriptor() { return -1; }
unsigned long DisplayRequestCount() { return 0; }
void WatchDisplayErrors() {}
void NoteWindowSystemEvent(const void*) {}
#endif

}  // namespace platform
