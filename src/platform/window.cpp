#include "platform/window.h"

#include <SDL.h>

#include <deque>
#include <mutex>
#include <optional>

#include "platform/clipboard.h"
#include "platform/display.h"
#include "platform/display_connection.h"
#include "platform/event_wait.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/named_object.h"
#include "platform/process.h"
#include "platform/window_handle.h"

namespace platform {
namespace {

std::mutex g_queueLock;
std::deque<WindowMessage> g_queue;
SDL_Window* g_window = nullptr;
unsigned long g_windowGeneration = 0;
// Where and how the window stood before full screen, given back when full screen ends.
struct WindowedPlace {
  int x = 0, y = 0, width = 0, height = 0;
  bool bordered = true;
};
std::optional<WindowedPlace> g_windowedPlace;

// Where the window stood at its last move seen, for the still pointer the next move shifts; no shift
// from a full-screen switch until the pointer moves again (the frame is scaled there, so its pixels
// are not the window's).
int g_windowX = 0, g_windowY = 0;
bool g_movesShiftPointer = true;

// Whether the close of a window found gone was asked for: once a window.
bool g_goneClosed = false;

NamedMarker g_classMarker;
void (*g_destroyHook)() = nullptr;

std::string ClassMarkerName(const std::string& className) { return "window-" + className; }

void Push(const WindowMessage& message) {
  {
    std::lock_guard<std::mutex> lock(g_queueLock);
    g_queue.push_back(message);
  }
  // A message posted by another thread (the music's end) ends the main loop's wait.
  WakeMainThread();
}

WindowMessage Pointer(Msg kind, int x, int y) {
  WindowMessage m;
  m.kind = kind;
  m.x = x;
  m.y = y;
  return m;
}

void OnWindowMoved(int x, int y) {
  if (g_movesShiftPointer && !IsAppWindowFullScreen()) RecordWindowMove(x - g_windowX, y - g_windowY);
  g_windowX = x;
  g_windowY = y;
}

// The program's own moves: the system reports none for a place the window was sent to, though the
// still pointer's place in the window changes all the same.
void MoveAppWindow(int x, int y) {
  SDL_SetWindowPosition(g_window, x, y);
  SDL_GetWindowPosition(g_window, &x, &y);
  OnWindowMoved(x, y);
}

bool IsCharKind(Msg kind) { return kind == Msg::Char || kind == Msg::SysChar; }

// Alt alone makes a key a system key (Ctrl+Alt does not); F10 is always one.
bool IsSystemKey(uint32_t virtualKey, bool ctrl, bool alt) { return (alt && !ctrl) || virtualKey == 121; }

// The control codes typed text never carries: Backspace, Tab, Enter, Escape and Ctrl+letter.
uint32_t ControlCodeOf(uint32_t virtualKey, bool ctrl, bool alt) {
  switch (virtualKey) {
    case 8: case 9: case 13: case 27: return virtualKey;
    default: break;
  }
  if (ctrl && !alt && virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 1;
  return 0;
}

// Key data of the key press that typed the next text, so typed characters carry its auto-repeat bit.
int64_t g_typingKeyData = 1;

void TranslateKey(int scancode, bool down, bool repeat, const KeyModifiers& mods) {
  KeyCode key = KeyCodeFromSdlScancode(scancode);
  bool system = IsSystemKey(key.virtualKey, mods.ctrl, mods.alt);
  WindowMessage m;
  m.kind = down ? (system ? Msg::SysKeyDown : Msg::KeyDown) : (system ? Msg::SysKeyUp : Msg::KeyUp);
  m.wParam = key.virtualKey;
  m.lParam = MakeKeyData(key, mods.alt, repeat, !down);
  m.modifiers = mods;
  Push(m);
  g_typingKeyData = down ? m.lParam : 1;
  if (!down) return;
  if (uint32_t code = ControlCodeOf(key.virtualKey, mods.ctrl, mods.alt)) {
    WindowMessage c{system ? Msg::SysChar : Msg::Char, code, m.lParam};
    c.modifiers = mods;
    Push(c);
  }
}

void TranslateText(const char* utf8, const KeyModifiers& mods) {
  bool system = mods.alt && !mods.ctrl;
  for (char16_t unit : Utf8ToUtf16(utf8)) {
    WindowMessage c{system ? Msg::SysChar : Msg::Char, unit, g_typingKeyData};
    c.modifiers = mods;
    Push(c);
  }
}

KeyModifiers ModifiersOf(uint16_t mod) {
  KeyModifiers m;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.alt = (mod & KMOD_ALT) != 0;
  return m;
}

void TranslateEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      Push(WindowMessage{Msg::Close});
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Push(WindowMessage{Msg::Close}); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: Push(Pointer(Msg::Size, event.window.data1, event.window.data2)); break;
        case SDL_WINDOWEVENT_MOVED: OnWindowMoved(event.window.data1, event.window.data2); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED: Push(WindowMessage{Msg::Paint}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Push(WindowMessage{Msg::Activate, 1}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Push(WindowMessage{Msg::Activate, 0}); break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The renderer lost its textures: the picture is shown again as after an uncovering.
      Push(WindowMessage{Msg::Paint});
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(event.key.keysym.scancode, event.type == SDL_KEYDOWN, event.key.repeat != 0,
                   ModifiersOf(event.key.keysym.mod));
      break;
    case SDL_TEXTINPUT:
      TranslateText(event.text.text, TextModifiersFromSdl(static_cast<uint16_t>(SDL_GetModState())));
      break;
    case SDL_MOUSEMOTION:
      // The renderer has already turned the position into frame pixels (full screen is scaled).
      RecordPointerMotion(event.motion.x, event.motion.y);
      g_movesShiftPointer = true;
      Push(Pointer(Msg::MouseMove, event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      Msg kind = Msg::None;
      if (event.button.button == SDL_BUTTON_LEFT) kind = down ? Msg::LButtonDown : Msg::LButtonUp;
      if (event.button.button == SDL_BUTTON_RIGHT) kind = down ? Msg::RButtonDown : Msg::RButtonUp;
      if (event.button.button == SDL_BUTTON_MIDDLE) kind = down ? Msg::MButtonDown : Msg::MButtonUp;
      if (kind != Msg::None) Push(Pointer(kind, event.button.x, event.button.y));
      break;
    }
    case SDL_SYSWMEVENT:
      NoteWindowSystemEvent(event.syswm.msg);
      break;
    case SDL_MOUSEWHEEL: {
      WindowMessage m{Msg::MouseWheel, static_cast<uint32_t>(event.wheel.y * 120)};
      Push(m);
      break;
    }
    default:
      break;
  }
}

void PumpSdl() {
  if (QuitSignalPending()) {
    ClearQuitSignal();
    Push(WindowMessage{Msg::Close});
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  PumpDisplayEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) TranslateEvent(event);
  // A window that another program destroyed is closed as the window manager's close would close it.
  if (g_window && AppWindowGone() && !g_goneClosed) {
    g_goneClosed = true;
    Push(WindowMessage{Msg::Close});
  }
}

}  // namespace

void PostWindowMessage(const WindowMessage& message) { Push(message); }

void PostQuitMessage(int exitCode) { Push(WindowMessage{Msg::Quit, static_cast<uint32_t>(exitCode)}); }

bool PeekWindowMessage(WindowMessage& out) {
  PumpSdl();
  std::lock_guard<std::mutex> lock(g_queueLock);
  if (g_queue.empty()) return false;
  out = g_queue.front();
  g_queue.pop_front();
  if (out.modifiers) SetMessageKeyModifiers(*out.modifiers);
  // Keys pressed or released while another window has the focus never reach this one: from the focus
  // loss on none counts as held until the keys are seen again.
  if (out.kind == Msg::Activate && out.wParam == 0) SetMessageKeyModifiers(KeyModifiers{});
  return true;
}

void ClearWindowMessages() {
  std::lock_guard<std::mutex> lock(g_queueLock);
  g_queue.clear();
  ClearMessageKeyModifiers();
}

void PostKeyEvent(int sdlScancode, bool down, bool repeat, const KeyModifiers& modifiers) {
  TranslateKey(sdlScancode, down, repeat, modifiers);
}

void PostTextInput(const std::string& utf8, const KeyModifiers& modifiers) { TranslateText(utf8.c_str(), modifiers); }

bool RemoveNextCharMessage() {
  PumpSdl();
  std::lock_guard<std::mutex> lock(g_queueLock);
  for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
    if (it->kind == Msg::KeyDown || it->kind == Msg::SysKeyDown) return false;
    if (IsCharKind(it->kind)) {
      g_queue.erase(it);
      return true;
    }
  }
  return false;
}

size_t QueuedWindowMessageCount() {
  std::lock_guard<std::mutex> lock(g_queueLock);
  return g_queue.size();
}

bool CreateAppWindow(const std::string& className, const std::string& title, int width, int height,
                     bool resizable) {
  if (g_window) return true;
  if (!EnsureVideo()) return false;
  // The window's close is one request: SDL follows the last window's close with a quit of its own,
  // which as a second close ended at once a quit still waiting for the server to take the settings
  // (what it had to send still unsent).
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  Uint32 flags = resizable ? SDL_WINDOW_RESIZABLE : 0;
  g_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
  if (!g_window) return false;
  ++g_windowGeneration;
  ClearAppWindowGone();
  g_goneClosed = false;
  WatchDisplayErrors();
  SDL_GetWindowPosition(g_window, &g_windowX, &g_windowY);
  g_classMarker.createShared(ClassMarkerName(className));
  return true;
}

void DestroyAppWindow() {
  // With the display's connection broken nothing more is asked of it: the window is let go as it is.
  if (g_window && !DisplayLost()) {
    if (g_destroyHook) g_destroyHook();
    SDL_DestroyWindow(g_window);
  }
  g_window = nullptr;
  ++g_windowGeneration;
  g_windowedPlace.reset();
  g_classMarker.release();
}

bool AppWindowExists() { return g_window != nullptr; }

void SetAppWindowTitle(const std::string& title) {
  if (g_window) SDL_SetWindowTitle(g_window, title.c_str());
}

bool AppWindowHasFocus() {
  return g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void RaiseAppWindow() {
  if (g_window) SDL_RaiseWindow(g_window);
}

void SetAppWindowSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) {
  if (!g_window) return;
  SDL_SetWindowMinimumSize(g_window, minWidth, minHeight);
  SDL_SetWindowMaximumSize(g_window, maxWidth, maxHeight);
}

void SetAppWindowClientSize(int width, int height) {
  if (g_window) SDL_SetWindowSize(g_window, width, height);
}

void SetAppWindowPosition(int x, int y) {
  if (g_window) MoveAppWindow(x, y);
}

void GetAppWindowPosition(int& x, int& y) {
  x = y = 0;
  if (g_window) SDL_GetWindowPosition(g_window, &x, &y);
}

void MaximizeAppWindow() {
  if (g_window) SDL_MaximizeWindow(g_window);
}

bool IsAppWindowMaximized() { return g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_MAXIMIZED) != 0; }

namespace {

void RestoreWindowedPlace(const WindowedPlace& place) {
  SDL_SetWindowBordered(g_window, place.bordered ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowSize(g_window, place.width, place.height);
  MoveAppWindow(place.x, place.y);
}

}  // namespace

bool SetAppWindowFullScreen(bool on) {
  if (!g_window) return false;
  if (on == IsAppWindowFullScreen()) return true;
  g_movesShiftPointer = false;
  if (!on) {
    if (SDL_SetWindowFullscreen(g_window, 0) != 0) return false;
    if (g_windowedPlace) RestoreWindowedPlace(*g_windowedPlace);
    g_windowedPlace.reset();
    return true;
  }
  WindowedPlace place;
  SDL_GetWindowPosition(g_window, &place.x, &place.y);
  SDL_GetWindowSize(g_window, &place.width, &place.height);
  place.bordered = (SDL_GetWindowFlags(g_window) & SDL_WINDOW_BORDERLESS) == 0;
  // Without a window manager the system's full screen leaves the window where it stands, so the
  // window covers its display first; a window manager's full screen then takes it from there.
  SDL_Rect display{};
  const int index = SDL_GetWindowDisplayIndex(g_window);
  if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) == 0) {
    SDL_SetWindowBordered(g_window, SDL_FALSE);
    MoveAppWindow(display.x, display.y);
    SDL_SetWindowSize(g_window, display.w, display.h);
  }
  if (SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    RestoreWindowedPlace(place);
    return false;
  }
  g_windowedPlace = place;
  return true;
}

bool IsAppWindowFullScreen() {
  return g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

SDL_Window* AppSdlWindow() { return g_window; }
unsigned long AppWindowGeneration() { return g_windowGeneration; }
void SetAppWindowDestroyHook(void (*hook)()) { g_destroyHook = hook; }

bool WindowOfClassExists(const std::string& className) { return NamedMarkerExists(ClassMarkerName(className)); }

}  // namespace platform
