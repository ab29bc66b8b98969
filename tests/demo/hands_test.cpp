// What the player holds and the scene's mobile: the spellbook and the writable book, used where the
// paperdoll shows them in the player's hands, open; a click on the mobile brings its context menu,
// whose first row, chosen, the server hears; the chest's help box over the chest, through which the
// double click opens it; the backpack (the menubar's Inventory) and the chest each hold items that
// answer the pointer where they are drawn (rested on, double-clicked, lifted and put back); the dye tub in the chest, used, brings the server's hue picker, whose OK the server
// hears; the chest, once opened, counts in its property popup what its window holds; a ware of the
// vendor's shop, double-clicked, goes on the bill, whose line reads there. Each window judged as the
// player sees it (demo_road.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "base/tick.h"
#include "demo/demo_road.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "support/login_server.h"
#include "support/vendor_trade.h"
#include "support/demo_cast.h"
#include "support/world_messages.h"
#include "text/popup_help.h"
#include "windows/menu_bar.h"
#include "windows/container_gump.h"
#include "windows/shop_gump.h"
#include "windows/paperdoll_gump.h"
#include "world/world_object.h"

namespace {

using namespace demo;

// The chest's window, once it shows.
Gump* ChestWindow() {
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (g->isContainerGump() && g->active && g->owner && g->owner->serial == testsupport::WorldScene::kChest) return g;
  return nullptr;
}

// The point of the chest's window nearest the dye tub's middle where a press picks the tub.
bool TubPoint(int& x, int& y) {
  auto* chest = static_cast<ContainerGump*>(ChestWindow());
  if (!chest) return false;
  int gx = 0, gy = 0;
  GetGumpAbsolutePosition(chest, gx, gy);
  for (int r = 0; r < 24; ++r)
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int px = testsupport::WorldScene::kDyeTubX + 8 + dx, py = testsupport::WorldScene::kDyeTubY + 7 + dy;
        WorldObject* o = chest->itemAt(px, py);
        if (o && o->serial == testsupport::WorldScene::kDyeTub) {
          x = gx + px, y = gy + py;
          return true;
        }
      }
  return false;
}

TEST(DemoHandsTest, TheHeldBooksAndTheMobilesContextMenuReadAndAnswer) {
  testsupport::LoginFlowServer server;
  WorldScenes scenes(server);

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  AddPaperdollSteps(steps);
  auto mark = std::make_shared<size_t>(0);
  AddTypedWindowSteps(steps, "the spellbook", "spellbook gump", [] {
    int x = 0, y = 0;
    if (PaperdollLayerPoint(1, x, y)) DoubleClick(x, y);
  });
  AddTypedWindowSteps(steps, "the book", "book gump", [] {
    int x = 0, y = 0;
    if (PaperdollLayerPoint(2, x, y)) DoubleClick(x, y);
  });
  // The scene's mobile: a click asks for its context menu, whose first row, chosen, the server hears.
  steps.push_back({"the context menu",
                   [] {
                     int x = 0, y = 0;
                     if (PointOn(testsupport::WorldScene::kMobile, x, y)) Click(x, y);
                   },
                   [] { return FirstTopLevel("context menu gump") != nullptr; },
                   [] { return FirstTopLevel("context menu gump"); }});
  steps.push_back({"the context menu's row chosen",
                   [mark] {
                     *mark = HeardCount();
                     int x = 0, y = 0;
                     if (Gump* menu = FirstTopLevel("context menu gump")) GetGumpAbsolutePosition(menu, x, y);
                     MoveTo(x + 20, y + 12);
                     Click(x + 20, y + 12);
                   },
                   [mark] {
                     for (const testsupport::Bytes& m : HeardAfter(*mark))
                       if (m.size() > 4 && m[0] == 0xBF && m[4] == 0x15) return true;
                     return false;
                   },
                   nullptr});
  // The backpack by the menubar's Inventory: the weapon in it answers the pointer where it is drawn.
  auto faults = std::make_shared<std::vector<std::string>>();
  steps.push_back({"the backpack",
                   [] {
                     int x = 0, y = 0;
                     CentreOf(g_menuBar->buttons[2], x, y);
                     Click(x, y);
                   },
                   [] { return ContainerWindow(testsupport::WorldScene::kBackpack) != nullptr; },
                   [] { return ContainerWindow(testsupport::WorldScene::kBackpack); }});
  AddContainerItemSteps(steps, "the backpack", testsupport::WorldScene::kBackpack, {{testsupport::WorldExtras::kWeapon}},
                        faults);
  steps.push_back({"the backpack closed",
                   [] {
                     int x = 0, y = 0;
                     CentreOf(ContainerWindow(testsupport::WorldScene::kBackpack), x, y);
                     RightClick(x, y);
                   },
                   [] { return ContainerWindow(testsupport::WorldScene::kBackpack) == nullptr; }, nullptr});
  // The chest beside the player: the pointer rests on it, and its help shows in the box centred on
  // the pointer, over the chest ("double-click it to open it"); the double click there, through the
  // box, opens it. Each item in it answers the pointer; the dye tub, used, brings the server's hue
  // picker, whose OK answers the server with the colour.
  auto rest = std::make_shared<std::pair<int, int>>(0, 0);
  steps.push_back({"the chest's help",
                   [rest] {
                     int x = 0, y = 0;
                     if (PointOn(testsupport::WorldScene::kChest, x, y)) MoveTo(x, y);
                     *rest = {x, y};
                   },
                   [] {
                     Gump* box = g_popupHelpGump.get();
                     return box && Compact(TextShownIn(box)) == Compact(testsupport::DemoHelp(testsupport::WorldScene::kChest));
                   },
                   [] { return static_cast<Gump*>(g_popupHelpGump.get()); }});
  steps.push_back({"the chest's help over the chest",
                   [rest, faults] {
                     int bx = 0, by = 0;
                     if (g_popupHelpGump) GetGumpAbsolutePosition(g_popupHelpGump.get(), bx, by);
                     if (bx != rest->first - 80 || by != rest->second - 50)
                       faults->push_back("the chest's help box stands at (" + std::to_string(bx) + ", " +
                                         std::to_string(by) + "), not centred on the pointer");
                   },
                   [] { return true; }, nullptr});
  steps.push_back({"the chest",
                   [rest] { DoubleClick(rest->first, rest->second); },
                   [] {
                     int x = 0, y = 0;
                     return TubPoint(x, y);
                   },
                   [] { return ChestWindow(); }});
  // The pointer rests on the chest just opened, before anything is taken out: its property popup
  // counts the three things its window shows (read as soon as it says so, else as it stands a few
  // seconds on).
  auto chestCount = std::make_shared<std::string>();
  auto restedAt = std::make_shared<uint32_t>(0);
  steps.push_back({"the chest's count",
                   [restedAt] {
                     *restedAt = g_getTickCount();
                     int x = 0, y = 0;
                     if (PointOn(testsupport::WorldScene::kChest, x, y)) MoveTo(x, y);
                   },
                   [chestCount, restedAt] {
                     Gump* popup = PropertyPopup();
                     const std::string read = popup ? Compact(TextShownIn(popup)) : std::string();
                     if (read.find("contents") == std::string::npos) return false;
                     *chestCount = read;
                     return read.find("contents:3items") != std::string::npos || g_getTickCount() - *restedAt > 3000;
                   },
                   [] { return PropertyPopup(); }});
  // The hand leaves the chest for the menubar, and its popup goes before the items are tried.
  steps.push_back({"the chest's popup gone",
                   [] {
                     int x = 0, y = 0;
                     if (PointOnGump(g_menuBar.get(), x, y)) MoveTo(x, y);
                   },
                   [] { return PropertyPopup() == nullptr; }, nullptr});
  AddContainerItemSteps(steps, "the chest", testsupport::WorldScene::kChest,
                        {{testsupport::WorldScene::kChestItemA},
                         {testsupport::WorldScene::kChestItemB},
                         {testsupport::WorldScene::kDyeTub, false}},
                        faults);
  steps.push_back({"the hue picker",
                   [] {
                     int x = 0, y = 0;
                     if (TubPoint(x, y)) DoubleClick(x, y);
                   },
                   [] { return FirstTopLevel("hue gump") != nullptr; }, [] { return FirstTopLevel("hue gump"); }});
  steps.push_back({"the hue picker's OK",
                   [mark] {
                     *mark = HeardCount();
                     PressButtonOf(FirstTopLevel("hue gump"), 2311);
                   },
                   [mark] { return HeardSince(*mark, 0x95) && FirstTopLevel("hue gump") == nullptr; }, nullptr});
  // The vendor's shop by a double click on the vendor; a double click on its first ware puts one on
  // the bill beside it, whose line names the ware on the bill's paper.
  auto shop = [] {
    Gump* g = FirstTopLevel("shop gump");
    return g && g->active ? static_cast<ShopGump*>(g) : nullptr;
  };
  steps.push_back({"the vendor's shop",
                   [] {
                     int x = 0, y = 0;
                     if (PointOn(testsupport::VendorTrade::kVendor, x, y)) DoubleClick(x, y);
                   },
                   [shop] { return shop() != nullptr && shop()->bill() != nullptr; }, nullptr});
  steps.push_back({"a ware on the bill",
                   [shop] {
                     ShopGump* s = shop();
                     if (!s) return;
                     for (int y = 0; y < s->height; ++y)
                       if (s->rowAt(60, y) == 0) {
                         int gx = 0, gy = 0;
                         GetGumpAbsolutePosition(s, gx, gy);
                         DoubleClick(gx + 60, gy + y);
                         return;
                       }
                   },
                   [shop] { return shop() && !shop()->shoppingList().empty() && !TextShownIn(shop()->bill()).empty(); },
                   [shop] { return shop() ? static_cast<Gump*>(shop()->bill()) : nullptr; }});
  Report(RunRoad(server, std::move(steps)));
  for (const std::string& f : *faults) ADD_FAILURE() << f;
  EXPECT_NE(chestCount->find("asturdywoodenchestcontents:3items"), std::string::npos)
      << "the opened chest's popup reads \"" << *chestCount << "\"";
}

}  // namespace
