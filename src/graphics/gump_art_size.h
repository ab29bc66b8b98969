// The width or height of a gump art (0 when there is none), for layouts that need only one of them,
// and whether a point lies on one.
#pragma once

#include "graphics/gump_art.h"

inline int GumpArtWidth(int art) {
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  return w;
}

inline int GumpArtHeight(int art) {
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  return h;
}

// Whether a point lies on a gump art drawn with its top-left corner at (left, top).
inline bool InGumpArt(int art, int left, int top, int x, int y) {
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  return x >= left && x < left + w && y >= top && y < top + h;
}
