#include "world/terrain.h"

ViewOffset g_viewOffset = {0, 0};
int32_t g_facetWidth = 0;
int32_t g_wrapWidth = 5120;
int32_t g_wrapHeight = 4096;

void InitTerrain() {}

#include "world/placeholder_calls.h"

PlaceholderCalls g_placeholderCalls;

void SetMapPosition(int x, int y, int z) {
  ++g_placeholderCalls.setMapPosition;
  g_placeholderCalls.mapX = x;
  g_placeholderCalls.mapY = y;
  g_placeholderCalls.mapZ = z;
}

void SetMapFacet(int) { ++g_placeholderCalls.setMapFacet; }
void ResetLoadedBlocks() { ++g_placeholderCalls.resetLoadedBlocks; }
