#include "platform/mouse.h"

#include <SDL.h>

#include <cmath>
#include <optional>
#include <utility>

namespace platform {
namespace {

constexpr uint32_t kDefaultDoubleClickMs = 500;

std::optional<std::pair<int, int>> g_positionOverride;
bool g_captured = false;
bool g_cursorVisible = true;
uint32_t g_doubleClickMs = kDefaultDoubleClickMs;

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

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
    }
  }
  return true;
}

void OverrideMouseClientPosition(const int* xy) {
  if (xy) {
    g_positionOverride = std::make_pair(xy[0], xy[1]);
  } else {
    g_positionOverride.reset();
  }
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
