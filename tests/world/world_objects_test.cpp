// World object classes and pools: recycling, list membership through every placement, container
// orders, layers, walk keys, hues, notoriety and map pins.
#include <algorithm>

#include "datagen/scene_graphics.h"
#include "world/pools.h"
#include "world/tile_data.h"
#include "world/world_fixture.h"

namespace {

using G = datagen::SceneGraphics;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class WorldObjectsTest : public worldtest::WorldTest {};

// The fields are dirtied before the release, so the values read after the second allocation can
// only come from the allocation itself.
TEST_F(WorldObjectsTest, ARecycledStaticTakesTheTileDataValuesAgain) {
  StaticItem* first = AllocStaticItem(G::kPile);
  EXPECT_EQ(first->amount, 1);  // the quantity word
  first->amount = 77;
  first->hue = 0x55;
  // Taken while the static is still live, so the release must bring the count down by exactly one.
  PoolCounts before = StaticItemPoolCounts();
  first->release();
  EXPECT_FALSE(KZ_IS_VALID(first));
  EXPECT_EQ(StaticItemPoolCounts().live, before.live - 1);
  StaticItem* second = AllocStaticItem(G::kLight);
  // The pool hands out the object released last. Without this match the checks below would look at
  // an untouched object and prove nothing about recycling.
  EXPECT_EQ(second, first);
  EXPECT_TRUE(KZ_IS_VALID(second));
  EXPECT_EQ(second->graphic, G::kLight);
  EXPECT_EQ(second->amount, 0);
  EXPECT_EQ(second->hue, 0);
  EXPECT_TRUE(second->outOfWorld);
  second->release();
}

TEST_F(WorldObjectsTest, ARecycledItemStartsAsANewOne) {
  Item* item = AllocItem(0x40000001, G::kPile, 0);
  item->amount = 9;
  item->hue = 0x44;
  item->displayHue = 0x44;
  item->release();
  Item* again = AllocItem(0x40000002, G::kShirt, 0);
  // Asserted rather than expected: on any other object the cleared fields below would say nothing
  // about reuse.
  ASSERT_EQ(again, item);
  EXPECT_EQ(again->amount, 0);
  EXPECT_EQ(again->hue, 0);
  EXPECT_EQ(again->displayHue, 0);
  EXPECT_EQ(again->serial, 0x40000002u);
  // Both serials belonged to the same object in turn, so the lookup has to forget the old one at
  // release and learn the new one at allocation.
  EXPECT_EQ(FindItemBySerial(0x40000001), nullptr);
  EXPECT_EQ(FindItemBySerial(0x40000002), again);
  again->release();
}

TEST_F(WorldObjectsTest, PoolsGrowByTheirBlockAndTakeBackOnlyWhatTheyHandedOut) {
  PoolCounts counts = ItemPoolCounts();
  std::vector<Item*> items;
  // 65 is one more than a block of 64, so at least one new block is needed, provided no more than
  // 64 items lie free at the start.
  for (int i = 0; i < 65; ++i) items.push_back(AllocItem(0x40001000 + i, G::kPile, 0));
  EXPECT_EQ(ItemPoolCounts().capacity % 64, 0);
  EXPECT_GE(ItemPoolCounts().capacity, counts.capacity + 64);
  for (Item* item : items) item->release();
  // Only the live count returns to its start; the check says nothing of the capacity, which the
  // loop has raised.
  EXPECT_EQ(ItemPoolCounts().live, counts.live);
  // A second release of the same object changes nothing.
  items[0]->release();
  EXPECT_EQ(ItemPoolCounts().live, counts.live);
  // A constructed static (a multi's component) is deleted, never given to the pool.
  PoolCounts statics = StaticItemPoolCounts();
  // Made with new, so its release ends its life and the pointer must not be used afterwards. Both
  // pool counts have to stay as they were.
  auto* component = new StaticItem();
  component->graphic = 10;
  component->markMultiComponent();
  component->release();
  EXPECT_EQ(StaticItemPoolCounts().live, statics.live);
  EXPECT_EQ(StaticItemPoolCounts().capacity, statics.capacity);
  StaticItem plain;
  // The pool refuses an object it did not hand out and reports false, so an object on the stack is
  // never filed for reuse.
  EXPECT_FALSE(GiveStaticItemToPool(&plain));
  EXPECT_EQ(StaticItemPoolCounts().live, statics.live);
}

TEST_F(WorldObjectsTest, LandTilesComeFromTheirPools) {
  LandTile* land = AllocLandTile(3, 10, 20, -5);
  EXPECT_EQ(land->graphic, 3);
  EXPECT_EQ(land->z, -5);
  const int8_t corners[4] = {0, 4, 8, 4};
  // Takes four corner heights where the flat tile takes one z; the lowest of 0, 4, 8 and 4 is 0.
  StretchedLandTile* stretched = AllocStretchedLandTile(3, 11, 20, corners);
  EXPECT_TRUE(stretched->isStretchedLand());
  EXPECT_EQ(stretched->getLowestZ(), 0);
  // The tile is put in a cell first so that its release has a link to undo; otherwise the cell
  // would go on pointing at a recycled tile.
  land->addToCell();
  EXPECT_TRUE(land->inCell);
  land->release();
  EXPECT_FALSE(land->inCell);
  EXPECT_FALSE(KZ_IS_VALID(land));
  // The same tile comes back, which is why land can be released once more below.
  EXPECT_EQ(AllocLandTile(4, 0, 0, 0), land);
  land->release();
  stretched->release();
}

// Where an item is after each move, as its lists and links say.
struct Place {
  // The rows of the step table fill these by position, so a change of order here has to be made
  // there and in Where as well.
  bool inWorldList, inContents, worn, outOfWorld, inCell;
};

Place Where(Item* item) {
  return {WorldList::contains(item), (item->listBits & kInContents) != 0, item->isEquipped(),
          item->outOfWorld != 0, item->inCell != 0};
}

// Compares field by field so that a failure names the step and the link that is wrong. At every
// step the item must also still be in the server object list, which it leaves only at its release.
void ExpectPlace(Item* item, Place p, const char* step) {
  Place w = Where(item);
  EXPECT_EQ(w.inWorldList, p.inWorldList) << step;
  EXPECT_EQ(w.inContents, p.inContents) << step;
  EXPECT_EQ(w.worn, p.worn) << step;
  EXPECT_EQ(w.outOfWorld, p.outOfWorld) << step;
  EXPECT_EQ(w.inCell, p.inCell) << step;
  EXPECT_TRUE(ServerObjectList::contains(item)) << step;
}

TEST_F(WorldObjectsTest, ListMembershipFollowsEveryPlacement) {
  Item* box = groundItem(0x40000010, G::kContainer);
  Mobile* wearer = groundMobile(0x00000020);
  ASSERT_TRUE(box && box->isContainer() && wearer);
  auto* container = static_cast<ContainerItem*>(box);
  // A light is used so that the light list can be checked along with the others.
  Item* item = AllocItem(0x40000030, G::kLight, 0);
  struct Step {
    const char* name;
    std::function<void()> move;
    Place place;
  };
  // Each step starts from where the one before left the item, so the order matters. A contained or
  // worn item is in neither the world list nor a cell, yet does not count as out of the world;
  // only a new item or one that has left is. The last row moves an item already on the ground,
  // without a leave between.
  const Step steps[] = {
      {"constructed", [] {}, {false, false, false, true, false}},
      {"enter the world", [&] { item->enterWorld(kPlayerX, kPlayerY + 1, 0); }, {true, false, false, false, true}},
      {"leave the world", [&] { item->leaveWorld(); }, {false, false, false, true, false}},
      {"into a container", [&] { item->addToContainer(container, 10, 10, 0); }, {false, true, false, false, false}},
      {"out of the container", [&] { item->leaveWorld(); }, {false, false, false, true, false}},
      {"worn", [&] { item->equipOn(wearer, 6); }, {false, false, true, false, false}},
      {"taken off", [&] { item->leaveWorld(); }, {false, false, false, true, false}},
      {"moved onto the ground", [&] { item->moveTo(kPlayerX + 1, kPlayerY, 0); }, {true, false, false, false, true}},
      {"moved again", [&] { item->moveTo(kPlayerX + 2, kPlayerY, 0); }, {true, false, false, false, true}},
  };
  for (const Step& step : steps) {
    step.move();
    ExpectPlace(item, step.place, step.name);
  }
  EXPECT_EQ(item->inLightList, 1);  // a light in the world
  EXPECT_EQ(container->contents, nullptr);
  EXPECT_EQ(wearer->layers[6], nullptr);
  item->release();
  EXPECT_FALSE(ServerObjectList::contains(item));
  EXPECT_FALSE(LightList::contains(item));
  EXPECT_EQ(FindItemBySerial(0x40000030), nullptr);
}

// Contents are chained through worldNext, head first, so the result is the container's own order.
std::vector<uint32_t> ContentSerials(ContainerItem* c) {
  std::vector<uint32_t> serials;
  for (StaticItem* s = c->contents; s != nullptr; s = s->worldNext) serials.push_back(s->serial);
  return serials;
}

TEST_F(WorldObjectsTest, ContainersKeepTheirOrder) {
  // The four containers differ in graphic and serial only, and the graphic decides the order: the
  // first sorts by rising x, the second by falling y, the third by rising amount.
  auto* vendorStock = new ContainerItem(0x40000100, 11000, 0, 1);
  auto* sortedByY = new ContainerItem(0x40000101, 4006, 0, 1);
  auto* book = new ContainerItem(0x40000102, 3834, 0, 1);
  auto* plain = new ContainerItem(0x40000103, G::kContainer, 0, 1);
  // Unsorted, with 10 twice, so that equal keys are met too.
  const int values[] = {30, 10, 20, 10};
  for (int i = 0; i < 4; ++i) {
    auto add = [&](ContainerItem* c, int x, int y, uint16_t amount) {
      // The container's last serial digit picks a block of 16, which keeps the serials apart: the
      // last item of plain gets 0x40000200 + 3 * 16 + 3 = 0x40000233.
      Item* item = AllocItem(0x40000200 + static_cast<uint32_t>(c->serial & 0xF) * 16 + i, G::kPile, 0);
      item->amount = amount;
      item->addToContainer(c, x, y, 0);
    };
    add(vendorStock, values[i], 0, 1);
    add(sortedByY, 0, values[i], 1);
    add(book, 0, 0, static_cast<uint16_t>(values[i]));
    add(plain, 0, 0, 1);
  }
  auto field = [](ContainerItem* c, auto get) {
    std::vector<int> out;
    for (StaticItem* s = c->contents; s != nullptr; s = s->worldNext) out.push_back(get(s));
    return out;
  };
  EXPECT_EQ(field(vendorStock, [](StaticItem* s) { return int{s->x}; }), (std::vector<int>{10, 10, 20, 30}));
  EXPECT_EQ(field(sortedByY, [](StaticItem* s) { return int{s->y}; }), (std::vector<int>{30, 20, 10, 10}));
  EXPECT_EQ(field(book, [](StaticItem* s) { return int{s->amount}; }), (std::vector<int>{10, 10, 20, 30}));
  // A plain container puts the newest first.
  EXPECT_EQ(ContentSerials(plain).front(), 0x40000200u + 3 * 16 + 3);
  for (ContainerItem* c : {vendorStock, sortedByY, book, plain}) {
    EXPECT_EQ(CountContainerContents(c), 4);
    c->release();
  }
  // Releasing the container releases what it holds: the first item put in plain can no longer be
  // found.
  EXPECT_EQ(FindItemBySerial(0x40000200 + 3 * 16), nullptr);
}

TEST_F(WorldObjectsTest, LayersSetTheHandAndMountFlags) {
  Mobile* m = groundMobile(0x00000040);
  Item* sword = AllocItem(0x40000041, G::kLight, 0);
  sword->equipOn(m, 1);
  EXPECT_EQ(m->holdsInHands, 1);
  Item* shield = AllocItem(0x40000042, G::kPile, 0);
  shield->equipOn(m, 2);
  Item* mount = AllocItem(0x40000043, G::kPile, 0);
  mount->equipOn(m, 25);
  EXPECT_TRUE(m->isMounted());
  EXPECT_TRUE(mount->isEquipped());
  EXPECT_TRUE(sword->inLightList);  // worn lights join the light list
  mount->leaveWorld();
  EXPECT_EQ(m->layers[25], nullptr);
  EXPECT_TRUE(m->isMounted());  // until the equipment is sent again
  // A layer outside the 30 changes nothing.
  Item* stray = AllocItem(0x40000044, G::kPile, 0);
  // Layers run from 0 to 29, so 30 is the first one refused.
  stray->equipOn(m, 30);
  EXPECT_EQ(stray->parent, nullptr);
  // A second item on a taken layer takes the first one off.
  Item* other = AllocItem(0x40000045, G::kPile, 0);
  other->equipOn(m, 1);
  // The displaced sword is unlinked from the wearer and the light list but not released, so the
  // test still has to release it below.
  EXPECT_EQ(sword->parent, nullptr);
  EXPECT_FALSE(sword->inLightList);
  mount->release();
  stray->release();
  sword->release();
}

// A key goes into the first free slot and the call returns that slot's index; taking returns 0
// when there is no key. Taking 10 empties slot 0 without moving the others down, so the next key
// lands in 0 again. Setting slot 4 overwrites the 50 stored there.
TEST_F(WorldObjectsTest, WalkKeys) {
  PlayerMobile* p = g_player;
  EXPECT_EQ(p->takeWalkKey(), 0u);
  for (uint32_t k = 1; k <= 5; ++k) EXPECT_EQ(p->addWalkKey(k * 10), static_cast<int>(k - 1));
  EXPECT_EQ(p->addWalkKey(99), 5);
  EXPECT_EQ(p->setWalkKey(7, 9), 9);
  EXPECT_EQ(p->takeWalkKey(), 10u);
  EXPECT_EQ(p->addWalkKey(11), 0);
  EXPECT_EQ(p->setWalkKey(7, 4), 4);
  EXPECT_EQ(p->walkKeys[4], 7u);
}

// The low 14 bits are the hue number and the top two are flags. A number of 0x0BB8 or more becomes
// 1, and a number of 0 loses the 0x4000 flag but keeps 0x8000. So 0x4BB8 is flag 0x4000 with
// number 0x0BB8 and gives 0x4001, while 0xC000 gives 0x8000.
TEST_F(WorldObjectsTest, NormalizeHue) {
  const std::pair<uint16_t, uint16_t> cases[] = {
      {0x0000, 0x0000}, {0x8000, 0x8000}, {0x4000, 0x0000}, {0xC000, 0x8000}, {0x4BB8, 0x4001},
      {0x0BB7, 0x0BB7}, {0x0BB8, 0x0001}, {0x3FFF, 0x0001}, {0x8021, 0x8021}, {0xFFFF, 0xC001}};
  for (auto [hue, normal] : cases) EXPECT_EQ(NormalizeHue(hue), normal) << std::hex << hue;
}

TEST_F(WorldObjectsTest, NotorietyClasses) {
  Mobile* m = groundMobile(0x00000050);
  struct Case {
    int notoriety, klass;
    bool harm, help;
  };
  // Values above 100 read back less the hundred: 105 is class 5 and 101 class 1. Harm and help are
  // separate answers, and classes 3 and 7 allow both.
  for (Case c : {Case{1, 1, false, true}, Case{105, 5, true, false}, Case{4, 4, true, false},
                 Case{7, 7, true, true}, Case{3, 3, true, true}, Case{101, 1, false, true}}) {
    m->setNotoriety(c.notoriety);
    EXPECT_EQ(m->getNotoriety(), c.klass) << c.notoriety;
    EXPECT_EQ(m->notorietyAllowsHarm(), c.harm) << c.notoriety;
    EXPECT_EQ(m->notorietyAllowsHelp(), c.help) << c.notoriety;
  }
  // Class 6 is missing from the table above and is tried on the player, who gets both answers as
  // true.
  g_player->setNotoriety(6);
  EXPECT_TRUE(g_player->notorietyAllowsHarm());
  EXPECT_TRUE(g_player->notorietyAllowsHelp());
}

std::vector<std::pair<int, int>> Pins(const MapItem& map) {
  std::vector<std::pair<int, int>> out;
  // Each pin owns the next one, so the walk only borrows raw pointers.
  for (const MapPin* p = map.pins.get(); p != nullptr; p = p->next.get()) out.emplace_back(p->x, p->y);
  return out;
}

TEST_F(WorldObjectsTest, MapPinEdits) {
  auto* map = new MapItem(0x40000060, G::kMap, 0, 1);
  struct Edit {
    int op, index, x, y;
    std::vector<std::pair<int, int>> after;
  };
  // The edits build on each other. Operation 1 appends, 2 inserts before the index, 3 moves the
  // pin at the index, 4 removes it and 5 clears the map. Inserting (4, 4) at 2 into (3, 3), (1,
  // 1), (2, 2) puts it before (2, 2). A bad index or operation leaves the list as it was.
  const Edit edits[] = {
      {1, 0, 1, 1, {{1, 1}}},
      {1, 0, 2, 2, {{1, 1}, {2, 2}}},
      {2, 0, 3, 3, {{3, 3}, {1, 1}, {2, 2}}},
      {2, 2, 4, 4, {{3, 3}, {1, 1}, {4, 4}, {2, 2}}},
      {3, 1, 9, 9, {{3, 3}, {9, 9}, {4, 4}, {2, 2}}},
      {4, 0, 0, 0, {{9, 9}, {4, 4}, {2, 2}}},
      {4, 3, 0, 0, {{9, 9}, {4, 4}, {2, 2}}},    // no pin 3
      {3, -1, 5, 5, {{9, 9}, {4, 4}, {2, 2}}},   // no pin -1
      {2, 7, 5, 5, {{9, 9}, {4, 4}, {2, 2}}},    // no pin 7
      {6, 0, 5, 5, {{9, 9}, {4, 4}, {2, 2}}},    // no such operation
      {5, 0, 0, 0, {}},
  };
  for (const Edit& e : edits) {
    map->editPins(e.op, e.index, e.x, e.y);
    EXPECT_EQ(Pins(*map), e.after) << "op " << e.op << " index " << e.index;
    // The count is stored apart from the chain, so it must agree after refused edits as well.
    EXPECT_EQ(map->pinCount, static_cast<int>(e.after.size()));
  }
  map->release();
}

TEST_F(WorldObjectsTest, ThePileAndIconRules) {
  Item* pile = groundItem(0x40000070, G::kPile, 1, 0, 5);
  EXPECT_TRUE(pile->showsAsPile());
  EXPECT_STREQ(FormatTileName(pile->graphic, true), "black pearls");
  pile->amount = 1;
  EXPECT_FALSE(pile->showsAsPile());
  Item* gold = AllocItem(0x40000071, 3821, 0);
  // One coin shows the art of its own graphic, 5 the next picture and 6 the one after; 5 and 6 are
  // the two sides of the second step.
  for (auto [amount, art] : {std::pair{1, 0x4000 + 3821}, std::pair{5, 0x4001 + 3821}, std::pair{6, 0x4002 + 3821}}) {
    gold->amount = static_cast<uint16_t>(amount);
    EXPECT_EQ(gold->getIconArt(), art) << amount;
  }
  gold->release();
}

TEST_F(WorldObjectsTest, SurfaceOfABridgeIsAtHalfItsHeight) {
  StaticItem* s = AllocStaticItem(G::kContainer);
  s->z = 10;
  // The surface is z 10 plus 4, half the tile's height, not z plus the whole of it.
  EXPECT_EQ(s->getSurfaceZ(), 14);
  s->release();
}

}  // namespace
