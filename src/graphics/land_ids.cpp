#include "graphics/land_ids.h"

// Every facet draws its land with the ids of its map until a facet brings its own tile set.
int32_t MapLandTileId(int32_t id) { return id; }
