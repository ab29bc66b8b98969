// The object manager: creation and update, lookups, dying mobiles, kept texts, lifting, using and
// the per-step world update.
#include "gump/gump.h"
#include "datagen/cliloc.h"
#include "datagen/scene_graphics.h"
#include "l10n/cliloc.h"
#include "l10n/language.h"
#include "graphics/system_text.h"
#include "messages/client_actions.h"
#include "settings/client_core.h"
#include "shell/main_window.h"
#include "text/macros.h"
#include "view/targeting.h"
#include "support/multi_data.h"
#include "world/movement.h"
#include "world/multi_components.h"
#include "world/object_gumps.h"
#include "support/overhead_texts.h"
#include "text/bark_gump.h"
#include "text/kept_texts.h"
#include "world/path_following.h"
#include "world/pathfinding.h"
#include "world/pools.h"
#include "world/terrain.h"
#include "world/world_fixture.h"
#include "support/held_keys.h"

namespace {

using G = datagen::SceneGraphics;
using testsupport::Bytes;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

// Two shorthands on top of the shared world fixture: movePlayer keeps the player at z 0, and
// update feeds a mobile through CreateOrUpdateObject, the same entry point the tests use for
// ground items and multis.
class ObjectManagerTest : public worldtest::WorldTest {
 protected:
  void movePlayer(int x, int y) { testsupport::MovePlayer(x, y, 0); }
  // The parameter order differs from CreateOrUpdateObject, which takes the graphic second and puts
  // two more values, zero here, before the coordinates. The defaults give a body 0x190 facing
  // direction 0, walking and not in war mode.
  static void update(uint32_t serial, int x, int y, int z = 0, uint32_t body = 0x190, uint32_t direction = 0,
                     uint32_t hue = 0, uint32_t flags = 0) {
    CreateOrUpdateObject(serial, body, 0, 0, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                         static_cast<uint32_t>(z), direction, hue, flags);
  }
};

TEST_F(ObjectManagerTest, ItemsNearTheSeamAreMovedAcrossIt) {
  const int W = g_wrapWidth, H = g_wrapHeight;
  struct Case {
    int playerX, playerY, itemX, itemY, placedX, placedY;
  };
  // An item is moved by one whole map width or height when that brings it near the player: with
  // the player at W - 10, an item at x 5 goes to W + 5, 15 cells away. In the last case x 40 would
  // become W + 40, still 50 cells away, so it keeps its coordinate.
  for (Case c : {Case{W - 10, 100, 5, 100, W + 5, 100}, Case{10, 100, W - 5, 100, -5, 100},
                 Case{100, H - 5, 100, 3, 100, H + 3}, Case{100, 4, 100, H - 2, 100, H - 2 - H},
                 Case{W - 10, 100, 40, 100, 40, 100}}) {
    movePlayer(c.playerX, c.playerY);
    CreateOrUpdateObject(0x40000001, G::kPile, 0, 1, static_cast<uint32_t>(c.itemX), static_cast<uint32_t>(c.itemY),
                         0, 0, 0, 0);
    Item* item = find(0x40000001);
    // Only the last case gets here: its coordinate is unchanged and more than 18 cells from the
    // player, so the object was released during creation.
    if (c.placedX == c.itemX && std::abs(c.itemX - c.playerX) > 18) {
      EXPECT_EQ(item, nullptr);  // out of range once not moved
      continue;
    }
    ASSERT_NE(item, nullptr) << c.playerX << "," << c.itemX;
    EXPECT_EQ(item->x, c.placedX);
    EXPECT_EQ(item->y, c.placedY);
    // The serial is reused by the next case, which has to create a fresh item instead of updating
    // this one.
    item->release();
  }
  // Beyond the wrap width (the first facet's dungeons) nothing wraps.
  movePlayer(W + 100, 100);
  CreateOrUpdateObject(0x40000002, G::kPile, 0, 1, W + 101, 100, 0, 0, 0, 0);
  ASSERT_NE(find(0x40000002), nullptr);
  EXPECT_EQ(find(0x40000002)->x, W + 101);
}

TEST_F(ObjectManagerTest, AMultiIsItsGraphicOneItemWithAComponentList) {
  std::vector<datagen::MultiEntry> multis(0x65);
  // The table needs 0x65 entries for 0x64 to be a valid index. The first record supplies the
  // house's own graphic; the second becomes the single component counted at the end of the test.
  multis[0x64] = std::vector<datagen::MultiRecordEntry>{{0x0BD2, 0, 0, 0, 0}, {0x0064, 1, 0, 0, 1}};
  testsupport::OpenedMultiData data(m_dir.path(), multis);
  // A graphic of 0x4000 plus a number asks for a multi, so 0x4064 is multi 0x64.
  CreateOrUpdateObject(0x40000010, 0x4000 + 0x64, 0, 1, kPlayerX + 2, kPlayerY, 0, 0, 0, 0);
  Item* house = find(0x40000010);
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(house->graphic, 0x0BD2);  // the first record's graphic
  ASSERT_NE(house->multiComponents, nullptr);
  EXPECT_EQ(house->multiComponents->multiNumber, 0x64);
  EXPECT_FALSE(house->isPickable());
  EXPECT_FALSE(house->isReleasedWithCell());
  // The same message again keeps the item where it stands.
  CreateOrUpdateObject(0x40000010, 0x4000 + 0x64, 0, 1, kPlayerX + 3, kPlayerY, 0, 0, 0, 0);
  // The pointer must stay the same: a repeated ground message updates the object in place, unlike
  // AddItemToContainer, which replaces it. The unchanged total of 3 below also shows that the
  // component is not added a second time.
  EXPECT_EQ(find(0x40000010), house);
  EXPECT_EQ(house->x, kPlayerX + 3);
  EXPECT_EQ(g_worldList.count, 3);  // the player, the house and its one component
}

TEST_F(ObjectManagerTest, AnIdenticalUpdateQueuesNothing) {
  // Direction 0x82 packs two values: the low bits give direction 2 and 0x80 means running. Flag
  // 0x40 sets war mode.
  update(0x100, kPlayerX + 1, kPlayerY, 0, 0x190, 0x82, 0x21, 0x40);
  Mobile* m = mobile(0x100);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->direction, 2);
  EXPECT_EQ(m->running, 1);
  EXPECT_EQ(m->warMode, 1);
  // The first message places the mobile directly, so there is no move to play out.
  EXPECT_EQ(m->moveQueueCount, 0);
  update(0x100, kPlayerX + 1, kPlayerY, 0, 0x190, 0x82, 0x21, 0x40);
  EXPECT_EQ(m->moveQueueCount, 0);
  update(0x100, kPlayerX + 2, kPlayerY, 0, 0x190, 0x82, 0x21, 0x40);
  EXPECT_EQ(m->moveQueueCount, 1);
  // The comparison is with the last queued move, not with where the mobile stands. It still stands
  // at kPlayerX + 1, so comparing against that would queue the same move twice.
  update(0x100, kPlayerX + 2, kPlayerY, 0, 0x190, 0x82, 0x21, 0x40);  // same as the newest queued move
  EXPECT_EQ(m->moveQueueCount, 1);
  // The cell is the same, but losing the 0x80 bit is a change in its own right and takes another
  // queue entry.
  update(0x100, kPlayerX + 2, kPlayerY, 0, 0x190, 0x02, 0x21, 0x40);  // walking now
  EXPECT_EQ(m->moveQueueCount, 2);
}

TEST_F(ObjectManagerTest, TheFifthUpdateJumpsAndEmptiesTheQueue) {
  update(0x100, kPlayerX, kPlayerY + 1);
  Mobile* m = mobile(0x100);
  // Four updates are queued, and nothing here advances the movement, so the mobile still stands on
  // its first cell.
  for (int i = 1; i <= 4; ++i) update(0x100, kPlayerX + i, kPlayerY + 1);
  EXPECT_EQ(m->moveQueueCount, 4);
  EXPECT_EQ(m->x, kPlayerX);
  // With four moves waiting, this update is not queued: the waiting moves are dropped and its
  // values are applied at once. Hue 0x4BB8 is the 0x4000 bit plus 3000; the bit survives and the
  // 3000 becomes 1, giving 0x4001.
  update(0x100, kPlayerX + 6, kPlayerY + 2, 3, 0x191, 5, 0x4BB8);
  EXPECT_EQ(m->moveQueueCount, 0);
  EXPECT_EQ(m->x, kPlayerX + 6);
  EXPECT_EQ(m->y, kPlayerY + 2);
  EXPECT_EQ(m->z, 3);
  EXPECT_EQ(m->graphic, 0x191);
  EXPECT_EQ(m->direction, 5);
  EXPECT_EQ(m->hue, 0x4001);
  EXPECT_EQ(m->stepFramesLeft, 1);
  EXPECT_TRUE(m->inCell);
}

TEST_F(ObjectManagerTest, ObjectsOutOfRangeAreReleasedAtOnce) {
  PoolCounts items = ItemPoolCounts();
  // 19 cells is one past the limit. The live count afterwards must equal the count taken before,
  // so the item really went back to its pool and is not merely impossible to find.
  CreateOrUpdateObject(0x40000020, G::kPile, 0, 1, kPlayerX + 19, kPlayerY, 0, 0, 0, 0);
  EXPECT_EQ(find(0x40000020), nullptr);
  EXPECT_EQ(ItemPoolCounts().live, items.live);
  update(0x200, kPlayerX, kPlayerY - 19);
  EXPECT_EQ(find(0x200), nullptr);
  CreateOrUpdateObject(0x40000021, 0x4010, 0, 1, kPlayerX + 30, kPlayerY, 0, 0, 0, 0);
  EXPECT_EQ(find(0x40000021), nullptr);
  // The one mobile left is the player, so the mobile created 19 cells away has been released as
  // well.
  EXPECT_EQ(g_mobileCount, 1);
  // At the edge of the range they stay.
  CreateOrUpdateObject(0x40000022, G::kPile, 0, 1, kPlayerX + 18, kPlayerY - 18, 0, 0, 0, 0);
  // 18 cells off on both axes still counts as in range, so the limit applies to x and y separately
  // and forms a square, not a circle.
  EXPECT_NE(find(0x40000022), nullptr);
}

TEST_F(ObjectManagerTest, FollowingWithoutAPathSaysSoAndStops) {
  update(0x300, kPlayerX + 2, kPlayerY);
  // The follow state is set by hand, after the mobile exists, so that only the later updates of
  // the followed serial can trigger a path search.
  g_player->following = 1;
  g_player->followedSerial = 0x300;
  g_pathFollow.active = true;
  update(0x300, kPlayerX + 3, kPlayerY);  // still within 3 cells: no search
  EXPECT_TRUE(g_pathFollow.active);
  // At 5 cells the update starts a search. It finds no path, and the failure must clear the active
  // flag instead of leaving the follow running.
  update(0x300, kPlayerX + 5, kPlayerY);  // no land around: the search fails
  EXPECT_FALSE(g_pathFollow.active);
}

TEST_F(ObjectManagerTest, LookupFindsThePlayerFirstAndThenTheNewest) {
  Item* a = AllocItem(0x40000030, G::kPile, 0);
  EXPECT_EQ(FindItemBySerial(0x40000030), a);
  // Duplicate serials are allowed in the world. The later object hides the earlier one until it is
  // released, after which the earlier one is found again.
  Item* b = AllocItem(0x40000030, G::kPile, 0);  // a second object with the same serial
  EXPECT_EQ(FindItemBySerial(0x40000030), b);
  b->release();
  EXPECT_EQ(FindItemBySerial(0x40000030), a);
  a->release();
  EXPECT_EQ(FindItemBySerial(0x40000030), nullptr);
  // By the newest-first rule this item would win, so the result shows that the player is compared
  // before the other objects.
  Item* same = AllocItem(g_player->serial, G::kPile, 0);
  EXPECT_EQ(FindItemBySerial(g_player->serial), g_player);
  same->release();
  EXPECT_EQ(FindItemBySerial(g_player->serial), g_player);
}

TEST_F(ObjectManagerTest, AContainedItemOfThePlayerOrAnAncestorIsRefused) {
  Item* box = groundItem(0x40000040, G::kContainer);
  AddItemToContainer(0x40000041, G::kContainer, 0, 1, 5, 5, 0x40000040, 0);
  Item* inner = find(0x40000041);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->parent, box);
  // Neither the container, its ancestor nor the player go inside.
  AddItemToContainer(0x40000041, G::kPile, 0, 1, 5, 5, 0x40000041, 0);
  AddItemToContainer(0x40000040, G::kPile, 0, 1, 5, 5, 0x40000041, 0);
  AddItemToContainer(g_player->serial, G::kPile, 0, 1, 5, 5, 0x40000040, 0);
  EXPECT_EQ(find(0x40000040), box);
  EXPECT_EQ(find(0x40000041), inner);
  EXPECT_EQ(inner->parent, box);
  EXPECT_EQ(box->parent, nullptr);
  EXPECT_FALSE(g_player->outOfWorld);
  // An unknown container or one that holds nothing: nothing happens.
  AddItemToContainer(0x40000042, G::kPile, 0, 1, 5, 5, 0x40009999, 0);
  // A pile's graphic is not a container, so it can't take contents even though its serial is
  // known.
  Item* pile = groundItem(0x40000043, G::kPile);
  AddItemToContainer(0x40000042, G::kPile, 0, 1, 5, 5, pile->serial, 0);
  EXPECT_EQ(find(0x40000042), nullptr);
  // The same serial again replaces the item.
  AddItemToContainer(0x40000044, G::kPile, 0, 3, 5, 5, 0x40000040, 0);
  AddItemToContainer(0x40000044, G::kPile, 0, 4, 6, 6, 0x40000040, 0);
  EXPECT_EQ(find(0x40000044)->amount, 4);
  // The two are the inner container and the replaced pile. If the second message had added instead
  // of replacing, this would be 3.
  EXPECT_EQ(CountContainerContents(static_cast<ContainerItem*>(box)), 2);
}

TEST_F(ObjectManagerTest, DyingMobilesStayUntilTheirDeathEnds) {
  update(0x400, kPlayerX + 1, kPlayerY);
  auto* corpse = new Corpse(0x40000400, 0x2006);
  corpse->enterWorld(kPlayerX + 1, kPlayerY, 0);
  // The return value has two meanings: 1 for a newly added entry, but the index of the existing
  // entry when the pair is already listed. The 0 on the next call is therefore the first slot, not
  // a failure.
  EXPECT_EQ(AddDyingMobile(0x40000400, 0x400, 3, 0), 1);
  EXPECT_EQ(AddDyingMobile(0x40000400, 0x400, 3, 0), 0);  // already listed: its index
  // A zero corpse serial leaves the corpse out of the match, so the entry is found by its mobile
  // alone. The removal below does the reverse and passes zero for the mobile.
  EXPECT_TRUE(IsInDyingMobileTable(0, 0x400));
  EXPECT_EQ(FindCorpseOfDyingMobile(0x400), corpse);
  // While the mobile is listed as dying, a delete message does not release it. The release waits
  // for RemoveDyingMobile.
  handle(testsupport::DeleteObjectMessage(0x400));
  ASSERT_NE(find(0x400), nullptr);
  RemoveDyingMobile(0x40000400, 0, 0);
  EXPECT_EQ(find(0x400), nullptr);
  // The direction 3 given to AddDyingMobile is handed to the corpse when the entry is removed,
  // with 0x80 added: 0x83.
  EXPECT_EQ(corpse->direction, 0x83);
  EXPECT_EQ(DyingMobileCount(), 0);
  // The player is never released through the table.
  AddDyingMobile(0x40000401, g_player->serial, 1, 1);
  // The entry names the player as the dying mobile, so an ordinary removal would release the
  // object that g_player points to.
  RemoveDyingMobile(0x40000401, g_player->serial, 0);
  EXPECT_NE(g_player, nullptr);
  EXPECT_FALSE(g_player->outOfWorld);
  // A destroyed mobile leaves the table.
  update(0x402, kPlayerX + 1, kPlayerY + 1);
  AddDyingMobile(0x40000402, 0x402, 0, 0);
  // Releasing the mobile directly must also drop its entry, or the table would keep the serial of
  // an object that no longer exists.
  find(0x402)->release();
  EXPECT_FALSE(IsInDyingMobileTable(0, 0x402));
}

TEST_F(ObjectManagerTest, TextsOfADeletedObjectComeBackWithItAndAgeAway) {
  using Texts = std::vector<std::string>;
  Item* item = groundItem(0x40000500, G::kPile);
  worldtest::g_now = 5000;
  item->addOverheadText("one", 10, 3);
  item->addOverheadText("two", 10, 3);
  // Deleting the object moves its texts to a pending store kept by serial, so they can return if
  // the server sends the same serial again.
  handle(testsupport::DeleteObjectMessage(0x40000500));
  EXPECT_EQ(PendingOverheadTextCount(), 2);
  // A new object at the freed address shows none of them.
  Item* other = groundItem(0x40000501, G::kPile);
  EXPECT_EQ(testsupport::OverheadTextsOf(other), Texts{});
  other->release();
  worldtest::g_now = 6000;
  AgePendingOverheadTexts();
  item = groundItem(0x40000500, G::kPile);
  EXPECT_EQ(PendingOverheadTextCount(), 0);
  EXPECT_EQ(testsupport::OverheadTextsOf(item), (Texts{"two", "one"}));  // newest first, as before
  // The texts keep their original start time although the item returns at 6000, so deleting and
  // recreating an object does not make its texts last longer.
  for (const BarkGump* text : ObjectBarkGumps(item)) EXPECT_EQ(text->startTime, 5000u);
  handle(testsupport::DeleteObjectMessage(0x40000500));
  // Pending texts survive four ageing passes and go on the fifth. The pass made before the item
  // came back does not count, since otherwise they would be gone by the fourth. The test clock
  // stands still here, so it is the calls that age them.
  for (int second = 0; second < 4; ++second) AgePendingOverheadTexts();
  EXPECT_EQ(PendingOverheadTextCount(), 2);
  AgePendingOverheadTexts();
  EXPECT_EQ(PendingOverheadTextCount(), 0);
  item = groundItem(0x40000500, G::kPile);
  EXPECT_EQ(testsupport::OverheadTextsOf(item), Texts{});
}

TEST_F(ObjectManagerTest, AtMostThreeTextsStandOverAnObject) {
  using Texts = std::vector<std::string>;
  Item* item = groundItem(0x40000501, G::kPile);
  // Five texts are added and the two oldest, "a" and "b", are pushed out.
  for (const char* t : {"a", "b", "c", "d", "e"}) item->addOverheadText(t, 0, 3);
  EXPECT_EQ(testsupport::OverheadTextsOf(item), (Texts{"e", "d", "c"}));
  // ObjectBarkGumps lists the oldest text first, the reverse of OverheadTextsOf, which is why
  // front() is "c".
  ObjectBarkGumps(item).front()->inWindow = true;  // "c" is shown in a window
  // Replacing removes the texts already over the object except those shown in a window, so "d" and
  // "e" go while "c" stays beside the new "f".
  item->replaceOverheadText("f", 0, 3);
  EXPECT_EQ(testsupport::OverheadTextsOf(item), (Texts{"f", "c"}));
  // Gone with the object.
  item->release();
  EXPECT_TRUE(ShownBarkGumps().empty());
}

TEST_F(ObjectManagerTest, PickingUpAStackAsksForTheAmountUnlessShiftIsHeld) {
  Item* stack = groundItem(0x40000600, G::kPile, 1, 0, 10);
  // An amount of 0 leaves the number open. For a stack of 10 that opens the amount gump, and until
  // it is answered nothing is sent and the item stays in the world.
  PickUpItem(stack, 0);
  EXPECT_TRUE(sent.empty());
  ASSERT_NE(stack->amountGump, nullptr);
  EXPECT_TRUE(stack->amountGump->isStackGump());
  EXPECT_EQ(find(0x40000600), stack);
  testsupport::HoldModifiers({.shift = true});
  PickUpItem(stack, 0);
  testsupport::ReleaseModifiers();
  ASSERT_EQ(sent.size(), 1u);
  // The lift message is 0x07, the four serial bytes with the highest first, then a two-byte
  // amount: with shift held, the whole stack of 10.
  EXPECT_EQ(sent[0], (Bytes{0x07, 0x40, 0x00, 0x06, 0x00, 0x00, 10}));
  // The item leaves the world as soon as the request is sent, without waiting for a reply. What is
  // known about it, including the ground position it came from, is kept in g_liftedItem.
  EXPECT_EQ(find(0x40000600), nullptr);
  EXPECT_EQ(g_itemHeld, 1);
  EXPECT_EQ(g_liftedItem.amount, 10);
  EXPECT_EQ(g_liftedItem.x, kPlayerX + 1);
}

TEST_F(ObjectManagerTest, PickingUpRemembersTheContainerOrWearer) {
  Mobile* m = groundMobile(0x700);
  Item* helm = AllocItem(0x40000701, G::kHelm, 0);
  helm->equipOn(m, 6);
  // An explicit amount skips the question. Lifting also empties the wearer's layer slot, so the
  // mobile keeps no pointer to the lifted item.
  PickUpItem(helm, 1);
  EXPECT_EQ(g_liftedItem.wearerSerial, 0x700u);
  EXPECT_EQ(g_liftedItem.layer, 6);
  EXPECT_EQ(m->layers[6], nullptr);
  Item* box = groundItem(0x40000702, G::kContainer);
  AddItemToContainer(0x40000703, G::kPile, 0, 2, 30, 40, box->serial, 0);
  PickUpItem(find(0x40000703), 2);
  EXPECT_EQ(g_liftedItem.containerSerial, box->serial);
  // The wearer left by the previous lift has to be cleared, or this item would seem to come from
  // both a mobile and a container.
  EXPECT_EQ(g_liftedItem.wearerSerial, 0u);
  // Out of reach: nothing.
  Item* far = groundItem(0x40000704, G::kPile, 5, 0);
  sent.clear();
  PickUpItem(far, 1);
  EXPECT_TRUE(sent.empty());
}

TEST_F(ObjectManagerTest, UsingAnObject) {
  Item* item = groundItem(0x40000800, G::kPile);
  UseObject(item);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0x06, 0x40, 0x00, 0x08, 0x00}));
  // Using an object also records its serial and graphic as the macros' last object. The static
  // below must leave this record as it is.
  EXPECT_EQ(g_macroLastObject.serial, 0x40000800u);
  EXPECT_EQ(g_macroLastObject.graphic, G::kPile);
  StaticItem* wall = AllocStaticItem(50);
  sent.clear();
  UseObject(wall);  // statics are not used
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(g_macroLastObject.serial, 0x40000800u);
  wall->release();
}

// A scroll starts the "scroll" text command: at once, or with what the target cursor chooses.
TEST_F(ObjectManagerTest, UsingAScrollStartsItsTextCommand) {
  // Builds the expected message: 0x12, a two-byte length, type 39, the text and a closing zero.
  // The length covers the four header bytes and the zero, so "scroll" gives 4 + 6 + 1 = 11. The
  // high length byte can stay 0 because these texts are short.
  auto command = [](const std::string& text) {
    Bytes m{0x12, 0, static_cast<uint8_t>(4 + text.size() + 1), 39};
    m.insert(m.end(), text.begin(), text.end());
    m.push_back(0);
    return m;
  };
  // Serial 0x150 is 336 in decimal, the number expected after "scroll" for the graphics that send
  // the target's serial.
  Mobile* other = groundMobile(0x150, 2, 0);
  const std::string at = std::to_string(other->x) + " " + std::to_string(other->y) + " " + std::to_string(other->z);
  struct Case {
    uint16_t graphic;
    bool targets;
    std::string sentText;  // after the target cursor chose the mobile
  };
  // The graphics fall into three groups: 3829, 3830 and 3833 send the bare command at once, 3827
  // and 3828 add the target's x, y and z, and 899, 3831 and 3832 add its serial.
  for (const Case& c : {Case{3829, false, "scroll"}, Case{3830, false, "scroll"}, Case{3833, false, "scroll"},
                        Case{3827, true, "scroll " + at}, Case{3828, true, "scroll " + at},
                        Case{899, true, "scroll 336"}, Case{3831, true, "scroll 336"},
                        Case{3832, true, "scroll 336"}}) {
    Item* scroll = AllocItem(0x40000801, c.graphic, 0);
    sent.clear();
    UseObject(scroll);
    EXPECT_EQ(g_targeting, c.targets) << c.graphic;
    EXPECT_EQ(g_macroLastObject.serial, 0x40000801u);
    EXPECT_EQ(g_macroLastObject.graphic, c.graphic);
    if (c.targets) {
      EXPECT_TRUE(sent.empty()) << c.graphic;
      ASSERT_NE(g_targetCallback, nullptr);
      // Calling the callback directly stands for a click on the mobile. It must both end targeting
      // and send the command, which was held back until now.
      g_targetCallback(other);
      EXPECT_FALSE(g_targeting);
    }
    ASSERT_EQ(sent.size(), 1u) << c.graphic;
    EXPECT_EQ(sent[0], command(c.sentText)) << c.graphic;
    CancelTargeting();
    scroll->release();
  }
}

TEST_F(ObjectManagerTest, NamesOfObjects) {
  // The list is global, so it is destroyed and recreated to hold only the two names loaded here.
  // An item's name has the number 1020000 plus its graphic.
  DestroyMegaCliloc();
  CreateMegaCliloc();
  Bytes cliloc = datagen::ClilocBytes({{1020000 + G::kPile, "Black pearl"}, {1020000 + 50, "Stone wall"}});
  GetMegaCliloc()->loadBytes(cliloc.data(), cliloc.size());
  struct Case {
    uint16_t amount;
    const char* name;
    std::u16string wide;
  };
  // The two names are built differently: getName returns lower-case text with an article for one
  // and a plural for several, while getNameWide takes the localised name and appends the amount
  // only when there is more than one.
  for (const Case& c : {Case{1, "a black pearl", u"Black pearl"}, Case{12, "black pearls", u"Black pearl : 12"}}) {
    Item* pile = groundItem(0x40000C00, G::kPile, 1, 0, c.amount);
    EXPECT_STREQ(pile->getName(), c.name);
    EXPECT_EQ(pile->getNameWide(), c.wide);
    pile->release();
  }
  // A static's name shows over it once, localised, as Unicode text in hue 995 and font 3.
  StaticItem* wall = AllocStaticItem(50);
  wall->enterWorld(kPlayerX + 1, kPlayerY, 0);
  ShowStaticName(wall);
  // The second call must not stack another copy over the wall, hence the single text expected
  // below.
  ShowStaticName(wall);
  const std::vector<BarkGump*> texts = ObjectBarkGumps(wall);
  ASSERT_EQ(texts.size(), 1u);
  ASSERT_FALSE(texts[0]->isAsciiText());
  EXPECT_EQ(static_cast<UnicodeBarkGump*>(texts[0])->wideText(), u"Stone wall");
  EXPECT_EQ(texts[0]->hue, 995);
  EXPECT_EQ(texts[0]->font, 3);
  EXPECT_EQ(std::string(texts[0]->language), std::string(GetStringFileLanguage()).substr(0, 3));
  wall->release();
  DestroyMegaCliloc();
}

TEST_F(ObjectManagerTest, TheWorldUpdateReleasesGroundObjectsOutOfRange) {
  // The player moves 16 cells west, so this item ends up 2 + 16 = 18 cells away, exactly at the
  // limit, and must stay.
  Item* near = groundItem(0x40000900, G::kPile, 2, 0);
  Item* box = groundItem(0x40000901, G::kContainer, 3, 0);
  // Contents have no ground position to be measured, so they must be released together with the
  // box that holds them.
  AddItemToContainer(0x40000902, G::kPile, 0, 1, 1, 1, box->serial, 0);
  AddItemToContainer(0x40000903, G::kPile, 0, 1, 1, 1, box->serial, 0);
  Mobile* m = groundMobile(0x904, 4, 4);
  ASSERT_TRUE(near && box && m);
  movePlayer(kPlayerX - 16, kPlayerY);  // the box (19 away) and the mobile (20) fall out of range
  UpdateWorldObjects();
  EXPECT_EQ(find(0x40000900), near);
  EXPECT_EQ(find(0x40000901), nullptr);
  EXPECT_EQ(find(0x40000902), nullptr);
  EXPECT_EQ(find(0x40000903), nullptr);
  EXPECT_EQ(find(0x904), nullptr);
  EXPECT_EQ(g_player->serial, testsupport::kTestPlayerSerial);
}

TEST_F(ObjectManagerTest, ThePlayerTurnsTowardItsCombatTarget) {
  struct Case {
    int dx, dy, direction;
  };
  Mobile* target = groundMobile(0xA00, 1, 0);
  g_combatTargetSerial = 0xA00;
  g_clockSeconds = 100;
  // Directions run clockwise from 0 for north, where y decreases, to 7 for north-west. A target on
  // the player's own cell also gives 7.
  for (Case c : {Case{0, -1, 0}, Case{1, -1, 1}, Case{1, 0, 2}, Case{1, 1, 3}, Case{0, 1, 4}, Case{-1, 1, 5},
                 Case{-1, 0, 6}, Case{-1, -1, 7}, Case{0, 0, 7}}) {
    ClearMovementState();
    // Four seconds is the shortest wait after a step request that allows another turn, so without
    // this the turn sent for one case would block the next.
    g_clockSeconds += 4;
    target->moveTo(kPlayerX + c.dx, kPlayerY + c.dy, 0);
    // No turn is needed if the player already faces the target, so the starting direction must
    // differ from the expected one: 4, or 0 when 4 is expected.
    g_player->direction = 4 == c.direction ? 0 : 4;
    sent.clear();
    FaceCombatTarget();
    // A turn: the direction without the run bit, sequence 0, no walk key.
    ASSERT_EQ(sent.size(), 1u) << c.dx << "," << c.dy;
    EXPECT_EQ(sent[0], (Bytes{0x02, static_cast<uint8_t>(c.direction), 0, 0, 0, 0, 0})) << c.dx << "," << c.dy;
  }
}

// The world update turns the player toward its combat target once the player stands at rest in war.
TEST_F(ObjectManagerTest, TheWorldUpdateTurnsAStandingPlayerInWar) {
  groundMobile(0xA00, 1, 0);  // east
  g_combatTargetSerial = 0xA00;
  struct Case {
    bool war, stepQueued;
    size_t turns;
  };
  for (Case c : {Case{true, false, 1}, Case{false, false, 0}, Case{true, true, 0}}) {
    ClearMovementState();
    g_player->direction = 4;
    g_player->warMode = c.war ? 1 : 0;
    g_clockSeconds += 10;
    if (c.stepQueued) {
      RequestStep(1, 0, 0);  // a turn north, not yet acknowledged
      // Moving the clock on and zeroing the pending count remove the two other reasons for not
      // turning, so only the queued step can hold the turn back.
      g_clockSeconds += 10;
      g_stepRequestsPending = 0;
    }
    MovementTick();
    // Clearing after MovementTick leaves only what UpdateWorldObjects itself sends to be counted.
    sent.clear();
    UpdateWorldObjects();
    ASSERT_EQ(sent.size(), c.turns) << c.war << "," << c.stepQueued;
    if (c.turns) {
      EXPECT_EQ(sent[0], (Bytes{0x02, 2, 0, 0, 0, 0, 0}));
    }
  }
}

TEST_F(ObjectManagerTest, NoTurnWhileAStepIsPendingOrSoonAfterOne) {
  groundMobile(0xA00, 1, 0);
  g_combatTargetSerial = 0xA00;
  g_player->direction = 4;
  struct Case {
    int secondsSinceRequest;
    bool pending, turns;
  };
  // Two independent conditions: at least 4 seconds since the last request, so 3 is too soon, and
  // no request still pending, which blocks the turn even after 10 seconds.
  for (Case c : {Case{4, false, true}, Case{3, false, false}, Case{0, false, false}, Case{10, true, false}}) {
    ClearMovementState();
    g_clockSeconds = 200;
    g_lastStepRequestTime = static_cast<uint32_t>(200 - c.secondsSinceRequest);
    g_stepRequestsPending = c.pending ? 1 : 0;
    sent.clear();
    FaceCombatTarget();
    EXPECT_EQ(sent.size(), c.turns ? 1u : 0u) << c.secondsSinceRequest << "," << c.pending;
  }
  // Nothing unless the target is a mobile.
  groundItem(0x40000A01, G::kPile, 0, 1);
  g_combatTargetSerial = 0x40000A01;
  ClearMovementState();
  // With the last request at 0 and the clock at 200, time cannot be the reason for the silence. It
  // must come from the target being an item.
  g_lastStepRequestTime = 0;
  sent.clear();
  FaceCombatTarget();
  EXPECT_TRUE(sent.empty());
}

TEST_F(ObjectManagerTest, TheWorldWideReleasesKeepThePlayer) {
  groundItem(0x40000B00, G::kPile);
  groundMobile(0xB01);
  StaticItem* s = AllocStaticItem(50);
  s->enterWorld(kPlayerX, kPlayerY + 2, 0);
  // This release drops statics and takes the player out of the world, but keeps objects the server
  // sent. ReleaseAllWorldObjects below drops those too.
  ClearWorldObjects();
  EXPECT_NE(find(0x40000B00), nullptr);  // facet changes keep server objects
  EXPECT_FALSE(KZ_IS_VALID(s));
  EXPECT_TRUE(g_player->outOfWorld);
  // The player goes back into the world first, so that the full release has to deal with a player
  // who is in the world list.
  testsupport::PlacePlayer(kPlayerX, kPlayerY, 0);
  ReleaseAllWorldObjects();
  EXPECT_EQ(find(0x40000B00), nullptr);
  EXPECT_EQ(find(0xB01), nullptr);
  EXPECT_EQ(find(g_player->serial), g_player);
  // The player has left the world list, which is empty, yet still exists: the lookup finds it and
  // it is the one mobile counted.
  EXPECT_EQ(g_worldList.count, 0);
  EXPECT_EQ(g_mobileCount, 1);
}

TEST_F(ObjectManagerTest, MultiComponentsOutOfTheWorldGoWithTheWorldWideRelease) {
  testsupport::OpenedMultiData data(m_dir.path(), datagen::SampleMultis());
  CreateOrUpdateObject(0x40000C00, 0x4000 + 1, 0, 1, kPlayerX + 2, kPlayerY, 0, 0, 0, 0);
  Item* house = find(0x40000C00);
  ASSERT_NE(house, nullptr);
  auto* near = new StaticItem();
  auto* hidden = new StaticItem();
  // The components are joined to the house by hand: marked, put on the global component list and
  // recorded in the house's own list, so that they count as its parts whether or not they stand in
  // the world.
  for (StaticItem* c : {near, hidden}) {
    c->markMultiComponent();
    g_multiComponentList.pushFront(c);
    house->multiComponents->components.push_back({c, 0, 0, 0});
  }
  near->enterWorld(kPlayerX + 2, kPlayerY + 1, 0);
  // Only the coordinates are set, without enterWorld. The world update has to leave this component
  // outside, being 40 cells away, while the near one stays in.
  hidden->x = kPlayerX + 40;  // too far to be shown: out of the world
  hidden->y = kPlayerY;
  UpdateWorldObjects();
  EXPECT_TRUE(hidden->outOfWorld);
  EXPECT_FALSE(near->outOfWorld);
  // A component out of the world cannot be reached through the world list, so the release has to
  // cover it by another way, or it would outlive its house and stay on the component list.
  ReleaseAllWorldObjects();
  EXPECT_FALSE(KZ_IS_VALID(near));
  EXPECT_FALSE(KZ_IS_VALID(hidden));
  EXPECT_EQ(g_multiComponentList.count, 0);
}

}  // namespace
