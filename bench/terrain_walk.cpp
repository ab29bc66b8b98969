// The walk's hot paths: one walkability test, an A* search across walled land, and the streaming
// of a block-edge crossing (the statics window one column on, a column of land, the grid scrolled).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "datagen/dataset.h"
#include "datagen/installation.h"
#include "datagen/map_files.h"
#include "settings/client_core.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/pathfinding.h"
#include "world/player_mobile.h"
#include "world/player_state.h"
#include "world/pools.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/walkability.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

constexpr uint16_t kGrass = 3, kWall = 0x80, kFloor = 0x519, kTable = 0xB34;

// "tiledata.mul" with grass textured, a wall, a floor and a table.
std::vector<uint8_t> TileData() {
  std::vector<uint8_t> file(kItemSectionOffset + kTileDataGroups * kItemGroupSize, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  const size_t grass = (kGrass / 32) * kLandGroupSize + 4 + (kGrass % 32) * kLandRecordSize;
  file[grass + 4] = 3;
  const struct {
    uint16_t graphic;
    uint32_t flags;
    uint8_t height;
  } items[] = {{kWall, 0x40, 20}, {kFloor, 0x200, 0}, {kTable, 0x200, 6}};
  for (const auto& i : items) {
    const size_t at = kItemSectionOffset + (i.graphic / 32) * kItemGroupSize + 4 + (i.graphic % 32) * kItemRecordSize;
    put32(at, i.flags);
    file[at + 16] = i.height;
  }
  return file;
}

// A data folder of facet 0 with grass blocks 5..25 each way and 20 statics in every block.
struct World {
  std::string folder;
  World() {
    folder = (std::filesystem::temp_directory_path() / ("kz-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))).string();
    std::filesystem::create_directories(folder);
    datagen::WriteMinimalInstallation(folder);
    std::map<uint32_t, datagen::MapBlock> map;
    std::map<uint32_t, std::vector<datagen::StaticRecord>> statics;
    for (int bx = 5; bx <= 25; ++bx) {
      for (int by = 5; by <= 25; ++by) {
        datagen::MapBlock block;
        for (auto& cell : block.cells) cell = {kGrass, 0};
        const uint32_t number = static_cast<uint32_t>(bx * 512 + by);
        map[number] = block;
        for (int i = 0; i < 20; ++i)
          statics[number].push_back({kFloor, static_cast<int8_t>(i % 8), static_cast<int8_t>(i / 8), 0, 0});
      }
    }
    datagen::WriteMapFile(folder, "map0.mul", map);
    datagen::WriteStaticsFiles(folder, "staidx0.mul", "statics0.mul", statics);
    datagen::WriteFile(folder, "tiledata.mul", TileData());
    FileManager::shutdown();
    FileManager::setCommandLine(("kz -r " + folder).c_str());
    FileManager::init();
    BuildCacheFileName();
    OpenDataFiles();
    LoadTileData();
    ClearWorldGrid();
    InitTerrain();
    InitPathfinding();
    g_playerSerial = 1;
    CreatePlayerMobile();
    g_player->stamina = g_player->staminaMax = 50;
  }
  ~World() {
    ReleaseAllWorldObjects();
    PurgeWorldGrid();
    DestroyPlayerMobile();
    CloseDataFiles();
    std::filesystem::remove_all(folder);
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void PlaceAt(int x, int y) {
  g_player->outOfWorld = 0;
  SetMapPosition(x, y, 0);
  if (g_player->inCell) g_player->removeFromCell();
  g_player->x = static_cast<int16_t>(x);
  g_player->y = static_cast<int16_t>(y);
  g_player->addToCell();
}

// Google Benchmark runs each function several times: the scenes are built once.
void CanStepScene() {
  static bool built = false;
  if (built) return;
  built = true;
  PlaceAt(120, 120);
  // A few statics on the source and the target cell, and 50 mobiles elsewhere.
  for (int x : {120, 121}) {
    AllocStaticItem(kTable)->enterWorld(x, 118, 0);
    AllocStaticItem(kFloor)->enterWorld(x, 118, 6);
    AllocStaticItem(kFloor)->enterWorld(x, 118, 20);
  }
  for (int i = 0; i < 50; ++i) {
    Mobile* m = new Mobile(0x1000 + i, 400, 0);
    m->x = static_cast<int16_t>(100 + i % 10);
    m->y = static_cast<int16_t>(100 + i / 10);
  }
}

void BM_CanStepTo(benchmark::State& state) {
  TheWorld();
  CanStepScene();
  // Tired, the mobiles of both cells are looked for; rested, a player walks through them all. A
  // path search finds them through the index by cell it holds; a single step walks the list.
  g_player->stamina = state.range(0) ? 10 : 50;
  std::optional<MobileCellIndex> index;
  if (state.range(1)) index.emplace();
  int z = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CanStepTo(121, 118, 6, 2, &z));
  }
  g_player->stamina = 50;
}
BENCHMARK(BM_CanStepTo)->ArgNames({"tired", "indexed"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

void FindPathScene() {
  static bool built = false;
  if (built) return;
  built = true;
  PlaceAt(130, 130);
  // 60 x 60 cells of land from (100, 100): a wall down from the top at x 120 and one up from the
  // bottom at x 140, so the path winds around both.
  for (int y = 100; y < 160; ++y) {
    for (int x = 100; x < 160; ++x) {
      bool hasLand = false;
      for (WorldObject* o = g_worldGrid.head(x, y); o; o = o->cellNext) hasLand |= o->isLand() && o->x == x && o->y == y;
      if (!hasLand) AllocLandTile(kGrass, x, y, 0)->addToCell();
    }
  }
  for (int y = 100; y < 150; ++y) AllocStaticItem(kWall)->enterWorld(120, y, 0);
  for (int y = 110; y < 160; ++y) AllocStaticItem(kWall)->enterWorld(140, y, 0);
}

void BM_FindPath(benchmark::State& state) {
  TheWorld();
  FindPathScene();
  int length = 0;
  for (auto _ : state) {
    PathNode* goal = FindPath(101, 101, 0, 158, 101, 0, 5000, 0);
    if (goal == nullptr) {
      state.SkipWithError("no path");
      break;
    }
    length = 0;
    for (PathNode* n = goal; n->parent; n = n->parent) ++length;
  }
  state.counters["path_cells"] = length;
  state.counters["nodes_expanded"] = GetPathExpansionCount();
  FreePathNodes();
}
BENCHMARK(BM_FindPath)->Unit(benchmark::kMicrosecond);

void BM_BlockEdgeCrossing(benchmark::State& state) {
  TheWorld();
  // (x - 18) is 7 mod 8 at x 129: one cell east moves the statics window a block column on.
  PlaceAt(129, 130);
  for (auto _ : state) {
    MoveMapPosition(1, 0, 0);
    MoveMapPosition(-1, 0, 0);
  }
  // Two crossings per iteration: east over the block edge and back west over it.
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_BlockEdgeCrossing)->Unit(benchmark::kMicrosecond);

}  // namespace
