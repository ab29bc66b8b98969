// The glyphs as they are drawn, for whoever wants to know where text stands and in what ink: each
// glyph of the ASCII fonts, the Unicode fonts and HTML text is announced before and after it is
// drawn, with the cell it may write. The client watches none; tests measure with it what a player
// reads (the ink against what lay under it).
#pragma once

#include <cstdint>

struct DrawnGlyph {
  const uint16_t* topLeft;  // the cell's first pixel in the picture drawn into
  int pitch;                // pixels from one row of that picture to the next
  int width, height;        // the cell, clipped to what the drawing may touch
  char16_t code;
};

// Called with drawn false before the glyph's pixels are written and true after; null when nobody
// watches.
extern void (*g_glyphWatch)(const DrawnGlyph& glyph, bool drawn);
