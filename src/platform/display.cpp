#include "platform/display.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {
namespace {

int g_bitsOverride = 0;

}  // namespace

bool EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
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
