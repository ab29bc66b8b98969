// The light tables shared by the light passes, the textured terrain, the animation frames and the
// radar: how a 5-bit channel darkens at each darkness 0..31.
#pragma once

#include <cstdint>

constexpr int kDarknessLevels = 32;

// L[k][c] = floor(c * (32 - k) / 32): row 0 is the identity, row 31 gives 0 for every channel.
extern uint8_t g_darknessTable[kDarknessLevels][32];
// By channel value c and darkness k: the darkened channel already at its place in a 555 colour, so
// that a darkened pixel is red[r][k] | green[g][k] | blue[b][k].
extern int32_t g_darkenRed[32][kDarknessLevels];
extern int32_t g_darkenGreen[32][kDarknessLevels];
extern int32_t g_darkenBlue[32][kDarknessLevels];

// Builds the tables above (they are built before anything runs; building again changes nothing).
void BuildLightLevelTables();

// A 555 colour darkened by k (0..31) in every channel.
inline uint16_t DarkenPixel(uint16_t pixel, int k) {
  const uint8_t* row = g_darknessTable[k];
  return static_cast<uint16_t>(row[(pixel >> 10) & 31] << 10 | row[(pixel >> 5) & 31] << 5 | row[pixel & 31]);
}
