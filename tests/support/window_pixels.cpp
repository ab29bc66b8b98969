/*
 * Reads the application window's SDL surface back as 555 values, one pixel or the whole window,
 * and can flood it with one colour. Both readers lock the surface around Reduced, which touches
 * the raw memory.
 */
#include "support/window_pixels.h"

#include <SDL.h>

#include "platform/window_handle.h"

namespace testsupport {

namespace {

// SDL owns this surface, so callers must not free it; it is fetched anew each time because
// resizing the window invalidates it.
SDL_Surface* WindowSurface() {
  SDL_Window* window = platform::AppSdlWindow();
  return window ? SDL_GetWindowSurface(window) : nullptr;
}

// A pixel of a locked surface reduced to 555.
uint16_t Reduced(const SDL_Surface* surface, int x, int y) {
  // Rows are stepped by pitch, in bytes, since a row may be padded beyond its pixels.
  const uint8_t* at = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch +
                      static_cast<size_t>(x) * surface->format->BytesPerPixel;
  uint32_t value = 0;
  switch (surface->format->BytesPerPixel) {
    case 2: value = *reinterpret_cast<const uint16_t*>(at); break;
    case 4: value = *reinterpret_cast<const uint32_t*>(at); break;
    default: value = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16; break;
  }
  uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  // Keeps the top five bits of each channel: 255, 128, 8 become 31, 16, 1, packed as 0x7E01.
  return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

}  // namespace

uint16_t WindowPixel555(int x, int y) {
  SDL_Surface* surface = WindowSurface();
  // Bit 15 stays clear in a 555 value, so 0xFFFF cannot be mistaken for a real pixel.
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0xFFFF;
  SDL_LockSurface(surface);
  const uint16_t pixel = Reduced(surface, x, y);
  SDL_UnlockSurface(surface);
  return pixel;
}

std::vector<uint16_t> WindowPixels555(int& width, int& height) {
  // Zeroed first so the early return reports 0 x 0.
  width = height = 0;
  SDL_Surface* surface = WindowSurface();
  if (!surface) return {};
  std::vector<uint16_t> out(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x) out[static_cast<size_t>(y) * static_cast<size_t>(surface->w) + static_cast<size_t>(x)] = Reduced(surface, x, y);
  SDL_UnlockSurface(surface);
  width = surface->w;
  height = surface->h;
  return out;
}

void SpoilWindowPixels(uint32_t rgb) {
  SDL_Window* window = platform::AppSdlWindow();
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
}

}  // namespace testsupport
