// The one-pixel dark outline of Unicode texts drawn over the world or over windows.
#pragma once

#include <cstdint>

// For every pixel not on the border that is neither 0 nor the key, each of its 8 neighbours that is
// 0 becomes the key.
void OutlineGlyphs(uint16_t* pixels, int width, int height, uint16_t key);
