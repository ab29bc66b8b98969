#include "graphics/light_tables.h"

uint8_t g_darknessTable[kDarknessLevels][32];
int32_t g_darkenRed[32][kDarknessLevels];
int32_t g_darkenGreen[32][kDarknessLevels];
int32_t g_darkenBlue[32][kDarknessLevels];

void BuildLightLevelTables() {
  for (int k = 0; k < kDarknessLevels; ++k) {
    for (int c = 0; c < 32; ++c) {
      const int darkened = c * (32 - k) / 32;
      g_darknessTable[k][c] = static_cast<uint8_t>(darkened);
      g_darkenBlue[c][k] = darkened;
      g_darkenGreen[c][k] = darkened << 5;
      g_darkenRed[c][k] = darkened << 10;
    }
  }
}

namespace {
// The terrain and the passes may run from other start-up code: the tables exist before main.
const bool g_tablesBuilt = (BuildLightLevelTables(), true);
}  // namespace
