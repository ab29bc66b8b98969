/*
 * Reduces a mobile's worn items to graphics and animation numbers, then answers two separate
 * questions from them: whether a layer is covered, and in what order the layers are drawn. The
 * order starts from one of three fixed lists and is then adjusted by moving single layers.
 * Computing it drops no covered layer, so a caller that wants those left out must also ask the
 * cover rules.
 */
#include "world/equipment_layers.h"

#include <algorithm>
#include <initializer_list>

#include "base/validity.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

// Each list holds layers 1 to 24 once, then the end mark; the moves below only permute entries,
// which keeps that true.
constexpr LayerOrder kDefaultOrder = {20, 5, 4, 3, 24, 19, 13, 17, 8, 14, 15, 7, 23,
                                      22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 9, 25};
// The default with layer 19 moved from before 13 to directly after 15.
constexpr LayerOrder kSecondOrder = {20, 5, 4, 3, 24, 13, 17, 8, 14, 15, 19, 7, 23,
                                     22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 9, 25};
// The second order with layer 13 moved up to directly after 20.
constexpr LayerOrder kThirdOrder = {20, 13, 5, 4, 3, 24, 17, 8, 14, 15, 19, 7, 23,
                                    22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 9, 25};

bool In(int value, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// An index outside the slots reads as an empty layer, so the rules need no range checks.
const WornLayer& At(const WornLayers& worn, int layer) {
  static const WornLayer kNone;
  return layer >= 0 && layer < kWornLayerCount ? worn[static_cast<size_t>(layer)] : kNone;
}
bool Worn(const WornLayers& worn, int layer) { return At(worn, layer).worn; }
// The animation of a worn layer; -1 when nothing is worn there, so no rule's number matches.
int Animation(const WornLayers& worn, int layer) { return Worn(worn, layer) ? At(worn, layer).animation : -1; }
int Graphic(const WornLayers& worn, int layer) { return Worn(worn, layer) ? At(worn, layer).graphic : -1; }

// A skirt or kilt on layer 4 (drawn over the legs' layer 3).
bool IsSkirt(int animation) { return In(animation, {491, 506, 512}); }

int IndexOf(const LayerOrder& order, int layer) {
  for (int i = 0; i < kLayerOrderLength; ++i) {
    if (order[static_cast<size_t>(i)] == layer) return i;
  }
  return -1;
}

// Takes `layer` out and puts it at the place `target` holds, the entries between shifting one place
// toward the layer's old place.
void MoveLayerTo(LayerOrder& order, int layer, int target) {
  // Moving 4 to 5's place turns 20, 5, 4, 3 into 20, 4, 5, 3; moving 4 to 3's place gives 20, 5,
  // 3, 4. So the layer lands before a target that stood earlier and after one that stood later.
  const int from = IndexOf(order, layer), to = IndexOf(order, target);
  if (from < 0 || to < 0 || from == to) return;
  const uint8_t moved = order[static_cast<size_t>(from)];
  if (from < to) {
    std::copy(order.begin() + from + 1, order.begin() + to + 1, order.begin() + from);
  } else {
    // The ranges overlap and shift toward the end, so the copy must run from the back or it would
    // overwrite entries not yet moved.
    std::copy_backward(order.begin() + to, order.begin() + from, order.begin() + from + 1);
  }
  order[static_cast<size_t>(to)] = moved;
}

}  // namespace

// `layers` must point at kWornLayerCount readable slots. Skipped slots keep worn false, which the
// rules read as -1.
WornLayers WornLayersOf(const Item* const* layers) {
  WornLayers worn{};
  for (int layer = 0; layer < kWornLayerCount; ++layer) {
    const Item* item = layers[layer];
    if (item == nullptr || !IsValidObject(item, __FILE__, __LINE__)) continue;
    WornLayer& slot = worn[static_cast<size_t>(layer)];
    slot.worn = true;
    slot.graphic = item->graphic;
    slot.animation = GetItemTileData(item->graphic).animation;
  }
  return worn;
}

bool IsLayerHidden(int layer, const WornLayers& worn) {
  switch (layer) {
    case 3: return Graphic(worn, 4) == 5137 || Worn(worn, 24);
    case 4: {
      if (Worn(worn, 24)) return true;
      if (!IsSkirt(Animation(worn, 4))) return false;
      // Layer 23 with animation 455 or 484 does not cover a skirt; the skirt covers it instead
      // (case 23), so the two never hide each other.
      const bool apron = Worn(worn, 23) && !In(Animation(worn, 23), {455, 484});
      const bool cloak = Worn(worn, 22) && Animation(worn, 22) != 553;
      return apron || cloak;
    }
    case 6:
    case 11: return In(Graphic(worn, 22), {8270, 8271, 9859, 9860, 9861, 9862, 12217, 12659});
    case 13:
    case 19: return Worn(worn, 22);
    case 17: return Worn(worn, 22) && Animation(worn, 17) == 568;
    case 23: return In(Animation(worn, 23), {455, 484}) && IsSkirt(Animation(worn, 4));
    default: return false;
  }
}

void ComputeLayerOrder(LayerOrder& order, const WornLayers& worn, bool listsServed) {
  order = kDefaultOrder;
  if (In(Animation(worn, 19), {528, 947, 975, 989})) order = kSecondOrder;
  const int robe = Animation(worn, 13);
  // Tested after layer 19, so a matching robe on layer 13 overrides the list chosen for that
  // layer.
  if (robe == 538) {
    order = kSecondOrder;
  } else if (listsServed && robe >= 921 && robe <= 925) {
    order = kThirdOrder;
  }
  if (Worn(worn, 5) && Animation(worn, 4) == 920) MoveLayerTo(order, 4, 5);
  // Puts a skirt after layer 3, and so over it; the test keeps a list that already has them that
  // way from being swapped back.
  if (IsSkirt(Animation(worn, 4)) && IndexOf(order, 4) < IndexOf(order, 3)) {
    std::swap(order[static_cast<size_t>(IndexOf(order, 4))], order[static_cast<size_t>(IndexOf(order, 3))]);
  }
  if (Worn(worn, 3) && Animation(worn, 4) == 996) MoveLayerTo(order, 4, 3);
  // Layer 12 comes after 22 in each list, so this piece would be drawn over layer 22;
  // IsLayerHidden drops it whenever 22 is worn.
  if (Animation(worn, 17) == 568) MoveLayerAfter(order, 17, 12);
  if (Animation(worn, 20) == 896) MoveLayerAfter(order, 20, 22);
  if (In(Animation(worn, 6), {425, 513}) && In(Animation(worn, 10), {456, 471, 472})) MoveLayerAfter(order, 10, 6);
}

void MoveLayerAfter(LayerOrder& order, int layer, int after) {
  const int from = IndexOf(order, layer), anchor = IndexOf(order, after);
  if (from < 0 || anchor < 0 || from == anchor) return;
  // Where the anchor stands once the layer is out of the way.
  MoveLayerTo(order, layer, after);
  // A layer coming from behind the anchor has taken its place and pushed it one back: A, b, L
  // becomes L, A, b, and the swap gives A, L, b. Coming from the front it already stands after the
  // anchor.
  const int moved = IndexOf(order, layer), now = IndexOf(order, after);
  if (moved < now) std::swap(order[static_cast<size_t>(moved)], order[static_cast<size_t>(now)]);
}
