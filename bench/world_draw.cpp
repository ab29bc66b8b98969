// A busy 800x600 world view drawn in full: land in every cell (about a third of it sloped and
// textured), about 2,000 statics and items of mixed art from small items to tall trees, a few light
// sources, then the coloured light pass over the whole window. The art mix: 40% small items of 8x8,
// 25% of 14x12, 20% furniture of 24x30, 10% walls of 44x60 and 5% trees of 44x120.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "base/random.h"
#include "base/validity.h"
#include "datagen/art.h"
#include "datagen/installation.h"
#include "datagen/lights.h"
#include "datagen/textures.h"
#include "datagen/tiledata.h"
#include "messages/player_messages.h"
#include "graphics/back_buffer.h"
#include "view/lights.h"
#include "graphics/palette.h"
#include "world/world_grid.h"
#include "world/pools.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr int kCentreX = 1500, kCentreY = 1600;
// Only kGrassLand is given a land picture below; kSlopeLand gets a tile data entry instead, for
// the stretched tiles.
constexpr uint16_t kGrassLand = 3, kSlopeLand = 4;
// Statics of mixed sizes: (graphic, width, height).
struct ArtSize {
  uint16_t graphic;
  int w, h;
};
constexpr ArtSize kArts[] = {{0x100, 8, 8}, {0x101, 14, 12}, {0x102, 24, 30}, {0x103, 44, 60}, {0x104, 44, 120}};
constexpr uint16_t kLamp = 0x110;

// Draws diagonal stripes whose colour changes at every pixel, so no two neighbours in a row match.
// '.' is not in the legend and leaves a hole. For w = 8, x = 0 gives edge = 7 / 4 = 1, so that
// column loses its first and last pixel, while x = 3 gives 0 and stays whole.
datagen::AsciiArt Picture(int w, int h) {
  datagen::AsciiArt art;
  art.legend = {{'a', 0x4210}, {'b', 0x2945}, {'c', 0x0300}};
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      const int edge = std::abs(2 * x + 1 - w) / 4;  // rounded top and foot, as art has
      row += (y < edge || y >= h - edge) ? '.' : "abc"[(x + y) % 3];
    }
    art.rows.push_back(row);
  }
  return art;
}

struct World {
  std::string folder;
  std::vector<uint16_t> pixels = std::vector<uint16_t>(kScreenW * kScreenH, 0);
  int64_t objects = 0;

  // The order matters: the data files are written first, then opened and loaded, and only then are
  // tiles and objects allocated, after the live-object registry exists.
  World() {
    // The clock count in the name keeps runs from sharing a folder, which the destructor deletes
    // whole.
    folder = (std::filesystem::temp_directory_path() /
              ("kz-bench-world-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
                 .string();
    std::filesystem::create_directories(folder);
    datagen::WriteMinimalInstallation(folder);
    datagen::ArtFiles art;
    std::vector<uint8_t> land;
    datagen::AsciiArt grass;
    grass.legend = {{'g', 0x0260}, {'h', 0x0200}};
    for (int y = 0; y < 44; ++y) grass.rows.push_back(std::string(22, 'g') + std::string(22, 'h'));
    art.records[kGrassLand] = datagen::EncodeLandArt(grass);
    art.records[0] = art.records[kGrassLand];
    // Item pictures follow the 0x4000 land records, so graphic 0x103 is stored as record 0x4103.
    for (const ArtSize& a : kArts) art.records[0x4000u + a.graphic] = datagen::EncodeRleArt(Picture(a.w, a.h));
    art.records[0x4000u + kLamp] = datagen::EncodeRleArt(Picture(6, 20));
    datagen::WriteArtFiles(folder, art);
    std::map<uint32_t, datagen::TextureRecord> textures;
    textures[1] = datagen::MakeTexture(0, [](int u, int v) { return static_cast<uint16_t>((u * 33 + v * 17) & 0x7FFF); });
    datagen::WriteTextureFiles(folder, textures);
    datagen::WriteSampleLights(folder);
    datagen::TileDataFile tiles;
    tiles.setLand({kSlopeLand, 0, 1, "slope"});
    // The height is derived from the picture in whole steps of 8 pixels: 12 gives 1, 60 gives 7
    // and 120 gives 15.
    for (const ArtSize& a : kArts) tiles.setItem({a.graphic, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(a.h / 8), "thing"});
    tiles.setItem({kLamp, 0x800000, 0, 0, 0, 0, 0, 1, 4, "lamp"});
    const std::vector<uint8_t> bytes = tiles.encode();
    FILE* file = std::fopen((folder + "/tiledata.mul").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    FileManager::setCommandLine(("kz -r " + folder).c_str());
    FileManager::init();
    CreateLiveObjectRegistry();
    BuildCacheFileName();
    OpenDataFiles();
    LoadTileData();
    LoadLightShapeFiles(folder + "/lightidx.mul", folder + "/light.mul");
    BuildGreyTable();

    g_backBufferSize = {kScreenW, kScreenH};
    g_gameWindowSize = {kScreenW, kScreenH};
    ClearWorldGrid();
    ScrollWorldGrid(kCentreX, kCentreY);
    // A cell step is 22 pixels each way on the screen. Subtracting half the window puts the centre
    // cell in its middle: vertically 3100 * 22 - 300 = 67900.
    g_viewOffset = {(kCentreX - kCentreY + g_facetWidth) * 22 - kScreenW / 2, (kCentreX + kCentreY) * 22 - kScreenH / 2};
    // The fixed seed makes the scene repeatable. Adding, removing or reordering a RandomBelow call
    // below changes the scene and so the timings.
    KzSrand(7);
    for (int x = kCentreX - 32; x < kCentreX + 32; ++x) {
      for (int y = kCentreY - 32; y < kCentreY + 32; ++y) {
        // Since 7x + 3y leaves the same remainder by 3 as x, the sloped cells form whole lines
        // along y: 21 of the 64 x values, or 1,344 of 4,096 cells.
        if ((x * 7 + y * 3) % 3 == 0) {
          const int8_t corners[4] = {static_cast<int8_t>(x % 4), static_cast<int8_t>((x + 1) % 4),
                                     static_cast<int8_t>((x + y) % 5), static_cast<int8_t>(y % 3)};
          AllocStretchedLandTile(kSlopeLand, x, y, corners)->addToCell();
        } else {
          AllocLandTile(kGrassLand, x, y, 0)->addToCell();
        }
      }
    }
    // Objects over the cells the window shows.
    for (int i = 0; i < 2000; ++i) {
      const int x = kCentreX - 14 + RandomBelow(29), y = kCentreY - 14 + RandomBelow(29);
      // Mostly small things, some furniture and walls, a few tall trees.
      const int pick = RandomBelow(20);
      // The 20 equally likely picks map to the sizes by 8, 5, 4, 2 and 1: a pick of 12 takes the
      // 14x12 picture, 17 the 44x60 one.
      const ArtSize& a = kArts[pick < 8 ? 0 : pick < 13 ? 1 : pick < 17 ? 2 : pick < 19 ? 3 : 4];
      if (i % 2 == 0) {
        AllocStaticItem(a.graphic)->enterWorld(x, y, RandomBelow(3) * 5);
      } else {
        Item* item = AllocItem(0x40000000u + static_cast<uint32_t>(i), a.graphic, 0);
        // Only odd i come here, so the hues are 0 or an even number from 2 to 50: i = 3 gives 0, i
        // = 49 gives 50.
        item->displayHue = static_cast<uint16_t>(i % 3 == 0 ? 0 : 1 + i % 50);
        item->enterWorld(x, y, RandomBelow(3) * 5);
      }
      // The lamps placed after this loop are not counted.
      ++objects;
    }
    for (int i = 0; i < 6; ++i) AllocStaticItem(kLamp)->enterWorld(kCentreX - 6 + 3 * i, kCentreY + 6 - 2 * i, 0);
    g_globalLightLevel = 18;  // evening: the passes darken and the lamps show
  }
  // The data files are closed before their folder is removed.
  ~World() {
    FreeLightShapes();
    CloseDataFiles();
    std::filesystem::remove_all(folder);
  }
};

// Built on the first call and shared by both cases, so the setup stays outside the timed loop.
World& GetWorld() {
  static World world;
  return world;
}

// Argument 0 draws the world alone and 1 adds the light pass, so their difference is the cost of
// the light. Items are pixels here, 480,000 a frame.
void BM_DrawWorldWindow(benchmark::State& state) {
  World& world = GetWorld();
  const Rect window{0, 0, kScreenW, kScreenH};
  for (auto _ : state) {
    DrawWorldRect(window, world.pixels.data(), 0);
    if (state.range(0)) RenderColoredLight(window, world.pixels.data(), 0);
    benchmark::DoNotOptimize(world.pixels.data());
  }
  state.counters["pixels"] = kScreenW * kScreenH;
  state.counters["objects"] = static_cast<double>(world.objects);
  state.SetItemsProcessed(state.iterations() * kScreenW * kScreenH);
}
BENCHMARK(BM_DrawWorldWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
