// The design grid and its legality test: designs drawn as ASCII grids per floor, judged legal or
// refused with the message the user sees.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datagen/house_tables.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "world/house/design_grid.h"
#include "world/house/house_tables.h"
#include "world/multi_components.h"
#include "world/tile_data.h"

namespace {

using P = datagen::HousePieces;

constexpr int kHouseX = 100, kHouseY = 200, kHouseZ = 0;

// One floor of a design: rows of y, characters of x. '.' nothing, 'C' corner, 'X' min-x wall, 'Y'
// min-y wall, 'W' wall, 'L' wall that cannot be held, 'w' wall that carries no floor, 'F' floor
// tile, 'B' wall and floor tile, 'M' wall that cannot be held and floor tile, 'R' roof, 'T' floor tile
// and roof, 'D' deep roof, 'S' stair block.
using Floor = std::vector<std::string>;

class HouseGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::LoadSceneTileData(m_dir.path());
    ASSERT_TRUE(datagen::WriteHouseTables(m_dir.path()));
  }
  void TearDown() override {
    g_supportInfo.clear();
    FreeTileData();
  }
  static std::unique_ptr<HouseDesignGrid> makeGrid(int width = 32, int height = 32, int floors = 4) {
    return std::make_unique<HouseDesignGrid>(kHouseX, kHouseY, kHouseZ, kHouseX, kHouseX + width - 1, kHouseY,
                                             kHouseY + height - 1, floors);
  }
  // Files the floors' pieces (floor index i at z 7 + 20 i) and validates.
  static std::unique_ptr<HouseDesignGrid> build(const std::vector<Floor>& floors, int width = 32) {
    auto grid = makeGrid(width);
    grid->clear();
    for (size_t f = 0; f < floors.size(); ++f)
      for (size_t y = 0; y < floors[f].size(); ++y)
        for (size_t x = 0; x < floors[f][y].size(); ++x)
          for (int g : piecesOf(floors[f][y][x])) grid->place(static_cast<int>(x), static_cast<int>(y), 7 + 20 * static_cast<int>(f), g);
    grid->validate();
    return grid;
  }
  static std::vector<int> piecesOf(char c) {
    switch (c) {
      case 'C': return {P::kCorner};
      case 'X': return {P::kWallX};
      case 'Y': return {P::kWallY};
      case 'W': return {P::kWall};
      case 'L': return {P::kLooseWall};
      case 'w': return {P::kLowWall};
      case 'F': return {P::kFloor};
      case 'B': return {P::kWall, P::kFloor};
      case 'R': return {P::kRoof};
      case 'D': return {P::kDeepRoof};
      case 'S': return {P::kStairBlock};
      case 'M': return {P::kLooseWall, P::kFloor};
      case 'T': return {P::kFloor, P::kRoof};
      default: return {};
    }
  }
  static std::string verdict(const HouseDesignGrid& grid) {
    const char* message = grid.legalityMessage();
    return message == nullptr ? "legal" : message;
  }
  testsupport::TempDir m_dir;
};

struct DesignCase {
  const char* name;
  std::vector<Floor> floors;
  const char* verdict;
};

TEST_F(HouseGridTest, DesignsAndTheirVerdicts) {
  // A column of floor tiles on floor 2 between walls below at rows 1 and b: the walls' rows hold,
  // their neighbours are bridged, and a bridge spans at most 17 tiles between those.
  auto run = [](int b) {
    Floor below(32, std::string(4, '.')), above(32, std::string(4, '.'));
    below[1][2] = below[b][2] = 'W';
    for (int y = 1; y <= b; ++y) above[y][2] = 'F';
    return std::vector<Floor>{below, above};
  };
  const DesignCase cases[] = {
      {"empty", {}, "legal"},
      {"ground floor tiles inside", {{"....", ".FF.", ".FF."}}, "legal"},
      {"ground floor tile in column 0", {{"....", "F...", "...."}}, "Illegal Floor!"},
      {"ground floor tile in row 0", {{".F..", "....", "...."}}, "Illegal Floor!"},
      {"upper floor tile in column 0 above a wall", {{"....", "X...", "...."}, {"....", "F...", "...."}}, "Illegal Floor!"},
      {"corner, edges and walls", {{"CYYY", "XWW.", "X..."}}, "legal"},
      {"plain wall in column 0", {{"....", "W...", "...."}}, "Illegal Object!"},
      {"min-y wall in column 0", {{"....", "Y...", "...."}}, "Illegal Object!"},
      {"min-x wall in row 0", {{".X..", "....", "...."}}, "Illegal Object!"},
      {"min-x wall in the corner", {{"X...", "....", "...."}}, "Illegal Object!"},
      {"min-y wall in the corner", {{"Y...", "....", "...."}}, "Illegal Object!"},
      {"loose wall", {{"....", ".L..", "...."}}, "Illegal Object!"},
      {"upper floor beside a carrying wall", {{"....", ".W..", "...."}, {"....", ".FF.", ".F.."}}, "legal"},
      {"upper floor tile diagonal to the held cell", {{"....", ".W..", "...."}, {"....", ".FF.", ".FF."}}, "Illegal Floor!"},
      {"upper floor over a low wall", {{"....", ".w..", "...."}, {"....", ".F..", "...."}}, "Illegal Floor!"},
      {"upper floor with nothing below", {{}, {"....", ".F..", "...."}}, "Illegal Floor!"},
      {"floor tile over a stair block", {{"....", "..W.", "..S."}, {"....", "..F.", "..F."}}, "Illegal Floor!"},
      {"floor tile beside a stair block", {{"....", "..W.", "..S."}, {"....", "..F.", "...."}}, "legal"},
      {"held wall, joined wall", {{"....", ".W..", "...."}, {"....", ".WW.", "...."}}, "legal"},
      {"a joined wall holds no third", {{"....", ".W..", "...."}, {"....", ".WWW", "...."}}, "Illegal Object!"},
      {"wall standing on an upper floor", {{"....", ".W..", "...."}, {"....", ".FB.", "...."}}, "legal"},
      {"roof on the ground floor", {{"R...", "....", "...."}}, "legal"},
      {"roof in the air", {{}, {"....", ".R..", "...."}}, "Illegal Roof!"},
      {"roof over a wall", {{"....", ".W..", "...."}, {"....", ".R..", "...."}}, "legal"},
      {"roof run between held roofs", {{"......", ".W...W", "......"}, {"......", ".RRRRR", "......"}}, "legal"},
      {"roof run held at one end", {{"......", ".W....", "......"}, {"......", ".RRRR.", "......"}}, "Illegal Roof!"},
      {"roof on a legal floor", {{"....", ".W..", "...."}, {"....", ".FT.", "...."}}, "legal"},
      {"deep roof low on floor 1", {{"....", ".W..", "...."}, {"....", ".D..", "...."}}, "legal"},
      {"unheld wall and floor in one cell", {{"....", ".W..", "...."}, {"....", "....", "..M."}}, "Illegal Object!"},
      {"bridge of 17", run(21), "legal"},
      {"bridge of 18", run(22), "Illegal Floor!"},
  };
  for (const DesignCase& c : cases) EXPECT_EQ(verdict(*build(c.floors)), c.verdict) << c.name;
}

TEST_F(HouseGridTest, TopFloorRefusesAStairBlockInItsFloor) {
  // Floor 3 of a three-floor house is its top: a stair block there leads nowhere.
  auto grid = makeGrid(32, 32, 3);
  grid->clear();
  grid->place(1, 1, 7, P::kWall);
  grid->place(1, 1, 27, P::kWall);
  grid->place(1, 1, 47, P::kStairBlock);
  grid->validate();
  EXPECT_EQ(verdict(*grid), "Illegal Floor!");
  grid->clear();
  grid->place(1, 1, 7, P::kWall);
  grid->place(1, 1, 27, P::kStairBlock);
  grid->validate();
  EXPECT_EQ(verdict(*grid), "legal");
}

TEST_F(HouseGridTest, NeighboursBeyondTheGridGiveNoSupport) {
  auto grid = makeGrid();
  // The hut's wall, taken here as a min-x edge piece joining on every side.
  ASSERT_TRUE(g_supportInfo.addLine("edge 100 0 1 1 0 1 0 1 0 1 0 1 1 0 0"));
  grid->clear();
  // A held wall at the far column of floor 1, and an edge wall of floor 2 at column 0 with nothing
  // to its -x side: the far column of the floor below is not its neighbour.
  grid->place(31, 5, 7, P::kWall);
  grid->place(0, 5, 27, 100);
  grid->validate();
  EXPECT_EQ(verdict(*grid), "Illegal Object!");
}

TEST_F(HouseGridTest, BoundsWiderThanTheGridAreNotLegalWithoutAMessage) {
  auto grid = makeGrid(33, 10);
  grid->clear();
  grid->place(1, 1, 7, P::kLooseWall);
  grid->validate();
  EXPECT_STREQ(grid->legalityMessage(), "");
  EXPECT_EQ(grid->cell(1, 1, 0).wallSlot, 0);
  EXPECT_FALSE(makeGrid(10, 10, 5)->isLegal());
}

TEST_F(HouseGridTest, CellsOfPositions) {
  auto grid = makeGrid();
  struct Case {
    int z;
    bool roof, deep;
    int floor;  // -1: not in the grid
  };
  const Case cases[] = {
      {6, false, false, -1}, {7, false, false, 0},  {26, false, false, 0}, {27, false, false, 1},
      {47, false, false, 2}, {67, false, false, 3}, {4, true, false, 0},   {3, true, false, -1},
      {24, true, false, 1},  {1, true, true, 0},    {0, true, true, -1},   {61, true, true, 3},
  };
  for (const Case& c : cases) {
    int x, y, f;
    bool in = grid->toCell(kHouseX + 3, kHouseY + 4, kHouseZ + c.z, false, c.roof, c.deep, x, y, f);
    EXPECT_EQ(in ? f : -1, c.floor) << c.z << " " << c.roof << c.deep;
    if (in) {
      EXPECT_EQ(x, 3);
      EXPECT_EQ(y, 4);
    }
  }
  int x, y, f;
  EXPECT_FALSE(grid->toCell(32, 0, 7, true, false, false, x, y, f));
  EXPECT_FALSE(grid->toCell(-1, 0, 7, true, false, false, x, y, f));
}

TEST_F(HouseGridTest, ComponentSupportColoursOnlyWhatIsUnheld) {
  auto grid = build({{"....", ".W..", "...."}, {"....", ".F..", "....", "....", "....", "...F"}});
  auto at = [](int dx, int dy, int dz, int g) {
    return DesignComponent{static_cast<uint16_t>(g), 0, static_cast<int16_t>(kHouseX + dx),
                           static_cast<int16_t>(kHouseY + dy), static_cast<int16_t>(kHouseZ + dz)};
  };
  EXPECT_TRUE(grid->isComponentSupported(at(1, 1, 27, P::kFloor)));
  EXPECT_FALSE(grid->isComponentSupported(at(3, 5, 27, P::kFloor)));
  EXPECT_TRUE(grid->isComponentSupported(at(1, 1, 7, P::kWall)));
  EXPECT_TRUE(grid->isComponentSupported(at(40, 1, 27, P::kFloor)));  // outside the grid
  EXPECT_TRUE(grid->isComponentSupported(at(3, 5, 2, P::kFloor)));    // below floor 1
}

TEST_F(HouseGridTest, ClearEmptiesPiecesBeyondTheBounds) {
  auto grid = makeGrid(8, 8);
  grid->clear();
  grid->place(20, 20, 7, P::kLooseWall);
  grid->validate();
  EXPECT_EQ(verdict(*grid), "Illegal Object!");
  grid->clear();
  grid->validate();
  EXPECT_EQ(verdict(*grid), "legal");
}

}  // namespace
