// The windows over the world each frame: 20 compact status bars redrawn (bars, name) and 100 name
// plates placed over their objects, as the gump layer's refresh does. Budget: 1 ms per frame (2% of
// the 50 ms step). A 125-item container window redrawn whole (0.5 ms) and its item under the
// pointer (5 us a mouse tick).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "base/validity.h"
#include "datagen/art.h"
#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "graphics/art_cache.h"
#include "graphics/fonts.h"
#include "settings/client_core.h"
#include "gump/gump_manager.h"
#include "windows/container_gump.h"
#include "windows/name_plate_gump.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/world_objects.h"
#include "windows/party.h"
#include "windows/status_gump.h"
#include "world/world_object.h"

namespace {

std::vector<uint8_t> Square(int w, int h, uint16_t colour) {
  datagen::AsciiArt art;
  art.legend = {{'#', colour}};
  for (int y = 0; y < h; ++y) art.rows.push_back(std::string(size_t(w), '#'));
  return datagen::EncodeGumpArt(art);
}

struct Plated : WorldObject {
  explicit Plated(uint32_t s) { serial = s; }
};

// A status window of a mobile known by its serial alone, named, with its hit points out of 100.
StatusGump* OpenStatusWindow(uint32_t serial, bool compact, uint16_t hits) {
  Plated owner(serial);
  auto* window = new StatusGump(&owner, compact);
  window->owner = nullptr;
  std::strcpy(window->record.name, "A mobile");
  window->record.hits = hits;
  window->record.hitsMax = 100;
  AddGump(window, nullptr);
  return window;
}

void BM_StatusBarsAndNamePlatesPerFrame(benchmark::State& state) {
  struct Art {
    int w, h;
    std::vector<uint8_t> record;
  };
  static std::map<int, Art> arts = {{2052, {150, 50, Square(150, 50, 0x2108)}},
                                    {2053, {109, 11, Square(109, 11, 0x4210)}},
                                    {2054, {109, 11, Square(109, 11, 0x001F)}},
                                    {9404, {4, 4, Square(4, 4, 0x2108)}},
                                    {40, {109, 11, Square(109, 11, 0x4210)}},
                                    {41, {109, 11, Square(109, 11, 0x7FFF)}}};
  SetArtRecordSource([](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
    auto found = arts.find(int(entry));
    if (file != ArtFile::Gump || found == arts.end()) return nullptr;
    length = uint32_t(found->second.record.size());
    extra = datagen::GumpSizeExtra(uint32_t(found->second.w), uint32_t(found->second.h));
    return found->second.record.data();
  });
  GetArtCache().clear();
  std::vector<std::unique_ptr<Plated>> objects;
  std::vector<NamePlateGump*> plates;
  for (uint32_t i = 0; i < 100; ++i) {
    objects.push_back(std::make_unique<Plated>(0x1000 + i));
    objects.back()->screenRect = {int(i) * 6, 100, int(i) * 6 + 40, 160};
    auto* plate = new NamePlateGump(objects.back().get());
    AddGump(plate, nullptr);
    plates.push_back(plate);
  }
  // Ten party members' bars (three bars each) and ten others' (the slots hold ten of each).
  for (uint32_t i = 0; i < 10; ++i) g_partyList.members[i].serial = 0x2000 + i;
  std::vector<StatusGump*> bars;
  for (uint32_t i = 0; i < 20; ++i) bars.push_back(OpenStatusWindow(0x2000 + i, true, uint16_t(i * 5)));
  int shift = 0;
  for (auto _ : state) {
    shift = (shift + 1) % 7;
    for (auto& o : objects) o->screenRect.left += shift, o->screenRect.right += shift;
    for (StatusGump* bar : bars) bar->refresh();
    for (NamePlateGump* plate : plates) benchmark::DoNotOptimize(plate->reposition());
    for (auto& o : objects) o->screenRect.left -= shift, o->screenRect.right -= shift;
  }
  state.counters["bars open"] = double(std::count_if(bars.begin(), bars.end(), [](Gump* g) {
    return IsValidObject(g, __FILE__, __LINE__);
  }));
  DestroyAllGumps();
  FreeDeadGumps();
  g_partyList.reset();
  SetArtRecordSource(nullptr);
  GetArtCache().clear();
}
BENCHMARK(BM_StatusBarsAndNamePlatesPerFrame)->Unit(benchmark::kMicrosecond);

// The refresh before every frame of the player's full status window and 20 bars: with nothing they
// show changed (a quiet world: nothing is drawn), and with each one's hit points changed at every
// frame (each drawn again, as every refresh did before it looked at what its pictures show).
void BM_StatusWindowsRefreshedBeforeAFrame(benchmark::State& state) {
  const bool changing = state.range(0) != 0;
  static std::vector<uint8_t> full = Square(400, 200, 0x2108), bar = Square(150, 50, 0x2108), fill = Square(109, 11, 0x001F);
  SetArtRecordSource([](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
    if (file != ArtFile::Gump) return nullptr;
    const std::vector<uint8_t>& art = entry == 10860 ? full : entry >= 2051 && entry <= 2057 ? (entry >= 2053 ? fill : bar) : fill;
    const bool isFull = entry == 10860, isBar = entry == 2051 || entry == 2052 || entry == 2055;
    length = uint32_t(art.size());
    extra = datagen::GumpSizeExtra(isFull ? 400 : isBar ? 150 : 109, isFull ? 200 : isBar ? 50 : 11);
    return art.data();
  });
  GetArtCache().clear();
  std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
  LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  std::vector<StatusGump*> windows;
  for (uint32_t i = 0; i < 21; ++i) windows.push_back(OpenStatusWindow(0x3000 + i, i != 0, uint16_t(i * 4)));
  uint16_t step = 0;
  for (auto _ : state) {
    step = uint16_t((step + 1) % 50);
    for (StatusGump* window : windows) {
      if (changing) window->record.hits = step;
      window->refresh();
    }
  }
  DestroyAllGumps();
  FreeDeadGumps();
  FreeFonts();
  SetArtRecordSource(nullptr);
  GetArtCache().clear();
}
BENCHMARK(BM_StatusWindowsRefreshedBeforeAFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A backpack window (art 60) holding 125 items (16 x 16 pictures spread over its item area): the
// whole picture redrawn (budget 0.5 ms) and the item under the pointer found (budget 5 us a tick).
class FullBackpack {
 public:
  FullBackpack() {
    CreateLiveObjectRegistry();
    InitObjectManager();
    g_playerSerial = 1;
    CreatePlayerMobile();
    InitGumpSystem();
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file == ArtFile::Gump && entry == 60) {
        length = uint32_t(m_backpack.size());
        extra = datagen::GumpSizeExtra(200, 170);
        return m_backpack.data();
      }
      if (file != ArtFile::Art || entry < kStaticArtBase) return nullptr;
      length = uint32_t(m_item.size());
      extra = 0;
      return m_item.data();
    });
    GetArtCache().clear();
    box = new ContainerItem(0x40000001, 0x0E75, 0, 1);
    for (int i = 0; i < 125; ++i) {
      auto* item = new Item();
      item->initServerItem(0x40000100 + uint32_t(i), static_cast<uint16_t>(0x0F7A + i % 20), 0);
      item->amount = 1;
      item->addToContainer(box, 45 + (i * 37) % 124, 66 + (i * 23) % 76, 0);
    }
    window = new ContainerGump(10, 10, nullptr, box, 1, 200, 170, 60);
    AddGump(window, nullptr);
  }
  ~FullBackpack() {
    DestroyAllGumps();
    FreeDeadGumps();
    SetArtRecordSource(nullptr);
    GetArtCache().clear();
  }

  ContainerItem* box = nullptr;
  ContainerGump* window = nullptr;

 private:
  static std::vector<uint8_t> ItemArt() {
    datagen::AsciiArt square;
    square.legend = {{'#', 0x4210}};
    for (int y = 0; y < 16; ++y) square.rows.push_back(std::string(16, '#'));
    return datagen::EncodeRleArt(square);
  }
  std::vector<uint8_t> m_backpack = Square(200, 170, 0x2108);
  std::vector<uint8_t> m_item = ItemArt();
};

void BM_ContainerRedrawnWhole(benchmark::State& state) {
  static FullBackpack pack;
  for (auto _ : state) {
    pack.window->redraw({0, 0, pack.window->width, pack.window->height});
    benchmark::DoNotOptimize(pack.window->layers[0].bitmap->pixels.data());
  }
}
BENCHMARK(BM_ContainerRedrawnWhole)->Unit(benchmark::kMicrosecond);

void BM_ContainerItemAtPointer(benchmark::State& state) {
  static FullBackpack pack;
  int step = 0;
  int found = 0;
  for (auto _ : state) {
    step = (step + 7) % 140;
    WorldObject* under = pack.window->itemAt(45 + step, 66 + (step * 3) % 90);
    found += under != nullptr;
    benchmark::DoNotOptimize(under);
  }
  state.counters["hits"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ContainerItemAtPointer)->Unit(benchmark::kMicrosecond);

}  // namespace
