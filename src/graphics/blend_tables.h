// The eight translucency tables of the blend modes, 32 x 32 channel values each, and the grey level
// of every 555 colour. Mode 1 and modes 8..15 share table 1; modes 0 and 2..7 have one each. Both
// are built once when the program starts and only read afterwards.
#pragma once

#include <cstdint>

constexpr int kBlendTableCount = 8;
extern uint16_t g_translucencyTables[kBlendTableCount][1024];
// Entry c: (green + blue + half the red of the 555 colour c) / 3, 0..25.
extern uint8_t g_greyLevel[65536];

// Table number of a blend mode.
inline int BlendTableOfMode(int mode) {
  int m = mode & 15;
  return m >= 8 ? 1 : m;
}

// Fills the tables (run at start-up; calling it again rebuilds the same values).
void BuildBlendTables();
