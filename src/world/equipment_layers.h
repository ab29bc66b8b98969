// What a mobile's worn items do to each other: which layers a worn piece covers (a robe hides the
// shirt, a full helm the hair), and the back-to-front order of layers 1 to 24 the paperdoll draws
// in, which some pieces change (a cloak over a robe, a skirt over boots). The world's figure drawing
// and picking use the cover rules too.
#pragma once

#include <array>
#include <cstdint>

class Item;

// One worn layer as the rules see it: the item's graphic and its tile data's animation number.
struct WornLayer {
  bool worn = false;
  uint16_t graphic = 0;
  int animation = 0;
};
constexpr int kWornLayerCount = 30;
// The layer a mobile's backpack is worn on; the paperdoll shows it beside the figure, the world never.
constexpr int kBackpackLayer = 21;
using WornLayers = std::array<WornLayer, kWornLayerCount>;

// The rules' view of a mobile's layer slots (null and stale items are not worn).
WornLayers WornLayersOf(const Item* const* layers);

// Whether another worn piece covers the layer.
bool IsLayerHidden(int layer, const WornLayers& worn);

// 24 layers back to front, then the end mark 25.
constexpr int kLayerOrderLength = 25;
constexpr uint8_t kLayerOrderEnd = 25;
using LayerOrder = std::array<uint8_t, kLayerOrderLength>;

// The draw order of the worn layers. `listsServed`: the server keeps object property lists (it
// decides one robe rule).
void ComputeLayerOrder(LayerOrder& order, const WornLayers& worn, bool listsServed);
// Takes `layer` out and puts it directly after `after`, the entries between closing up; nothing when
// either is missing or they are the same.
void MoveLayerAfter(LayerOrder& order, int layer, int after);
