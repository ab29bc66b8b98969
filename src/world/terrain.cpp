#include "world/terrain.h"

#include <algorithm>
#include <iterator>

#include "view/dirty_rects.h"
#include "world/facets.h"

TerrainState g_terrain;
int32_t g_wrapWidth = 5120, g_wrapHeight = 4096;
ViewOffset g_viewOffset = {0, 0};
int32_t g_facetWidth = 7168;
int32_t g_facetHeight = 4096;
bool g_undergroundView = false;
int32_t g_undergroundCutZ = 0;

namespace {

void UnloadWindow() {
  g_terrain.windowBlockX = g_terrain.windowBlockY = kNoWindow;
  std::fill(std::begin(g_terrain.loadedBlocks), std::end(g_terrain.loadedBlocks), -1);
}

}  // namespace

void InitTerrain() {
  g_terrain.x = g_terrain.y = g_terrain.z = 0;
  g_terrain.facet = 0;
  g_terrain.width = g_facetWidth;
  g_terrain.height = g_facetHeight;
  g_terrain.blocksAcross = g_terrain.width / 8;
  g_terrain.blocksDown = g_terrain.height / 8;
  UnloadWindow();
}

void SetMapFacet(int facet) {
  if (facet == g_terrain.facet) return;
  g_terrain.facet = facet;
  g_terrain.width = GetFacetWidth(facet);
  g_terrain.height = GetFacetHeight(facet);
  g_terrain.blocksAcross = g_terrain.width / 8;
  g_terrain.blocksDown = g_terrain.height / 8;
  g_wrapWidth = GetFacetWrapWidth(facet);
  g_wrapHeight = GetFacetWrapHeight(facet);
  g_facetWidth = g_terrain.width;
  g_facetHeight = g_terrain.height;
  UnloadWindow();
}

void ResetLoadedBlocks() { UnloadWindow(); }

void SetMapPosition(int x, int y, int z) {
  InvalidateScreen();
  if (x == -1) return;
  g_terrain.x = x;
  g_terrain.y = y;
  g_terrain.z = z;
}

void MoveMapPosition(int dx, int dy, int z) {
  if (g_terrain.x < g_wrapWidth) {
    g_terrain.x += dx;
    g_terrain.y += dy;
    if (g_terrain.x >= g_wrapWidth) {
      g_terrain.x -= g_wrapWidth;
      ShiftWorldObjects(-g_wrapWidth, 0);
    } else if (g_terrain.x < 0) {
      g_terrain.x += g_wrapWidth;
      ShiftWorldObjects(g_wrapWidth, 0);
    }
    if (g_terrain.y >= g_wrapHeight) {
      g_terrain.y -= g_wrapHeight;
      ShiftWorldObjects(0, -g_wrapHeight);
    } else if (g_terrain.y < 0) {
      g_terrain.y += g_wrapHeight;
      ShiftWorldObjects(0, g_wrapHeight);
    }
  } else {
    g_terrain.x += dx;
    g_terrain.y += dy;
  }
  g_terrain.z = z;
}

void ShiftWorldObjects(int, int) { InvalidateScreen(); }
void UpdateLandAroundPlayer() {}
void LoadStaticsAroundPlayer() {}
