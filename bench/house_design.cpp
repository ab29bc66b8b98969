// The design grid's validation after every edit: a 14 x 14, 4-floor house at its budget of 1,118
// components. The step that runs it lasts 50 ms; one validation should take at most 100 us.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/file_manager.h"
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

}  // namespace
