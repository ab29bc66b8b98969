// Overhead texts: 50 speakers spread over an 800x600 view with three texts each, a third of them
// overlapping another speaker's (so those blend half): one pass of the gump layer drawing the 150
// texts; and making one text over a speaker (measure, render, journal line, stack layout), taken
// away again so that the stack stays the same. And a crowd in view, each of its mobiles saying one
// 0xAE of 2,048 characters: what the texts keep, the last message, a whole redraw and the frame
// after the view moved, each in fresh processes; the last two with the crowd standing just past the
// game area's bottom edge, each text taller than the screen showing rows of its middle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench_client.h"
#include "base/file_manager.h"
#include "base/tick.h"
#include "base/validity.h"
#include "fresh_process.h"
#include "message_bytes.h"
#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "graphics/art_cache.h"
#include "datagen/hues.h"
#include "datagen/tiledata.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/presentation.h"
#include "graphics/unicode_fonts.h"
#include "platform/presenter.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "settings/client_core.h"
#include "text/bark_gump.h"
#include "text/journal.h"
#include "messages/general_info.h"
#include "text/journal_gump.h"
#include "text/kept_texts.h"
#include "text/speech_messages.h"
#include "world/terrain.h"
#include "world/object_manager.h"
#include "settings/options.h"
#include "world/player_mobile.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

constexpr int kSpeakers = 50;
uint32_t g_benchNow = 100000;

// Files, fonts, hues, the journal, the gump system and the player in the world.
void SetUpBase() {
  static bool done = false;
  if (done) return;
  done = true;
  benchclient::StartOnTileData("texts");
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
  // Nearness is measured from the terrain's centre, which the client keeps on the player's cell.
  g_terrain.x = 1000;
  g_terrain.y = 1000;
  g_player->enterWorld(1000, 1000, 0);
}

std::vector<Mobile*> SetUpWorld() {
  static std::vector<Mobile*> speakers;
  if (!speakers.empty()) return speakers;
  SetUpBase();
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

// A crowd: `count` mobiles in view, standing on a grid over the 800x600 view (40 to a row), each
// saying one 0xAE of 2,048 characters of its own, in the Unicode font of the data set, with the
// journal's window open; frames go to a capture presenter.
using benchbytes::Message;

Message CrowdSpeech(uint32_t serial, int index) {
  Message m{0xAE, 0, 0};
  benchbytes::Put32(m, serial);
  benchbytes::Put16(m, 0x190);
  m.push_back(0);               // regular speech
  benchbytes::Put16(m, 0x0035);  // hue
  benchbytes::Put16(m, 3);       // font
  for (char c : std::string("enu")) m.push_back(static_cast<uint8_t>(c));
  m.push_back(0);
  const std::string name = "Speaker " + std::to_string(index);
  for (size_t i = 0; i < 30; ++i) m.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
  std::string text = name + ":";
  while (text.size() < 2048) text += " many words of a long text";
  text.resize(2048);
  for (char c : text) benchbytes::Put16(m, static_cast<uint8_t>(c));
  benchbytes::Put16(m, 0);
  return benchbytes::Variable(m);
}

struct Crowd {
  std::vector<uint32_t> serials;
  std::vector<Message> speech;
};

Crowd& SetUpCrowd(int count) {
  // The tests' run only checks that each case runs: a crowd still past what the texts may keep
  // together, not a thousand, each speaker costing milliseconds in the sanitizer build.
  if (std::getenv("KZ_BENCH_QUICK") != nullptr) count = std::min(count, 100);
  static Crowd crowd;
  SetUpBase();
  static std::vector<uint8_t> unicode[3];
  for (int f = 0; f < 3; ++f) {
    unicode[f] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(f));
    UseUnicodeFontBytes(f, unicode[f].data(), unicode[f].size());
  }
  // The journal's window open beside them, following the newest line.
  static std::map<uint32_t, datagen::IndexedRecord> arts = datagen::SampleGumpArt();
  SetArtRecordSource([](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
    if (file != ArtFile::Gump) return nullptr;
    const auto found = arts.find(entry);
    if (found == arts.end() || !found->second.bytes) return nullptr;
    length = static_cast<uint32_t>(found->second.bytes->size());
    extra = found->second.extra;
    return found->second.bytes->data();
  });
  AddGump(new JournalGump(500, 100), nullptr);
  SetPresenter(std::make_unique<platform::CapturePresenter>());
  g_optDisableMenubar = 1;
  g_optUseToolTips = 0;
  g_gumpLayerSuspended = false;
  for (int i = 0; i < count; ++i) {
    const uint32_t serial = 0x1000 + static_cast<uint32_t>(i);
    CreateOrUpdateObject(serial, 0x190, 0, 0, 1000 + i % 9 - 4, 1000 + i / 9 % 9 - 4, 0, 0, 0, 0);
    WorldObject* mobile = FindObjectBySerial(serial);
    if (mobile == nullptr) continue;
    const int x = 10 + (i % 40) * 20, y = 60 + (i / 40) % 25 * 22;
    mobile->screenRect = Rect{x - 20, y, x + 20, y + 60};
    crowd.serials.push_back(serial);
    crowd.speech.push_back(CrowdSpeech(serial, i));
  }
  return crowd;
}

void Speak(Crowd& crowd, size_t from, size_t to) {
  for (size_t i = from; i < to && i < crowd.speech.size(); ++i) {
    Message work = crowd.speech[i];
    HandleUnicodeSpeech(work.data());
    FreeDeadGumps();
  }
}

enum class CrowdStep { AllSpeak, LastMessage, Redraw, ViewMoved };

// Each speaker whose text stands steps out of view below the game area, by ten pixels more than its
// text is tall: the text stands over it clamped to the bottom, its top rows above the screen's top
// (the screen shows rows of its middle), and the view's step by a cell, which raises the crowd by 22
// pixels, brings the text's top onto the screen's top: each text shows other rows of it.
void StandPastTheBottom(const Crowd& crowd) {
  for (uint32_t serial : crowd.serials) {
    WorldObject* mobile = FindObjectBySerial(serial);
    const std::vector<BarkGump*> texts = mobile ? ObjectBarkGumps(mobile) : std::vector<BarkGump*>{};
    if (texts.empty()) continue;
    const int top = g_viewOffset.y - 4 + texts.back()->height + 10;
    mobile->screenRect = Rect{mobile->screenRect.left, top, mobile->screenRect.right, top + 60};
  }
  ReanchorWorldGumps();
}

void BM_CrowdSpeaks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const auto step = static_cast<CrowdStep>(state.range(1));
  const bool pastTheBottom = state.range(2) != 0;
  static const char* const kSteps[] = {"all speak", "the last message", "a whole redraw", "the frame after the view moved"};
  state.SetLabel(std::to_string(count) + " speakers of 2,048 characters" +
                 (pastTheBottom ? " standing past the bottom edge: " : ": ") + kSteps[state.range(1)]);
  Crowd* crowd = nullptr;
  freshrun::FreshProcessCase(
      state,
      "BM_CrowdSpeaks/" + std::to_string(count) + "/" + std::to_string(state.range(1)) + "/" +
          std::to_string(state.range(2)) + "/",
      [&] {
        crowd = &SetUpCrowd(count);
        if (step != CrowdStep::AllSpeak) Speak(*crowd, 0, crowd->speech.size() - (step == CrowdStep::LastMessage ? 1 : 0));
        if (pastTheBottom) StandPastTheBottom(*crowd);
        // The frame shown before the step.
        RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true);
      },
      [&] {
        switch (step) {
          case CrowdStep::AllSpeak: Speak(*crowd, 0, crowd->speech.size()); break;
          case CrowdStep::LastMessage: Speak(*crowd, crowd->speech.size() - 1, crowd->speech.size()); break;
          case CrowdStep::Redraw: RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true); break;
          case CrowdStep::ViewMoved:
            // One step of the player: the view follows by a cell.
            g_viewOffset.x += 22;
            g_viewOffset.y += 22;
            ReanchorWorldGumps();
            RedrawGumpLayerChanges(nullptr, 0);
            break;
        }
        FreeDeadGumps();
      });
}
BENCHMARK(BM_CrowdSpeaks)
    ->ArgsProduct({{1000, 200}, {0, 1, 2, 3}, {0}})
    ->Args({1000, 2, 1})
    ->Args({1000, 3, 1})
    ->Iterations(freshrun::Runs(3))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The most one message of the crowd's costs as they arrive one after another (thread CPU time).
void BM_CrowdWorstMessage(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  double worst = 0;
  for (auto _ : state) {
    Crowd& crowd = SetUpCrowd(count);
    for (size_t i = 0; i < crowd.speech.size(); ++i) {
      const double start = freshrun::ThreadCpuMs();
      Speak(crowd, i, i + 1);
      worst = std::max(worst, freshrun::ThreadCpuMs() - start);
    }
    state.SetIterationTime(worst / 1e3);
  }
  state.counters["worst ms"] = worst;
}
BENCHMARK(BM_CrowdWorstMessage)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Labels of an item on the ground with the journal's window open, each label's line holding 60,000
// characters of free text (a 0xBF 0x10 of about 60 KB): one more label once fifty stand in the journal,
// and once a hundred do (the journal full: the label's line drops the oldest).
Message LongLabel(uint32_t serial, int index) {
  Message m{0xBF, 0, 0};
  benchbytes::Put16(m, 0x10);
  benchbytes::Put32(m, serial);
  benchbytes::Put32(m, 1020000);  // the name's cliloc number
  benchbytes::Put32(m, 0xFFFFFFFD);
  std::string text = "Label " + std::to_string(index) + ":";
  while (text.size() < 60000) text += " many words of a long text";
  text.resize(60000);
  benchbytes::Put16(m, static_cast<uint16_t>(text.size()));
  m.insert(m.end(), text.begin(), text.end());
  benchbytes::Put32(m, 0xFFFFFFFF);
  return benchbytes::Variable(m);
}

void BM_LongLabelsInTheJournal(benchmark::State& state) {
  constexpr uint32_t kItem = 0x40001000;
  Message next;
  freshrun::FreshProcessCase(
      state, "BM_LongLabelsInTheJournal/" + std::to_string(state.range(0)) + "/",
      [&] {
        SetUpCrowd(0);
        CreateOrUpdateObject(kItem, 0x0EED, 0, 1, 1001, 1000, 0, 0, 0, 0);
        const int kept = static_cast<int>(state.range(0));
        for (int i = 0; i < kept; ++i) {
          Message work = LongLabel(kItem, i);
          HandleGeneralInfo(work.data());
          FreeDeadGumps();
        }
        next = LongLabel(kItem, kept);
      },
      [&] {
        HandleGeneralInfo(next.data());
        FreeDeadGumps();
      });
}
BENCHMARK(BM_LongLabelsInTheJournal)->Arg(50)->Arg(100)->Iterations(freshrun::Runs(3))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
