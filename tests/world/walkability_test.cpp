#include "world/walkability.h"

#include <gtest/gtest.h>

#include "world/walk_fixture.h"

using namespace worldtest;

namespace {

constexpr int kX = 100, kY = 100;

class WalkabilityTest : public WalkWorldFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    openWorld();
    flatLand(kX, kY, 4);
    placePlayer(kX, kY, 0, 2);
  }
  // A step east from the player's cell at height z.
  int stepEast(int z = 0) {
    int result = 99;
    return CanStepTo(kX + 1, kY, z, 2, &result) ? result : -128;
  }
};

TEST_F(WalkabilityTest, CanStepToOverCellFixtures) {
  struct Case {
    const char* name;
    uint16_t graphic;  // 0: none
    int itemZ;
    int fromZ;
    bool onSource;  // the item stands on the source cell instead
    int expected;   // -128: refused
  };
  const Case cases[] = {
      {"flat land", 0, 0, 0, false, 0},
      {"wall", kWallGraphic, 0, 0, false, -128},
      {"table from z 0", kTableGraphic, 0, 0, false, -128},
      {"table from z 4", kTableGraphic, 0, 4, false, 6},
      {"floor", kFloorGraphic, 0, 0, false, 0},
      {"down from a block 22 high", kBlockGraphic, 0, 22, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StaticItem* item = c.graphic ? addStatic(c.graphic, c.onSource ? kX : kX + 1, kY, c.itemZ) : nullptr;
    EXPECT_EQ(stepEast(c.fromZ), c.expected);
    if (item) item->release();
  }
}

TEST_F(WalkabilityTest, AStairIsClimbedFromBelowAndStandsAtHalfItsHeight) {
  replaceLand(kX + 1, kY, kNoDrawLand);
  addStatic(kStairGraphic, kX + 1, kY, 0);
  EXPECT_EQ(stepEast(0), 5);
  // From the stair's top the block behind it (its top at 22) is out of reach, a floor at 10 is not.
  replaceLand(kX + 2, kY, kNoDrawLand);
  addStatic(kTableGraphic, kX + 2, kY, 4);  // its top at 10
  int z = 0;
  EXPECT_TRUE(CanStepTo(kX + 2, kY, 5, 2, &z));
  EXPECT_EQ(z, 10);
}

TEST_F(WalkabilityTest, MobilesBlockOnFacetZeroOnlyWhileThePlayerIsTired) {
  Mobile* other = new Mobile(0x00000055, 400, 0);
  other->x = kX + 1;
  other->y = kY;
  other->z = 0;
  other->staminaMax = other->stamina = 10;
  EXPECT_EQ(stepEast(), 0) << "rested: walks through";
  g_player->stamina = 20;
  EXPECT_EQ(stepEast(), -128) << "tired: blocked";
  other->dead = 1;
  EXPECT_EQ(stepEast(), 0) << "a dead mobile does not block";
  other->dead = 0;
  g_currentFacet = 1;
  EXPECT_EQ(stepEast(), 0) << "other facets: never";
  g_currentFacet = 0;
  g_player->serverFlags = 0x10;
  EXPECT_EQ(stepEast(), 0);
  g_player->serverFlags = 0;
  delete other;
}

TEST_F(WalkabilityTest, TheDeadWalkThroughGhostPassableThings) {
  StaticItem* ghostWall = addStatic(kGhostWallGraphic, kX + 1, kY, 0);
  EXPECT_EQ(stepEast(), -128);
  g_player->dead = 1;
  EXPECT_EQ(GetWalkMode(), 1);
  EXPECT_EQ(stepEast(), 0);
  ghostWall->release();
  addStatic(1682, kX + 1, kY, 0);
  EXPECT_EQ(stepEast(), 0);
  g_player->dead = 0;
  EXPECT_EQ(stepEast(), -128);
}

TEST_F(WalkabilityTest, MountedOnTheSeaHorseOnlyWaterCanBeStoodOn) {
  Item* mount = AllocItem(0x40000077, kMountGraphic, 0);
  g_player->layers[kMountLayer] = mount;
  g_player->mounted = 1;
  EXPECT_EQ(GetWalkMode(), 3);
  EXPECT_EQ(stepEast(), -128) << "grass is not wet";
  replaceLand(kX + 1, kY, kWaterLand);
  EXPECT_EQ(stepEast(), 0);
  g_player->mounted = 0;
  g_player->layers[kMountLayer] = nullptr;
  mount->release();
  EXPECT_EQ(stepEast(), -128) << "water is impassable on foot";
}

TEST_F(WalkabilityTest, AFullCellGivesItsFirst256Entries) {
  for (int i = 0; i < 300; ++i) addStatic(kFloorGraphic, kX + 1, kY, 0);
  SurfaceEntry entries[kSurfaceArraySize];
  EXPECT_EQ(CollectCellSurfaces(entries, kX + 1, kY, 0), kMaxCellSurfaces);
  EXPECT_EQ(stepEast(), 0);
}

TEST_F(WalkabilityTest, TheDiagonalRuleReplacesOrTurns) {
  struct Case {
    const char* name;
    bool wallNorth, wallEast;
    int facing;
    bool expected;
    int direction;
  };
  const Case cases[] = {
      {"all free", false, false, 1, true, 1},
      {"wall north: east instead", true, false, 1, true, 2},
      {"wall east: north instead", false, true, 1, true, 0},
      {"both blocked, facing elsewhere: a turn", true, true, 4, true, 1},
      {"both blocked, already facing: refused", true, true, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StaticItem* north = c.wallNorth ? addStatic(kWallGraphic, kX, kY - 1, 0) : nullptr;
    StaticItem* east = c.wallEast ? addStatic(kWallGraphic, kX + 1, kY, 0) : nullptr;
    g_player->direction = static_cast<uint8_t>(c.facing);
    int direction = 1, z = 0;
    EXPECT_EQ(ResolveStep(direction, z, 1), c.expected);
    EXPECT_EQ(direction, c.direction);
    if (north) north->release();
    if (east) east->release();
  }
}

TEST_F(WalkabilityTest, AStraightStepIntoAWallIsATurnOnly) {
  addStatic(kWallGraphic, kX, kY + 1, 0);
  g_player->direction = 2;
  int direction = 4, z = 0;
  EXPECT_TRUE(ResolveStep(direction, z, 1));
  EXPECT_EQ(z, -128);
  g_player->direction = 4;
  EXPECT_FALSE(ResolveStep(direction, z, 1));
  direction = 4;
  EXPECT_FALSE(ResolveStep(direction, z, 0)) << "no move: only a new direction is a turn";
  direction = 6;
  EXPECT_TRUE(ResolveStep(direction, z, 0));
}

}  // namespace
