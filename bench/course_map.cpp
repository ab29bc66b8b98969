// A map window's course re-rendered as a pin edit or the insert marker's move does: a 600 x 480 map
// over a 2560 x 2048 land overview (the overview is counted once, when the window first renders),
// with twelve pins. The first render, which reads and counts the overview file, is measured apart.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "base/validity.h"
#include "datagen/course_overview.h"
#include "datagen/dataset.h"
#include "datagen/fonts.h"
#include "datagen/scene_graphics.h"
#include "datagen/tiledata.h"
#include "graphics/fonts.h"
#include "gump/gump.h"
#include "windows/course_gump.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

MapItem* g_map = nullptr;

void Setup() {
  static bool done = [] {
    const std::string folder = (std::filesystem::temp_directory_path() / "kz-bench-course").string();
    std::filesystem::create_directories(folder);
    datagen::WriteTileDataFile(folder);
    // Land in stripes and blocks of varying density across the whole world.
    std::vector<std::string> rows(2048, std::string(2560, '.'));
    for (int r = 0; r < 2048; ++r) {
      for (int c = 0; c < 2560; ++c) {
        if ((c / 64 + r / 64) % 3 != 0 && (c + r) % ((r / 256) + 1) == 0) rows[size_t(r)][size_t(c)] = '#';
      }
    }
    datagen::WriteFile(folder, "mdeduzup.rle", datagen::EncodeCourseOverview(rows));
    FileManager::setCommandLine(("kz -r " + folder).c_str());
    FileManager::init();
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts;
    for (int number = 0; number < 10; ++number) fonts.push_back(datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    CreateLiveObjectRegistry();
    InitObjectManager();
    g_map = new MapItem(0x40000001, datagen::SceneGraphics::kMap, 0, 1);
    for (int i = 0; i < 12; ++i) g_map->editPins(1, 0, 40 + i * 45, 50 + (i % 4) * 100);
    return true;
  }();
  (void)done;
}

void BM_CourseFirstRender(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    auto* course = new CourseGump(5021, g_map, 0, 0, 5120, 4096, 600, 480);
    benchmark::DoNotOptimize(course->layers[0].bitmap->pixels.data());
    course->destroy();
    FreeDeadGumps();
  }
}
BENCHMARK(BM_CourseFirstRender)->Unit(benchmark::kMillisecond);

void BM_CourseReRender(benchmark::State& state) {
  Setup();
  auto* course = new CourseGump(5021, g_map, 0, 0, 5120, 4096, 600, 480);
  int step = 0;
  for (auto _ : state) {
    // A pin moved, as a pin edit does, then the picture rendered again.
    g_map->editPins(3, step % 12, 40 + (step * 7) % 500, 50 + (step * 11) % 400);
    course->renderMap();
    benchmark::DoNotOptimize(course->layers[0].bitmap->pixels.data());
    ++step;
  }
  course->destroy();
  FreeDeadGumps();
}
BENCHMARK(BM_CourseReRender)->Unit(benchmark::kMicrosecond);

}  // namespace
