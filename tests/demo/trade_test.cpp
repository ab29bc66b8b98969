// A purchase and a sale with the demo's vendor, as a player makes them and sees them settled: the
// status window open from the paperdoll shows the gold, the backpack the things carried; a ware
// double-clicked onto the bill and the bill's accept pressed brings the ware into the backpack and
// takes its listed price off the gold the status shows; the sword put on the sell list's bill and
// accepted leaves the backpack and its price comes onto the gold; two books that cost more than the
// gold are refused in the vendor's words, the bill emptied and the gold as it was. Each window judged as the player
// sees it (demo_road.h).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "demo/demo_road.h"
#include "gump/gump.h"
#include "support/demo_cast.h"
#include "support/login_server.h"
#include "support/screen_text.h"
#include "support/world_messages.h"
#include "gump/button_gump.h"
#include "text/bark_gump.h"
#include "windows/menu_bar.h"
#include "windows/shop_gump.h"
#include "world/object_manager.h"

namespace {

using namespace demo;
using S = testsupport::WorldScene;
using T = testsupport::VendorTrade;
using X = testsupport::WorldExtras;

ShopGump* OpenShop() {
  Gump* g = FirstTopLevel("shop gump");
  return g && g->active ? static_cast<ShopGump*>(g) : nullptr;
}

Gump* Status() {
  Gump* g = FirstTopLevel("status gump");
  return g && g->active ? g : nullptr;
}

// Whether a window shows a text in an ASCII font and hue, pixel for pixel, with its picture's corner
// within the box (from the window's corner).
bool InkShown(Gump* window, int font, int hue, const std::string& figure, int left, int top, int right, int bottom) {
  if (!window) return false;
  const testsupport::TextPicture text = testsupport::AsciiTextPicture(font, hue, figure);
  const std::vector<uint16_t> shown = ShownPicture(window);
  int ink = 0;
  for (uint16_t c : text.pixels) ink += c != 0;
  if (ink == 0) return false;
  for (int oy = top; oy < bottom; ++oy)
    for (int ox = left; ox < right; ++ox) {
      bool all = true;
      for (int y = 0; y < text.height && all; ++y)
        for (int x = 0; x < text.width && all; ++x) {
          const uint16_t c = text.pixels[static_cast<size_t>(y) * text.width + x];
          if (c == 0) continue;
          const int sx = ox + x, sy = oy + y;
          all = sx >= 0 && sy >= 0 && sx < window->width && sy < window->height &&
                shown[static_cast<size_t>(sy) * window->width + sx] == (c & 0x7FFF);
        }
      if (all) return true;
    }
  return false;
}

// Whether the status window shows the figure on its gold line (font 1, its grey, from (280, 115) of
// its corner).
bool GoldShows(const std::string& figure) { return InkShown(Status(), 1, 902, figure, 260, 90, 300, 130); }

// Whether the open shop's bill shows the figure as the player's gold (font 9, from (188, 171)).
bool BillGoldShows(const std::string& figure) {
  return OpenShop() && InkShown(OpenShop()->bill(), 9, 902, figure, 170, 150, 200, 190);
}

// Which of the figures the status shows as its gold; "none" when it shows none of them.
std::string GoldShown() {
  for (const char* figure : {"120", "115", "145"})
    if (GoldShows(figure)) return figure;
  return "none";
}

bool InBackpack(uint32_t serial) {
  int x = 0, y = 0;
  return PointOnContainerItem(ContainerWindow(S::kBackpack), serial, x, y);
}


// The bill's accept: the quill's spot at (34, 196)-(54, 218) of the bill.
void AcceptBill() {
  ShopGump* shop = OpenShop();
  if (!shop || !shop->bill()) return;
  int x = 0, y = 0;
  GetGumpAbsolutePosition(shop->bill(), x, y);
  Click(x + 44, y + 207);
}

// The steps of one offer: the vendor double-clicked brings his list, each double click on a row puts
// one more of its ware on the bill, the bill accepted; settled once the server has heard the offer
// (0x3B or 0x9F) and `settled` holds (by default: the shop has gone).
void AddOfferSteps(std::vector<Step>& steps, const std::string& name, int row, int count, uint8_t offer,
                   std::function<bool()> settled = [] { return OpenShop() == nullptr; }) {
  steps.push_back({name + ": the vendor's list",
                   [] {
                     int x = 0, y = 0;
                     if (PointOn(T::kVendor, x, y)) DoubleClick(x, y);
                   },
                   [] { return OpenShop() && OpenShop()->bill(); }, [] { return static_cast<Gump*>(OpenShop()); }});
  for (int n = 1; n <= count; ++n) {
    steps.push_back({name + ": " + std::to_string(n) + " on the bill",
                     [row] {
                       int x = 0, y = 0;
                       if (ShopRowPoint(OpenShop(), row, 60, x, y)) DoubleClick(x, y);
                     },
                     [n] {
                       return OpenShop() && OpenShop()->shoppingList().size() == 1 &&
                              OpenShop()->shoppingList()[0].quantity == n;
                     },
                     [] { return OpenShop() ? static_cast<Gump*>(OpenShop()->bill()) : nullptr; }});
  }
  auto mark = std::make_shared<size_t>(0);
  steps.push_back({name + ": accepted",
                   [mark] {
                     *mark = HeardCount();
                     AcceptBill();
                   },
                   [mark, offer, settled] { return HeardSince(*mark, offer) && settled(); }, nullptr});
}

TEST(DemoTradeTest, APurchaseComesIntoTheBackpackAndASaleLeavesItWithTheGoldShown) {
  testsupport::LoginFlowServer server;
  WorldScenes scenes(server);

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  AddPaperdollSteps(steps);
  auto gold = std::make_shared<std::vector<std::string>>();
  steps.push_back({"the status window", [] { PressButtonOf(Paperdoll(), 2027); },
                   [] { return GoldShows("120"); }, Status});
  steps.push_back({"the paperdoll closed",
                   [gold] {
                     gold->push_back(GoldShown());
                     int x = 0, y = 0;
                     CentreOf(Paperdoll(), x, y);
                     RightClick(x, y);
                   },
                   [] { return Paperdoll() == nullptr; }, nullptr});
  steps.push_back({"the backpack",
                   [] {
                     int x = 0, y = 0;
                     CentreOf(g_menuBar->buttons[2], x, y);
                     Click(x, y);
                   },
                   [] { return InBackpack(X::kWeapon); }, [] { return ContainerWindow(S::kBackpack); }});
  // The garlic, the first ware at 5 gold: it comes into the backpack and the gold falls by 5.
  // The bill shows the 120 gold the player has to pay with.
  const size_t listStep = steps.size();
  AddOfferSteps(steps, "the garlic bought", 0, 1, 0x3B);
  auto billGold = std::make_shared<bool>(false);
  steps[listStep].arrived = [billGold] { return *billGold = OpenShop() && OpenShop()->bill() && BillGoldShows("120"); };
  steps.push_back({"the garlic in the backpack", nullptr,
                   [] { return InBackpack(T::kFirstBought) && !GoldShows("120"); },
                   [] { return ContainerWindow(S::kBackpack); }});
  steps.push_back({"the gold after the purchase", [gold] { gold->push_back(GoldShown()); }, [] { return true; },
                   Status});
  // The next double click brings his sell list: the sword, its second row at 30 gold, sold.
  AddOfferSteps(steps, "the sword sold", 1, 1, 0x9F);
  steps.push_back({"the sword gone", nullptr,
                   [] { return !InBackpack(X::kWeapon) && FindObjectBySerial(X::kWeapon) == nullptr; },
                   [] { return ContainerWindow(S::kBackpack); }});
  steps.push_back({"the gold after the sale",
                   [gold] {
                     gold->push_back(GoldShown());
                     Capture("trade-settled");
                   },
                   [] { return true; }, Status});
  // Two books, 120 gold each, are more than the gold: he says so, the bill empties, the shop stays,
  // and nothing comes or goes.
  static const std::string kTooDear = "That comes to 240 gold, and you have only 145.";
  AddOfferSteps(steps, "two books refused", 1, 2, 0x3B, [] {
    return OpenShop() && OpenShop()->shoppingList().empty() && SaidOver(T::kVendor, kTooDear);
  });
  steps.push_back({"the gold after the refusal",
                   [gold] {
                     gold->push_back(GoldShown());
                     Capture("trade-refused");
                   },
                   [] { return FindObjectBySerial(T::kFirstBought + 1) == nullptr; },
                   [] { return SaidOver(T::kVendor, kTooDear); }});
  Report(RunRoad(server, std::move(steps)));
  EXPECT_EQ(*gold, (std::vector<std::string>{"120", "115", "145", "145"})) << "the status's gold figure as the trade went";
  EXPECT_EQ(testsupport::PlayedCharacter().gold, 145u);
  EXPECT_TRUE(*billGold) << "the bill did not show the player's 120 gold";
}

}  // namespace
