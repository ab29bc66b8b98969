// Every place a player drops a thing in the demo, as the player carries it there (a press on it and a
// move lift it; a pile first asks how many, and its OK lifts them all; the release lets it go), with
// the server's answer seen: the shirt on the grass, back into the chest, into the backpack; the
// chest's pearls on the pearl on the ground, which then holds them all; the helm off the paperdoll
// and back on it; the sword handed to Ravik and the shirt to the vendor, each refused in the
// mobile's words with the thing back in the backpack; the dye tub handed to the trading partner,
// which opens the trade showing the tub as it is, the shirt dropped into the offer; the trade
// cancelled, both back in the backpack. Each window judged as the player sees it (demo_road.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "datagen/scene_graphics.h"
#include "demo/demo_road.h"
#include "graphics/art_cache.h"
#include "graphics/rle_art.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "support/demo_cast.h"
#include "support/login_server.h"
#include "support/message_writer.h"
#include "support/world_messages.h"
#include "text/bark_gump.h"
#include "view/picking.h"
#include "windows/container_gump.h"
#include "windows/menu_bar.h"
#include "windows/world_view_gump.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

using namespace demo;
using G = datagen::SceneGraphics;
using S = testsupport::WorldScene;
using T = testsupport::VendorTrade;
using X = testsupport::WorldExtras;

// A point of the game area where the land of a cell shows in front, nearest the game area's middle;
// false when it shows nowhere.
bool PointOnLand(int cx, int cy, int& x, int& y) {
  if (!g_worldViewGump) return false;
  int vx = 0, vy = 0;
  GetGumpAbsolutePosition(g_worldViewGump, vx, vy);
  const int mx = vx + g_worldViewGump->width / 2, my = vy + g_worldViewGump->height / 2;
  int best = 1 << 30;
  for (int py = vy; py < vy + g_worldViewGump->height; py += 2)
    for (int px = vx; px < vx + g_worldViewGump->width; px += 2) {
      Gump* over = GumpUnderPoint(px, py, nullptr, true);
      if (over && !over->isWorldViewGump()) continue;
      WorldObject* o = PickObjectAt(px - vx, py - vy, 0);
      if (!o || !o->isLand() || o->x != cx || o->y != cy) continue;
      const int d = (px - mx) * (px - mx) + (py - my) * (py - my);
      if (d < best) best = d, x = px, y = py;
    }
  return best != (1 << 30);
}

// A point of a container window's item area where a release puts a thing (nothing of its own there,
// nothing in front), nearest the area's middle.
bool FreePointIn(Gump* window, int& x, int& y) {
  if (!window || !window->isContainerGump()) return false;
  auto* box = static_cast<ContainerGump*>(window);
  int gx = 0, gy = 0;
  GetGumpAbsolutePosition(box, gx, gy);
  const int mx = box->width / 2, my = box->height / 2;
  int best = 1 << 30;
  for (int ly = 0; ly < box->height; ly += 2)
    for (int lx = 0; lx < box->width; lx += 2) {
      if (GumpUnderPoint(gx + lx, gy + ly, nullptr, true) != box || box->itemAt(lx, ly)) continue;
      // Clear of every item by a margin, so that the picture lands on nothing.
      bool clear = true;
      for (int dy = -18; dy <= 18 && clear; dy += 6)
        for (int dx = -18; dx <= 18 && clear; dx += 6) clear = box->itemAt(lx + dx, ly + dy) == nullptr;
      if (!clear) continue;
      const int d = (lx - mx) * (lx - mx) + (ly - my) * (ly - my);
      if (d < best) best = d, x = gx + lx, y = gy + ly;
    }
  return best != (1 << 30);
}

// Whether a container window shows the item with the picture of `graphic`: most of that art's drawn
// pixels stand on the screen where the window puts the item.
bool ShowsItemAs(Gump* window, uint32_t serial, uint16_t graphic) {
  Item* item = FindItemBySerial(serial);
  if (!window || !window->isContainerGump() || !item || item->parent != window->owner) return false;
  const uint16_t* record = GetArtImage(static_cast<uint32_t>(graphic) + 0x4000);
  if (!record) return false;
  // The player's hand, which rests where it let the thing go, left out.
  const std::vector<uint16_t> shown = ShownPicture(window, true);
  const auto* box = static_cast<ContainerGump*>(window);
  int drawn = 0, same = 0;
  for (int y = 0; y < RleArtHeight(record); ++y)
    for (int x = 0; x < RleArtWidth(record); ++x) {
      const uint16_t p = GetRleImagePixel(record, x, y);
      const int wx = item->x + x, wy = item->y + box->topBand + y;
      if (!p || wx < 0 || wy < 0 || wx >= window->width || wy >= window->height) continue;
      const uint16_t s = shown[static_cast<size_t>(wy) * static_cast<size_t>(window->width) + static_cast<size_t>(wx)];
      if (s == 0xFFFF) continue;
      ++drawn;
      same += s == (p & 0x7FFF) ? 1 : 0;
    }
  return drawn > 0 && same * 2 > drawn;
}

// The carrying of one thing: lifted where `from` finds it (a pile asks how many first: its OK lifts
// the whole pile), let go where `to` finds the place; the step arrives once `landed` says the player
// sees the outcome, and `judged` is the window judged then. What goes wrong is added to `faults`.
void AddCarrySteps(std::vector<Step>& steps, const std::string& name, uint32_t serial,
                   std::function<bool(int&, int&)> from, std::function<bool(int&, int&)> to,
                   std::function<bool()> landed, std::function<Gump*()> judged,
                   std::shared_ptr<std::vector<std::string>> faults) {
  struct Carried {
    bool stackAsked = false;
    size_t mark = 0;
    int x = 0, y = 0;
  };
  auto c = std::make_shared<Carried>();
  steps.push_back({name + ": lifted",
                   [c, from, faults, name] {
                     c->mark = HeardCount();
                     c->stackAsked = false;
                     if (!from(c->x, c->y)) {
                       faults->push_back(name + ": the thing is seen nowhere to lift");
                       return;
                     }
                     Press(c->x, c->y);
                     MoveTo(c->x + 10, c->y + 10);
                   },
                   [c, serial] {
                     if (Gump* stack = FirstTopLevel("stack gump"); stack && !c->stackAsked) {
                       c->stackAsked = true;
                       Release(c->x + 10, c->y + 10);
                       PressButtonOf(stack, 2141);
                       return false;
                     }
                     for (const testsupport::Bytes& m : HeardAfter(c->mark))
                       if (m.size() >= 7 && m[0] == 0x07 && testsupport::Get32(m, 1) == serial) return g_liftedItem.dragGump != nullptr;
                     return false;
                   },
                   nullptr});
  steps.push_back({name,
                   [c, to, faults, name] {
                     int x = 0, y = 0;
                     if (!to(x, y)) {
                       faults->push_back(name + ": the place to put it is seen nowhere");
                       return;
                     }
                     MoveTo(x, y);
                     // A pile lifted by its OK follows the pointer with the button up: a click lets it go.
                     if (c->stackAsked) Press(x, y);
                     Release(x, y);
                   },
                   landed, judged});
}

bool InWindow(uint32_t container, uint32_t serial) {
  int x = 0, y = 0;
  return PointOnContainerItem(ContainerWindow(container), serial, x, y);
}

std::function<bool(int&, int&)> ItemIn(uint32_t container, uint32_t serial) {
  return [container, serial](int& x, int& y) { return PointOnContainerItem(ContainerWindow(container), serial, x, y); };
}

std::function<bool(int&, int&)> FreeIn(uint32_t container) {
  return [container](int& x, int& y) { return FreePointIn(ContainerWindow(container), x, y); };
}

std::function<bool(int&, int&)> OnScreen(uint32_t serial) {
  return [serial](int& x, int& y) { return PointOn(serial, x, y); };
}

TEST(DemoDropsTest, EveryPlaceAThingIsDroppedAnswersWhereThePlayerSeesIt) {
  testsupport::LoginFlowServer server;
  WorldScenes scenes(server);

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  auto faults = std::make_shared<std::vector<std::string>>();
  steps.push_back({"the chest",
                   [] {
                     int x = 0, y = 0;
                     if (PointOn(S::kChest, x, y)) DoubleClick(x, y);
                   },
                   [] { return InWindow(S::kChest, S::kDyeTub); }, [] { return ContainerWindow(S::kChest); }});
  steps.push_back({"the backpack",
                   [] {
                     int x = 0, y = 0;
                     CentreOf(g_menuBar->buttons[2], x, y);
                     Click(x, y);
                   },
                   [] { return InWindow(S::kBackpack, X::kWeapon); }, [] { return ContainerWindow(S::kBackpack); }});
  // It opens over the chest's window: the player drags it aside, to the right of the game area.
  steps.push_back({"the backpack dragged aside",
                   [] {
                     Gump* pack = ContainerWindow(S::kBackpack);
                     int x = 0, y = 0, gx = 0, gy = 0;
                     if (!FreePointIn(pack, x, y)) return;
                     GetGumpAbsolutePosition(pack, gx, gy);
                     Press(x, y);
                     MoveTo(x + 470 - gx, y + 30 - gy);
                   },
                   [] {
                     int gx = 0, gy = 0;
                     GetGumpAbsolutePosition(ContainerWindow(S::kBackpack), gx, gy);
                     return gx == 470 && gy == 30;
                   },
                   nullptr});
  steps.push_back({"the backpack let go", [] { Release(PointerX(), PointerY()); }, Later(200),
                   [] { return ContainerWindow(S::kBackpack); }});
  // The ground: the shirt from the chest on the grass one cell west of the player.
  AddCarrySteps(
      steps, "the shirt on the grass", S::kChestItemB, ItemIn(S::kChest, S::kChestItemB),
      [](int& x, int& y) { return g_player && PointOnLand(g_player->x - 1, g_player->y, x, y); },
      [] {
        int x = 0, y = 0;
        return PointOn(S::kChestItemB, x, y);
      },
      [] { return static_cast<Gump*>(nullptr); }, faults);
  // The chest: back into its window.
  AddCarrySteps(steps, "the shirt into the chest", S::kChestItemB, OnScreen(S::kChestItemB), FreeIn(S::kChest),
                [] { return InWindow(S::kChest, S::kChestItemB); }, [] { return ContainerWindow(S::kChest); }, faults);
  // The backpack: from the chest's window into the backpack's.
  AddCarrySteps(steps, "the shirt into the backpack", S::kChestItemB, ItemIn(S::kChest, S::kChestItemB),
                FreeIn(S::kBackpack), [] { return InWindow(S::kBackpack, S::kChestItemB); },
                [] { return ContainerWindow(S::kBackpack); }, faults);
  // A pile: the chest's five pearls on the pearl lying on the grass, which then holds six (its
  // property popup counts them as the pointer rests on it); the chest's pile is gone.
  AddCarrySteps(steps, "the pearls on the pearl", S::kChestItemA, ItemIn(S::kChest, S::kChestItemA), OnScreen(T::kTradeWare),
                [] { return FindItemBySerial(S::kChestItemA) == nullptr && !InWindow(S::kChest, S::kChestItemA); },
                [] { return ContainerWindow(S::kChest); }, faults);
  steps.push_back({"the pearl pile counted",
                   [] {
                     int x = 0, y = 0;
                     if (PointOn(T::kTradeWare, x, y)) MoveTo(x, y);
                   },
                   [] { return PropertyPopup() && Compact(TextShownIn(PropertyPopup())).find("6blackpearls") != std::string::npos; },
                   [] { return PropertyPopup(); }});
  // The paperdoll: the helm taken off and put on again.
  AddPaperdollSteps(steps);
  AddCarrySteps(
      steps, "the helm on the paperdoll", X::kPlayerHelm,
      [](int& x, int& y) { return PaperdollLayerPoint(6, x, y); },
      [](int& x, int& y) {
        CentreOf(Paperdoll(), x, y);
        return Paperdoll() != nullptr;
      },
      [] {
        int x = 0, y = 0;
        return HeardSince(0, 0x13) && PaperdollLayerPoint(6, x, y);
      },
      [] { return Paperdoll(); }, faults);
  // A mobile: the sword handed to Ravik, who keeps nothing: he says so, and the sword is back.
  AddCarrySteps(steps, "the sword handed to Ravik", X::kWeapon, ItemIn(S::kBackpack, X::kWeapon), OnScreen(S::kMobile),
                [] { return SaidOver(S::kMobile, "Thank you, but keep it.") && InWindow(S::kBackpack, X::kWeapon); },
                [] { return SaidOver(S::kMobile, "Thank you, but keep it."); }, faults);
  // The vendor: the shirt handed to Merrit, who buys only through his sell list.
  static const std::string kVendorSays = "I buy only what you offer me on my sell list.";
  AddCarrySteps(steps, "the shirt handed to Merrit", S::kChestItemB, ItemIn(S::kBackpack, S::kChestItemB),
                OnScreen(T::kVendor),
                [] { return SaidOver(T::kVendor, kVendorSays) && InWindow(S::kBackpack, S::kChestItemB); },
                [] { return SaidOver(T::kVendor, kVendorSays); }, faults);
  // The trade: the dye tub handed to Aldo opens it, the tub on offer as the tub it is.
  AddCarrySteps(steps, "the dye tub handed to Aldo", S::kDyeTub, ItemIn(S::kChest, S::kDyeTub), OnScreen(T::kPartner),
                [] { return ShowsItemAs(ContainerWindow(T::kOwnOffer), S::kDyeTub, G::kDyeTub); },
                [] { return FirstTopLevel("trade gump"); }, faults);
  steps.push_back({"the dye tub on offer named",
                   [] {
                     int x = 0, y = 0;
                     if (PointOnContainerItem(ContainerWindow(T::kOwnOffer), S::kDyeTub, x, y)) MoveTo(x, y);
                   },
                   [] { return PropertyPopup() && Compact(TextShownIn(PropertyPopup())).find("adyetub") != std::string::npos; },
                   [] { return PropertyPopup(); }});
  // The trade's offer: the shirt dropped into it.
  AddCarrySteps(steps, "the shirt into the offer", S::kChestItemB, ItemIn(S::kBackpack, S::kChestItemB), FreeIn(T::kOwnOffer),
                [] { return InWindow(T::kOwnOffer, S::kChestItemB); },
                [] { return FirstTopLevel("trade gump"); }, faults);
  // A right click on the offer cancels the trade: both come back into the backpack.
  steps.push_back({"the trade cancelled",
                   [] {
                     int x = 0, y = 0;
                     CentreOf(ContainerWindow(T::kOwnOffer), x, y);
                     RightClick(x, y);
                   },
                   [] {
                     return FirstTopLevel("trade gump") == nullptr && InWindow(S::kBackpack, S::kDyeTub) &&
                            InWindow(S::kBackpack, S::kChestItemB);
                   },
                   [] { return ContainerWindow(S::kBackpack); }});
  Report(RunRoad(server, std::move(steps)));
  for (const std::string& f : *faults) ADD_FAILURE() << f;
  for (const char* line : {"0x40000022 dropped on the ground", "0x40000022 put into 0x40000020",
                           "0x40000022 put into 0x40000200", "0x40000021 stacked on 0x40000522, now 6",
                           "received 0x13 equip 0x40000406 on layer 6 of 0x00000001", "0x40000406 worn on layer 6 (0x2E)",
                           "drop of 0x40000404 refused (0x27 6)", "drop of 0x40000022 refused (0x27 6)",
                           "trade opened (0x6F action 0) with 0x00000501 offering 0x40000023",
                           "0x40000022 put into 0x40000520", "trade cancelled (0x6F action 1)"})
    EXPECT_NE(server.log.find(line), std::string::npos) << "the server's log lacks \"" << line << "\"";
}

}  // namespace
