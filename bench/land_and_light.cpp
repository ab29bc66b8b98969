// The ground and the light of an 800x600 game window: every cell's land as a diamond or, for about
// a third of the cells, as two textured triangles; then the coloured and the plain light pass over
// the whole window with a few lights.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "datagen/lights.h"
#include "datagen/textures.h"
#include "graphics/land_tiles.h"
#include "view/lights.h"
#include "graphics/palette.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;
const Rect kWindow{0, 0, kScreenW, kScreenH};

struct Scene {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(kScreenW * kScreenH, 0);
  std::vector<uint16_t> landArt = std::vector<uint16_t>(1024);
  datagen::TextureRecord texture = datagen::MakeTexture(0, [](int u, int v) { return static_cast<uint16_t>((u * 33 + v * 17) & 0x7FFF); });
  std::vector<LightSourceView> lights;
  std::string folder;

  Scene() {
    BuildGreyTable();
    for (int i = 0; i < 1024; ++i) landArt[i] = static_cast<uint16_t>(0x0200 + (i % 31));
    folder = (std::filesystem::temp_directory_path() / ("kz-bench-lights-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))).string();
    datagen::WriteSampleLights(folder);
    LoadLightShapeFiles(folder + "/lightidx.mul", folder + "/light.mul");
    // Eight lights spread over the window: torches, a fire, coloured glows.
    const uint16_t graphics[] = {4012, 100, 7885, 3676, 6587, 4017, 100, 3553};
    for (int i = 0; i < 8; ++i) {
      LightSourceView light;
      light.graphic = graphics[i];
      light.lightWord = 1 + i % 3;
      light.kind = LightAnchorKind::Player;
      light.stepX = 60 + (i % 4) * 200;
      light.stepY = 120 + (i / 4) * 300;
      lights.push_back(light);
    }
  }
  ~Scene() {
    FreeLightShapes();
    std::filesystem::remove_all(folder);
  }
  BlitTarget target() { return BlitTarget{pixels.data(), 0, kScreenW}; }
};

Scene& GetScene() {
  static Scene scene;
  return scene;
}

// Every cell whose diamond meets the window: a flat tile, or a stretched one for every third cell.
int64_t DrawLand(Scene& scene, bool stretchSome) {
  SetBlitTarget(scene.pixels.data(), kScreenW);
  const Texture texture{scene.texture.texels.data(), 0};
  int64_t cells = 0;
  for (int row = -2; row * 22 < kScreenH + 44; ++row) {
    for (int column = -1; column * 44 < kScreenW + 44; ++column) {
      const int x = column * 44 + (row & 1) * 22 - 22, y = row * 22 - 22;
      ++cells;
      if (stretchSome && (row * 7 + column) % 3 == 0) {
        // A slope: corner heights 0, 2, 5, 1 (top, right, bottom, left).
        const TriangleVertex top{x + 22, y - 1, 1}, right{x + 46, y + 22 - 8, 2}, bottom{x + 23, y + 45 - 20, 3},
            left{x, y + 22 - 4, 4};
        RasteriseTexturedTriangleColour(scene.target(), texture, top, right, bottom, 5, 3, 8, kWindow);
        RasteriseTexturedTriangleColour(scene.target(), texture, bottom, left, top, 8, 6, 5, kWindow);
      } else {
        BlitLandArt(scene.landArt.data(), x, y, kWindow, false);
      }
    }
  }
  return cells;
}

void BM_FlatLand(benchmark::State& state) {
  Scene& scene = GetScene();
  int64_t cells = 0;
  for (auto _ : state) {
    cells = DrawLand(scene, false);
    benchmark::DoNotOptimize(scene.pixels.data());
  }
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["pixels"] = kScreenW * kScreenH;
}
BENCHMARK(BM_FlatLand)->Unit(benchmark::kMicrosecond);

void BM_LandWithAThirdStretched(benchmark::State& state) {
  Scene& scene = GetScene();
  int64_t cells = 0;
  for (auto _ : state) {
    cells = DrawLand(scene, true);
    benchmark::DoNotOptimize(scene.pixels.data());
  }
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["pixels"] = kScreenW * kScreenH;
}
BENCHMARK(BM_LandWithAThirdStretched)->Unit(benchmark::kMicrosecond);

void LightPass(benchmark::State& state, bool coloured, int darkness) {
  Scene& scene = GetScene();
  LightPassInputs inputs;
  inputs.levels = {darkness, 0};
  inputs.sources = scene.lights;
  for (auto _ : state) {
    RenderLightPass(kWindow, scene.pixels.data(), 0, kScreenW, coloured, inputs);
    benchmark::DoNotOptimize(scene.pixels.data());
  }
  state.counters["pixels"] = kScreenW * kScreenH;
}
void BM_ColouredLightPassNight(benchmark::State& state) { LightPass(state, true, 12); }
void BM_PlainLightPassNight(benchmark::State& state) { LightPass(state, false, 12); }
void BM_ColouredLightPassDay(benchmark::State& state) { LightPass(state, true, 0); }
BENCHMARK(BM_ColouredLightPassNight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLightPassNight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColouredLightPassDay)->Unit(benchmark::kMicrosecond);

// A whole frame of ground: the land with a third stretched, then the coloured light pass at night.
void BM_GroundFrame(benchmark::State& state) {
  Scene& scene = GetScene();
  LightPassInputs inputs;
  inputs.levels = {12, 0};
  inputs.sources = scene.lights;
  for (auto _ : state) {
    DrawLand(scene, true);
    RenderLightPass(kWindow, scene.pixels.data(), 0, kScreenW, true, inputs);
    benchmark::DoNotOptimize(scene.pixels.data());
  }
  state.counters["pixels"] = kScreenW * kScreenH;
}
BENCHMARK(BM_GroundFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
