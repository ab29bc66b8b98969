#include "text/outline_glyphs.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

void OutlineGlyphs(uint16_t* pixels, int width, int height, uint16_t key) {
  if (!pixels) return;
  for (int y = 1; y < height - 1; ++y) {
    uint16_t* row = pixels + static_cast<size_t>(y) * width;
    for (int x = 1; x < width - 1;) {
      // Most of a text's picture is empty: eight empty pixels are passed over at once.
      const int end = std::min(x + 8, width - 1);
      if (end - x == 8) {
        uint64_t low, high;
        std::memcpy(&low, row + x, sizeof low);
        std::memcpy(&high, row + x + 4, sizeof high);
        if ((low | high) == 0) {
          x = end;
          continue;
        }
      }
      for (; x < end; ++x) {
        const uint16_t p = row[x];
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
}
