// The windows over the world each frame: 20 compact status bars redrawn (bars, name) and 100 name
// plates placed over their objects, as the gump layer's refresh does. Budget: 1 ms per frame (2% of
// the 50 ms step).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datagen/gump_art.h"
#include "graphics/art_cache.h"
#include "gump/gump_manager.h"
#include "windows/name_plate_gump.h"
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
  for (uint32_t i = 0; i < 20; ++i) {
    Plated owner(0x2000 + i);
    auto* bar = new StatusGump(&owner, true);
    bar->owner = nullptr;
    std::strcpy(bar->record.name, "A mobile");
    bar->record.hits = uint16_t(i * 5);
    bar->record.hitsMax = 100;
    AddGump(bar, nullptr);
    bars.push_back(bar);
  }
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

}  // namespace
