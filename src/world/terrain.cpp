#include "world/terrain.h"

ViewOffset g_viewOffset = {0, 0};
int32_t g_facetWidth = 0;
int32_t g_wrapWidth = 5120;
int32_t g_wrapHeight = 4096;

void InitTerrain() {}
