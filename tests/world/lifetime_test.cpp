// Object lifetime: releases in the middle of walks and handlers never leave a walk reading freed
// memory, and stored pointers to released objects are refused. Meant to run under the sanitizers.
#include "datagen/scene_graphics.h"
#include "world/pools.h"
#include "world/world_fixture.h"

namespace {

using G = datagen::SceneGraphics;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

class LifetimeTest : public worldtest::WorldTest {};

TEST_F(LifetimeTest, AContainerReleasedMidWalkTakesItsContentsWithoutHarmingTheWalk) {
  // The content is older than its container, so the walk meets the container first and holds the
  // content as its next object.
  Item* pooled = groundItem(0x40000001, G::kPile);
  auto* nested = new ContainerItem(0x40000002, G::kContainer, 0, 1);
  Item* box = groundItem(0x40000003, G::kContainer, 3, 0);
  pooled->leaveWorld();
  pooled->addToContainer(static_cast<ContainerItem*>(box), 1, 1, 0);
  nested->addToContainer(static_cast<ContainerItem*>(box), 2, 2, 0);
  AddItemToContainer(0x40000004, G::kPile, 0, 1, 3, 3, nested->serial, 0);
  Item* far = groundItem(0x40000005, G::kPile, 17, 0);
  testsupport::MovePlayer(kPlayerX - 16, kPlayerY, 0);
  UpdateWorldObjects();
  for (uint32_t serial : {0x40000001u, 0x40000002u, 0x40000003u, 0x40000004u}) EXPECT_EQ(find(serial), nullptr);
  EXPECT_EQ(find(0x40000005), nullptr);  // beyond the walk's held objects, still reached
  EXPECT_FALSE(KZ_IS_VALID(pooled));
  EXPECT_FALSE(KZ_IS_VALID(nested));
  EXPECT_FALSE(KZ_IS_VALID(far));
  EXPECT_EQ(g_serverObjectList.count, 1);
}

TEST_F(LifetimeTest, ADeleteOfTheObjectAWalkHoldsNextIsSeenAsInvalid) {
  auto* plain = new ContainerItem(0x40000010, G::kContainer, 0, 1);
  plain->enterWorld(kPlayerX + 1, kPlayerY, 0);
  Item* pooled = groundItem(0x40000011, G::kPile);
  Item* first = groundItem(0x40000012, G::kPile);
  {
    WorldWalkGuard walk;
    ASSERT_EQ(first->serverNext, pooled);
    Item* next = first->serverNext;
    handle(testsupport::DeleteObjectMessage(0x40000011));
    EXPECT_FALSE(KZ_IS_VALID(next));
    Item* afterPooled = plain;
    handle(testsupport::DeleteObjectMessage(0x40000010));
    // The memory waits for the walk to end; the registry already refuses the pointer.
    EXPECT_FALSE(KZ_IS_VALID(afterPooled));
  }
  EXPECT_EQ(g_serverObjectList.head, first);
}

TEST_F(LifetimeTest, AStalePointerIsRefusedAndTheSerialFindsNothingAfterRecycling) {
  Item* item = groundItem(0x40000020, G::kPile);
  Item* stored = item;
  uint32_t storedSerial = item->serial;
  item->release();
  EXPECT_FALSE(KZ_IS_VALID(stored));
  Item* recycled = AllocItem(0x40000021, G::kShirt, 0);
  ASSERT_EQ(recycled, stored);  // the same memory serves another object
  EXPECT_EQ(FindItemBySerial(storedSerial), nullptr);
  recycled->release();
}

TEST_F(LifetimeTest, AMobileReleasedWithItsLayersAndContents) {
  handle(testsupport::MobileIncomingMessage({0x30, 0x190, kPlayerX + 1, kPlayerY, 0, 0, 0, 0, 1},
                                            {{0x40000031, G::kContainer, 21, {}}, {0x40000032, G::kHelm, 6, {}}}));
  AddItemToContainer(0x40000033, G::kPile, 0, 1, 1, 1, 0x40000031, 0);
  Item* helm = find(0x40000032);
  handle(testsupport::DeleteObjectMessage(0x30));
  for (uint32_t serial : {0x30u, 0x40000031u, 0x40000032u, 0x40000033u}) EXPECT_EQ(find(serial), nullptr);
  EXPECT_FALSE(KZ_IS_VALID(helm));
  EXPECT_EQ(g_mobileCount, 1);
}

TEST_F(LifetimeTest, TheWorldWideReleaseSurvivesObjectsThatReleaseTheirNeighbours) {
  for (int i = 0; i < 20; ++i) {
    Item* box = groundItem(0x40000100 + i * 4, G::kContainer, i % 5, i / 5);
    AddItemToContainer(0x40000101 + i * 4, G::kPile, 0, 1, 1, 1, box->serial, 0);
    groundMobile(0x100 + i, i % 3, 2);
  }
  ReleaseAllWorldObjects();
  EXPECT_EQ(g_serverObjectList.count, 1);
  EXPECT_EQ(g_mobileCount, 1);
}

// A worn list that puts several items on one layer: the mobile wears the last of them; one that was in
// a backpack before leaves it as the list takes it, and one whose serial comes again in the list is
// worn where that later record puts it, as sent the first time.
TEST_F(LifetimeTest, AWornListThatFillsALayerAgainLeavesTheMobileWearingTheLastOfIt) {
  auto* pack = new ContainerItem(0x40000040, G::kContainer, 0, 1);
  pack->enterWorld(kPlayerX + 1, kPlayerY, 0);
  AddItemToContainer(0x40000041, G::kPile, 0, 1, 10, 10, 0x40000040, 0);
  std::vector<testsupport::WornItem> worn;
  for (uint32_t i = 0; i < 500; ++i) worn.push_back({0x40000100 + i, G::kHelm, 6, {}});
  worn.push_back({0x40000041, G::kPile, 6, {}});                   // out of the backpack, then off again
  worn.push_back({0x40000042, G::kShirt, 5, {}});                  // on layer 5, then taken again below
  worn.push_back({0x40000043, G::kHelm, 6, {}});                   // the last on layer 6
  worn.push_back({0x40000044, G::kHelm, 5, {}});                   // takes layer 5
  worn.push_back({0x40000042, G::kHelm, 7, {uint16_t{0x21}}});     // the shirt again, on layer 7
  handle(testsupport::MobileIncomingMessage({0x30, 0x190, kPlayerX + 1, kPlayerY, 0, 0, 0, 0, 1}, worn));
  auto* mobile = static_cast<Mobile*>(find(0x30));
  ASSERT_NE(mobile, nullptr);
  ASSERT_EQ(mobile->layers[6], find(0x40000043));
  ASSERT_EQ(mobile->layers[5], find(0x40000044));
  Item* shirt = find(0x40000042);
  ASSERT_EQ(mobile->layers[7], shirt);
  EXPECT_EQ(shirt->graphic, G::kShirt);
  UpdateWorldObjects();
  EXPECT_EQ(pack->contents, nullptr) << "the pile left the backpack";
  EXPECT_EQ(find(0x40000041), nullptr);
  for (uint32_t i = 0; i < 500; ++i) ASSERT_EQ(find(0x40000100 + i), nullptr);
  EXPECT_EQ(mobile->layers[6], find(0x40000043));
}

}  // namespace
