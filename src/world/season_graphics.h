// The season's graphics: some seasons show a few shared land tiles and static graphics differently
// (other foliage, other floor and water tiles). The map streaming asks here which land tile a map id
// is drawn with and which graphic a static of the statics files shows, under the season the server
// set (message 0xBC).
#pragma once

#include <cstdint>

// The season in force at the player's place: the desolation (4) counts as season 1 east of x 6143.
int GetEffectiveSeason();
// The land tile a map id is drawn with; ids outside 0..0x3FFF come back unchanged.
int32_t MapLandTileId(int32_t id);
// The graphic a static of the statics files shows.
int32_t MapStaticId(int32_t graphic);
