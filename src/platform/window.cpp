#include "platform/window.h"

#include <SDL.h>

#include <deque>
#include <mutex>

#include "platform/display.h"
#include "platform/named_object.h"
#include "platform/process.h"
#include "platform/window_handle.h"

namespace platform {
namespace {

std::mutex g_queueLock;
std::deque<WindowMessage> g_queue;
SDL_Window* g_window = nullptr;
NamedMarker g_classMarker;
void (*g_destroyHook)() = nullptr;

std::string ClassMarkerName(const std::string& className) { return "window-" + className; }

void Push(const WindowMessage& message) {
  std::lock_guard<std::mutex> lock(g_queueLock);
  g_queue.push_back(message);
}

WindowMessage Pointer(Msg kind, int x, int y) {
  WindowMessage m;
  m.kind = kind;
  m.x = x;
  m.y = y;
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
        case SDL_WINDOWEVENT_EXPOSED: Push(WindowMessage{Msg::Paint}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Push(WindowMessage{Msg::Activate, 1}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Push(WindowMessage{Msg::Activate, 0}); break;
        default: break;
      }
      break;
    case SDL_MOUSEMOTION:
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
  SDL_Event event;
  while (SDL_PollEvent(&event)) TranslateEvent(event);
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
  return true;
}

void ClearWindowMessages() {
  std::lock_guard<std::mutex> lock(g_queueLock);
  g_queue.clear();
}

bool CreateAppWindow(const std::string& className, const std::string& title, int width, int height,
                     bool resizable) {
  if (g_window) return true;
  if (!EnsureVideo()) return false;
  Uint32 flags = resizable ? SDL_WINDOW_RESIZABLE : 0;
  g_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
  if (!g_window) return false;
  g_classMarker.createShared(ClassMarkerName(className));
  return true;
}

void DestroyAppWindow() {
  if (g_window && g_destroyHook) g_destroyHook();
  if (g_window) SDL_DestroyWindow(g_window);
  g_window = nullptr;
  g_classMarker.release();
}

bool AppWindowExists() { return g_window != nullptr; }

void SetAppWindowTitle(const std::string& title) {
  if (g_window) SDL_SetWindowTitle(g_window, title.c_str());
}

SDL_Window* AppSdlWindow() { return g_window; }
void SetAppWindowDestroyHook(void (*hook)()) { g_destroyHook = hook; }

bool WindowOfClassExists(const std::string& className) { return NamedMarkerExists(ClassMarkerName(className)); }

}  // namespace platform
