// Overhead texts: 50 speakers spread over an 800x600 view with three texts each, a third of them
// overlapping another speaker's (so those blend half): one pass of the gump layer drawing the 150
// texts; and making one text over a speaker (measure, render, journal line, stack layout), taken
// away again so that the stack stays the same.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "base/tick.h"
#include "base/validity.h"
#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "datagen/tiledata.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "settings/client_core.h"
#include "text/bark_gump.h"
#include "text/journal.h"
#include "text/kept_texts.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

constexpr int kSpeakers = 50;
uint32_t g_benchNow = 100000;

std::vector<Mobile*> SetUpWorld() {
  static std::vector<Mobile*> speakers;
  if (!speakers.empty()) return speakers;
  const std::string folder = (std::filesystem::temp_directory_path() / "kz-bench-texts").string();
  std::filesystem::create_directories(folder);
  datagen::WriteTileDataFile(folder);
  FileManager::setCommandLine(("kz -r " + folder).c_str());
  FileManager::init();
  CreateLiveObjectRegistry();
  InitObjectManager();
  ClearWorldGrid();
  g_getTickCount = [] { return g_benchNow; };
  g_gameWindowSize = {800, 600};
  g_backBufferSize = {800, 600};
  RecreateBackBuffer();
  std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
  LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7C00, "red"))));
  InitJournal();
  InitGumpSystem();
  InstallOverheadTextHooks();
  g_playerSerial = 1;
  CreatePlayerMobile();
  g_player->enterWorld(1000, 1000, 0);
  for (int i = 0; i < kSpeakers; ++i) {
    const uint32_t serial = 0x100 + static_cast<uint32_t>(i);
    // Out of the world: the texts only need the mobile's screen rectangle.
    auto* mobile = new Mobile(serial, 0x190, 0);
    // Ten columns of five rows; every third speaker stands 40 pixels right of its neighbour, so
    // that its texts cover the neighbour's.
    const int x = 40 + (i % 10) * 76 - (i % 3 == 0 && i % 10 != 0 ? 40 : 0);
    const int y = 120 + (i / 10) * 100;
    mobile->screenRect = Rect{x - 20, y, x + 20, y + 60};
    speakers.push_back(mobile);
  }
  return speakers;
}

void BM_DrawOverheadTexts(benchmark::State& state) {
  const std::vector<Mobile*> speakers = SetUpWorld();
  for (Mobile* m : speakers) {
    m->deleteOverheadTexts();
    for (const char* text : {"Good morrow!", "Hast thou seen the smith?", "Fare thee well."}) {
      m->addOverheadText(text, 0x0034, 3);
    }
  }
  const Rect all{0, 0, 800, 600};
  for (auto _ : state) {
    RedrawGumpLayer(all, false);
    benchmark::DoNotOptimize(g_backBuffer[0]);
  }
  state.counters["texts"] = static_cast<double>(ShownBarkGumps().size());
}
BENCHMARK(BM_DrawOverheadTexts)->Unit(benchmark::kMicrosecond);

void BM_MakeOneText(benchmark::State& state) {
  const std::vector<Mobile*> speakers = SetUpWorld();
  for (Mobile* m : speakers) m->deleteOverheadTexts();
  Mobile* speaker = speakers[25];
  speaker->addOverheadText("Good morrow!", 0x0034, 3);
  speaker->addOverheadText("Hast thou seen the smith?", 0x0034, 3);
  for (auto _ : state) {
    ShowObjectText(speaker, "Well met, traveller, the road is long!", 0x0034, 3, false);
    state.PauseTiming();
    ObjectBarkGumps(speaker).back()->destroy();
    FreeDeadGumps();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MakeOneText)->Unit(benchmark::kMicrosecond);

}  // namespace
