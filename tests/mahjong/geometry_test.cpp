// Board layout, turning between the server's frame and the player's view, snapping and the rules
// that decide where a dropped tile ends.
#include <gtest/gtest.h>

#include "mahjong/board_geometry.h"
#include "gump/gump.h"
#include "mahjong/mahjong_board.h"

namespace {

class GeometryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CloseMahjongBoard();
    DestroyAllGumps();
  }
  // An open board whose tiles all lie out of the way in the top-right corner, level 0.
  MahjongBoard& board() {
    OpenMahjongBoard(0x40001234);
    MahjongBoard* b = GetMahjongBoard();
    for (int n = 0; n < kMahjongTileCount; ++n) b->updateTile(n, 0, 620, 0, 0, 1, 0);
    return *b;
  }
};

TEST(BoardRegions, ThePointFallsInTheLowestRegionContainingIt) {
  struct Case {
    int x, y;
    uint8_t region;
  } cases[] = {
      {700, 0, 255},   {-1, 5, 255},    {0, 670, 255},  {140, 140, 13}, {669, 669, 13}, {0, 0, 13},
      {20, 200, 0},    {34, 519, 0},    {35, 200, 8},   {150, 650, 1},  {650, 300, 2},  {300, 20, 3},
      {160, 200, 4},   {300, 500, 5},   {500, 300, 6},  {300, 160, 7},  {100, 200, 8},  {300, 530, 9},
      {600, 300, 10},  {300, 100, 11},  {300, 300, 12}, {169, 169, 13},
  };
  for (const Case& c : cases) EXPECT_EQ(FindBoardRegion(c.x, c.y), c.region) << c.x << "," << c.y;
}

TEST(PieceExtents, UprightAndAcrossAndEveryOtherByteTakenAsAQuarterTurn) {
  struct Case {
    int orientation, w, h, ew, eh;
  } cases[] = {
      {0, 20, 30, 30, 20}, {1, 20, 30, 20, 30}, {2, 20, 30, 30, 20}, {3, 20, 30, 20, 30},
      {4, 20, 30, 30, 20}, {5, 20, 30, 20, 30}, {255, 20, 30, 20, 30}, {-1, 20, 30, 20, 30},
      {1, 40, 20, 40, 20}, {0, 40, 20, 20, 40}, {7, 25, 25, 25, 25},
  };
  for (const Case& c : cases) {
    PieceSize e = PieceExtent(c.orientation, c.w, c.h);
    EXPECT_EQ(e.w, c.ew) << c.orientation;
    EXPECT_EQ(e.h, c.eh) << c.orientation;
  }
}

TEST(Snapping, ToTheGridAndInsideTheBoardWithLevelZero) {
  struct Case {
    int orientation, w, h, grid, x, y, level, ex, ey;
  } cases[] = {
      {1, 20, 30, 5, 2, 2, 3, 0, 0},        // a corner at 2,2 snaps to 0,0
      {1, 20, 30, 5, 655, 100, 0, 650, 100},  // upright, 20 wide: kept inside
      {0, 20, 30, 5, 663, 644, 1, 640, 640},  // across, 30 wide and 20 high
      {1, 20, 30, 5, -7, -3, 0, 0, 0},       // negative remainders move up toward zero, then clamped
      {1, 20, 30, 5, 333, 417, 0, 330, 415},
      {1, 40, 20, 1, 640, 660, 0, 630, 650},  // the dealer indicator: clamped only
      {0, 40, 20, 1, 641, 641, 0, 641, 630},
      {0, 25, 25, 1, -3, 700, 0, 0, 645},
  };
  for (const Case& c : cases) {
    BoardPoint p{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), static_cast<uint16_t>(c.level)};
    EXPECT_TRUE(SnapBoardPoint(c.orientation, c.w, c.h, c.grid, c.grid, p));
    EXPECT_EQ(p.x, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.ey) << c.x << "," << c.y;
    EXPECT_EQ(p.level, 0);
  }
}

TEST(Turning, EveryViewSeatOrientationAndSizeTurnsBackExactly) {
  const PieceSize sizes[] = {{20, 30}, {40, 20}, {25, 25}};
  const BoardPoint points[] = {{0, 0, 0}, {323, 323, 0}, {640, 5, 0}, {35, 610, 0}, {-4, 700, 0}};
  for (int v = 0; v < 4; ++v)
    for (int o = 0; o < 4; ++o)
      for (PieceSize s : sizes)
        for (BoardPoint p : points) {
          int16_t x = p.x, y = p.y;
          uint8_t orientation = static_cast<uint8_t>(o);
          TurnToView(v, &x, &y, orientation, s.w, s.h);
          EXPECT_EQ(orientation, (o + 1 - v + 4) % 4);
          TurnToServer(v, &x, &y, orientation, s.w, s.h);
          EXPECT_EQ(x, p.x) << v << " " << o << " " << s.w;
          EXPECT_EQ(y, p.y) << v << " " << o << " " << s.w;
          EXPECT_EQ(orientation, o);
        }
}

TEST(Turning, ThePiecesRectangleTurnsWithTheBoard) {
  struct Case {
    int v, x, y, o, ex, ey, eo;
  } cases[] = {
      {3, 0, 0, 0, 640, 650, 2},   // the far corner, lying across
      {1, 100, 200, 1, 100, 200, 1},
      {2, 640, 300, 1, 340, 640, 0},  // the right seat's strip comes to the bottom
      {0, 0, 300, 1, 300, 650, 2},    // the left seat's strip comes to the bottom
  };
  for (const Case& c : cases) {
    int16_t x = static_cast<int16_t>(c.x), y = static_cast<int16_t>(c.y);
    uint8_t o = static_cast<uint8_t>(c.o);
    TurnToView(c.v, &x, &y, o, 20, 30);
    EXPECT_EQ(x, c.ex) << c.v;
    EXPECT_EQ(y, c.ey) << c.v;
    EXPECT_EQ(o, c.eo) << c.v;
  }
}

TEST(Turning, SeatNumbersTurnLikeOrientationsAndNeverGoNegative) {
  struct Case {
    int v, seat, view;
  } cases[] = {
      {1, 1, 1}, {2, 2, 1}, {3, 0, 2}, {3, 3, 1}, {0, 0, 1}, {2, 1, 0},
      {7, 3, 1},   // a view seat of 7 is seat 3
      {2, 255, 2},  // a seat byte of 255 is seat 3
  };
  for (const Case& c : cases) {
    uint8_t seat = static_cast<uint8_t>(c.seat);
    TurnToView(c.v, nullptr, nullptr, seat, 0, 0);
    EXPECT_EQ(seat, c.view) << c.v << " " << c.seat;
  }
}

TEST_F(GeometryTest, RestingLevelIsOneAboveTheHighestOverlappingTile) {
  MahjongBoard& b = board();
  b.updateTile(0, 0, 300, 300, 0, 1, 0);
  b.updateTile(1, 0, 400, 300, 0, 1, 0);
  b.updateTile(2, 0, 410, 310, 2, 1, 0);
  struct Case {
    int x, y, number, level;
  } cases[] = {
      {305, 305, 9, 1},  // on a tile of level 0
      {300, 300, 0, 0},  // the tile itself does not count
      {405, 305, 9, 3},  // over levels 0 and 2
      {320, 300, 9, 0},  // just beside: no shared pixel
      {319, 329, 9, 1},  // one shared pixel
  };
  for (const Case& c : cases)
    EXPECT_EQ(RestingLevel(c.number, 1, {static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 0}), c.level)
        << c.x << "," << c.y;
}

TEST_F(GeometryTest, ADroppedTileSnapsOutOfOtherSeatsEdgeStripsOntoTheStack) {
  MahjongBoard& b = board();
  b.updateTile(0, 0, 40, 400, 0, 1, 0);
  struct Case {
    int o, x, y, ex, ey, level;
  } cases[] = {
      {1, 30, 300, 35, 300, 0},    // touches the left seat's strip: pushed right to x = 35
      {1, 32, 307, 35, 305, 0},    // snapped first
      {1, 142, 632, 140, 630, 0},  // the own strip first: allowed
      {1, 300, 10, 300, 35, 0},    // the top seat's strip: pushed down
      {1, 641, 300, 615, 300, 0},  // the right seat's strip: pushed left
      {0, 43, 401, 40, 400, 1},    // onto a tile
  };
  for (const Case& c : cases) {
    BoardPoint p{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 0};
    ASSERT_TRUE(ResolveTileDrop(kOwnArea, c.o, p, 9)) << c.x << "," << c.y;
    EXPECT_EQ(p.x, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.ey) << c.x << "," << c.y;
    EXPECT_EQ(p.level, c.level) << c.x << "," << c.y;
  }
}

TEST_F(GeometryTest, ValidationOfDropsPlacementsAndMoves) {
  MahjongBoard& b = board();
  b.updateTile(0, 0, 300, 300, 0, 1, 0);
  b.updateTile(1, 0, 300, 300, 0, 1, 0);  // the same place and level: neither is free
  b.updateTile(2, 0, 400, 400, 0, 1, 0);
  EXPECT_FALSE(ValidateTileDrop(kOwnArea, 1, {300, 300, 0}, 0));
  EXPECT_TRUE(ValidateTileDrop(kOwnArea, 1, {400, 400, 0}, 2));
  EXPECT_FALSE(ValidateTileDrop(kOwnArea, 1, {10, 300, 0}, 5));  // the left seat's strip
  EXPECT_TRUE(ValidateTilePlacement(kOwnArea, 1, {150, 640, 0}));
  EXPECT_FALSE(ValidateTilePlacement(kOwnArea, 1, {151, 640, 0}));  // off the grid
  EXPECT_FALSE(ValidateTilePlacement(kOwnArea, 1, {655, 100, 0}));  // partly off the board
  EXPECT_TRUE(ValidateTileMove(kOwnArea, 1, {400, 400, 0}, 0, {200, 200, 0}, 2));
  EXPECT_FALSE(ValidateTileMove(kOwnArea, 1, {400, 400, 0}, 1, {305, 305, 0}, 2));  // level must be 1
  EXPECT_TRUE(ValidateTileMove(kOwnArea, 1, {400, 400, 0}, 1, {305, 305, 1}, 2));
  EXPECT_FALSE(ValidateTileMove(kOwnArea, 1, {300, 300, 0}, 1, {200, 200, 0}, 0));  // covered
}

TEST_F(GeometryTest, APushWithNoValidCandidateFails) {
  // Lying across in the left strip's corner: no candidate sits on the grid inside the board.
  board();
  BoardPoint p{0, 150, 0};
  EXPECT_TRUE(PushTileOutOfSeatArea(kOwnArea, 1, p, 9));  // up to y = 120 is fine
  EXPECT_EQ(p.y, 120);
  BoardPoint q{3, 151, 0};  // off the grid: every candidate keeps one odd coordinate
  EXPECT_FALSE(PushTileOutOfSeatArea(kOwnArea, 1, q, 9));
}

}  // namespace
