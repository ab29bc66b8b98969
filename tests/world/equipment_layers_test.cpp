// The cover rules and the paperdoll's layer order, case by case: what a worn piece hides and where
// each layer is drawn.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "world/equipment_layers.h"

namespace {

// One worn piece in the cases' shorthand. Plain ints let the braced lists below stay free of
// casts; Wearing() narrows the graphic to 16 bits.
struct Worn {
  int layer;
  int graphic;
  int animation;
};

// Turns a short list of pieces into the per-layer table the rules take. The layer number is the
// index, so it has to lie within the table, and a layer listed twice keeps its last entry.
WornLayers Wearing(std::initializer_list<Worn> pieces) {
  // Value-initialised, so a layer that no piece names reads as not worn.
  WornLayers worn{};
  for (const Worn& p : pieces) worn[static_cast<size_t>(p.layer)] = {true, static_cast<uint16_t>(p.graphic), p.animation};
  return worn;
}

// Copies the computed order into a vector, so that a case can compare it with a plain list and a
// failure prints both in full.
std::vector<int> Order(const WornLayers& worn, bool listsServed = false) {
  LayerOrder order{};
  ComputeLayerOrder(order, worn, listsServed);
  return {order.begin(), order.end()};
}

const std::vector<int> kDefault = {20, 5, 4, 3, 24, 19, 13, 17, 8, 14, 15, 7, 23, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 9, 25};
// The default with layer 19 moved from before 13 to just after 15; the other layers keep their
// sequence.
const std::vector<int> kSecond = {20, 5, 4, 3, 24, 13, 17, 8, 14, 15, 19, 7, 23, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 9, 25};
// The second order with layer 13 moved as well, to just after layer 20.
const std::vector<int> kThird = {20, 13, 5, 4, 3, 24, 17, 8, 14, 15, 19, 7, 23, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 9, 25};

TEST(EquipmentLayers, CoverRules) {
  struct Case {
    const char* name;
    WornLayers worn;
    int layer;
    bool hidden;
  };
  // Many cases come in pairs that differ in one value, which pins what a rule looks at: graphic
  // 5137 against 5138 on layer 4, or animation 491 against 400. The layer asked about need not be
  // worn: layer 24 alone already hides layer 3.
  const Case cases[] = {
      {"nothing worn covers nothing", Wearing({}), 3, false},
      {"plate legs 5137 cover the legs' layer", Wearing({{4, 5137, 0}, {3, 100, 400}}), 3, true},
      {"another layer-4 piece does not", Wearing({{4, 5138, 0}, {3, 100, 400}}), 3, false},
      {"layer 24 covers layer 3", Wearing({{24, 1, 0}}), 3, true},
      {"layer 24 covers layer 4", Wearing({{24, 1, 0}, {4, 2, 400}}), 4, true},
      {"a skirt under an apron-less layer 23", Wearing({{4, 2, 491}, {23, 3, 500}}), 4, true},
      {"a skirt under apron 455 shows", Wearing({{4, 2, 506}, {23, 3, 455}}), 4, false},
      {"a skirt under cloak 553 shows", Wearing({{4, 2, 512}, {22, 3, 553}}), 4, false},
      {"a skirt under another cloak is covered", Wearing({{4, 2, 512}, {22, 3, 554}}), 4, true},
      {"trousers under a cloak show", Wearing({{4, 2, 400}, {22, 3, 554}}), 4, false},
      {"shroud 8270 covers layer 6", Wearing({{22, 8270, 0}}), 6, true},
      {"robe 12659 covers layer 11", Wearing({{22, 12659, 0}}), 11, true},
      {"robe 9861 covers layer 6", Wearing({{22, 9861, 0}}), 6, true},
      {"another cloak leaves layer 6", Wearing({{22, 9863, 0}}), 6, false},
      {"a cloak covers layer 13", Wearing({{22, 1, 0}}), 13, true},
      {"a cloak covers layer 19", Wearing({{22, 1, 0}}), 19, true},
      {"no cloak, layer 19 shows", Wearing({{19, 1, 0}}), 19, false},
      {"a cloak covers sash 568", Wearing({{22, 1, 0}, {17, 2, 568}}), 17, true},
      {"a cloak leaves another layer-17 piece", Wearing({{22, 1, 0}, {17, 2, 569}}), 17, false},
      {"apron 484 over a skirt is covered", Wearing({{23, 1, 484}, {4, 2, 491}}), 23, true},
      {"apron 484 over trousers shows", Wearing({{23, 1, 484}, {4, 2, 400}}), 23, false},
      {"other layers are never covered", Wearing({{22, 8270, 0}, {24, 1, 0}}), 5, false},
  };
  for (const Case& c : cases) {
    // EXPECT and not ASSERT, so one failing case does not stop the rest; the name tells which one
    // it was.
    EXPECT_EQ(IsLayerHidden(c.layer, c.worn), c.hidden) << c.name;
  }
}

TEST(EquipmentLayers, OrderRules) {
  // The default order with one change: `layer` stands at `index` (the others closing up).
  auto with = [](const std::vector<int>& base, int layer, int index) {
    std::vector<int> order = base;
    // The layer has to be in the base list, since erasing the end iterator is undefined.
    order.erase(std::find(order.begin(), order.end(), layer));
    // The index counts after the removal. For layer 17 at 14, taking 17 out leaves layer 12 at
    // index 13, so 17 lands right behind it.
    order.insert(order.begin() + index, layer);
    return order;
  };
  struct Case {
    const char* name;
    WornLayers worn;
    bool listsServed;
    std::vector<int> order;
  };
  // Rules that need two conditions appear with and without the second one: robe 922 moves only
  // when property lists are served, layer 4 animation 920 only over a worn layer 5, and the gloves
  // only beside the bracelet.
  const Case cases[] = {
      {"nothing special", Wearing({{5, 1, 463}}), false, kDefault},
      {"layer 19 animation 947", Wearing({{19, 1, 947}}), false, kSecond},
      {"robe 538", Wearing({{13, 1, 538}}), false, kSecond},
      {"robe 922 with property lists", Wearing({{13, 1, 922}}), true, kThird},
      {"robe 922 without property lists", Wearing({{13, 1, 922}}), false, kDefault},
      {"layer 4 animation 920 over a worn layer 5 takes its place", Wearing({{4, 1, 920}, {5, 2, 463}}), false,
       {20, 4, 5, 3, 24, 19, 13, 17, 8, 14, 15, 7, 23, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 9, 25}},
      {"layer 4 animation 920 without layer 5", Wearing({{4, 1, 920}}), false, kDefault},
      {"a skirt swaps with the legs", Wearing({{4, 1, 491}, {3, 2, 400}}), false,
       {20, 5, 3, 4, 24, 19, 13, 17, 8, 14, 15, 7, 23, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 9, 25}},
      {"layer 4 animation 996 over worn legs takes their place", Wearing({{4, 1, 996}, {3, 2, 400}}), false,
       with(kDefault, 4, 3)},
      {"sash 568 goes after layer 12", Wearing({{17, 1, 568}}), false, with(kDefault, 17, 14)},
      {"layer 20 animation 896 goes after the cloak", Wearing({{20, 1, 896}}), false, with(kDefault, 20, 13)},
      {"gloves after a bracelet pair", Wearing({{6, 1, 425}, {10, 2, 471}}), false, with(kDefault, 10, 19)},
      {"gloves alone stay", Wearing({{10, 2, 471}}), false, kDefault},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Order(c.worn, c.listsServed), c.order) << c.name;
  }
}

TEST(EquipmentLayers, MoveLayerAfter) {
  struct Case {
    int layer, after;
    std::vector<int> expected;
  };
  const std::vector<int> start = {1, 2, 3, 4, 5};
  // Covers a move to the right, a move to the left, a layer already in place and a layer put after
  // itself. Layer 9 is not in the list, so naming it on either side must leave the order alone.
  const Case cases[] = {
      {1, 4, {2, 3, 4, 1, 5}}, {5, 2, {1, 2, 5, 3, 4}}, {2, 1, {1, 2, 3, 4, 5}},
      {3, 3, {1, 2, 3, 4, 5}}, {9, 2, {1, 2, 3, 4, 5}}, {2, 9, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    // The order has more than five entries. The rest stay zero, and just the first five are
    // compared.
    LayerOrder order{};
    std::copy(start.begin(), start.end(), order.begin());
    MoveLayerAfter(order, c.layer, c.after);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 5), c.expected) << c.layer << " after " << c.after;
  }
}

}  // namespace
