// What the item drawing decides besides the pixels: the art an item shows and the object the
// mouse hovers over.
#pragma once

#include <cstdint>

class StaticItem;
class WorldObject;

// The object the world view shows as hovered (drawn with the hover hue); null for none. Checked
// against the live objects before it is compared.
extern WorldObject* g_hoveredWorldObject;
// The mobile the world view highlights (under the pointer while targeting or in war mode): drawn in
// its notoriety hue. Null for none; checked against the live objects before it is compared.
extern WorldObject* g_highlightedMobile;

// The static art graphic an item shows (amount forms, increment, censored flesh), -1 for none:
// a number outside 0..0x3FFF has no art.
int32_t ItemArtGraphic(const StaticItem& item);
// Its art record, or null.
const uint16_t* ItemArt(const StaticItem& item);
