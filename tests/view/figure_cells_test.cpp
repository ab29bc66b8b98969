// Where items, corpses, mobiles and the player are filed in the world grid: their sort keys, the
// cell offset, and the cell a figure takes while a step is drawn.
#include <gtest/gtest.h>

#include <fstream>

#include "datagen/tiledata.h"
#include "graphics/dirty_rects.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "view/view_fixture.h"
#include "world/movement.h"
#include "world/pools.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/transparency_circle.h"
#include "world/world_grid.h"
#include "world/world_inputs.h"
#include "world/world_objects.h"

namespace {

// Each graphic isolates one input of the sort key, so a wrong key points at the flag, at the
// height or at plain z.
constexpr uint16_t kBackground = 0x100;  // tile flag 0x1
constexpr uint16_t kTall = 0x101;        // height 5
constexpr uint16_t kPlain = 0x102;       // height 0

// Each test starts from a fresh world model, an emptied grid and no step in progress. The step
// frame and the walk queue are globals that decide the player's cell, so they are cleared on both
// sides of a test.
class FigureCellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    datagen::TileDataFile tiles;
    tiles.setItem({kBackground, 0x1, 0, 0, 0, 0, 0, 0, 0, "floor"});
    tiles.setItem({kTall, 0, 0, 0, 0, 0, 0, 0, 5, "crate"});
    tiles.setItem({kPlain, 0, 0, 0, 0, 0, 0, 0, 0, "coin"});
    const std::vector<uint8_t> bytes = tiles.encode();
    testsupport::LoadSceneTileData(dir.path());
    // LoadSceneTileData writes the scene's own table; ours replaces it.
    std::ofstream(dir.file("tiledata.mul"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Must follow the write above. The temporary stream closes at the end of its statement, so the
    // replaced table is complete on disk by now.
    LoadTileData();
    testsupport::ResetWorldModel();
    ClearWorldGrid();
    g_stepFrame = 0;
    g_walkQueue = {};
  }
  void TearDown() override {
    g_stepFrame = 0;
    g_walkQueue = {};
    testsupport::ClearWorldModel();
  }
  // Follows the cell's chain by address, so it proves membership only, not order or a single
  // listing. An empty cell has a null head and gives false.
  static bool CellHolds(int x, int y, const WorldObject* object) {
    for (WorldObject* o = g_worldGrid.head(x, y); o != nullptr; o = o->cellNext) {
      if (o == object) return true;
    }
    return false;
  }
  testsupport::TempDir dir;
};

TEST_F(FigureCellsTest, ItemKeysFollowTheBackgroundFlagAndTheHeight) {
  struct Case {
    uint16_t graphic;
    int z;
    int sortZ;
  };
  // All three stand at z 10: the background flag takes one off (9), a height above 0 adds one
  // (11), and an item with neither keeps its z (10).
  const Case cases[] = {{kBackground, 10, 9}, {kTall, 10, 11}, {kPlain, 10, 10}};
  for (const Case& c : cases) {
    StaticItem* item = AllocStaticItem(c.graphic);
    item->enterWorld(40, 40, c.z);
    EXPECT_EQ(item->sortZ, c.sortZ) << c.graphic;
    EXPECT_TRUE(CellHolds(40, 40, item));
    item->release();
  }
}

TEST_F(FigureCellsTest, AnItemMarkedInvalidIsNotPlaced) {
  StaticItem* item = AllocStaticItem(kPlain);
  // Cleared before enterWorld, because the mark has to be there when the placement is decided.
  item->valid = 0;
  item->enterWorld(40, 40, 0);
  EXPECT_FALSE(item->inCell);
  EXPECT_EQ(g_worldGrid.head(40, 40), nullptr);
  item->release();
}

TEST_F(FigureCellsTest, AStillMobileSitsInItsCellShiftedByItsOffset) {
  auto* mobile = new Mobile(0x100, 0x190, 0);
  mobile->x = 20;
  mobile->y = 30;
  mobile->z = 4;
  mobile->addToCell();
  EXPECT_TRUE(CellHolds(20, 30, mobile));
  EXPECT_EQ(mobile->sortZ, 5);  // a mobile's height is above 0
  // Taken out before cellOffset changes, so that the mobile is never listed in one cell while its
  // fields name another.
  mobile->removeFromCell();
  mobile->cellOffset = 2;
  mobile->addToCell();
  // The offset adds to x and subtracts from y: (20 + 2, 30 - 2) is (22, 28).
  EXPECT_TRUE(CellHolds(22, 28, mobile));
  mobile->removeFromCell();
  EXPECT_EQ(g_worldGrid.head(22, 28), nullptr);
  mobile->release();
}

TEST_F(FigureCellsTest, AMobileStillSteppingTakesTheCellItIsDrawnOver) {
  struct Case {
    int direction, dx, dy;
  };
  // dx and dy come on top of the cell already shifted by cellOffset 1, which is (21, 29).
  // Directions 5, 6 and 7 add one to x, directions 7, 0 and 1 add one to y, so direction 7 lands
  // in (22, 30) and directions 2 to 4 stay.
  const Case cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 1, 0}, {6, 1, 0}, {7, 1, 1}};
  for (const Case& c : cases) {
    auto* mobile = new Mobile(0x100, 0x190, 0);
    mobile->x = 20;
    mobile->y = 30;
    mobile->direction = static_cast<uint8_t>(c.direction);
    // Frames left are what bring in the stepping rule. The still mobile of the test before leaves
    // them alone and gets the plain shifted cell.
    mobile->stepFramesLeft = 2;
    mobile->cellOffset = 1;
    mobile->addToCell();
    EXPECT_TRUE(CellHolds(21 + c.dx, 29 + c.dy, mobile)) << "direction " << c.direction;
    // Removal looks in the same cell: the list is left empty.
    mobile->removeFromCell();
    EXPECT_EQ(g_worldGrid.head(21 + c.dx, 29 + c.dy), nullptr) << "direction " << c.direction;
    mobile->release();
  }
}

TEST_F(FigureCellsTest, ThePlayerDuringItsStepTakesTheCellOfTheStepsDirection) {
  struct Case {
    int direction, dx, dy;
  };
  // The mirror image of the mobile's table: directions 1, 2 and 3 add one to x, directions 3, 4
  // and 5 add one to y. Direction 3 therefore gives (51, 61), and 6, 7 and 0 keep the player's own
  // cell.
  const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 1}, {4, 0, 1}, {5, 0, 1}, {6, 0, 0}, {7, 0, 0}};
  PlayerMobile* player = g_player;
  ASSERT_NE(player, nullptr);
  player->x = 50;
  player->y = 60;
  for (const Case& c : cases) {
    // One queued step, none executed, makes entry 0 the step being drawn.
    g_walkQueue.length = 1;
    g_walkQueue.executed = 0;
    g_walkQueue.entries[0].direction = static_cast<uint8_t>(c.direction);
    g_walkQueue.entries[0].facing = static_cast<uint8_t>(c.direction);
    // Turned the opposite way, so that reading the wrong field shows: for a step in direction 3
    // the player faces 7, which would give (50, 60) instead of (51, 61).
    player->direction = static_cast<uint8_t>((c.direction + 4) & 7);  // the step's direction counts
    g_stepFrame = 2;
    player->addToCell();
    EXPECT_TRUE(CellHolds(50 + c.dx, 60 + c.dy, player)) << "direction " << c.direction;
    player->removeFromCell();
    EXPECT_EQ(g_worldGrid.head(50 + c.dx, 60 + c.dy), nullptr);
  }
  // Between steps the player stands in its own cell.
  g_stepFrame = 0;
  player->addToCell();
  EXPECT_TRUE(CellHolds(50, 60, player));
  player->removeFromCell();
}

TEST_F(FigureCellsTest, FiguresGoAfterEveryListedKeyNotLargerLandIncluded) {
  LandTile* land = AllocLandTile(3, 10, 10, 6);
  land->addToCell();  // key 5
  StaticItem* item = AllocStaticItem(kPlain);
  item->enterWorld(10, 10, 6);  // key 6
  auto* corpse = new Corpse(0x40000100, 0x2006);
  corpse->x = 10;
  corpse->y = 10;
  corpse->z = 4;  // key 5: after the land of the same key
  // Added last but belonging in the middle: it passes the land, whose key 5 is not larger than its
  // own, and stops before the item with key 6.
  corpse->addToCell();
  EXPECT_EQ(corpse->sortZ, 5);
  EXPECT_EQ(g_worldGrid.head(10, 10), land);
  EXPECT_EQ(land->cellNext, corpse);
  EXPECT_EQ(corpse->cellNext, item);
  corpse->release();
  item->release();
  land->release();
}

TEST_F(FigureCellsTest, AFigureWithoutFramesHasAnEmptyRectangleAtItsAnchor) {
  auto* mobile = new Mobile(0x100, 0x190, 0);
  mobile->x = 20;
  mobile->y = 30;
  // A layout rectangle with a real area is given first, so the empty screen rectangle below has to
  // come from the missing frames.
  mobile->layoutRect = {100, 200, 140, 290};
  mobile->addToCell();
  // No animation file: nothing to draw or pick, the rectangle shrinks to the tile's anchor.
  EXPECT_TRUE(mobile->screenRect.isEmpty());
  // Each key step is 22 pixels, and the extra 1 and 20 lead from there to the anchor. The mobile
  // is given no z, so no height is taken off the vertical position.
  EXPECT_EQ(mobile->screenRect.left, mobile->columnKey * 22 + 1);
  EXPECT_EQ(mobile->screenRect.top, mobile->rowKey * 22 + 20);
  EXPECT_EQ(mobile->baseLine, mobile->rowKey * 22 + 20);
  mobile->release();
}

TEST_F(FigureCellsTest, IconArtOfGraphicNumbersPastTheArtIsNone) {
  struct Case {
    uint16_t graphic;
    int8_t increment;
    int icon;
  };
  // The icon number is 0x4000 plus graphic plus increment, as in 5 + 1 giving 0x4006. The sum
  // before the base must stay within 0 to 0x3FFF: 0x3FFF + 1 and 0 - 1 both fall outside and give
  // -1, while 0x3FFF + 0 is the last one allowed.
  for (const Case& c : {Case{5, 1, 0x4006}, Case{0x3FFF, 1, -1}, Case{0, -1, -1}, Case{0x3FFF, 0, 0x7FFF}}) {
    Item* item = AllocItem(0x40000060, c.graphic, c.increment);
    EXPECT_EQ(item->getIconArt(), c.icon) << c.graphic << " " << int(c.increment);
    item->release();
  }
}

TEST_F(FigureCellsTest, RefreshingAGraphicReplacesEachMatchOnce) {
  // Two items of one graphic and one key: re-placing one puts it after the other, so a walk that
  // met re-placed items again would never end.
  StaticItem* first = AllocStaticItem(kPlain);
  first->enterWorld(40, 40, 0);
  StaticItem* second = AllocStaticItem(kPlain);
  second->enterWorld(40, 40, 0);
  // Of another graphic, with key 1 behind the two keys of 0. It must survive the refresh
  // untouched.
  StaticItem* other = AllocStaticItem(kTall);
  other->enterWorld(40, 40, 0);
  RefreshItemsWithGraphic(kPlain);
  int seen = 0;
  for (WorldObject* o = g_worldGrid.head(40, 40); o != nullptr; o = o->cellNext) ++seen;
  // The count catches what CellHolds cannot: an item listed twice or an extra one left in the
  // chain.
  EXPECT_EQ(seen, 3);
  EXPECT_TRUE(CellHolds(40, 40, first));
  EXPECT_TRUE(CellHolds(40, 40, second));
  first->release();
  second->release();
  other->release();
}

TEST_F(FigureCellsTest, WithoutAPlayerNothingIsGreyAndNothingGoesThroughTheCircle) {
  testsupport::ClearWorldModel();
  ASSERT_EQ(g_player, nullptr);
  EXPECT_FALSE(GetViewPlayer().exists);
  EXPECT_FALSE(IsPlayerDead());
  CircleTestObject wall;
  wall.z = 100;
  wall.height = 20;
  EXPECT_FALSE(IsInTransparencyCircle(wall));
  // Brings a player back, so that the query that was false without one can now be seen to follow
  // the dead flag.
  testsupport::ResetWorldModel();
  g_player->setDead(true);
  EXPECT_TRUE(IsPlayerDead());
}

TEST_F(FigureCellsTest, StaleObjectPointersAreNeverDirtiedOrRead) {
  viewtest::ResetView();
  g_dirtyRectCount = 0;
  InvalidateObjectRect(nullptr);
  // Not the address of any object here, so it has to be turned away before a field is read through
  // it.
  InvalidateObjectRect(reinterpret_cast<const WorldObject*>(uintptr_t{0xFEEEFEEE}));
  StaticItem* gone = AllocStaticItem(kPlain);
  gone->enterWorld(40, 40, 0);
  gone->release();  // back in its pool: no longer a live object
  // Placing and releasing the item may list rectangles of their own, so counting restarts before
  // the two calls under test.
  g_dirtyRectCount = 0;
  InvalidateObjectRect(gone);
  DirtyObjectRect(gone);
  EXPECT_EQ(g_dirtyRectCount, 0);
}

TEST_F(FigureCellsTest, RangeChangesDirtyWhatChangesSidesInTheWindow) {
  viewtest::ResetView();
  ScrollWorldGrid(100, 100);
  StaticItem* nearFirst = AllocStaticItem(kPlain);  // within 5 of (100, 100) only
  nearFirst->enterWorld(100, 100, 0);
  StaticItem* both = AllocStaticItem(kPlain);  // within 5 of both centres, 3 from the first
  both->enterWorld(103, 103, 0);
  // Puts the first item's rectangle at (200, 100) of the window, which the expected left and top
  // below are measured from.
  g_viewOffset = {nearFirst->screenRect.left - 200, nearFirst->screenRect.top - 100};
  g_dirtyRectCount = 0;
  // The first item is 0 from the old centre and 7 from the new one, so it changes sides. The
  // second is 3 and 4 away, inside both ranges, and stays unlisted.
  InvalidateRangeChanges(100, 100, 5, 107, 107, 5, false);
  ASSERT_EQ(g_dirtyRectCount, 1);
  EXPECT_EQ(g_dirtyRects[0].left, 200);
  // Asked to, everything out of the second range is dirtied too.
  g_dirtyRectCount = 0;
  // Both ranges are the same, so nothing changes sides. The last argument alone lists the second
  // item, which is 3 away with a range of 2. It sits 3 + 3 rows further down, hence 6 * 22 below
  // 100.
  InvalidateRangeChanges(100, 100, 2, 100, 100, 2, true);
  ASSERT_EQ(g_dirtyRectCount, 1);
  EXPECT_EQ(g_dirtyRects[0].top, 100 + 6 * 22);
  // Outside the game window nothing is.
  g_viewOffset.x += 5000;
  g_dirtyRectCount = 0;
  InvalidateRangeChanges(100, 100, 5, 107, 107, 5, true);
  EXPECT_EQ(g_dirtyRectCount, 0);
  g_viewOffset = {0, 0};
  nearFirst->release();
  both->release();
  viewtest::ResetView();
}

}  // namespace
