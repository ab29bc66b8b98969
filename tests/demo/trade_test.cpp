// A purchase and a sale with the demo's vendor, as a player makes them and sees them settled: the
// status window open from the paperdoll shows the gold, the backpack the things carried; a ware
// double-clicked onto the bill and the bill's accept pressed brings the ware into the backpack and
// takes its listed price off the gold the status shows; the sword put on the sell list's bill and
// accepted leaves the backpack and its price comes onto the gold. Each window judged as the player
// sees it (demo_road.h).
#include <gtest/gtest.h>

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

// Whether the status window shows the figure on its gold line: the figure's ink as the window's font
// draws it (font 1, its grey), pixel for pixel, where the window writes the gold (from (280, 115) of
// its corner).
bool GoldShows(const std::string& figure) {
  Gump* status = Status();
  if (!status) return false;
  const testsupport::TextPicture text = testsupport::AsciiTextPicture(1, 902, figure);
  const std::vector<uint16_t> shown = ShownPicture(status);
  int ink = 0;
  for (uint16_t c : text.pixels) ink += c != 0;
  if (ink == 0) return false;
  for (int oy = 90; oy < 130; ++oy)
    for (int ox = 260; ox < 300; ++ox) {
      bool all = true;
      for (int y = 0; y < text.height && all; ++y)
        for (int x = 0; x < text.width && all; ++x) {
          const uint16_t c = text.pixels[static_cast<size_t>(y) * text.width + x];
          if (c == 0) continue;
          const int sx = ox + x, sy = oy + y;
          all = sx < status->width && sy < status->height &&
                shown[static_cast<size_t>(sy) * status->width + sx] == (c & 0x7FFF);
        }
      if (all) return true;
    }
  return false;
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

// A point of the open shop's list where a press picks the row.
bool RowPoint(int row, int& x, int& y) {
  ShopGump* shop = OpenShop();
  if (!shop) return false;
  int sx = 0, sy = 0;
  GetGumpAbsolutePosition(shop, sx, sy);
  for (int ly = 0; ly < shop->height; ly += 2)
    for (int lx = 60; lx < shop->width; lx += 4)
      if (shop->rowAt(lx, ly) == row && GumpUnderPoint(sx + lx, sy + ly, nullptr, true) == shop) {
        x = sx + lx, y = sy + ly;
        return true;
      }
  return false;
}

// The bill's accept: the quill's spot at (34, 196)-(54, 218) of the bill.
void AcceptBill() {
  ShopGump* shop = OpenShop();
  if (!shop || !shop->bill()) return;
  int x = 0, y = 0;
  GetGumpAbsolutePosition(shop->bill(), x, y);
  Click(x + 44, y + 207);
}

// The steps of one offer: the vendor double-clicked brings his list, a double click on a row puts
// one of its ware on the bill, the bill accepted; settled once the shop has gone.
void AddOfferSteps(std::vector<Step>& steps, const std::string& name, int row, std::shared_ptr<size_t> mark) {
  steps.push_back({name + ": the vendor's list",
                   [] {
                     int x = 0, y = 0;
                     if (PointOn(T::kVendor, x, y)) DoubleClick(x, y);
                   },
                   [] { return OpenShop() && OpenShop()->bill(); }, [] { return static_cast<Gump*>(OpenShop()); }});
  steps.push_back({name + ": on the bill",
                   [row] {
                     int x = 0, y = 0;
                     if (RowPoint(row, x, y)) DoubleClick(x, y);
                   },
                   [] { return OpenShop() && OpenShop()->shoppingList().size() == 1; },
                   [] { return OpenShop() ? static_cast<Gump*>(OpenShop()->bill()) : nullptr; }});
  steps.push_back({name + ": accepted",
                   [mark] {
                     *mark = HeardCount();
                     AcceptBill();
                   },
                   [] { return OpenShop() == nullptr; }, nullptr});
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
  auto mark = std::make_shared<size_t>(0);
  AddOfferSteps(steps, "the garlic bought", 0, mark);
  steps.push_back({"the garlic in the backpack", nullptr,
                   [] { return InBackpack(T::kFirstBought) && !GoldShows("120"); },
                   [] { return ContainerWindow(S::kBackpack); }});
  steps.push_back({"the gold after the purchase", [gold] { gold->push_back(GoldShown()); }, [] { return true; },
                   Status});
  // The next double click brings his sell list: the sword, its second row at 30 gold, sold.
  AddOfferSteps(steps, "the sword sold", 1, mark);
  steps.push_back({"the sword gone", nullptr,
                   [] { return !InBackpack(X::kWeapon) && FindObjectBySerial(X::kWeapon) == nullptr; },
                   [] { return ContainerWindow(S::kBackpack); }});
  steps.push_back({"the gold after the sale",
                   [gold] {
                     gold->push_back(GoldShown());
                     Capture("trade-settled");
                   },
                   [] { return true; }, Status});
  Report(RunRoad(server, std::move(steps)));
  EXPECT_EQ(*gold, (std::vector<std::string>{"120", "115", "145"})) << "the status's gold figure as the trade went";
  EXPECT_EQ(testsupport::PlayedCharacter().gold, 145u);
}

}  // namespace
