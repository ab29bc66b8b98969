// One full rendering of the large radar (a 130 x 130 map) over sloped land with two statics per cell,
// one of them splashed, and its composition into the art: the budget is 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "datagen/installation.h"
#include "datagen/map_files.h"
#include "datagen/radar_data.h"
#include "datagen/tiledata.h"
#include "graphics/art_cache.h"
#include "gump/gump.h"
#include "windows/radar_gump.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

// Builds a small world on disk, opens it through the client's own data loaders and times the
// radar's rendering of it. WriteWorld fills a temporary folder with tile data, radar colours and
// map blocks around one cell, and the benchmark centres the terrain on that cell. The radar's
// frame art comes from memory through a record source, not from the folder.
constexpr int kPx = 1500, kPy = 1600;
constexpr uint16_t kPost = 0x100, kTree = 0x101;

// At namespace scope because the record source captures nothing and returns a pointer into these
// bytes, which must stay alive while the source is set.
datagen::IndexedRecord g_art;

// The stream is a temporary, so the file is flushed and closed by the time the call returns.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteWorld(const std::string& folder) {
  // Goes first, so that the tile data and colours written below replace any files of the same
  // name.
  datagen::WriteMinimalInstallation(folder);
  datagen::TileDataFile tiles;
  tiles.setItem({kPost, 0, 0, 0, 0, 0, 0, 0, 5, "post"});
  tiles.setItem({kTree, 0x20000, 0, 0, 0, 0, 0, 0, 20, "tree"});
  WriteBytes(folder + "/tiledata.mul", tiles.encode());
  std::vector<uint16_t> colours = datagen::SceneRadarColours();
  // Item colours follow the 0x4000 land colours, so an item's entry is its graphic plus 0x4000.
  colours[0x4000 + kPost] = 0x4210;
  colours[0x4000 + kTree] = 0x0200;
  WriteBytes(folder + "/radarcol.mul", datagen::EncodeRadarColours(colours));
  std::map<uint32_t, datagen::MapBlock> map;
  std::map<uint32_t, std::vector<datagen::StaticRecord>> statics;
  // A margin of 72 cells covers the 65 the map reaches each way. For x, 1428 / 8 to 1572 / 8 gives
  // blocks 178 to 196, cells 1424 to 1575.
  for (int bx = (kPx - 72) / 8; bx <= (kPx + 72) / 8; ++bx) {
    for (int by = (kPy - 72) / 8; by <= (kPy + 72) / 8; ++by) {
      // Blocks are numbered down each column of 512: bx 178, by 191 is 91327.
      const uint32_t block = static_cast<uint32_t>(bx * 512 + by);
      datagen::MapBlock& cells = map[block];
      for (int i = 0; i < 64; ++i) {
        // Altitudes run from 0 to 19 and jump between neighbours: in block column 178, cell 0 gets
        // 18 and cell 1 gets 3.
        cells.cells[i] = {3, static_cast<int8_t>((i * 5 + bx) % 20)};
        const int8_t x = static_cast<int8_t>(i % 8), y = static_cast<int8_t>(i / 8);
        statics[block].push_back({kPost, x, y, 0, 0});
        statics[block].push_back({(i % 16) == 0 ? kTree : kPost, x, y, 10, static_cast<uint16_t>(i % 3)});
      }
    }
  }
  datagen::WriteMapFile(folder, "map0.mul", map);
  datagen::WriteStaticsFiles(folder, "staidx0.mul", "statics0.mul", statics);
}

void BM_RenderLargeRadar(benchmark::State& state) {
  const std::string folder = (std::filesystem::temp_directory_path() / "kz_bench_radar").string();
  std::filesystem::create_directories(folder);
  WriteWorld(folder);
  // The library may call this function several times, and the teardown below leaves the file
  // manager initialised.
  FileManager::shutdown();
  FileManager::setCommandLine(("kz -r " + folder).c_str());
  FileManager::init();
  BuildCacheFileName();
  OpenDataFiles();
  LoadTileData();
  g_terrain.facet = -1;
  SetMapFacet(0);
  InitTerrain();
  g_terrain.x = kPx;
  g_terrain.y = kPy;
  g_art = datagen::RadarFrameArt(datagen::kLargeRadarSize);
  SetArtRecordSource([](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
    if (file != ArtFile::Gump || entry != datagen::kLargeRadarArt) return nullptr;
    length = static_cast<uint32_t>(g_art.bytes->size());
    extra = g_art.extra;
    return g_art.bytes->data();
  });
  // Drops pictures cached from an earlier source before the gump is made.
  GetArtCache().clear();
  auto* radar = new RadarGump(0, 0, datagen::kLargeRadarArt);
  AddGump(radar, nullptr);
  for (auto _ : state) {
    radar->requestRender();
    radar->renderMap();
    benchmark::DoNotOptimize(radar->picture().pixels.data());
  }
  DestroyAllGumps();
  CloseDataFiles();
  SetArtRecordSource(nullptr);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RenderLargeRadar)->Unit(benchmark::kMicrosecond);

}  // namespace
