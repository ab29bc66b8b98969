// Tile data flags of item graphics, as the drawing asks for them.
#pragma once

#include <cstdint>

// The item tile data flags of a graphic (0x40000: only grey pixels take a hue); 0 when unknown.
uint32_t GetItemTileFlags(uint16_t graphic);
