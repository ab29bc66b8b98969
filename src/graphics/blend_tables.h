// The eight translucency tables of the blend modes, 32 x 32 channel values each. Mode 1 and modes
// 8..15 share table 1; modes 0 and 2..7 have one each. The rotated-sprite code builds them.
#pragma once

#include <cstdint>

constexpr int kBlendTableCount = 8;
extern uint16_t g_translucencyTables[kBlendTableCount][1024];

// Table number of a blend mode.
inline int BlendTableOfMode(int mode) {
  int m = mode & 15;
  return m >= 8 ? 1 : m;
}
