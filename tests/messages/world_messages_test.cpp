// The world object messages from byte tables: ground items, deletes, mobiles with their equipment,
// worn items, corpse layers, container contents, windows, lift answers and marks.
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "datagen/scene_graphics.h"
#include "gump/gump.h"
#include "messages/target_request.h"
#include "messages/world_messages.h"
#include "settings/options.h"
#include "support/status_probe.h"
#include "windows/target_gump.h"
#include "windows/shop_gump.h"
#include "world/object_gumps.h"
#include "world/object_manager.h"
#include "world/pools.h"
#include "world/world_fixture.h"

namespace {

using G = datagen::SceneGraphics;
using testsupport::Bytes;
using testsupport::ContainedItem;
using testsupport::MobileFields;
using testsupport::WorldItemFields;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

const uint16_t X = kPlayerX, Y = kPlayerY;

// Each test builds a raw message, passes it to handle() and then looks the objects up by serial
// with find() or mobile(). What the client sends back collects in sent. Whatever a test needs in
// the world beforehand it places itself, mostly one or two cells from the player at X, Y.
class WorldMessagesTest : public worldtest::WorldTest {
 protected:
  // The last value is the notoriety, fixed at 3, which MobileIncomingWithWornItems checks. Body
  // and hue are fixed too, so a test that cares about those spells out its own fields, as the one
  // for the player's update does.
  MobileFields mobileAt(uint32_t serial, uint16_t x, uint16_t y, uint8_t flags = 0) {
    return {serial, 0x190, x, y, 0, 2, 0x83EA, flags, 3};
  }
};

TEST_F(WorldMessagesTest, WorldItemWithEveryOptionalField) {
  handle(testsupport::WorldItemMessage(
      {0x40000001, G::kPile, uint8_t{2}, uint16_t{30}, X + 1, Y + 2, uint8_t{5}, -3, uint16_t{0x4BB8}, uint8_t{0x80}}));
  Item* item = find(0x40000001);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->graphic, G::kPile);
  EXPECT_EQ(item->increment, 2);
  EXPECT_EQ(item->amount, 30);
  EXPECT_EQ(item->x, X + 1);
  EXPECT_EQ(item->y, Y + 2);
  EXPECT_EQ(item->z, -3);
  EXPECT_EQ(item->direction, 5);
  // The hue sent is 0x4BB8, which is bit 0x4000 plus the colour number 0x0BB8 (3000). The item
  // keeps the bit but gets colour 1 in place of 3000, hence 0x4001.
  EXPECT_EQ(item->hue, 0x4001);
  EXPECT_EQ(item->serverFlags, 0x80);
}

TEST_F(WorldMessagesTest, WorldItemWithNoOptionalFieldIsFourteenBytes) {
  // The fourteen bytes are the id (1), the length (2), serial (4), graphic (2), x (2), y (2) and z
  // (1). An absent amount must come out as 1, whereas the other absent fields come out as 0.
  Bytes m = testsupport::WorldItemMessage({0x40000002, G::kPile, {}, {}, X, Y, {}, 7, {}, {}});
  ASSERT_EQ(m.size(), 14u);
  handle(m);
  Item* item = find(0x40000002);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->amount, 1);
  EXPECT_EQ(item->increment, 0);
  EXPECT_EQ(item->hue, 0);
  EXPECT_EQ(item->serverFlags, 0);
  EXPECT_EQ(item->z, 7);
}

TEST_F(WorldMessagesTest, ATruncatedWorldItemReadsZerosForWhatIsMissing) {
  Bytes m = testsupport::WorldItemMessage({0x40000003, G::kPile, {}, uint16_t{9}, X, Y, {}, 7, uint16_t{5}, {}});
  m.resize(m.size() - 3);  // z and the hue are cut off
  // The length field has to agree with the shortened message. It is two bytes with the high one
  // first, and the message is far below 256 bytes, so patching the low byte is enough.
  m[2] = static_cast<uint8_t>(m.size());
  handle(m);
  Item* item = find(0x40000003);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->z, 0);
  EXPECT_EQ(item->hue, 0);
  // An oversized message: the bytes after the fields are not read.
  Bytes big = testsupport::WorldItemMessage({0x40000004, G::kPile, {}, {}, X, Y, {}, 1, {}, {}});
  // The fourteen bytes grow to 64 and the length is raised to match, so the padding counts as part
  // of the message. A field wrongly read from it would show up as 0xEE.
  big.insert(big.end(), 50, 0xEE);
  big[2] = static_cast<uint8_t>(big.size());
  handle(big);
  ASSERT_NE(find(0x40000004), nullptr);
  EXPECT_EQ(find(0x40000004)->z, 1);
}

TEST_F(WorldMessagesTest, WorldItemAboutThePlayerChangesNothing) {
  handle(testsupport::WorldItemMessage({g_player->serial, G::kPile, {}, {}, X + 5, Y, {}, 0, {}, {}}));
  EXPECT_EQ(g_player->x, X);
  // The one object counted is the player, so the message did not make a second object under the
  // player's serial either.
  EXPECT_EQ(g_serverObjectList.count, 1);
}

TEST_F(WorldMessagesTest, DeleteReleasesTheObjectButNeverThePlayer) {
  groundItem(0x40000010, G::kPile);
  handle(testsupport::DeleteObjectMessage(0x40000010));
  EXPECT_EQ(find(0x40000010), nullptr);
  handle(testsupport::DeleteObjectMessage(g_player->serial));
  EXPECT_EQ(find(g_player->serial), g_player);
  // No object has this serial. The message must simply pass, so no expectation follows it.
  handle(testsupport::DeleteObjectMessage(0x40009999));
  // The object in the player's hand clears the held state.
  Item* held = AllocItem(0x40000011, G::kPile, 0);
  // Layer 0 of the player is where an object in the hand hangs. The test sets both halves of the
  // held state itself, the layer and g_itemHeld, and the deletion has to undo both.
  held->equipOn(g_player, 0);
  g_itemHeld = 1;
  handle(testsupport::DeleteObjectMessage(0x40000011));
  EXPECT_EQ(g_itemHeld, 0);
  EXPECT_EQ(g_player->layers[0], nullptr);
}

TEST_F(WorldMessagesTest, DeletingTheLastTargetClosesBothTargetBars) {
  groundMobile(0x321);
  groundMobile(0x322, 2, 2);
  OpenLastTargetGump(0x321);
  OpenAttackTargetGump(0x322);
  ASSERT_NE(FindTargetGumpBySerial(0x321), nullptr);
  ASSERT_NE(FindTargetGumpBySerial(0x322), nullptr);
  // Opening the bars may have sent messages of its own. Clearing here leaves just what the
  // deletion causes: one 0xBF message of nine bytes for each bar, ending in its serial, the last
  // target's before the attack target's. Mobile 0x322 is not deleted, yet its bar closes as well.
  sent.clear();
  handle(testsupport::DeleteObjectMessage(0x321));
  EXPECT_EQ(FindTargetGumpBySerial(0x321), nullptr);
  EXPECT_EQ(FindTargetGumpBySerial(0x322), nullptr);
  // The server is told that both bars closed.
  EXPECT_EQ(sent, (std::vector<Bytes>{{0xBF, 0, 9, 0, 0x0C, 0, 0, 0x03, 0x21}, {0xBF, 0, 9, 0, 0x0C, 0, 0, 0x03, 0x22}}));
  // The last target and the gump list are globals, so they are emptied before the next test runs.
  g_lastTarget = {};
  DestroyAllGumps();
}

TEST_F(WorldMessagesTest, MobileUpdateOfThePlayerChangesBodyHueAndFlagsOnly) {
  testsupport::PlayerStatusBarProbe bar;
  handle(testsupport::MobileUpdateMessage({g_player->serial, 0x191, X + 4, Y + 4, 9, 3, 0x0055, 0x44, 1}));
  EXPECT_EQ(g_player->graphic, 0x191);
  EXPECT_EQ(g_player->hue, 0x0055);
  EXPECT_EQ(g_player->serverFlags, 0x44);
  EXPECT_EQ(g_player->x, X);
  EXPECT_EQ(g_player->z, 0);
  EXPECT_EQ(bar.healthColour(), bar.kPoisonFill);  // the player's bar is drawn again
  EXPECT_EQ(g_player->notoriety, 1);
  // The extended form changes only the flags.
  Bytes ex = {0xD2};
  Bytes body = testsupport::MobileUpdateMessage({g_player->serial, 0x192, X, Y, 0, 0, 0x0066, 0x00, 1});
  // The extended message carries the same fields in the same order behind another id, so the body
  // is copied without its first byte and filled up with zeros to 25 bytes. It names body 0x192 and
  // hue 0x0066, and the checks below expect 0x191 and 0x0055 to stay.
  ex.insert(ex.end(), body.begin() + 1, body.end());
  ex.resize(25, 0);
  handle(ex);
  EXPECT_EQ(g_player->graphic, 0x191);
  EXPECT_EQ(g_player->hue, 0x0055);
  EXPECT_EQ(g_player->serverFlags, 0x00);
  EXPECT_EQ(bar.healthColour(), bar.kPlainFill);
}

// This message only changes objects the client already has. A new mobile comes in through the
// mobile incoming message, which the tests below use for that.
TEST_F(WorldMessagesTest, MobileUpdateOfAnUnknownSerialDoesNothing) {
  handle(testsupport::MobileUpdateMessage(mobileAt(0x123, X, Y)));
  EXPECT_EQ(find(0x123), nullptr);
}

TEST_F(WorldMessagesTest, MobileUpdateOnAContainedItemTakesItOutOfItsContainerSoundly) {
  Item* box = groundItem(0x40000020, G::kContainer);
  // Two items go in so that taking one out has to relink the contents: the count falls from 2 to 1
  // and the container's list must then start at the item that stayed.
  AddItemToContainer(0x40000021, G::kPile, 0, 1, 5, 5, box->serial, 0);
  AddItemToContainer(0x40000022, G::kPile, 0, 1, 5, 5, box->serial, 0);
  handle(testsupport::MobileUpdateMessage(mobileAt(0x40000021, X + 2, Y)));
  Item* moved = find(0x40000021);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->parent, nullptr);
  EXPECT_TRUE(WorldList::contains(moved));
  auto* container = static_cast<ContainerItem*>(box);
  EXPECT_EQ(CountContainerContents(container), 1);
  EXPECT_EQ(container->contents, find(0x40000022));
  // The item joins the world list behind the player, who stays at its head.
  EXPECT_EQ(g_worldList.head, g_player);
}

TEST_F(WorldMessagesTest, MobileUpdateOnARiddenMountLeavesTheRiderIntact) {
  handle(testsupport::MobileIncomingMessage(mobileAt(0x30, X + 1, Y), {}));
  handle(testsupport::MobileIncomingMessage(mobileAt(0x31, X + 1, Y + 1), {}));
  Mobile* rider = mobile(0x30);
  Mobile* mount = mobile(0x31);
  ASSERT_TRUE(rider && mount);
  // The mount has to leave the world before it is put on layer 25, so that it is not in the world
  // list and on the rider at once. The count below is taken after that, so an update that put the
  // mount back into the world would raise it.
  mount->leaveWorld();
  mount->equipOn(rider, 25);
  int worldCount = g_worldList.count;
  handle(testsupport::MobileUpdateMessage(mobileAt(0x31, X + 2, Y + 1)));
  EXPECT_EQ(rider->layers[25], mount);
  EXPECT_EQ(mount->parent, rider);
  EXPECT_EQ(g_worldList.count, worldCount);
  EXPECT_FALSE(mount->inCell);
}

TEST_F(WorldMessagesTest, MobileIncomingWithWornItems) {
  handle(testsupport::MobileIncomingMessage(
      mobileAt(0x40, X + 1, Y + 1), {{0x40000041, G::kShirt, 5, {}}, {0x40000042, G::kHelm, 6, uint16_t{0x0021}},
                                     {0x40000043, G::kContainer, 21, {}}, {0x40000044, G::kPile, 40, {}}}));
  Mobile* m = mobile(0x40);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->layers[5], find(0x40000041));
  EXPECT_EQ(m->layers[6]->hue, 0x0021);
  ASSERT_NE(m->layers[21], nullptr);
  EXPECT_TRUE(m->layers[21]->isContainer());
  EXPECT_EQ(find(0x40000044), nullptr);  // layer 40 does not exist
  EXPECT_TRUE(m->inCell);
  EXPECT_FALSE(m->outOfWorld);
  EXPECT_EQ(m->notoriety, 3);
}

// The list of sent messages is not cleared in between, so a size that stays at 1 shows that each
// later message asked for nothing: a mobile already known, a hidden one, and a new one with the
// option turned off.
TEST_F(WorldMessagesTest, MobileIncomingAsksForTheNameOfAMobileSeenForTheFirstTime) {
  g_optShowIncomingNames = 1;
  handle(testsupport::MobileIncomingMessage(mobileAt(0x50, X + 1, Y), {}));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0x09, 0, 0, 0, 0x50}));
  handle(testsupport::MobileIncomingMessage(mobileAt(0x50, X + 2, Y), {}));
  EXPECT_EQ(sent.size(), 1u);
  handle(testsupport::MobileIncomingMessage(mobileAt(0x51, X + 1, Y, 0x80), {}));  // hidden
  EXPECT_EQ(sent.size(), 1u);
  g_optShowIncomingNames = 0;
  handle(testsupport::MobileIncomingMessage(mobileAt(0x52, X + 1, Y), {}));
  EXPECT_EQ(sent.size(), 1u);
}

// This is the counterpart of the ridden mount above: a plain update leaves the mount on its rider,
// while an incoming message takes it off layer 25 and places it in the world at the position sent.
TEST_F(WorldMessagesTest, MobileIncomingForARiddenMobilePutsItBackIntoTheWorld) {
  handle(testsupport::MobileIncomingMessage(mobileAt(0x60, X + 1, Y), {}));
  handle(testsupport::MobileIncomingMessage(mobileAt(0x61, X + 1, Y + 1), {}));
  Mobile* rider = mobile(0x60);
  Mobile* mount = mobile(0x61);
  mount->leaveWorld();
  mount->equipOn(rider, 25);
  EXPECT_TRUE(rider->isMounted());
  handle(testsupport::MobileIncomingMessage(mobileAt(0x61, X + 1, Y + 1), {}));
  EXPECT_EQ(mount->parent, nullptr);
  EXPECT_FALSE(rider->isMounted());
  EXPECT_EQ(rider->layers[25], nullptr);
  EXPECT_TRUE(WorldList::contains(mount));
  EXPECT_EQ(mount->x, X + 1);
  EXPECT_EQ(mount->y, Y + 1);
}

TEST_F(WorldMessagesTest, MobileIncomingCutOffEndsAtTheFirstMissingSerial) {
  Bytes m = testsupport::MobileIncomingMessage(mobileAt(0x70, X + 1, Y), {{0x40000071, G::kShirt, 5, {}}});
  // Four bytes of the terminator and the last five of the entry go. What is left does not hold a
  // whole serial, and that ends the list just as the terminator would, with the mobile itself
  // already placed.
  m.resize(m.size() - 4 - 5);  // the entry and the terminator are cut
  m[2] = static_cast<uint8_t>(m.size());
  handle(m);
  ASSERT_NE(mobile(0x70), nullptr);
  EXPECT_EQ(find(0x40000071), nullptr);
  EXPECT_TRUE(mobile(0x70)->inCell);
}

TEST_F(WorldMessagesTest, NothingIsWornByItselfOrByWhatItHolds) {
  handle(testsupport::MobileIncomingMessage(mobileAt(0x80, X + 1, Y), {{0x80, G::kShirt, 5, {}}}));
  Mobile* m = mobile(0x80);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->layers[5], nullptr);
  EXPECT_EQ(m->parent, nullptr);
  // A mobile worn as a mount cannot wear its rider.
  handle(testsupport::MobileIncomingMessage(mobileAt(0x81, X + 1, Y + 1), {}));
  Mobile* mount = mobile(0x81);
  mount->leaveWorld();
  mount->equipOn(m, 25);
  // Mobile 0x81 already hangs on 0x80 here. Wearing 0x80 in turn would make each the other's
  // parent, and a walk up the parents would never end.
  handle(testsupport::EquipItemMessage(0x80, G::kShirt, 0, 5, 0x81, 0));
  EXPECT_EQ(mount->layers[5], nullptr);
  EXPECT_EQ(m->parent, nullptr);
  // And the player is never worn.
  handle(testsupport::EquipItemMessage(g_player->serial, G::kShirt, 0, 5, 0x80, 0));
  EXPECT_EQ(g_player->parent, nullptr);
  EXPECT_FALSE(g_player->outOfWorld);
}

TEST_F(WorldMessagesTest, EquipKeepsTheGraphicOfAKnownItemExceptOnThePlayer) {
  handle(testsupport::MobileIncomingMessage(mobileAt(0x90, X + 1, Y), {}));
  Item* shirt = groundItem(0x40000091, G::kShirt);
  handle(testsupport::EquipItemMessage(0x40000091, G::kHelm, 0, 5, 0x90, 0x0033));
  // The message said helm, but an item the client knows keeps its graphic on another mobile and
  // takes just the hue. On the player, further down, the graphic and the increment are taken over
  // too.
  EXPECT_EQ(shirt->graphic, G::kShirt);
  EXPECT_EQ(shirt->hue, 0x0033);
  EXPECT_EQ(mobile(0x90)->layers[5], shirt);
  handle(testsupport::EquipItemMessage(0x40000091, G::kHelm, 1, 6, g_player->serial, 0));
  EXPECT_EQ(shirt->graphic, G::kHelm);
  EXPECT_EQ(shirt->increment, 1);
  EXPECT_EQ(g_player->layers[6], shirt);
  // The shirt went straight from the mobile to the player, so its old layer must be empty: an item
  // is worn in one place at a time.
  EXPECT_EQ(mobile(0x90)->layers[5], nullptr);
  // Unknown wearers and layers beyond 29 change nothing.
  handle(testsupport::EquipItemMessage(0x40000092, G::kHelm, 0, 6, 0x9999, 0));
  handle(testsupport::EquipItemMessage(0x40000093, G::kHelm, 0, 30, g_player->serial, 0));
  // Both messages named new serials. That neither is known afterwards shows the refusal comes
  // without leaving an unworn item behind.
  EXPECT_EQ(find(0x40000092), nullptr);
  EXPECT_EQ(find(0x40000093), nullptr);
}

// Builds message 0x89: the corpse's serial, then a layer byte and a serial for each entry, high
// bytes first. The entry {5, 0x400000A1} becomes 05 40 00 00 A1. No end mark is added, so a caller
// that wants one passes an entry with layer 0.
Bytes CorpseEquipment(uint32_t corpse, const std::vector<std::pair<uint8_t, uint32_t>>& entries) {
  Bytes p = {static_cast<uint8_t>(corpse >> 24), static_cast<uint8_t>(corpse >> 16), static_cast<uint8_t>(corpse >> 8),
             static_cast<uint8_t>(corpse)};
  for (auto [layer, serial] : entries) {
    p.push_back(layer);
    for (int i = 3; i >= 0; --i) p.push_back(static_cast<uint8_t>(serial >> (8 * i)));
  }
  return testsupport::VariableMessage(0x89, p);
}

TEST_F(WorldMessagesTest, CorpseEquipmentKeepsLayersUpTo25) {
  CreateOrUpdateObject(0x400000A0, 0x2006, 0, 0x190, X + 1, Y, 0, 0, 0, 0);
  Item* found = find(0x400000A0);
  ASSERT_TRUE(found && found->isCorpse());
  auto* corpse = static_cast<Corpse*>(found);
  // Layer 0 ends the list, so the entry for layer 6 behind it must not be stored. Layers 26 and
  // 255 stand for those past the last one a corpse keeps.
  handle(CorpseEquipment(0x400000A0, {{5, 0x400000A1}, {25, 0x400000A2}, {26, 0x400000A3}, {255, 0x400000A4},
                                      {0, 0x400000A5}, {6, 0x400000A6}}));
  EXPECT_EQ(corpse->layerSerials[5], 0x400000A1u);
  EXPECT_EQ(corpse->layerSerials[25], 0x400000A2u);
  EXPECT_EQ(corpse->layerSerials[6], 0u);  // after the end of the list
  // Not a corpse: read and dropped.
  groundItem(0x400000A7, G::kPile);
  // The message must get through without the pile being handled as a corpse, which has the layer
  // serials a plain item lacks. There is nothing to compare afterwards.
  handle(CorpseEquipment(0x400000A7, {{5, 1}}));
}

TEST_F(WorldMessagesTest, ContainerItemAndContents) {
  Item* box = groundItem(0x400000B0, G::kContainer);
  handle(testsupport::ContainerItemMessage({0x400000B1, G::kPile, 0, 4, 10, 20, 0x400000B0, 0x0044}));
  ASSERT_NE(find(0x400000B1), nullptr);
  EXPECT_EQ(find(0x400000B1)->parent, box);
  EXPECT_EQ(find(0x400000B1)->hue, 0x0044);
  // The contents message empties the container first.
  handle(testsupport::ContainerContentMessage({{0x400000B2, G::kPile, 0, 1, 1, 1, 0x400000B0, 0},
                                               {0x400000B3, G::kPile, 0, 2, 2, 2, 0x400000B0, 0}}));
  EXPECT_EQ(find(0x400000B1), nullptr);
  EXPECT_EQ(CountContainerContents(static_cast<ContainerItem*>(box)), 2);
  // Redrawing must not stay deferred once the contents are in.
  EXPECT_EQ(g_containerRedrawDeferred, 0);
}

TEST_F(WorldMessagesTest, ContainerContentsWithACountBeyondItsRecordsStopAtTheEnd) {
  Item* box = groundItem(0x400000C0, G::kContainer);
  PoolCounts items = ItemPoolCounts();
  // The count says 50 but one record follows. Reading on as if the missing ones were zeros would
  // make items with serial 0, so the test looks for serial 0 and checks that the pool grew by
  // exactly one.
  handle(testsupport::ContainerContentMessage({{0x400000C1, G::kPile, 0, 1, 1, 1, 0x400000C0, 0}}, 50));
  EXPECT_EQ(CountContainerContents(static_cast<ContainerItem*>(box)), 1);
  EXPECT_EQ(find(0), nullptr);
  EXPECT_EQ(ItemPoolCounts().live, items.live + 1);
  // A record cut in the middle is not read either.
  Bytes m = testsupport::ContainerContentMessage({{0x400000C2, G::kPile, 0, 1, 1, 1, 0x400000C0, 0}});
  // Just the last byte is missing, yet the whole record is dropped. A world item differs: there
  // the missing fields are read as zeros and the item is still made.
  m.resize(m.size() - 1);
  m[2] = static_cast<uint8_t>(m.size());
  handle(m);
  EXPECT_EQ(find(0x400000C2), nullptr);
}

TEST_F(WorldMessagesTest, ContainerContentsOfAVendorCloseItsShop) {
  handle(testsupport::MobileIncomingMessage(mobileAt(0xD0, X + 1, Y), {{0x400000D1, G::kVendorStock, 26, {}}}));
  auto* shop = new ShopGump(150, 5, mobile(0xD0));
  AddGump(shop, nullptr);
  handle(testsupport::ContainerContentMessage({{0x400000D2, G::kPile, 0, 1, 30, 1, 0x400000D1, 0},
                                               {0x400000D3, G::kPile, 0, 1, 10, 1, 0x400000D1, 0}}));
  // The shop is closed but its memory is released by FreeDeadGumps, so the pointer has to be
  // checked before that call.
  EXPECT_FALSE(KZ_IS_VALID(shop)) << "new stock closes the vendor's shop";
  FreeDeadGumps();
  auto* stock = static_cast<ContainerItem*>(find(0x400000D1));
  ASSERT_NE(stock, nullptr);
  // The records came with x 30 and then x 10. The one with x 10 has to lead the list, so the order
  // of arrival does not decide.
  EXPECT_EQ(stock->contents, find(0x400000D3));  // sorted by x
}

TEST_F(WorldMessagesTest, LiftAnswers) {
  struct Case {
    uint8_t reason;
    bool restored;
  };
  // Of these reasons 5 alone leaves the item gone. All of them end the held state.
  for (Case c : {Case{0, true}, Case{1, true}, Case{4, true}, Case{5, false}, Case{6, true}}) {
    Item* item = groundItem(0x400000E0, G::kPile);
    PickUpItem(item, 1);
    ASSERT_EQ(find(0x400000E0), nullptr);
    ASSERT_EQ(g_itemHeld, 1);
    handle({0x27, c.reason});
    EXPECT_EQ(g_itemHeld, 0);
    EXPECT_EQ(find(0x400000E0) != nullptr, c.restored) << int{c.reason};
    // A restored item is released so that the next round can lay out the same serial afresh. After
    // reason 5 there is nothing to release.
    if (Item* back = find(0x400000E0)) {
      EXPECT_EQ(back->x, X + 1);
      back->release();
    }
  }
}

TEST_F(WorldMessagesTest, ALiftRejectionRestoresOnlyAPendingLiftOfAnUnknownSerial) {
  // No lift pending: nothing comes back.
  g_liftedItem.serial = 0x400000E1;
  // Filling in the lifted item does not by itself make a lift pending, so the rejection has
  // nothing to restore even though a serial and a graphic are there.
  g_liftedItem.graphic = G::kPile;
  handle({0x27, 0});
  EXPECT_EQ(find(0x400000E1), nullptr);
  // The serial is known again: the known object stays alone.
  Item* item = groundItem(0x400000E2, G::kPile);
  PickUpItem(item, 1);
  // The server shows the item again, at another spot, while its lift is still unanswered.
  // Restoring it as well would give two objects one serial; the count of 2 is the player and this
  // item.
  Item* again = groundItem(0x400000E2, G::kPile, 2, 0);
  handle({0x27, 0});
  EXPECT_EQ(find(0x400000E2), again);
  EXPECT_EQ(g_serverObjectList.count, 2);
}

TEST_F(WorldMessagesTest, ALiftRejectionPutsAWornItemBackAndFallsBackToTheGround) {
  handle(testsupport::MobileIncomingMessage(mobileAt(0xF0, X + 1, Y), {{0x400000F1, G::kHelm, 6, {}}}));
  PickUpItem(find(0x400000F1), 1);
  handle({0x27, 2});
  EXPECT_EQ(mobile(0xF0)->layers[6], find(0x400000F1));
  // When the container went meanwhile, the item lands on the ground.
  Item* box = groundItem(0x400000F2, G::kContainer);
  AddItemToContainer(0x400000F3, G::kPile, 0, 1, 5, 5, box->serial, 0);
  PickUpItem(find(0x400000F3), 1);
  // The lifted item is no longer in the box, so deleting the box does not take it along. The
  // rejection then finds no container to return it to and uses the ground.
  handle(testsupport::DeleteObjectMessage(0x400000F2));
  handle({0x27, 0});
  ASSERT_NE(find(0x400000F3), nullptr);
  EXPECT_EQ(find(0x400000F3)->parent, nullptr);
  EXPECT_TRUE(WorldList::contains(find(0x400000F3)));
}

TEST_F(WorldMessagesTest, HeldItemResetAndDone) {
  g_itemHeld = 1;
  handle({0x28, 0, 1, 0, 2});
  EXPECT_EQ(g_itemHeld, 0);
  g_itemHeld = 1;
  handle({0x29});
  EXPECT_EQ(g_itemHeld, 0);
}

TEST_F(WorldMessagesTest, MarkedObjects) {
  groundMobile(0x110);
  // After the id come four bytes of serial and a byte that sets (1) or clears (0) the mark. Here
  // the serial is 0x110.
  handle({0xC4, 0, 0, 0x01, 0x10, 1});
  handle({0xC4, 0, 0, 0x01, 0x11, 1});  // unknown: ignored
  EXPECT_EQ(record->serials, (std::set<uint32_t>{0x110}));
  handle({0xC4, 0, 0, 0x01, 0x10, 0});
  EXPECT_TRUE(record->serials.empty());
  handle({0xC4, 0, 0, 0x01, 0x10, 1});
  handle(testsupport::DeleteObjectMessage(0x110));
  // Serial 0xFFFFFFFF names no single object. The marks must be empty after the deletion and this
  // message together.
  handle({0xC4, 0xFF, 0xFF, 0xFF, 0xFF, 0});
  EXPECT_TRUE(record->serials.empty());
}

TEST_F(WorldMessagesTest, OpenContainerWindows) {
  Item* book = groundItem(0x40000120, G::kBook);
  ASSERT_TRUE(book->isSpellbook());
  // Counts over the whole gump list, so a second window for the same book would show even if the
  // book's own pointer had moved on to the new one.
  auto spellbooks = [] {
    int n = 0;
    for (Gump* g = g_gumpListHead; g; g = g->next) n += g->isSpellbookGump();
    return n;
  };
  handle({0x24, 0x40, 0, 0x01, 0x20, 0xFF, 0xFF});
  EXPECT_EQ(spellbooks(), 1);
  ASSERT_NE(book->containerGump, nullptr);
  EXPECT_TRUE(book->containerGump->isSpellbookGump());
  handle({0x24, 0x40, 0, 0x01, 0x20, 0xFF, 0xFF});  // open: rebuilt, not opened twice
  EXPECT_EQ(spellbooks(), 1);
  handle({0x24, 0x40, 0, 0x09, 0x99, 0xFF, 0xFF});  // unknown owner: nothing
  EXPECT_EQ(spellbooks(), 1);
  DestroyAllGumps();
  FreeDeadGumps();
}

// Worn lists of two mobiles in one step, against the lists handled entry by entry as the server means
// them: each entry takes its item (made when new, with the entry's graphic; a known one keeps its own),
// gives it the entry's hue and puts it on its layer, taking off what was there; an entry naming the
// wearer itself or the player, or a layer past the last, is passed over. What each mobile wears (its
// items' graphics and hues), and which serials are known with which graphic, must be what that gives,
// however many entries put items on a layer a later entry takes again.
class WornListsTest : public WorldMessagesTest {
 protected:
  // A second, simpler account of what the lists mean. It shares just the layer count, the player
  // check and the hue rule with the client; a change to how worn lists are meant to work has to be
  // made here too. In the layers, serial 0 means empty.
  struct Model {
    struct Known {
      uint16_t graphic;
      uint16_t hue;
    };
    std::map<uint32_t, Known> known;
    std::map<uint32_t, std::array<uint32_t, kMobileLayerCount>> layers;  // by wearer

    void wear(uint32_t wearer, const std::vector<testsupport::WornItem>& list) {
      auto& worn = layers[wearer];
      for (const testsupport::WornItem& e : list) {
        // Refused entries are skipped before anything is recorded, so a new serial on layer 40
        // stays unknown and an item already on the layer is not taken off.
        if (e.layer >= kMobileLayerCount || e.serial == wearer || IsPlayerSerial(e.serial)) continue;
        // The first entry to name a new serial decides its graphic for good. An item taken off
        // later stays in this map, as it is still known until the step ends.
        if (known.count(e.serial) == 0) known[e.serial] = {e.graphic, 0};
        // The item leaves whatever layer it had on whichever mobile. With entries for one serial
        // on layer 5 and then on 6, layer 5 ends up empty.
        for (auto& [other, itsLayers] : layers)
          for (uint32_t& s : itsLayers)
            if (s == e.serial) s = 0;
        // An entry without a hue sets the hue to 0; it does not leave the earlier one.
        known[e.serial].hue = NormalizeHue(e.hue.value_or(0));
        worn[e.layer] = e.serial;
      }
    }
  };

  // The client against the model: every layer of each wearer, and every serial the lists named.
  void expectAsModel(const Model& model, const std::vector<uint32_t>& serials, const std::string& what) {
    for (const auto& [wearer, worn] : model.layers) {
      Mobile* m = mobile(wearer);
      ASSERT_NE(m, nullptr) << what;
      for (int layer = 0; layer < kMobileLayerCount; ++layer) {
        const Item* item = m->layers[layer];
        // A failed ASSERT returns from this function alone, so the caller has to ask
        // HasFatalFailure to stop its rounds.
        ASSERT_EQ(item != nullptr ? item->serial : 0u, worn[size_t(layer)]) << what << ": wearer " << wearer << " layer " << layer;
        if (item == nullptr) continue;
        EXPECT_EQ(item->graphic, model.known.at(item->serial).graphic) << what << ": layer " << layer;
        EXPECT_EQ(item->hue, model.known.at(item->serial).hue) << what << ": layer " << layer;
      }
    }
    for (uint32_t serial : serials) {
      // Wearers and the player exist in the client but were never entered in the model's known
      // items, so comparing them here would fail for no reason.
      if (serial == 0 || model.layers.count(serial) != 0 || IsPlayerSerial(serial)) continue;
      const Item* item = find(serial);
      const auto known = model.known.find(serial);
      // This includes items that were put on and taken off again: they must still be found, which
      // holds because no world update has run since the lists.
      ASSERT_EQ(item != nullptr, known != model.known.end()) << what << ": serial " << std::hex << serial;
      if (item != nullptr) {
        EXPECT_EQ(item->graphic, known->second.graphic) << what << ": serial " << std::hex << serial;
      }
    }
  }
};

TEST_F(WornListsTest, TwoListsInOneStepWearWhatTheListsHandledEntryByEntryWear) {
  // With a fixed seed, and plain remainders in place of the library's distributions, each run
  // draws the same lists, so a failing round can be repeated from its number.
  std::mt19937 random(99);
  const uint16_t graphics[] = {G::kShirt, G::kHelm, G::kPile, G::kContainer, G::kBook};
  // Layers 5 and 6 stand twice so that entries collide on them often, and 40 is past the last
  // layer so that some entries are refused.
  const uint8_t layers[] = {0, 1, 5, 5, 6, 6, 25, 40};
  for (int round = 0; round < 300; ++round) {
    // Every round has serials of its own, so nothing from an earlier round can be met again. Round
    // 1 uses 0x1004 and 0x1005 for the mobiles and 0x41000100 onwards for the items.
    const uint32_t a = 0x1000 + uint32_t(round) * 4, b = a + 1;
    const uint32_t items = 0x41000000 + uint32_t(round) * 0x100;
    Model model;
    // Four items on the ground near the player, two on the second mobile.
    std::vector<uint32_t> pool;
    for (uint32_t i = 0; i < 4; ++i) {
      groundItem(items + i, G::kPile, 1, 1);
      model.known[items + i] = {G::kPile, 0};
      pool.push_back(items + i);
    }
    handle(testsupport::MobileIncomingMessage(mobileAt(b, X + 2, Y + 1), {{items + 4, G::kShirt, 5, {}}, {items + 5, G::kHelm, 6, {}}}));
    model.wear(b, {{items + 4, G::kShirt, 5, {}}, {items + 5, G::kHelm, 6, {}}});
    model.layers[a] = {};
    // Including the player's serial makes refused entries. With the eight new ones below the pool
    // holds 15 serials for lists of up to 24 entries, so many name an item twice.
    pool.insert(pool.end(), {items + 4, items + 5, g_playerSerial});
    for (uint32_t i = 0x10; i < 0x18; ++i) pool.push_back(items + i);  // new ones, named again and again
    // A list may name its own wearer too.
    auto list = [&](uint32_t wearer) {
      std::vector<testsupport::WornItem> entries(1 + random() % 24);
      for (testsupport::WornItem& e : entries) {
        e.serial = random() % 12 == 0 ? wearer : pool[random() % pool.size()];
        e.graphic = graphics[random() % 5];
        e.layer = layers[random() % 8];
        if (random() % 2) e.hue = uint16_t(0x21 + random() % 200);
      }
      return entries;
    };
    const std::vector<testsupport::WornItem> first = list(a), second = list(b);
    // No world update runs between the two messages. Items the first list takes off are therefore
    // still known when the second names them, and the second may also take items from the first
    // mobile.
    handle(testsupport::MobileIncomingMessage(mobileAt(a, X + 1, Y + 1), first));
    model.wear(a, first);
    // The second mobile came in with a shirt and a helm. Its new list adds to what it still wears,
    // so a layer the list leaves alone keeps its item.
    handle(testsupport::MobileIncomingMessage(mobileAt(b, X + 2, Y + 1), second));
    model.wear(b, second);
    expectAsModel(model, pool, "round " + std::to_string(round));
    if (HasFatalFailure()) return;
    handle(testsupport::DeleteObjectMessage(a));
    handle(testsupport::DeleteObjectMessage(b));
    // Deleting the wearers is not enough: items that lists took off hang on no mobile, and it is
    // this step that clears them away.
    UpdateWorldObjects();
  }
}

// The cases the lists above meet by chance, each alone: the later entry on a layer is refused, so the
// earlier one stays on; an item put on and taken off again by one list is known to the next list of
// the same step, which finds it with its first graphic; after the next step it is gone.
TEST_F(WornListsTest, AnItemALaterEntryWouldTakeOffIsWornWhenThatEntryIsRefusedAndKnownToTheNextList) {
  // The second mobile is brought in first, with nothing on, so that its later list runs in the
  // same step as the first mobile's.
  constexpr uint32_t a = 0x1200, b = 0x1201, shirt = 0x41200001, helm = 0x41200002;
  handle(testsupport::MobileIncomingMessage(mobileAt(b, X + 2, Y + 1), {}));
  handle(testsupport::MobileIncomingMessage(mobileAt(a, X + 1, Y + 1), {{shirt, G::kShirt, 5, uint16_t{0x33}},
                                                                        {a, G::kShirt, 5, {}},
                                                                        {g_playerSerial, G::kShirt, 5, {}},
                                                                        {helm, G::kHelm, 6, {}},
                                                                        {shirt + 10, G::kPile, 6, {}}}));
  ASSERT_NE(mobile(a), nullptr);
  ASSERT_NE(mobile(a)->layers[5], nullptr) << "the shirt stays on: the entries after it on its layer are refused";
  EXPECT_EQ(mobile(a)->layers[5]->serial, shirt);
  EXPECT_EQ(mobile(a)->layers[5]->hue, 0x33);
  ASSERT_NE(mobile(a)->layers[6], nullptr);
  EXPECT_EQ(mobile(a)->layers[6]->serial, shirt + 10);
  // The helm went on and came off again at once: the next list knows it as a helm.
  handle(testsupport::MobileIncomingMessage(mobileAt(b, X + 2, Y + 1), {{helm, G::kPile, 7, uint16_t{0x44}}}));
  // The entry called the helm a pile. Getting the helm's graphic back proves that the item was
  // still known and was not made anew, while the hue comes from the new entry.
  ASSERT_NE(mobile(b)->layers[7], nullptr);
  EXPECT_EQ(mobile(b)->layers[7]->serial, helm);
  EXPECT_EQ(mobile(b)->layers[7]->graphic, G::kHelm);
  EXPECT_EQ(mobile(b)->layers[7]->hue, 0x44);
  // One nothing asked for is gone with the next step, as the taken-off items are.
  handle(testsupport::MobileIncomingMessage(mobileAt(a, X + 1, Y + 1), {{shirt + 20, G::kShirt, 8, {}}, {shirt + 21, G::kShirt, 8, {}}}));
  // The second entry takes layer 8 from the first, and this is the first world update of the test,
  // so the displaced item goes here and not when it is taken off.
  UpdateWorldObjects();
  EXPECT_EQ(find(shirt + 20), nullptr);
  EXPECT_EQ(mobile(a)->layers[8], find(shirt + 21));
}

}  // namespace
