// The design grid's validation after every edit: a 14 x 14, 4-floor house at its budget of 1,118
// components. The step that runs it lasts 50 ms; one validation should take at most 100 us, and one
// wall placement end to end (rule, replacement, addition, re-filing, validation) at most 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "base/validity.h"
#include "datagen/installation.h"
#include "datagen/multi_data.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "messages/house_design_messages.h"
#include "world/house_designer.h"
#include "world/multi_components.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/terrain.h"
#include "world/world_grid.h"
#include "world/world_objects.h"
#include "datagen/house_tables.h"
#include "datagen/tiledata.h"
#include "world/house/design_grid.h"
#include "world/house/house_tables.h"
#include "world/tile_data.h"

namespace {

using P = datagen::HousePieces;

struct Piece {
  int x, y, z, graphic;
};

struct HouseAtBudget {
  std::unique_ptr<HouseDesignGrid> grid;
  std::vector<Piece> pieces;

  HouseAtBudget() {
    std::string folder =
        (std::filesystem::temp_directory_path() / ("kz_bench_house_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    datagen::WriteTileDataFile(folder);
    datagen::WriteHouseTables(folder);
    FileManager::setCommandLine(("kz -r " + folder).c_str());
    FileManager::init();
    LoadTileData();
    grid = std::make_unique<HouseDesignGrid>(0, 0, 0, 0, 13, 0, 14, 4);
    std::filesystem::remove_all(folder);
    // Every floor: walls round the edge carrying the floor above, floor tiles inside, then inner
    // walls and a roof on the top floor until the budget is used.
    for (int f = 0; f < 4; ++f) {
      int z = 7 + 20 * f;
      for (int x = 0; x < 14; ++x)
        for (int y = 0; y < 14; ++y) {
          if (x == 0 && y == 0) pieces.push_back({x, y, z, P::kCorner});
          else if (x == 0) pieces.push_back({x, y, z, P::kWallX});
          else if (y == 0) pieces.push_back({x, y, z, P::kWallY});
          else if (x == 13 || y == 13) pieces.push_back({x, y, z, P::kWall});
          else pieces.push_back({x, y, z, P::kFloor});
        }
    }
    for (int x = 1; x < 13 && pieces.size() < 1118; ++x)
      for (int y = 1; y < 13 && pieces.size() < 1118; ++y) pieces.push_back({x, y, 67, P::kRoof});
    for (int x : {6, 3, 9, 11})
      for (int f = 0; f < 4 && pieces.size() < 1118; ++f)
        for (int y = 1; y < 13 && pieces.size() < 1118; ++y) pieces.push_back({x, y, 7 + 20 * f, P::kWall});
    refill();
  }
  void refill() {
    grid->clear();
    for (const Piece& p : pieces) grid->place(p.x, p.y, p.z, p.graphic);
  }
};

HouseAtBudget& House() {
  static HouseAtBudget house;
  return house;
}

void BM_ValidateGrid(benchmark::State& state) {
  HouseAtBudget& house = House();
  for (auto _ : state) {
    house.grid->validate();
    benchmark::DoNotOptimize(house.grid->isLegal());
  }
  state.counters["components"] = static_cast<double>(house.pieces.size());
}
BENCHMARK(BM_ValidateGrid)->Unit(benchmark::kMicrosecond);

// The whole of one validation after an edit: the grid refilled from the house's pieces, then judged.
void BM_RefillAndValidate(benchmark::State& state) {
  HouseAtBudget& house = House();
  for (auto _ : state) {
    house.refill();
    house.grid->validate();
    benchmark::DoNotOptimize(house.grid->isLegal());
  }
}
BENCHMARK(BM_RefillAndValidate)->Unit(benchmark::kMicrosecond);

// The same house standing in the world and designed, the player on its floor 1.
struct DesignedHouse {
  static constexpr uint32_t kHouse = 0x40000900;
  static constexpr int kX = 1000, kY = 1000;

  DesignedHouse() {
    std::string folder =
        (std::filesystem::temp_directory_path() / ("kz_bench_designed_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    datagen::WriteMinimalInstallation(folder);
    datagen::WriteTileDataFile(folder);
    datagen::WriteHouseTables(folder);
    // The plot: the design's first entry and its far corners (not raised), 14 x 14.
    const std::vector<datagen::MultiEntry> multis = {
        std::vector<datagen::MultiRecordEntry>{{0x0001, 0, 0, 0, 0}, {P::kFloor, 0, 0, 7, 0}, {P::kFloor, 13, 13, 7, 0}}};
    datagen::WriteMultiFiles(folder, multis);
    FileManager::shutdown();
    FileManager::setCommandLine(("kz -r " + folder).c_str());
    FileManager::init();
    LoadTileData();
    LoadSupportInfo();
    CloseDataFiles();
    BuildCacheFileName();
    OpenDataFiles();
    SetGameMessageSink([](std::span<const uint8_t>) {});
    CreateLiveObjectRegistry();
    InitObjectManager();
    ClearWorldGrid();
    g_playerSerial = 1;
    CreatePlayerMobile();
    g_player->setSerial(1);
    g_terrain.x = kX + 5;
    g_terrain.y = kY + 5;
    g_terrain.z = 7;
    g_player->enterWorld(kX + 5, kY + 5, 7);
    CreateOrUpdateObject(kHouse, 0x4000, 0, 1, kX, kY, 0, 0, 0, 0);
    HouseDesigner::start(kHouse);
    HouseDesigner::setMode(6);

    for (const Piece& p : House().pieces)
      HouseDesigner::addComponent(kHouse, DesignComponent{static_cast<uint16_t>(p.graphic), 0, static_cast<int16_t>(p.x),
                                                          static_cast<int16_t>(p.y), static_cast<int16_t>(p.z)});
    HouseDesigner::setMode(2);
    std::filesystem::remove_all(folder);
  }
};

DesignedHouse& Designed() {
  static DesignedHouse designed;
  return designed;
}

// One click of the wall tool on an inner cell: the standing wall piece gives way to the other one.
void BM_PlaceAWall(benchmark::State& state) {
  Designed();
  bool low = false;
  for (auto _ : state) {
    HouseDesigner::select(low ? P::kLowWall : P::kWall);
    benchmark::DoNotOptimize(HouseDesigner::placeAt(DesignedHouse::kX + 6, DesignedHouse::kY + 5));
    low = !low;
  }
  state.counters["components"] = HouseDesigner::componentCount();
}
BENCHMARK(BM_PlaceAWall)->Unit(benchmark::kMicrosecond);

// What a placement does twice (after the removal and after the addition): the house's components
// filed again at its position.
void BM_RefileTheHouse(benchmark::State& state) {
  Designed();
  Item* house = FindItemBySerial(DesignedHouse::kHouse);
  for (auto _ : state) house->multiComponents->place(house->x, house->y, house->z);
}
BENCHMARK(BM_RefileTheHouse)->Unit(benchmark::kMicrosecond);

// A design message for a second house beside the designed one: type, count, then `records` raw
// records all in the house's middle cell at heights scrambled (none: the data is that many zeros).
std::vector<uint8_t> DesignMessage(uint16_t count, size_t records, size_t zeros) {
  constexpr uint32_t kOther = 0x40000901;
  std::vector<uint8_t> m = {0xD8, 0, 0, 0, 0, uint8_t(kOther >> 24), uint8_t(kOther >> 16), uint8_t(kOther >> 8),
                            uint8_t(kOther), 0, 0, 0, 1, uint8_t(count >> 8), uint8_t(count), 0xFF, 0xFF};
  for (size_t i = 0; i < records; ++i) {
    const uint8_t z = static_cast<uint8_t>((i * 37) % 90);
    m.insert(m.end(), {0x00, 0x64, 1, 1, z});
  }
  m.insert(m.end(), zeros, 0);
  // The handler takes a variable message's length in the client's order.
  m[1] = static_cast<uint8_t>(m.size());
  m[2] = static_cast<uint8_t>(m.size() >> 8);
  return m;
}

void RaiseOtherHouse() {
  Designed();
  CreateOrUpdateObject(0x40000901, 0x4000, 0, 1, DesignedHouse::kX + 20, DesignedHouse::kY, 0, 0, 0, 0);
}

// The hostile 41-byte design: type 0, a count of 0xFF00 and 24 bytes of data.
void BM_HostileDesignMessage(benchmark::State& state) {
  RaiseOtherHouse();
  std::vector<uint8_t> m = DesignMessage(0xFF00, 0, 24);
  for (auto _ : state) HandleHouseDesign(m.data());
  state.counters["bytes"] = static_cast<double>(m.size());
}
BENCHMARK(BM_HostileDesignMessage)->Unit(benchmark::kMicrosecond);

// The most one message can carry (13,100 records) in one cell.
void BM_FullDesignMessageInOneCell(benchmark::State& state) {
  RaiseOtherHouse();
  std::vector<uint8_t> m = DesignMessage(13100, 13100, 0);
  for (auto _ : state) HandleHouseDesign(m.data());
  state.counters["components"] = 13100;
}
BENCHMARK(BM_FullDesignMessageInOneCell)->Unit(benchmark::kMillisecond);

}  // namespace
