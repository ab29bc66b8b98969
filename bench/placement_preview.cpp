// The placement preview's frame work: the ghosts of a 1,000-component multi placed around the
// cursor's cell and released again (target: at most 0.5 ms, 1% of the 50 ms step), and the frame
// with no preview loaded (nothing measurable).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "base/tick.h"
#include "base/validity.h"
#include "settings/client_core.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

void Setup() {
  static bool ready = [] {
    CreateLiveObjectRegistry();
    InitObjectManager();
    ClearWorldGrid();
    g_playerSerial = 1;
    CreatePlayerMobile();
    g_player->setSerial(1);
    g_player->enterWorld(1000, 1000, 0);
    CreateMultiPreview();
    return true;
  }();
  (void)ready;
}

// A 1,000-piece shape: a 10 x 10 floor with ten storeys.
std::vector<std::array<uint32_t, 5>> ThousandPieces() {
  std::vector<std::array<uint32_t, 5>> entries;
  for (uint32_t i = 0; i < 1000; ++i) entries.push_back({0x0064 + i % 4, 0, 1000 + i % 10, 1000 + (i / 10) % 10, (i / 100) * 20});
  return entries;
}

void BM_ThousandGhostsPlacedAndReleased(benchmark::State& state) {
  Setup();
  std::vector<std::array<uint32_t, 5>> entries = ThousandPieces();
  g_multiPreview->loadObjectList(static_cast<int>(entries.size()),
                                 reinterpret_cast<const uint32_t(*)[5]>(entries.data()), 1005, 1005, 0);
  for (auto _ : state) {
    if (IsMultiPreviewActive()) g_multiPreview->draw(1002, 1003);
    ReleasePreviewObjects();
  }
  g_multiPreview->clear();
}
BENCHMARK(BM_ThousandGhostsPlacedAndReleased)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutAPreview(benchmark::State& state) {
  Setup();
  g_multiPreview->clear();
  for (auto _ : state) {
    if (IsMultiPreviewActive()) g_multiPreview->draw(1002, 1003);
    benchmark::DoNotOptimize(g_previewObjectList.head);
  }
}
BENCHMARK(BM_FrameWithoutAPreview)->Unit(benchmark::kNanosecond);

}  // namespace
