// A world for the walk and terrain tests: a tile data file with the entries a test names, the map
// fixture's files, the player object and an empty world grid around a chosen cell.
#pragma once

#include <cstring>
#include <vector>

#include "datagen/dataset.h"
#include "gump/gump.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "world/map_fixture.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/pathfinding.h"
#include "world/player_mobile.h"
#include "world/player_state.h"
#include "world/pools.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace worldtest {

struct LandEntry {
  uint16_t id;
  uint32_t flags;
  uint16_t texture;
};
struct ItemEntry {
  uint16_t graphic;
  uint32_t flags;
  uint8_t height;
  uint8_t weight = 0;
};

// "tiledata.mul": 512 land groups of 32 records, then 512 item groups.
inline std::vector<uint8_t> TileDataFile(const std::vector<LandEntry>& lands, const std::vector<ItemEntry>& items) {
  std::vector<uint8_t> file(kItemSectionOffset + kTileDataGroups * kItemGroupSize, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  for (const LandEntry& l : lands) {
    const size_t at = (l.id / 32) * kLandGroupSize + 4 + (l.id % 32) * kLandRecordSize;
    put32(at, l.flags);
    file[at + 4] = static_cast<uint8_t>(l.texture);
    file[at + 5] = static_cast<uint8_t>(l.texture >> 8);
  }
  for (const ItemEntry& i : items) {
    const size_t at = kItemSectionOffset + (i.graphic / 32) * kItemGroupSize + 4 + (i.graphic % 32) * kItemRecordSize;
    put32(at, i.flags);
    file[at + 4] = i.weight;
    file[at + 16] = i.height;
  }
  return file;
}

// Where the walk tests put the player.
constexpr int kX = 100, kY = 100;

// Land tiles and item graphics of the tests.
constexpr uint16_t kGrass = 3, kWaterLand = 168, kNoDrawLand = 2;
constexpr uint16_t kWallGraphic = 0x80, kTableGraphic = 0xB34, kStairGraphic = 0x754, kFloorGraphic = 0x519;
constexpr uint16_t kBlockGraphic = 0x751, kGhostWallGraphic = 0x90, kMountGraphic = 16051;

inline std::vector<LandEntry> DefaultLands() { return {{kGrass, 0, 3}, {kWaterLand, 0xC0, 0}, {kNoDrawLand, 0, 0}}; }
inline std::vector<ItemEntry> DefaultItems() {
  return {{kWallGraphic, 0x40, 20},          {kTableGraphic, 0x200, 6},  {kStairGraphic, 0x600, 10},
          {kFloorGraphic, 0x200, 0},         {kBlockGraphic, 0x200, 22}, {kGhostWallGraphic, 0x20000040, 20},
          {1682, 0x40, 20},                  {kMountGraphic, 0, 0},      {0x1000, 0x40, 20, 200}};
}

class WalkWorldFixture : public MapFixture {
 protected:
  void openWorld(const std::vector<LandEntry>& lands = DefaultLands(), const std::vector<ItemEntry>& items = DefaultItems()) {
    ASSERT_TRUE(datagen::WriteFile(dir.path(), "tiledata.mul", TileDataFile(lands, items)));
    open();
    LoadTileData();
    ClearWorldGrid();
    g_currentFacet = 0;
    g_playerSerial = 1;
    CreatePlayerMobile();
    g_player->stamina = g_player->staminaMax = 50;
    InitPathfinding();
    ClearMovementState();
    g_walkQueue.resyncSent = false;
    EnsureGameConnection();
  }
  // Puts land at z 0 on every cell of a square around (x, y) and centres the grid there.
  void flatLand(int x, int y, int radius, uint16_t tile = kGrass) {
    ScrollWorldGrid(x, y);
    for (int cy = y - radius; cy <= y + radius; ++cy)
      for (int cx = x - radius; cx <= x + radius; ++cx) AllocLandTile(tile, cx, cy, 0)->addToCell();
  }
  void replaceLand(int x, int y, uint16_t tile, int z = 0) {
    for (WorldObject* o = g_worldGrid.head(x, y); o; o = o->cellNext) {
      if (o->isLand()) {
        o->removeFromCell();
        o->release();
        break;
      }
    }
    AllocLandTile(tile, x, y, z)->addToCell();
  }
  StaticItem* addStatic(uint16_t graphic, int x, int y, int z) {
    StaticItem* item = AllocStaticItem(graphic);
    item->enterWorld(x, y, z);
    return item;
  }
  void placePlayer(int x, int y, int z, int direction) {
    g_terrain.x = x;
    g_terrain.y = y;
    g_terrain.z = z;
    g_player->direction = static_cast<uint8_t>(direction);
    g_player->enterWorld(x, y, z);
  }
  void TearDown() override {
    // The texts the world put over objects ("ouch!") are windows.
    DestroyAllGumps();
    FreeDeadGumps();
    FreePathNodes();
    ClearMovementState();
    DestroyConnectionAtExit();
    ReleaseAllWorldObjects();
    PurgeWorldGrid();
    DestroyPlayerMobile();
    FreeTileData();
    ClearWorldGrid();
    g_currentFacet = 0;
    MapFixture::TearDown();
  }
};

}  // namespace worldtest
