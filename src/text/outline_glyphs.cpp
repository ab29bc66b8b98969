#include "text/outline_glyphs.h"

#include <cstddef>

void OutlineGlyphs(uint16_t* pixels, int width, int height, uint16_t key) {
  if (!pixels) return;
  for (int y = 1; y < height - 1; ++y) {
    for (int x = 1; x < width - 1; ++x) {
      const uint16_t p = pixels[static_cast<size_t>(y) * width + x];
      if (p == 0 || p == key) continue;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          uint16_t& n = pixels[static_cast<size_t>(y + dy) * width + (x + dx)];
          if (n == 0) n = key;
        }
      }
    }
  }
}
