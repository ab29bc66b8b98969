// Apart from the tests that use it: Xlib's macros (None, Bool...) clash with the client's names.
#include "shell/x_input_sender.h"

#include <SDL.h>

#if defined(KZ_TEST_XLIB)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

#include "platform/window_handle.h"

namespace testsupport {

#if defined(KZ_TEST_XLIB)

struct XInputSender::Connection {
  Display* display = nullptr;
  Window window = 0;
};

XInputSender::XInputSender() : connection_(std::make_unique<Connection>()) {
  // SDL fills the info only when the caller has stamped it with a version first, so the stamp
  // comes before the query.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* window = platform::AppSdlWindow();
  // Leaving early keeps the display null and the window 0, so ok() is false and the senders below
  // do nothing.
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  connection_->display = XOpenDisplay(nullptr);
  connection_->window = info.info.x11.window;
}

XInputSender::~XInputSender() {
  // XCloseDisplay must not be given a null display.
  if (connection_->display) XCloseDisplay(connection_->display);
}

bool XInputSender::ok() const { return connection_->display != nullptr && connection_->window != 0; }

namespace {

// A template because Xlib's key and button events share these field names but no common type; the
// caller adds type, key or button.
template <typename Event>
void Address(Display* display, Window window, Event& e, int x, int y) {
  e.display = display;
  e.window = window;
  e.root = DefaultRootWindow(display);
  e.subwindow = None;
  e.time = CurrentTime;
  e.x = x;
  e.y = y;
  e.x_root = x;
  e.y_root = y;
  e.state = 0;
  e.same_screen = True;
}

}  // namespace

void XInputSender::key(char letter, bool down) {
  if (!ok()) return;
  XEvent event{};
  event.xkey.type = down ? KeyPress : KeyRelease;
  Address(connection_->display, connection_->window, event.xkey, 10, 10);
  // Keycodes depend on the server's keyboard mapping, so the letter goes through its keysym: 'c'
  // is XK_a + 2.
  event.xkey.keycode = XKeysymToKeycode(connection_->display, XK_a + (letter - 'a'));
  XSendEvent(connection_->display, connection_->window, True, down ? KeyPressMask : KeyReleaseMask, &event);
  // Xlib only buffers the request until a flush.
  XFlush(connection_->display);
}

void XInputSender::movePointer(int x, int y) {
  if (!ok()) return;
  // With None as the source window the pointer moves from wherever it is, to x, y inside the
  // application window.
  XWarpPointer(connection_->display, None, connection_->window, 0, 0, 0, 0, x, y);
  XFlush(connection_->display);
}

void XInputSender::leftButton(int x, int y, bool down) {
  if (!ok()) return;
  XEvent event{};
  event.xbutton.type = down ? ButtonPress : ButtonRelease;
  Address(connection_->display, connection_->window, event.xbutton, x, y);
  event.xbutton.button = Button1;
  // X reports the button state from just before the event, so a release still shows button 1 held.
  if (!down) event.xbutton.state = Button1Mask;
  XSendEvent(connection_->display, connection_->window, True, down ? ButtonPressMask : ButtonReleaseMask, &event);
  XFlush(connection_->display);
}

#else

struct XInputSender::Connection {};
XInputSender::XInputSender() = default;
XInputSender::~XInputSender() = default;
bool XInputSender::ok() const { return false; }
void XInputSender::key(char, bool) {}
void XInputSender::movePointer(int, int) {}
void XInputSender::leftButton(int, int, bool) {}

#endif

}  // namespace testsupport
