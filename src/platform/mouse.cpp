#include "platform/mouse.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <utility>

namespace platform {
namespace {

constexpr uint32_t kDefaultDoubleClickMs = 500;

std::optional<std::pair<int, int>> g_positionOverride;
// Both positions packed into one word (x high, y low) so a reader on another thread never sees half
// of a move.
std::atomic<uint64_t> g_latestPointer{0};
std::atomic<bool> g_latestPointerSeen{false};
// What the window's moves since the last motion event took off the pointer's place in the window
// (main thread only, as the event translation and the client-position reads are).
int g_windowMoveX = 0, g_windowMoveY = 0;
std::atomic<uint64_t> g_overridePointer{0};
std::atomic<bool> g_overrideSet{false};
bool g_captured = false;
bool g_cursorVisible = true;
uint32_t g_doubleClickMs = kDefaultDoubleClickMs;

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

uint64_t Pack(int x, int y) { return static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y); }

void Unpack(uint64_t packed, int& x, int& y) {
  x = static_cast<int32_t>(static_cast<uint32_t>(packed >> 32));
  y = static_cast<int32_t>(static_cast<uint32_t>(packed));
}

}  // namespace

bool GetMouseClientPosition(int& x, int& y) {
  if (g_positionOverride) {
    x = g_positionOverride->first;
    y = g_positionOverride->second;
    return true;
  }
  if (!VideoUp() || !SDL_GetMouseFocus()) return false;
  SDL_GetMouseState(&x, &y);
  // A frame scaled to the window (full screen) is addressed in its own pixels, as the button events
  // already are: the state query answers window pixels and is converted the same way.
  if (SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetMouseFocus())) {
    int logicalWidth = 0, logicalHeight = 0;
    SDL_RenderGetLogicalSize(renderer, &logicalWidth, &logicalHeight);
    if (logicalWidth > 0 && logicalHeight > 0) {
      float logicalX = 0, logicalY = 0;
      SDL_RenderWindowToLogical(renderer, x, y, &logicalX, &logicalY);
      x = static_cast<int>(std::floor(logicalX));
      y = static_cast<int>(std::floor(logicalY));
      return true;
    }
  }
  x += g_windowMoveX;
  y += g_windowMoveY;
  return true;
}

void OverrideMouseClientPosition(const int* xy) {
  if (xy) {
    g_positionOverride = std::make_pair(xy[0], xy[1]);
    g_overridePointer.store(Pack(xy[0], xy[1]));
    g_overrideSet.store(true);
  } else {
    g_positionOverride.reset();
    g_overrideSet.store(false);
  }
}

bool GetLatestPointerPosition(int& x, int& y) {
  if (g_overrideSet.load()) {
    Unpack(g_overridePointer.load(), x, y);
    return true;
  }
  if (!g_latestPointerSeen.load()) return false;
  Unpack(g_latestPointer.load(), x, y);
  return true;
}

void RecordPointerMotion(int x, int y) {
  g_latestPointer.store(Pack(x, y));
  g_latestPointerSeen.store(true);
  g_windowMoveX = g_windowMoveY = 0;
}

void RecordWindowMove(int dx, int dy) {
  g_windowMoveX -= dx;
  g_windowMoveY -= dy;
  if (!g_latestPointerSeen.load()) return;
  int x = 0, y = 0;
  Unpack(g_latestPointer.load(), x, y);
  g_latestPointer.store(Pack(x - dx, y - dy));
}

void CaptureMouse(bool on) {
  g_captured = on;
  if (VideoUp()) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

bool IsMouseCaptured() { return g_captured; }

void ShowSystemCursor(bool show) {
  g_cursorVisible = show;
  if (VideoUp()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool IsSystemCursorVisible() { return g_cursorVisible; }

uint32_t DoubleClickTimeMs() { return g_doubleClickMs; }

void SetDoubleClickTimeMs(uint32_t ms) { g_doubleClickMs = ms; }

}  // namespace platform
