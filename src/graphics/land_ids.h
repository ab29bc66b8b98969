// The land tile a map id is drawn with.
#pragma once

#include <cstdint>

// The id translated for the drawing season (ids outside 0..0x3FFF unchanged).
int32_t MapLandTileId(int32_t id);
