// Roofs and upper floors over the player, the underground view, covered mobiles and the items in
// front of the player that turn translucent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/tiny_world.h"
#include "world/follow_view.h"
#include "world/roof_cutoff.h"

namespace viewtest {
namespace {

constexpr uint16_t kUpperFloor = 100;   // a plain upper floor
constexpr uint16_t kRoof = 101;         // a roof piece
constexpr uint16_t kRoofSurface = 102;  // a roof one can stand on (0x200)
constexpr uint16_t kNoCeiling = 103;    // 0x4: never a ceiling
constexpr uint16_t kCanopy = 104;       // 0x20000: translucent in front of the player
constexpr uint16_t kKeptRoof = 105;     // a roof with 0x10
constexpr uint16_t kNeverShown = 106;   // 0x10000
constexpr uint16_t kDesignerRoof = 1436;
constexpr uint16_t kTree = 3397;        // first of a tree group 3397..3404

class RoofCutoffTest : public TinyWorldTest {
 protected:
  void SetUp() override {
    TinyWorldTest::SetUp();
    loadTiles({{kUpperFloor, 0},
               {kRoof, kTileRoof},
               {kRoofSurface, kTileRoof | 0x200},
               {kNoCeiling, 0x4},
               {kCanopy, kTileCanopy},
               {kKeptRoof, kTileRoof | 0x10},
               {kNeverShown, kTileNeverShown},
               {kDesignerRoof, kTileRoof},
               {kTree, kTileCanopy},
               {kTree + 1, kTileCanopy},
               {kTree + 2, kTileCanopy},
               {kTree + 3, kTileCanopy}});
  }
};

struct Piece {
  uint16_t graphic;
  int dx, dy, z;
};
struct CutoffCase {
  const char* name;
  int playerZ;
  std::vector<Piece> pieces;
  int32_t cutoff, roofZ;
};

TEST_F(RoofCutoffTest, CutoffByWhatStandsOverThePlayer) {
  const CutoffCase cases[] = {
      {"nothing over the player", 0, {}, 127, 127},
      {"a floor 20 up", 0, {{kUpperFloor, 0, 0, 20}}, 20, 20},
      {"a floor 14 up is not above the head", 0, {{kUpperFloor, 0, 0, 14}}, 127, 127},
      {"a ceiling 15 up cuts from 16", 0, {{kUpperFloor, 0, 0, 15}}, 16, 15},
      {"the lowest of two floors", 0, {{kUpperFloor, 0, 0, 40}, {kUpperFloor, 0, 0, 25}}, 25, 25},
      {"a floor relative to a raised player", 10, {{kUpperFloor, 0, 0, 20}}, 127, 127},
      {"a roof piece over the own cell is no ceiling", 0, {{kRoof, 0, 0, 20}}, 127, 127},
      {"a roof one can stand on is a ceiling", 0, {{kRoofSurface, 0, 0, 20}}, 20, 20},
      {"0x4 pieces are no ceiling", 0, {{kNoCeiling, 0, 0, 20}}, 127, 127},
      {"translucent pieces are no ceiling", 0, {{kCanopy, 0, 0, 20}}, 127, 127},
      {"a roof one cell down the screen", 0, {{kRoof, 1, 1, 30}}, 30, 30},
      {"the roof's joined pieces within 6 of each other",
       0,
       {{kRoof, 1, 1, 30}, {kRoof, 2, 1, 27}, {kRoof, 3, 1, 24}, {kRoof, 4, 1, 10}, {kRoof, 1, 2, 36}},
       24,
       24},
      {"a low joined roof is raised to 16 over the player", 0, {{kRoof, 1, 1, 20}, {kRoof, 1, 0, 15}}, 16, 15},
      {"a roof one can stand on next door is no roof", 0, {{kRoofSurface, 1, 1, 30}}, 127, 127},
      {"a ceiling below the roof wins", 0, {{kUpperFloor, 0, 0, 20}, {kRoof, 1, 1, 30}}, 20, 20},
  };
  for (const CutoffCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ResetWorldModel();
    placePlayer(c.playerZ);
    for (const Piece& p : c.pieces) addStatic(p.graphic, p.dx, p.dy, p.z);
    UpdateRoofCutoff();
    EXPECT_EQ(g_roofCutoff, c.cutoff);
    EXPECT_EQ(g_roofZ, c.roofZ);
  }
}

TEST_F(RoofCutoffTest, WithoutThePlayerInACellNothingIsCutAndAChangeRedrawsTheWindow) {
  UpdateRoofCutoff();
  EXPECT_EQ(g_roofCutoff, 127);
  placePlayer(0);
  addStatic(kUpperFloor, 0, 0, 20);
  g_fullRedrawPending = false;
  UpdateRoofCutoff();
  EXPECT_EQ(g_roofCutoff, 20);
  EXPECT_TRUE(g_fullRedrawPending);
  g_fullRedrawPending = false;
  UpdateRoofCutoff();  // the same cut-off: nothing to redraw
  EXPECT_FALSE(g_fullRedrawPending);
}

TEST_F(RoofCutoffTest, WhatTheCutoffHides) {
  placePlayer(0);
  addStatic(kUpperFloor, 0, 0, 20);
  struct Shown {
    const char* name;
    StaticItem* item;
    bool hidden;
  };
  // A multi's roof pieces are cut from 3 below the cut-off (6 for the designer's roof pieces).
  auto multiRoof = [](uint16_t graphic, int z) {
    StaticItem* item = addStatic(graphic, 3, 0, z);
    item->markMultiComponent();
    return item;
  };
  const Shown items[] = {
      {"at the cut-off", addStatic(kUpperFloor, 2, 0, 20), true},
      {"just below it", addStatic(kUpperFloor, 2, 0, 19), false},
      {"a free-standing roof, however low", addStatic(kRoof, 4, 0, 0), true},
      {"a roof with 0x10", addStatic(kKeptRoof, 4, 0, 0), false},
      {"a multi's roof 3 below", multiRoof(kRoof, 17), true},
      {"a multi's roof 4 below", multiRoof(kRoof, 16), false},
      {"a multi's designer roof 6 below", multiRoof(kDesignerRoof, 14), true},
      {"a multi's designer roof 7 below", multiRoof(kDesignerRoof, 13), false},
      {"a multi's roof with 0x10 at 19", multiRoof(kKeptRoof, 19), false},
      {"never shown", addStatic(kNeverShown, 5, 0, 0), true},
  };
  UpdateRoofCutoff();
  ASSERT_EQ(g_roofCutoff, 20);
  for (const Shown& s : items) EXPECT_EQ(s.item->isHidden(), s.hidden) << s.name;

  auto* mobile = new Mobile(0x1234, 400, 0);
  mobile->enterWorld(kPlayerX + 6, kPlayerY, 20);
  EXPECT_TRUE(mobile->isHidden());
  mobile->moveTo(kPlayerX + 6, kPlayerY, 19);
  EXPECT_FALSE(mobile->isHidden());
}

TEST_F(RoofCutoffTest, WithoutAPlayerObjectEveryItemIsHidden) {
  StaticItem* item = addStatic(kUpperFloor, 0, 0, 0);
  EXPECT_FALSE(item->isHidden());
  testsupport::ClearWorldModel();  // the player goes
  item = addStatic(kUpperFloor, 0, 0, 0);
  EXPECT_TRUE(item->isHidden());
}

TEST_F(RoofCutoffTest, TheUndergroundViewCutsLandAndWhatStandsOnIt) {
  placePlayer(0);
  g_undergroundView = true;
  g_undergroundCutZ = 10;
  EXPECT_FALSE(addLand(3, 0, 10)->isHidden());
  EXPECT_TRUE(addLand(4, 0, 11)->isHidden());

  // Land at the cut z hides the items that follow it in its cell; mobiles only go for land above it.
  addLand(5, 0, 10);
  EXPECT_TRUE(addStatic(kUpperFloor, 5, 0, 9)->isHidden());
  auto* onCutLand = new Mobile(0x1001, 400, 0);
  onCutLand->enterWorld(kPlayerX + 5, kPlayerY, 9);
  EXPECT_FALSE(onCutLand->isHidden());
  addLand(6, 0, 11);
  auto* onHighLand = new Mobile(0x1002, 400, 0);
  onHighLand->enterWorld(kPlayerX + 6, kPlayerY, 9);
  EXPECT_TRUE(onHighLand->isHidden());

  addLand(7, 0, 5);
  EXPECT_FALSE(addStatic(kUpperFloor, 7, 0, 5)->isHidden());
  EXPECT_TRUE(addStatic(kUpperFloor, 7, 0, 10)->isHidden());  // its own z reaches the cut

  // Sloped land goes when both of its triangles reach above the cut.
  struct Slope {
    int8_t corners[4];
    bool hidden;
  };
  const Slope slopes[] = {{{12, 12, 12, 12}, true}, {{12, 12, 12, 0}, true}, {{20, 0, 0, 0}, false},
                          {{0, 0, 11, 0}, false}, {{0, 0, 11, 11}, true}, {{10, 10, 10, 10}, false}};
  int column = 8;
  for (const Slope& s : slopes) {
    auto* land = new StretchedLandTile();
    land->initStretched(3, kPlayerX + column++, kPlayerY, s.corners);
    land->addToCell();
    EXPECT_EQ(land->isHidden(), s.hidden) << int(s.corners[0]) << "," << int(s.corners[1]) << ","
                                          << int(s.corners[2]) << "," << int(s.corners[3]);
  }
  g_undergroundView = false;
  EXPECT_FALSE(addLand(20, 0, 40)->isHidden());
}

// In a cell of a hundred and more pieces the land at the cut still hides exactly what follows it:
// the pieces sorted before the land stay, those after it go, however the cell was filled.
TEST_F(RoofCutoffTest, TheUndergroundViewCutsAfterTheLandInALongCell) {
  placePlayer(0);
  g_undergroundView = true;
  g_undergroundCutZ = 10;
  std::vector<StaticItem*> low, high;
  for (int i = 0; i < 60; ++i) low.push_back(addStatic(kUpperFloor, 4, 0, 5));
  addLand(4, 0, 10);  // its key is 9: before the pieces at 9, after those at 5
  for (int i = 0; i < 60; ++i) {
    high.push_back(addStatic(kUpperFloor, 4, 0, 9));
    low.push_back(addStatic(kUpperFloor, 4, 0, 5));
  }
  for (const StaticItem* item : low) EXPECT_FALSE(item->isHidden());
  for (const StaticItem* item : high) EXPECT_TRUE(item->isHidden());
  g_undergroundView = false;
}

TEST_F(RoofCutoffTest, AMobileUnderCoverOnEveryCellAroundItIsHidden) {
  placePlayer(0);
  const int mx = 10, my = 10;  // relative to the player
  auto* mobile = new Mobile(0x2001, 400, 0);
  mobile->enterWorld(kPlayerX + mx, kPlayerY + my, 0);
  const int cells[5][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}};
  std::vector<StaticItem*> covers;
  for (const auto& c : cells) {
    EXPECT_FALSE(mobile->isHidden());  // not yet covered everywhere
    covers.push_back(addStatic(kRoof, mx + c[0], my + c[1], 20));
  }
  // kRoof pieces hide themselves while a cut-off stands; with none they cover.
  EXPECT_TRUE(mobile->isHidden());

  covers[4]->moveTo(kPlayerX + mx + 2, kPlayerY + my + 2, 19);  // less than 20 above: no cover
  EXPECT_FALSE(mobile->isHidden());
  covers[4]->moveTo(kPlayerX + mx + 2, kPlayerY + my + 2, 20);
  EXPECT_TRUE(mobile->isHidden());

  // A hidden piece covers nothing.
  g_roofCutoff = 20;
  mobile->moveTo(kPlayerX + mx, kPlayerY + my, -5);
  EXPECT_FALSE(mobile->isHidden());
}

class InFrontTest : public RoofCutoffTest {
 protected:
  // The player's picture at its cell; items get rectangles of the test's choosing.
  void SetUp() override {
    RoofCutoffTest::SetUp();
    placePlayer(0);
    g_player->screenRect = {0, 0, 40, 80};
  }
  StaticItem* item(uint16_t graphic, int dx, int dy, Rect r) {
    StaticItem* s = addStatic(graphic, dx, dy, 0);
    s->screenRect = r;
    return s;
  }
};

TEST_F(InFrontTest, ATranslucentItemHidesWhenItOverlapsThePlayerFromInFront) {
  const Rect over{20, 40, 60, 120}, touching{40, 0, 80, 80}, apart{200, 200, 240, 240};
  struct Case {
    const char* name;
    int dx, dy;
    Rect rect;
    bool hidden;
  };
  const Case cases[] = {
      {"in front, overlapping", 1, 1, over, true},
      {"in front on the next row", 1, 0, over, true},
      {"on the player's row", 1, -1, over, false},
      {"behind", -1, -1, over, false},
      {"in front, only touching", 1, 1, touching, false},
      {"in front, apart", 1, 1, apart, false},
  };
  std::vector<StaticItem*> items;
  for (const Case& c : cases) items.push_back(item(kCanopy, c.dx, c.dy, c.rect));
  UpdateRoofCutoff();
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->isHidden(), cases[i].hidden) << cases[i].name;

  // Outside a refresh the state found last stands, wherever the player has gone since.
  g_player->screenRect = {1000, 1000, 1040, 1080};
  EXPECT_TRUE(items[0]->isHidden());
  UpdateRoofCutoff();
  EXPECT_FALSE(items[0]->isHidden());
}

TEST_F(InFrontTest, ARefreshRedrawsTheItemsWhoseStateChanged) {
  StaticItem* tree = item(kCanopy, 1, 1, {20, 40, 60, 120});
  UpdateRoofCutoff();
  ASSERT_TRUE(tree->isHidden());
  g_dirtyRectCount = 0;
  g_player->screenRect = {1000, 1000, 1040, 1080};
  UpdateRoofCutoff();
  ASSERT_EQ(g_dirtyRectCount, 1);
  EXPECT_EQ(g_dirtyRects[0].left, 20);
  EXPECT_EQ(g_dirtyRects[0].bottom, 120);
  g_dirtyRectCount = 0;
  UpdateRoofCutoff();  // nothing changed
  EXPECT_EQ(g_dirtyRectCount, 0);
}

TEST_F(InFrontTest, ATreeGroupHidesOnlyItsPartsOnTheSameRow) {
  const Rect over{20, 40, 60, 120}, apart{300, 300, 340, 340};
  StaticItem* trunk = item(kTree, 1, 1, over);          // row +2, overlapping the player
  StaticItem* sameRow = item(kTree + 2, 3, -1, apart);  // row +2, 2 cells and 2 graphics away
  StaticItem* wrongGap = item(kTree + 1, 3, -1, apart);  // row +2, 2 cells but 1 graphic away
  StaticItem* nextRow = item(kTree + 3, 2, 1, apart);   // row +3
  StaticItem* stranger = item(kCanopy, 3, -1, apart);   // same row, outside the group
  UpdateRoofCutoff();
  EXPECT_TRUE(trunk->isHidden());
  EXPECT_TRUE(sameRow->isHidden());
  EXPECT_FALSE(wrongGap->isHidden());
  EXPECT_FALSE(nextRow->isHidden());
  EXPECT_FALSE(stranger->isHidden());

  // With the overlapping part behind the player the group stands.
  trunk->moveTo(kPlayerX - 1, kPlayerY - 1, 0);
  trunk->screenRect = over;
  UpdateRoofCutoff();
  EXPECT_FALSE(trunk->isHidden());
  EXPECT_FALSE(sameRow->isHidden());
}

}  // namespace
}  // namespace viewtest
