// What the land drawing decides that the world model needs too: the diagonal that splits a stretched
// land cell and the land tile a map id shows.
#pragma once

#include <cstdint>

// True when the cell is split along the c0-c2 diagonal: |z1 - z3| >= |z0 - z2|.
bool ChooseLandTriangleSplit(int z0, int z1, int z2, int z3);
// The land tile a map id is drawn with (ids outside 0..0x3FFF unchanged).
int32_t MapLandTileId(int32_t id);
