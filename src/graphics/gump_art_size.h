// The width or height of a gump art (0 when there is none), for layouts that need only one of them.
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
