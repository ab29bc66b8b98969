// The 800x600 world view of grass with 100 figures from the data set's animation frames and 20
// effects, drawn in full; with argument 0 the same view without them, so that the figures' and
// effects' share of a frame is the difference. The figures: 60 humans dressed in a hued shirt and
// helm (the data set's two garments), 20 riders on horses, 10 corpses and 10 monsters and animals,
// mid-step and mid-action. The effects: 10 moving (turned with their path) and 10 standing, blended.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "base/random.h"
#include "base/validity.h"
#include "datagen/dataset.h"
#include "datagen/effect_art.h"
#include "datagen/scene_graphics.h"
#include "graphics/back_buffer.h"
#include "graphics/blend_tables.h"
#include "graphics/hues.h"
#include "graphics/palette.h"
#include "gump/missile_gump.h"
#include "world/anim_blitters.h"
#include "world/anim_records.h"
#include "world/body_conversion.h"
#include "world/pools.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"
#include "base/def_tables.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr int kCentreX = 1500, kCentreY = 1600;
constexpr uint16_t kGrassLand = 3;
using G = datagen::SceneGraphics;

// The world and the drawing target that both runs share. The constructor builds the bare grass
// view, and addFigures later fills that same world, so the two runs differ only in what stands on
// the grass.
struct Scene {
  std::string folder;
  std::vector<uint16_t> pixels = std::vector<uint16_t>(kScreenW * kScreenH, 0);
  // Holds the mobiles and corpses but not the effects; being non-empty also marks the scene as
  // already filled.
  std::vector<WorldObject*> figures;

  Scene() {
    // The clock count in the name keeps runs from sharing a folder. The data set has to be written
    // there before the files are opened and the tables loaded from it.
    folder = (std::filesystem::temp_directory_path() /
              ("kz-bench-mobiles-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
                 .string();
    std::filesystem::create_directories(folder);
    datagen::WriteDataSet(folder);
    FileManager::setCommandLine(("kz -r " + folder).c_str());
    FileManager::init();
    CreateLiveObjectRegistry();
    BuildCacheFileName();
    OpenDataFiles();
    LoadTileData();
    LoadHues();
    LoadDefTables();
    LoadMobileTypeTable();
    BuildGreyTable();
    BuildBlendTables();
    g_backBufferSize = {kScreenW, kScreenH};
    g_gameWindowSize = {kScreenW, kScreenH};
    ClearWorldGrid();
    ScrollWorldGrid(kCentreX, kCentreY);
    // Puts the centre cell in the middle of the window: a cell's x - y and x + y count 22 pixels
    // each, less half the screen. Down the screen that is (1500 + 1600) * 22 - 300 = 67900.
    g_viewOffset = {(kCentreX - kCentreY + g_facetWidth) * 22 - kScreenW / 2, (kCentreX + kCentreY) * 22 - kScreenH / 2};
    // 64 by 64 cells, x 1468 to 1531 and y 1568 to 1631. A window corner lies about 16 cells from
    // the centre along one axis, so grass reaches past every edge.
    for (int x = kCentreX - 32; x < kCentreX + 32; ++x)
      for (int y = kCentreY - 32; y < kCentreY + 32; ++y) AllocLandTile(kGrassLand, x, y, 0)->addToCell();
  }
  void addFigures() {
    // A fixed seed gives the same places on every run, so results stay comparable. The draws
    // happen in loop order, so adding one shifts all later places.
    KzSrand(7);
    auto place = [] { return std::pair<int, int>{kCentreX - 12 + RandomBelow(25), kCentreY - 12 + RandomBelow(25)}; };
    for (int i = 0; i < 90; ++i) {
      const auto [x, y] = place();
      // Below 80 the bodies alternate between 401 and 400; the last ten alternate between 200 and
      // 1.
      const uint16_t body = i < 80 ? (i % 2 ? 400 : 401) : (i % 2 ? 1 : 200);
      auto* m = new Mobile(0x1000 + i, body, 0);
      m->direction = static_cast<uint8_t>(i % 8);
      m->running = i % 3 == 0;
      m->stepCounter = i % 10;
      if (i < 80) {
        for (auto [graphic, layer] : {std::pair<uint16_t, int>{G::kShirt, 5}, {G::kHelm, 6}}) {
          // Four serials per figure keep the garments apart: figure 0 gets 0x40001005 and
          // 0x40001006, figure 1 gets 0x40001009 and 0x4000100A. Mounts and corpses start at
          // higher bases, clear of these.
          Item* worn = AllocItem(0x40001000u + i * 4 + layer, graphic, 0);
          worn->hue = static_cast<uint16_t>(1 + (i * 7 + layer) % 900);
          m->layers[layer] = worn;
        }
      }
      if (i >= 60 && i < 80) {
        m->layers[kMountLayer] = AllocItem(0x40003000u + i, G::kHorseMount, 0);
        m->mounted = 1;
      }
      if (i % 4 == 1) m->playAction(9, 7, 1, 1, 0, 0);
      m->enterWorld(x, y, 0);
      figures.push_back(m);
    }
    for (int i = 0; i < 10; ++i) {
      const auto [x, y] = place();
      auto* corpse = new Corpse(0x40004000u + i, 0x2006);
      corpse->amount = 400;
      corpse->direction = static_cast<uint8_t>(i % 8);
      corpse->enterWorld(x, y, 0);
      figures.push_back(corpse);
    }
    for (int i = 0; i < 20; ++i) {
      const auto [x, y] = place();
      // A location packs x in the low half and y in the high half: (1500, 1600) becomes
      // 0x064005DC. Widening y to 32 bits before the shift keeps it unsigned.
      const uint32_t at = static_cast<uint16_t>(x) | uint32_t{static_cast<uint16_t>(y)} << 16;
      const uint32_t to = static_cast<uint16_t>(x + 6) | uint32_t{static_cast<uint16_t>(y - 3)} << 16;
      if (i < 10)
        MissileGump::movingBetweenLocations(at, 0, to, 0, datagen::EffectGraphics::kStrip, 1, false, false);
      else
        MissileGump::fixedAt(at, 0, datagen::EffectGraphics::kAnimated, 0, 255, false, 0, 2);
    }
  }
};

// Built on the first call and then kept, so the set-up is paid once, outside the timed loop,
// although the library may call the benchmark function several times.
Scene& GetScene() {
  static Scene scene;
  return scene;
}

void BM_DrawViewWithFigures(benchmark::State& state) {
  Scene& scene = GetScene();
  if (state.range(0) && scene.figures.empty()) scene.addFigures();
  // Figures are never taken out again, so an empty view can't be measured once they are in.
  if (!state.range(0) && !scene.figures.empty()) state.SkipWithError("run argument 0 first");
  const Rect window{0, 0, kScreenW, kScreenH};
  const uint64_t pixelsBefore = AnimPixelsDrawn();
  DrawWorldRect(window, scene.pixels.data(), 0);  // the first frame checks the records
  const uint64_t checksAfterFirst = AnimRecordChecks();
  for (auto _ : state) {
    DrawWorldRect(window, scene.pixels.data(), 0);
    benchmark::DoNotOptimize(scene.pixels.data());
  }
  // The count began before the untimed first frame, hence the extra one: 9 timed frames are
  // divided by 10.
  state.counters["figure_pixels_per_frame"] =
      static_cast<double>(AnimPixelsDrawn() - pixelsBefore) / static_cast<double>(state.iterations() + 1);
  state.counters["figure_pixels_per_second"] = benchmark::Counter(
      static_cast<double>(AnimPixelsDrawn() - pixelsBefore), benchmark::Counter::kIsRate);
  // Zero means that no timed frame checked a record again.
  state.counters["record_checks_after_first_frame"] = static_cast<double>(AnimRecordChecks() - checksAfterFirst);
}
// Argument 0 is registered first because the empty view has to run before the figures are added.
BENCHMARK(BM_DrawViewWithFigures)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
