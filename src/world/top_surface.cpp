/*
 * Scans the whole world list for the highest object top at the cell, starting from the mean of two
 * land corners, or 0 underground.
 */
#include "world/top_surface.h"

#include <algorithm>

#include "world/terrain.h"
#include "world/world_objects.h"

int GetTopSurfaceZ(int x, int y) {
  int top = 0;
  if (!g_undergroundView) {
    int corners[4];
    GetLandCornerZ(x, y, corners);
    top = (corners[1] + corners[3]) / 2;
  }
  for (StaticItem* s = g_worldList.head; s != nullptr; s = s->worldNext) {
    if (s->x != x || s->y != y || s->isHidden()) continue;
    top = std::max(top, s->z + s->getHeight());
  }
  return top == -127 ? 0 : top;
}
