// Streaming land and statics into the world grid around the map position.
#include <gtest/gtest.h>

#include "world/world_grid.h"
#include "world/facets.h"
#include "world/walk_fixture.h"

using namespace worldtest;

namespace {

// A grid cell can hold objects from several map positions, so the coordinates are compared as
// well. Only the first match is returned, which means a duplicate would go unnoticed here.
LandTile* LandAt(int x, int y) {
  for (WorldObject* o = g_worldGrid.head(x, y); o; o = o->cellNext)
    if (o->isLand() && o->x == x && o->y == y) return static_cast<LandTile*>(o);
  return nullptr;
}

// Searches every cell list rather than the one the object belongs to: 0 means it was unlinked, 2
// that it was linked twice.
int CountInGrid(const WorldObject* object) {
  int found = 0;
  for (WorldObject* head : g_worldGrid.heads)
    for (WorldObject* o = head; o; o = o->cellNext) found += o == object;
  return found;
}

// The cell is looked up from the object's present coordinates, so this fails for an object that
// was moved without being relinked.
bool InOwnCell(const WorldObject* object) {
  for (WorldObject* o = g_worldGrid.head(object->x, object->y); o; o = o->cellNext)
    if (o == object) return true;
  return false;
}

// Walks the world list instead of the grid and passes over dynamic items.
StaticItem* StaticAt(int x, int y) {
  for (StaticItem* s = g_worldList.head; s; s = s->worldNext)
    if (!s->isDynamic() && s->x == x && s->y == y) return s;
  return nullptr;
}

// A test lays out the map first and calls start() last, since start() opens the world and then
// streams around the position. grassBlocks() replaces whole blocks, so setCell() has to come after
// it.
class TerrainStreamTest : public WalkWorldFixture {
 protected:
  // Grass at z 0 on every block of columns and rows bx0..bx1, by0..by1.
  void grassBlocks(int bx0, int bx1, int by0, int by1) {
    for (int bx = bx0; bx <= bx1; ++bx)
      for (int by = by0; by <= by1; ++by) map[static_cast<uint32_t>(bx * 512 + by)] = FlatBlock(kGrass, 0);
  }
  void setCell(int x, int y, uint16_t tile, int8_t z) { map[Block0(x, y)].cells[Cell(x, y)] = {tile, z}; }
  void start(int x, int y, int z = 0) {
    openWorld();
    g_player->outOfWorld = 1;  // the terrain streams whatever the player's state; tests place it
    g_player->outOfWorld = 0;
    SetMapPosition(x, y, z);
  }
};

TEST_F(TerrainStreamTest, LandCells) {
  // Blocks 10 to 14 span cells 80 to 119, enough for the 18 cells streamed on each side of 100.
  grassBlocks(10, 14, 10, 14);
  // (100, 100): corners -1, -2, 0, 0 -> stretched at floor(-3 / 4) = -1.
  setCell(100, 100, kGrass, -1);
  setCell(101, 100, kGrass, -2);
  // (90, 90): tile 4 has no texture: flat whatever its corners.
  setCell(90, 90, 4, 3);
  setCell(91, 91, kGrass, 9);
  // (105, 105): equal corners, another z inside the 4 x 4 square around it.
  setCell(104, 104, kGrass, 7);
  start(100, 100);
  struct Case {
    int x, y;
    bool stretched;
    int z;
    uint16_t graphic;
  };
  // The flat cell at (90, 90) keeps its own z of 3. (105, 105) is stretched although its z is 0,
  // because the 7 at (104, 104) falls in the square from 104 to 107. Row 82 is the outermost one
  // streamed, 100 - 18.
  const Case cases[] = {
      {100, 100, true, -1, kGrass}, {90, 90, false, 3, 4}, {105, 105, true, 0, kGrass},
      {110, 110, false, 0, kGrass}, {100, 82, false, 0, kGrass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    LandTile* land = LandAt(c.x, c.y);
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->isStretchedLand(), c.stretched);
    EXPECT_EQ(land->z, c.z);
    EXPECT_EQ(land->graphic, c.graphic);
  }
  auto* stretched = static_cast<StretchedLandTile*>(LandAt(100, 100));
  EXPECT_EQ(stretched->corners[0], -1);
  EXPECT_EQ(stretched->corners[1], -2);
  EXPECT_EQ(stretched->corners[2], 0);
  // Every cell of the 37 x 37 square has its land, once.
  int cells = 0;
  for (int y = 82; y <= 118; ++y)
    for (int x = 82; x <= 118; ++x) cells += LandAt(x, y) != nullptr;
  EXPECT_EQ(cells, 37 * 37);
  // Streaming again from the same position must not add land. The pool totals reveal duplicates
  // that LandAt() cannot, and both pools are summed because a cell is either flat or stretched.
  UpdateLandAroundPlayer();
  EXPECT_EQ(LandTilePoolCounts().live + StretchedLandTilePoolCounts().live, 37 * 37);
}

TEST_F(TerrainStreamTest, TheScanStopsFlatAtTheMapEdgeAndMissingBlocksGiveTile1) {
  grassBlocks(0, 2, 4, 8);
  setCell(1, 49, kGrass, 5);  // inside the square around (0, 50), after the edge
  start(10, 50);
  ASSERT_NE(LandAt(0, 50), nullptr);
  // The square around (0, 50) begins at x -1, so the scan ends before it meets the 5 at (1, 49).
  // The square around (2, 50) begins at x 1 and finds it.
  EXPECT_FALSE(LandAt(0, 50)->isStretchedLand());
  EXPECT_TRUE(LandAt(2, 50)->isStretchedLand());
  // Block (4, 6) was never written: tile 1 at z 0.
  ASSERT_NE(LandAt(28, 50), nullptr);
  EXPECT_EQ(LandAt(28, 50)->graphic, 1);
}

TEST_F(TerrainStreamTest, BeyondTheWrapTheOtherCellsShowTile580) {
  grassBlocks(637, 643, 10, 14);
  setCell(5115, 100, kGrass, 4);
  // The position lies past the wrap width of 5120, so the streamed cells fall on both sides of it,
  // and those below 5120 take tile 580.
  start(5130, 100);
  ASSERT_NE(LandAt(5125, 100), nullptr);
  EXPECT_EQ(LandAt(5125, 100)->graphic, kGrass);
  ASSERT_NE(LandAt(5119, 100), nullptr);
  EXPECT_EQ(LandAt(5119, 100)->graphic, 580);
  // The heights there are still the map's, and the cells are read unfolded.
  ASSERT_NE(LandAt(5115, 100), nullptr);
  EXPECT_EQ(LandAt(5115, 100)->graphic, 580);
  EXPECT_EQ(LandAt(5115, 100)->z, 4);
}

TEST_F(TerrainStreamTest, TheStaticsWindowMovesABlockAtATime) {
  grassBlocks(9, 17, 9, 16);
  statics[10 * 512 + 10] = {{kTableGraphic, 1, 1, 0, 0}, {0x4123, 2, 2, 0, 5}};
  // Block column 16 spans x 128 to 135. The window is six blocks wide, so starting at 10 it ends
  // with column 15, and this wall loads only after the window moves on.
  statics[16 * 512 + 10] = {{kWallGraphic, 3, 3, 0, 0}};
  staticsDiff.push_back({11 * 512 + 11, {{kFloorGraphic, 4, 4, 0, 0}}});
  statics[11 * 512 + 11] = {{kWallGraphic, 4, 4, 0, 0}};
  start(100, 100);
  // The corner is (100 - 18) / 8 = 10, rounded down.
  EXPECT_EQ(g_terrain.windowBlockX, 10);
  EXPECT_EQ(g_terrain.windowBlockY, 10);
  ASSERT_NE(StaticAt(81, 81), nullptr);
  ASSERT_NE(StaticAt(82, 82), nullptr);
  // 0x4123 is 16,675, above the last item graphic, 16,383.
  EXPECT_EQ(StaticAt(82, 82)->graphic, 1) << "0x4123 stands for graphic 1";
  EXPECT_EQ(StaticAt(82, 82)->hue, 5);
  ASSERT_NE(StaticAt(92, 92), nullptr);
  EXPECT_EQ(StaticAt(92, 92)->graphic, kFloorGraphic) << "the diff block replaces the block";
  EXPECT_EQ(StaticAt(131, 83), nullptr);
  MoveMapPosition(7, 0, 0);  // x 107: window still from block 11? (107 - 18) / 8 = 11
  EXPECT_EQ(g_terrain.windowBlockX, 11);
  EXPECT_EQ(StaticAt(81, 81), nullptr) << "block 10 left the window";
  ASSERT_NE(StaticAt(131, 83), nullptr);
  // An entry of -1 is a slot with no block loaded; the full window is 6 by 6.
  const int loaded = std::count_if(std::begin(g_terrain.loadedBlocks), std::end(g_terrain.loadedBlocks),
                                   [](int32_t b) { return b != -1; });
  EXPECT_EQ(loaded, 36);
}

TEST_F(TerrainStreamTest, TheWindowCornerRoundsDownBelowX18) {
  grassBlocks(0, 4, 10, 14);
  start(10, 100);
  // (10 - 18) / 8 is -1, so the window covers columns -1 to 4. Five of the six columns exist, with
  // six rows each, which makes 30 blocks.
  EXPECT_EQ(g_terrain.windowBlockX, -1);
  EXPECT_EQ(g_terrain.windowBlockY, 10);
  const int loaded = std::count_if(std::begin(g_terrain.loadedBlocks), std::end(g_terrain.loadedBlocks),
                                   [](int32_t b) { return b != -1; });
  EXPECT_EQ(loaded, 30) << "block column -1 is outside the map";
}

TEST_F(TerrainStreamTest, AStepEastFrom5119WrapsToZeroAndShiftsEveryObjectOnce) {
  grassBlocks(636, 639, 10, 14);
  grassBlocks(0, 3, 10, 14);
  start(5119, 100);
  StaticItem* marker = addStatic(kWallGraphic, 5119, 101, 0);
  // Before the step, land across the edge is stored at its unfolded x of 5130. The wrap takes 5120
  // from it, leaving 10, just as the marker goes from 5119 to -1.
  WorldObject* land = LandAt(5130, 100);
  ASSERT_NE(land, nullptr);
  MoveMapPosition(1, 0, 0);
  EXPECT_EQ(g_terrain.x, 0);
  EXPECT_EQ(marker->x, -1);
  EXPECT_EQ(land->x, 10);
  EXPECT_EQ(CountInGrid(marker), 1);
  EXPECT_TRUE(InOwnCell(marker));
  for (WorldObject* head : g_worldGrid.heads)
    for (WorldObject* o = head; o; o = o->cellNext) EXPECT_LT(o->x, 5120) << "shifted once";
  // Stepping back adds the 5120 again, so the marker returns to where it began.
  MoveMapPosition(-1, 0, 0);
  EXPECT_EQ(g_terrain.x, 5119);
  EXPECT_EQ(marker->x, 5119);
}

TEST_F(TerrainStreamTest, FacetFourShiftsBy1448) {
  // The facet has to change before the position is set, so this test opens the world itself
  // instead of calling start().
  openWorld();
  SetMapFacet(4);
  EXPECT_EQ(g_wrapWidth, 1448);
  EXPECT_EQ(g_terrain.blocksDown, 181);
  g_player->outOfWorld = 0;
  SetMapPosition(1447, 100, 0);
  StaticItem* marker = addStatic(kWallGraphic, 1447, 100, 0);
  MoveMapPosition(1, 0, 0);
  EXPECT_EQ(g_terrain.x, 0);
  EXPECT_EQ(marker->x, -1);
  // 1448 leaves 40 when divided by 64, so the shift alone would leave the marker in the wrong cell
  // list.
  EXPECT_TRUE(InOwnCell(marker)) << "1448 is no multiple of 64: the object changed cells";
  EXPECT_EQ(CountInGrid(marker), 1);
  // Facet 0 is put back for the tests that follow.
  SetMapFacet(0);
}

TEST_F(TerrainStreamTest, TheUndergroundViewFollowsTheLandAbove) {
  grassBlocks(11, 13, 11, 13);
  for (int x = 96; x < 104; ++x)
    for (int y = 96; y < 104; ++y) setCell(x, y, kGrass, 40);
  start(100, 100, 0);
  EXPECT_TRUE(g_undergroundView);
  // The cut lies 16 above the position, at 16 for z 0 and 26 for z 10. With land at 40, standing
  // at z 30 no longer counts as underground.
  EXPECT_EQ(g_undergroundCutZ, 16);
  SetMapPosition(100, 100, 10);
  EXPECT_EQ(g_undergroundCutZ, 26);
  SetMapPosition(100, 100, 30);
  EXPECT_FALSE(g_undergroundView);
}

TEST_F(TerrainStreamTest, LineOfSight) {
  grassBlocks(11, 13, 11, 13);
  start(100, 100);
  addStatic(kWallGraphic, 103, 100, 0);
  EXPECT_FALSE(HasLineOfSight({100, 100, 5}, {106, 100, 5}, 0x40));
  EXPECT_TRUE(HasLineOfSight({100, 100, 25}, {106, 100, 25}, 0x40)) << "over the wall";
  EXPECT_TRUE(HasLineOfSight({100, 100, 5}, {106, 100, 5}, 0x200)) << "the mask decides";
  // The wall stands on the target cell itself, and the end cells do not block the line.
  EXPECT_TRUE(HasLineOfSight({102, 100, 5}, {103, 100, 5}, 0x40)) << "neighbours: nothing between";
  EXPECT_TRUE(HasLineOfSight({100, 101, 5}, {106, 101, 5}, 0x40));
}

}  // namespace
