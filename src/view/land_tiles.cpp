#include "view/land_tiles.h"

#include <cstdlib>

bool ChooseLandTriangleSplit(int z0, int z1, int z2, int z3) { return std::abs(z1 - z3) >= std::abs(z0 - z2); }

// Every facet draws its land with the ids of its map until a facet brings its own tile set.
int32_t MapLandTileId(int32_t id) { return id; }
