/*
 * Checks whether a step onto a neighbouring cell is allowed and at what height it ends, through
 * CanStepTo for one cell and ResolveStep for the choice between moving, sliding and turning. Each
 * test starts on flat grass with the player facing east, then adds statics, mobiles or other land
 * and asks again. The answers also depend on global state such as the player's stamina, death and
 * mount and the current facet, so tests change these between calls.
 */
#include "world/walkability.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "world/walk_fixture.h"

using namespace worldtest;

namespace {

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
    // No test expects height 99, so an allowed step that leaves its height unwritten fails. A
    // refusal becomes -128, which lets one number carry both answers.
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
  // The table is 6 high: from z 0 its top is out of reach, from z 4 the climb is only 2 and ends
  // at 6. Going down, even the drop from 22 to 0 is allowed.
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
    // The cell must be bare again, or this item would count in the next case.
    if (item) item->release();
  }
}

TEST_F(WalkabilityTest, AStairIsClimbedFromBelowAndStandsAtHalfItsHeight) {
  // With the grass gone the step has to land on the stair: base 0 plus half of its height 10 gives
  // 5.
  replaceLand(kX + 1, kY, kNoDrawLand);
  addStatic(kStairGraphic, kX + 1, kY, 0);
  EXPECT_EQ(stepEast(0), 5);
  // From the stair's top the block behind it (its top at 22) is out of reach, a floor at 10 is not.
  replaceLand(kX + 2, kY, kNoDrawLand);
  addStatic(kTableGraphic, kX + 2, kY, 4);  // its top at 10
  int z = 0;
  // The player still stands at kX; the starting height 5 is passed in, and the table's top is 5
  // above it.
  EXPECT_TRUE(CanStepTo(kX + 2, kY, 5, 2, &z));
  EXPECT_EQ(z, 10);
}

TEST_F(WalkabilityTest, MobilesBlockOnFacetZeroOnlyWhileThePlayerIsTired) {
  // The mobile is never added to its cell, so it can block only through its own coordinates.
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
  // Flag 0x10 on the player lifts the block although the facet is 0 and the stamina still 20 of
  // 50.
  g_player->serverFlags = 0x10;
  EXPECT_EQ(stepEast(), 0);
  g_player->serverFlags = 0;
  delete other;
}

// A path search finds the mobiles of a cell through an index taken from the mobile list: on random
// crowds (filed in their cells or not, dead or alive, flagged or not, sometimes filling a cell up to
// the entry limit) every step answers as the walk over the whole list does.
TEST_F(WalkabilityTest, TheMobileIndexAnswersAsTheMobileList) {
  struct Walker {
    const char* name;
    int stamina;
    bool mounted, dead;
  };
  const Walker walkers[] = {
      {"rested", 50, false, false}, {"tired", 20, false, false}, {"mounted", 20, true, false}, {"dead", 20, false, true}};
  Item* mount = AllocItem(0x40000078, kMountGraphic, 0);
  replaceLand(kX + 2, kY + 1, kWaterLand);
  // With a fixed seed mt19937 repeats its sequence, so a failing trial can be run again. Adding or
  // moving a pick changes every crowd after it.
  std::mt19937 random(42);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int zs[] = {-5, 0, 0, 4, 10, 16, 20, 30};
  int compared = 0, blocked = 0;
  for (int trial = 0; trial < 60; ++trial) {
    // Every fifth crowd gathers on a cell 250 entries full: only the first mobiles of the list count.
    const bool full = trial % 5 == 4;
    std::vector<Mobile*> crowd;
    const int size = pick(40);
    for (int i = 0; i < size; ++i) {
      auto* m = new Mobile(0x100 + static_cast<uint32_t>(i), 400, 0);
      const bool onTheFullCell = full && pick(2);
      m->x = static_cast<int16_t>(onTheFullCell ? kX + 1 : kX + pick(4));
      m->y = static_cast<int16_t>(onTheFullCell ? kY : kY - 1 + pick(4));
      m->z = static_cast<int16_t>(zs[pick(8)]);
      m->dead = pick(5) == 0;
      m->serverFlags = pick(5) == 0 ? 0x10 : 0;
      // About half of the crowd stays out of the cells, so an index built from the cells alone
      // would miss it.
      if (pick(2)) m->addToCell();
      crowd.push_back(m);
    }
    std::vector<StaticItem*> filler;
    if (full) {
      for (int i = 0; i < 250; ++i) filler.push_back(addStatic(kFloorGraphic, kX + 1, kY, 0));
    }
    for (const Walker& w : walkers) {
      g_player->stamina = w.stamina;
      g_player->dead = w.dead ? 1 : 0;
      g_player->mounted = w.mounted ? 1 : 0;
      g_player->layers[kMountLayer] = w.mounted ? mount : nullptr;
      for (int x = kX - 1; x <= kX + 4; ++x) {
        for (int y = kY - 2; y <= kY + 3; ++y) {
          for (int direction = 0; direction < 8; ++direction) {
            for (int z : {0, 4, 16}) {
              int listZ = 99, indexZ = 99;
              const bool byList = CanStepTo(x, y, z, direction, &listZ);
              bool byIndex = false;
              {
                // The index is not passed on: CanStepTo uses it while it exists. The list answer
                // is therefore taken before this block, whose end removes the index before the
                // next comparison.
                const MobileCellIndex index;
                byIndex = CanStepTo(x, y, z, direction, &indexZ);
              }
              ASSERT_EQ(byIndex, byList) << w.name << " trial " << trial << " at " << x << "," << y << " z " << z;
              // Both heights start at 99, so even after a refusal the two ways must leave the same
              // value behind.
              ASSERT_EQ(indexZ, listZ) << w.name << " trial " << trial << " at " << x << "," << y << " z " << z;
              ++compared;
              blocked += byList ? 0 : 1;
            }
          }
        }
      }
    }
    for (StaticItem* f : filler) f->release();
    for (Mobile* m : crowd) delete m;
  }
  g_player->stamina = g_player->staminaMax;
  g_player->dead = 0;
  g_player->mounted = 0;
  g_player->layers[kMountLayer] = nullptr;
  mount->release();
  // 60 crowds, 4 walkers, 36 cells, 8 directions and 3 heights make 207360 comparisons, so more
  // than 10368 must be refused. Otherwise the answers could agree merely because nothing was in
  // the way.
  EXPECT_GT(blocked, compared / 20) << "the crowds block a fair share of the steps";
  EXPECT_LT(blocked, compared) << "and leave others open";
}

TEST_F(WalkabilityTest, TheDeadWalkThroughGhostPassableThings) {
  StaticItem* ghostWall = addStatic(kGhostWallGraphic, kX + 1, kY, 0);
  EXPECT_EQ(stepEast(), -128);
  g_player->dead = 1;
  EXPECT_EQ(GetWalkMode(), 1);
  EXPECT_EQ(stepEast(), 0);
  ghostWall->release();
  // This graphic has only flag 0x40, like the plain wall, so the dead do not pass it by the extra
  // bit that the ghost wall carries.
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
  // The water tile has flags 0xC0, the impassable bit 0x40 and the wet bit 0x80: the first stops a
  // walker, the second admits the sea horse.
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
    // Both values are inputs that ResolveStep overwrites, so each case starts afresh with
    // direction 1, north-east, whose two neighbours are the cells that may hold walls.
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
  // The call succeeds for a turn as well as for a move; a height of -128 tells the caller that the
  // player stays on the cell.
  EXPECT_EQ(z, -128);
  g_player->direction = 4;
  EXPECT_FALSE(ResolveStep(direction, z, 1));
  direction = 4;
  EXPECT_FALSE(ResolveStep(direction, z, 0)) << "no move: only a new direction is a turn";
  direction = 6;
  EXPECT_TRUE(ResolveStep(direction, z, 0));
}

}  // namespace
