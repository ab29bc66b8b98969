// A small real area of facet 0 around the player's start, away from the wrap seam: grass land at z 0
// rising to textured hills in the north-east, a pool of water in the west, a walled building south-
// east of the start with a floor, a doorway in its south wall, a stair up to a raised landing and a
// table, and one block north of the start replaced through the map and statics diff files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

namespace area {
// Where the loopback server's world-entry scene puts the player (it stands at z 5 over land at 0).
constexpr int kStartX = 1500, kStartY = 1600, kStartZ = 5;
// Blocks written: 48 cells around the start each way.
constexpr int kFirstBlockX = (kStartX - 48) / 8, kLastBlockX = (kStartX + 48) / 8;
constexpr int kFirstBlockY = (kStartY - 48) / 8, kLastBlockY = (kStartY + 48) / 8;
constexpr int kBlocksDown = 512;  // facet 0: 4096 / 8

// Land tiles.
constexpr uint16_t kGrass = 3;    // textured
constexpr uint16_t kDirt = 113;   // textured, the diff block's land
constexpr uint16_t kWater = 168;  // wet and impassable, not textured
constexpr uint16_t kNoDraw = 2;   // under the stair and the landing: not walked on
constexpr uint16_t kVoid = 0;     // the map file's cells outside the area: nothing drawn

// Static graphics.
constexpr uint16_t kWall = 0x0080;     // impassable, height 20
constexpr uint16_t kFloor = 0x0519;    // surface, height 0
constexpr uint16_t kStair = 0x0754;    // surface and bridge, height 10
constexpr uint16_t kLanding = 0x0751;  // surface, height 10 (a solid block to stand on)
constexpr uint16_t kTable = 0x0B34;    // surface, height 6
constexpr uint16_t kRock = 0x1363;     // impassable, height 8: on the diff block only

// The building: walls on its outline, floor inside.
constexpr int kHouseWest = kStartX + 3, kHouseNorth = kStartY + 3, kHouseEast = kStartX + 10, kHouseSouth = kStartY + 10;
constexpr int kDoorX = kStartX + 6;                             // the gap in the south wall
constexpr int kStairX = kStartX + 6, kStairY = kStartY + 6;     // rises toward the north
constexpr int kLandingX = kStartX + 6, kLandingY = kStartY + 5; // z 0, height 10: its top is at 10
constexpr int kStairTopZ = 5, kLandingTopZ = 10;   // where the player stands on them
constexpr int kTableX = kStartX + 8, kTableY = kStartY + 7;
// The pool: land tiles of water.
constexpr int kPoolWest = kStartX - 10, kPoolNorth = kStartY - 5, kPoolEast = kStartX - 7, kPoolSouth = kStartY - 2;
// The hills: a cone around this cell.
constexpr int kHillX = kStartX + 14, kHillY = kStartY - 10, kHillTop = 30;
// The block replaced through the diff files: the block 24 cells north of the start's.
constexpr uint32_t kDiffBlock = (kStartX / 8) * kBlocksDown + (kStartY - 24) / 8;
constexpr int8_t kDiffZ = 5;
}  // namespace area

struct AreaLandTile {
  uint16_t id;
  uint32_t flags;
  uint16_t texture;
  const char* name;
};
struct AreaItemTile {
  uint16_t graphic;
  uint32_t flags;
  uint8_t height;
  const char* name;
};
// The tile data entries the area's land and statics need.
const std::vector<AreaLandTile>& TerrainAreaLandTiles();
const std::vector<AreaItemTile>& TerrainAreaItemTiles();

// The land z of a cell of the area as written to the map file (the diff block aside).
int8_t TerrainAreaLandZ(int x, int y);

// Writes map0.mul, staidx0.mul, statics0.mul and the facet 0 diff files with their lists.
bool WriteTerrainArea(const std::string& folder);

}  // namespace datagen
