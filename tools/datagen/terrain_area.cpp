/*
 * Lays out a patch of land with a small building and writes it as facet 0's map, statics and diff
 * files. WriteTerrainArea asks LandTile and TerrainAreaLandZ for each cell, and takes the building
 * from AreaStatics. Land and statics must use the same block and cell numbering, or the building
 * would shift against the ground.
 */
#include "datagen/terrain_area.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "datagen/map_files.h"

namespace datagen {

using namespace area;

namespace {

// Blocks are numbered down each column first: (1500, 1600) is block 187 * 512 + 200 = 95944.
uint32_t BlockOf(int x, int y) { return static_cast<uint32_t>((x / 8) * kBlocksDown + y / 8); }
// Cells inside a block run the other way, row by row: (1500, 1600) is cell 0 * 8 + 4 = 4.
int CellOf(int x, int y) { return (y % 8) * 8 + x % 8; }

bool InPool(int x, int y) { return x >= kPoolWest && x <= kPoolEast && y >= kPoolNorth && y <= kPoolSouth; }

// One x serves both cells because the landing lies in the stair's column; moving either sideways
// needs a second test here.
bool UnderStair(int x, int y) { return x == kStairX && (y == kStairY || y == kLandingY); }

uint16_t LandTile(int x, int y) {
  if (UnderStair(x, y)) return kNoDraw;
  return InPool(x, y) ? kWater : kGrass;
}

void AddAreaStatic(std::map<uint32_t, std::vector<StaticRecord>>& statics, int x, int y, uint16_t graphic, int z) {
  statics[BlockOf(x, y)].push_back(
      {graphic, static_cast<int8_t>(x % 8), static_cast<int8_t>(y % 8), static_cast<int8_t>(z), 0});
}

std::map<uint32_t, std::vector<StaticRecord>> AreaStatics() {
  std::map<uint32_t, std::vector<StaticRecord>> statics;
  for (int x = kHouseWest; x <= kHouseEast; ++x) {
    for (int y = kHouseNorth; y <= kHouseSouth; ++y) {
      const bool outline = x == kHouseWest || x == kHouseEast || y == kHouseNorth || y == kHouseSouth;
      if (outline) {
        // The doorway gets neither wall nor floor, which leaves bare grass at z 0.
        if (!(y == kHouseSouth && x == kDoorX)) AddAreaStatic(statics, x, y, kWall, 0);
        continue;
      }
      if (!UnderStair(x, y)) AddAreaStatic(statics, x, y, kFloor, 0);
    }
  }
  AddAreaStatic(statics, kStairX, kStairY, kStair, 0);
  AddAreaStatic(statics, kLandingX, kLandingY, kLanding, 0);
  AddAreaStatic(statics, kTableX, kTableY, kTable, 0);
  return statics;
}

}  // namespace

const std::vector<AreaLandTile>& TerrainAreaLandTiles() {
  static const std::vector<AreaLandTile> tiles = {
      {kGrass, 0x00000000, 3, "grass"},
      {kDirt, 0x00000000, 113, "dirt"},
      {kWater, 0x000000C0, 0, "water"},
      {kNoDraw, 0x00000000, 0, "void"},
      {kVoid, 0x00000000, 0, "void"},
  };
  return tiles;
}

const std::vector<AreaItemTile>& TerrainAreaItemTiles() {
  static const std::vector<AreaItemTile> tiles = {
      {kWall, 0x00000040, 20, "stone wall"},
      {kFloor, 0x00000200, 0, "wooden floor"},
      {kStair, 0x00000600, 10, "wooden stairs"},
      {kLanding, 0x00000200, 10, "stair landing"},
      {kTable, 0x00000200, 6, "table"},
      {kRock, 0x00000040, 8, "rock"},
  };
  return tiles;
}

// The distance is the larger of the two axis offsets, so the hill is a square pyramid: 30 at its
// top, 25 one cell away, 0 from six cells on.
int8_t TerrainAreaLandZ(int x, int y) {
  const int distance = std::max(std::abs(x - kHillX), std::abs(y - kHillY));
  return static_cast<int8_t>(std::max(0, kHillTop - 5 * distance));
}

bool WriteTerrainArea(const std::string& folder) {
  std::map<uint32_t, MapBlock> blocks;
  for (int bx = kFirstBlockX; bx <= kLastBlockX; ++bx) {
    for (int by = kFirstBlockY; by <= kLastBlockY; ++by) {
      MapBlock& block = blocks[static_cast<uint32_t>(bx * kBlocksDown + by)];
      for (int x = bx * 8; x < bx * 8 + 8; ++x)
        for (int y = by * 8; y < by * 8 + 8; ++y) block.cells[CellOf(x, y)] = {LandTile(x, y), TerrainAreaLandZ(x, y)};
    }
  }
  // The map file has grass at z 0 in this block, so dirt at z 5 tells the diff's land from the
  // map's.
  MapBlock diff;
  for (MapCell& cell : diff.cells) cell = {kDirt, kDiffZ};
  const std::vector<StaticRecord> diffStatics = {{kRock, 2, 3, kDiffZ, 0}, {kRock, 5, 6, kDiffZ, 0}};
  // The first failed write ends the chain, and the later files are not written.
  return WriteMapFile(folder, "map0.mul", blocks) && WriteStaticsFiles(folder, "staidx0.mul", "statics0.mul", AreaStatics()) &&
         WriteMapDiff(folder, 0, {{kDiffBlock, diff}}) && WriteStaticsDiff(folder, 0, {{kDiffBlock, diffStatics}});
}

}  // namespace datagen
