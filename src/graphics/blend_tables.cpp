/*
 * Computes the channel blend tables and grey levels once. BuildBlendTables runs BlendChannel's
 * formula for each table over all 32 x 32 channel pairs and stores the result at index d * 32 + s.
 */
#include "graphics/blend_tables.h"

#include <algorithm>

uint16_t g_translucencyTables[kBlendTableCount][1024] = {};
uint8_t g_greyLevel[65536] = {};

namespace {

int BlendChannel(int table, int d, int s) {
  const int product = (d * s) >> 5;
  switch (table) {
    case 1: return product;
    case 2: return std::min(d + s, 31);
    case 3: return std::min(d + s + product, 31);
    case 4: return std::min(((d + s) >> 1) + product, 31);
    case 5: return std::min(((d + s) >> 2) + product, 31);
    case 6: return std::max(d - s, 0);
    case 7: return std::max(s - d, 0);
    default: return 0;
  }
}

// The tables are filled as this constant is initialised. The arrays above are zeroed earlier, in
// static initialisation, so nothing wipes them afterwards.
const bool g_blendTablesBuilt = (BuildBlendTables(), true);

}  // namespace

void BuildBlendTables() {
  for (int table = 0; table < kBlendTableCount; ++table) {
    for (int d = 0; d < 32; ++d) {
      for (int s = 0; s < 32; ++s) g_translucencyTables[table][d * 32 + s] = static_cast<uint16_t>(BlendChannel(table, d, s));
    }
  }
  for (int c = 0; c < 65536; ++c) {
    g_greyLevel[c] = static_cast<uint8_t>((((c >> 5) & 31) + ((c >> 11) & 15) + (c & 31)) / 3);
  }
}
