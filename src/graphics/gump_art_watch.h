// The gump pictures as they are drawn, for whoever wants to know which picture stands where: each
// upright drawing of a gump art is announced after it is made, with its destination. The client
// watches none; tests read with it what a player sees in a picture (the word printed on a button)
// and which window drew it there.
#pragma once

#include <cstddef>
#include <cstdint>

struct DrawnGumpArt {
  int32_t gumpId;
  const uint16_t* base;  // the destination: pixel (x, y) is base[origin + y * pitch + x]
  ptrdiff_t origin;
  int32_t pitch, rows;   // the destination's width and height
  int32_t x, y;          // where the picture's top left corner went
  int32_t width, height; // the picture's size (what the clip let through may be less)
};

// Called after each upright gump art drawing; null when nobody watches.
extern void (*g_gumpArtWatch)(const DrawnGumpArt& art);
