#include "text/outline_glyphs.h"

#include <bit>
#include <cstddef>

#include "graphics/glyph_outline.h"

void OutlineGlyphs(uint16_t* pixels, int width, int height, uint16_t key) {
  if (!pixels) return;
  // One for the process: outlines are made on the main thread, one at a time.
  static GlyphOutline outline;
  outline.read(pixels, width, height, width, key);
  for (int y = 0; y < outline.height(); ++y) {
    uint16_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    const uint64_t* bits = outline.outline(y);
    for (int k = 0; k < outline.words(); ++k) {
      for (uint64_t set = bits[k]; set != 0; set &= set - 1) row[64 * k + std::countr_zero(set)] = key;
    }
  }
}
