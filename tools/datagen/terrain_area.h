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
constexpr int kStartX = 1000, kStartY = 1000, kStartZ = 0;
constexpr int kFirstBlockX = 120, kLastBlockX = 130;  // blocks written, both axes
constexpr int kBlocksDown = 512;                      // facet 0: 4096 / 8

// Land tiles.
constexpr uint16_t kGrass = 3;    // textured
constexpr uint16_t kDirt = 113;   // textured, the diff block's land
constexpr uint16_t kWater = 168;  // wet and impassable, not textured
constexpr uint16_t kNoDraw = 2;   // under the stair and the landing: not walked on

// Static graphics.
constexpr uint16_t kWall = 0x0080;     // impassable, height 20
constexpr uint16_t kFloor = 0x0519;    // surface, height 0
constexpr uint16_t kStair = 0x0754;    // surface and bridge, height 10
constexpr uint16_t kLanding = 0x0751;  // surface, height 10 (a solid block to stand on)
constexpr uint16_t kTable = 0x0B34;    // surface, height 6
constexpr uint16_t kRock = 0x1363;     // impassable, height 8: on the diff block only

// The building: walls on its outline, floor inside.
constexpr int kHouseWest = 1003, kHouseNorth = 1003, kHouseEast = 1010, kHouseSouth = 1010;
constexpr int kDoorX = 1006;                        // the gap in the south wall
constexpr int kStairX = 1006, kStairY = 1006;        // rises toward the north
constexpr int kLandingX = 1006, kLandingY = 1005;    // z 0, height 10: its top is at 10
constexpr int kStairTopZ = 5, kLandingTopZ = 10;   // where the player stands on them
constexpr int kTableX = 1008, kTableY = 1007;
// The pool: land tiles of water.
constexpr int kPoolWest = 990, kPoolNorth = 995, kPoolEast = 993, kPoolSouth = 998;
// The hills: a cone around this cell.
constexpr int kHillX = 1014, kHillY = 990, kHillTop = 30;
// The block replaced through the diff files (cells 1000..1007, 976..983).
constexpr uint32_t kDiffBlock = 125 * kBlocksDown + 122;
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
