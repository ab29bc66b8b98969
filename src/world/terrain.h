// Facets and terrain.
#pragma once

#include <cstdint>

void InitTerrain();

// The game window's top-left corner in world pixels; the player's step code moves it as the view
// follows the player.
struct ViewOffset {
  int32_t x;
  int32_t y;
};
extern ViewOffset g_viewOffset;
// The current facet's width in cells.
extern int32_t g_facetWidth;
// The wrap-around size of the current facet in cells (facet 0's until the first facet change).
extern int32_t g_wrapWidth;
extern int32_t g_wrapHeight;
// Moves the terrain to the player's position (-1, -1, -1 keeps it and redraws).
void SetMapPosition(int x, int y, int z);
// Switches the terrain to a facet.
void SetMapFacet(int facet);
// Marks every loaded map block as not loaded.
void ResetLoadedBlocks();
