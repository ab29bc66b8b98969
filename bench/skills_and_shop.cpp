// The vendor's windows: a buy list of 200 items with a bill of 50 lines drawn again, as every
// change of the list, a property list arriving or the player's gold does (at most 1 ms). The skill
// window drawn again with all 55 skills shown and their row buttons made anew, as every skill update
// does (at most 0.5 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "base/validity.h"
#include "datagen/fonts.h"
#include "graphics/fonts.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "settings/features.h"
#include "settings/server_addresses.h"
#include "windows/shop_gump.h"
#include "windows/skill_gump.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/world_objects.h"

namespace {

constexpr uint32_t kVendor = 0x00000300;
constexpr uint32_t kStock = 0x40000300;
constexpr uint32_t kResale = 0x40000301;
constexpr int kItems = 200;
constexpr int kLines = 50;

class OpenShop {
 public:
  OpenShop() {
    CreateLiveObjectRegistry();
    InitObjectManager();
    g_playerSerial = 1;
    CreatePlayerMobile();
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    g_optDisableMenubar = 1;
    g_optUseToolTips = 0;
    InitGumpSystem();
    SetGameMessageSink([](std::span<const uint8_t>) {});
    vendor = new Mobile(kVendor, 0x190, 0);
    for (auto [serial, layer] : {std::pair{kStock, 26}, std::pair{kResale, 27}}) {
      auto* box = new ContainerItem(serial, 11000, 0, 1);
      box->equipOn(vendor, layer);
      boxes.push_back(box);
    }
    for (int i = 0; i < kItems; ++i) {
      auto* item = new Item();
      item->initServerItem(kStock + 0x100 + i, static_cast<uint16_t>(0x0F7A + i % 20), 0);
      item->amount = 100;
      item->vendorPrice = 10 + i;
      item->vendorName = i % 3 == 0 ? "1041234" : "a bundle of goods for the road";
      item->addToContainer(boxes[0], i, 0, 0);
    }
    shop = new ShopGump(150, 5, vendor);
    AddGump(shop, nullptr);
    for (int i = 0; i < kLines; ++i) shop->addToBuyList(26, kStock + 0x100 + i, 1 + i % 7);
  }
  ~OpenShop() {
    DestroyAllGumps();
    FreeDeadGumps();
  }

  Mobile* vendor = nullptr;
  std::vector<ContainerItem*> boxes;
  ShopGump* shop = nullptr;
};

void BM_ShopListAndBillRebuilt(benchmark::State& state) {
  static OpenShop open;
  for (auto _ : state) {
    open.shop->rebuildList();
    open.shop->bill()->rebuildList();
    benchmark::DoNotOptimize(open.shop->layers[0].bitmap->pixels.data());
  }
  state.counters["rows"] = static_cast<double>(open.shop->rows().size());
  state.counters["lines"] = static_cast<double>(open.shop->shoppingList().size());
}
BENCHMARK(BM_ShopListAndBillRebuilt)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

class OpenSkills {
 public:
  OpenSkills() {
    static OpenShop shared;  // the same gump system, fonts and player
    (void)shared;
    SetClientFeatureFlags(0x50);
    g_editServerAddress = 0x7F000001;  // every skill shown
    gump = new SkillGump(10, 10);
    AddGump(gump, nullptr);
    for (int s = 0; s < kSkillCount; ++s) {
      SkillEntry& e = g_skillTable.skills[s];
      std::snprintf(e.name, sizeof e.name, "Skill number %02d", s);
      e.flags = s % 2 ? 1 : 0;
      e.value = e.realValue = static_cast<uint16_t>(s * 17);
      e.lock = static_cast<uint8_t>(s % 3);
      e.group = 0;
      g_skillTable.nameOrder[s] = static_cast<uint8_t>(s);
    }
    g_skillTable.count = kSkillCount;
    gump->resize(gump->width, 1100, 0);
    gump->onMouseDown(gump->listLeft() + 6, gump->listTop() + 8);  // the first group's arrow
    gump->onMouseUp(gump->listLeft() + 6, gump->listTop() + 8);
  }
  SkillGump* gump = nullptr;
};

void BM_SkillWindowRedrawn(benchmark::State& state) {
  static OpenSkills open;
  for (auto _ : state) {
    open.gump->redraw();
    FreeDeadGumps();  // the old row buttons, as the next safe point frees them
    benchmark::DoNotOptimize(open.gump->layers[0].bitmap->pixels.data());
  }
  int rows = 0;
  for (Gump* c = open.gump->firstChild; c; c = c->next) rows += c->isSkillLockButton() ? 1 : 0;
  state.counters["rows"] = rows;
}
BENCHMARK(BM_SkillWindowRedrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
