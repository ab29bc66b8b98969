#include "platform/display.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/dialog.h"
#include "platform/window.h"

namespace platform {
namespace {

int g_bitsOverride = 0;

// SDL falls back to a driver that shows nothing (offscreen, dummy) when the display it was given
// cannot be reached. The client would then run without a visible window and never end: those drivers
// serve only when named in SDL_VIDEODRIVER or when no display is named at all.
bool FellBackToInvisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) {
    return false;
  }
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != '\0') return false;
  return !IsHeadless();
}

}  // namespace

bool EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Once taken down (ReleaseVideo), SDL's X11 driver fails every other start in the same process
  // ("x11 not available", SDL 2.26) and SDL falls back to a driver that shows nothing: the next try
  // starts it. A display that cannot be reached fails both.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) continue;
    if (!FellBackToInvisibleDriver()) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  return false;
}

bool VideoStarted() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void ReleaseVideo() {
  if (!VideoStarted()) return;
  DestroyAppWindow();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int DesktopBitsPerPixel() {
  if (g_bitsOverride) return g_bitsOverride;
  if (const char* forced = std::getenv("KZ_DESKTOP_BPP")) {
    int bits = std::atoi(forced);
    if (bits > 0) return bits;
  }
  SDL_DisplayMode mode;
  if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
  int bits = SDL_BITSPERPIXEL(mode.format);
  return bits > 0 ? bits : 32;
}

void OverrideDesktopBitsPerPixel(int bits) { g_bitsOverride = bits; }

void DesktopSize(int& width, int& height) {
  SDL_DisplayMode mode;
  if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    width = 1024;
    height = 768;
    return;
  }
  width = mode.w;
  height = mode.h;
}

void DesktopWorkArea(int& x, int& y, int& width, int& height) {
  SDL_Rect area;
  if (EnsureVideo() && SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0) {
    x = area.x;
    y = area.y;
    width = area.w;
    height = area.h;
    return;
  }
  x = y = 0;
  DesktopSize(width, height);
}

}  // namespace platform
