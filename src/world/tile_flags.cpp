#include "world/tile_flags.h"

// The tile data table comes with the world model; until then no graphic is partially hued.
uint32_t GetItemTileFlags(uint16_t) { return 0; }
