// The demo's world as it opens, seen from where the player stands: every thing the README and
// docs/demo-server.md name (the player, the candle, the pile, the chest, the characters, the vendor,
// the ware to trade, the deed, the mahjong table, the mobile scene, the notice board and the map of
// the quest chain; the pool, the building and the hut) shows its own pixels on the screen, in front
// of everything else and under no window, with the windows of the README's run (the server's panel,
// the default layout's) open. A thing drawn behind a wall or a roof, or under a window, is not seen.
// The notice board's name plate (Ctrl and Shift held) names a notice board. The deed's tower, picked
// to stand by the player, is refused with the reason at the bottom of the view; picked on open grass
// north of the scene it stands there, and every thing is seen as before; the deed used again takes it
// down.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datagen/multi_data.h"
#include "datagen/terrain_area.h"
#include "demo/demo_road.h"
#include "graphics/rle_art.h"
#include "gump/gump.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "support/demo_cast.h"
#include "support/generic_panel.h"
#include "support/login_server.h"
#include "support/mahjong_table.h"
#include "support/mobile_scene.h"
#include "support/quest_chain.h"
#include "support/tower_deed.h"
#include "support/world_messages.h"
#include "view/picking.h"
#include "world/terrain.h"
#include "windows/name_plate_gump.h"
#include "windows/world_view_gump.h"
#include "world/item_drawing.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

using namespace demo;
using testsupport::MobileScene;
using testsupport::QuestChain;
using testsupport::VendorTrade;
using testsupport::WorldExtras;
using S = testsupport::WorldScene;

struct Named {
  const char* name;
  uint32_t serial;
};
// The dynamic things, by the names the docs give them.
const Named kNamed[] = {
    {"the player", S::kPlayer},
    {"the candle", S::kCandle},
    {"the pile of black pearls", S::kPile},
    {"the chest", S::kChest},
    {"Ravik", S::kMobile},
    {"the vendor Merrit", VendorTrade::kVendor},
    {"the trading partner Aldo", VendorTrade::kPartner},
    {"the reagent to trade", VendorTrade::kTradeWare},
    {"the deed", WorldExtras::kDeed},
    {"the mahjong table", testsupport::MahjongTable::kSerial},
    {"Brenna on patrol", MobileScene::kPatrol},
    {"Castor on the horse", MobileScene::kRider},
    {"the marsh troll", MobileScene::kMonster},
    {"the brown deer", MobileScene::kAnimal},
    {"Delia on the chair", MobileScene::kSitter},
    {"the chair", MobileScene::kChair},
    {"Evander", MobileScene::kDoomed},
    {"the notice board", QuestChain::kBoard},
    {"the course map", QuestChain::kMap},
};

// Where the world view shows the game area, on the screen.
Rect GameArea() {
  Rect r{0, 0, 0, 0};
  if (!g_worldViewGump) return r;
  GetGumpAbsolutePosition(g_worldViewGump, r.left, r.top);
  r.right = r.left + g_worldViewGump->width;
  r.bottom = r.top + g_worldViewGump->height;
  return r;
}

// Whether a window (not a text over the world, not the world view) stands at a point of the screen.
bool UnderWindow(int x, int y, const std::set<Gump*>& windows) {
  Gump* over = GumpUnderPoint(x, y, nullptr, true);
  if (over && over->isWorldViewGump()) return false;
  while (over && over->parent) over = over->parent;
  return over && windows.count(over) != 0;
}

// An object's own picture at a point of the world (its art's opaque pixel), whatever stands in front.
bool OwnPixel(WorldObject* o, int worldX, int worldY) {
  if (o->isMobile()) return static_cast<Mobile*>(o)->hitTest(worldX, worldY);
  if (o->isCorpse()) return static_cast<Corpse*>(o)->hitTest(worldX, worldY);
  auto* item = static_cast<StaticItem*>(o);
  const uint16_t* art = ItemArt(*item);
  return art && GetRleImagePixel(art, worldX - o->screenRect.left, worldY - o->screenRect.top) != 0;
}

struct Sight {
  int own = 0;    // its picture's pixels inside the game area
  int shown = 0;  // of them, those the screen shows in front, under no window
};

Sight SightOf(WorldObject* o, const std::set<Gump*>& windows) {
  Sight s;
  const Rect area = GameArea();
  for (int wy = o->screenRect.top; wy < o->screenRect.bottom; ++wy)
    for (int wx = o->screenRect.left; wx < o->screenRect.right; ++wx) {
      const int x = wx - g_viewOffset.x, y = wy - g_viewOffset.y;
      if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) continue;
      if (!OwnPixel(o, wx, wy)) continue;
      ++s.own;
      if (PickObjectAt(x, y, 1) == o && !UnderWindow(x, y, windows)) ++s.shown;
    }
  return s;
}

// The pixels of the game area where the screen shows, in front and under no window, a static or land
// of one of the graphics (the pool's water, the building's walls, the hut's parts).
int ShownOfGraphics(const std::set<uint16_t>& graphics, bool land, const std::set<Gump*>& windows) {
  const Rect area = GameArea();
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      WorldObject* o = PickObjectAt(x, y, land ? 0 : 1);
      // Land, or a static (a server's object is not the ground's).
      if (!o || (!o->isLand() && o->isDynamic()) || UnderWindow(x, y, windows)) continue;
      const uint16_t graphic = o->isLand() ? static_cast<LandTile*>(o)->graphic : static_cast<StaticItem*>(o)->graphic;
      n += graphics.count(graphic) != 0 && o->isLand() == land;
    }
  return n;
}

// A point of the game area where the land of a cell shows in front, under no window; false when it
// shows nowhere.
bool PointOnLand(int cellX, int cellY, int& x, int& y) {
  if (!g_worldViewGump) return false;
  int vx = 0, vy = 0;
  GetGumpAbsolutePosition(g_worldViewGump, vx, vy);
  for (int py = vy; py < vy + g_worldViewGump->height; py += 2)
    for (int px = vx; px < vx + g_worldViewGump->width; px += 2) {
      Gump* over = GumpUnderPoint(px, py, nullptr, true);
      if (over && !over->isWorldViewGump()) continue;
      WorldObject* o = PickObjectAt(px - vx, py - vy, 0);
      if (o && o->isLand() && o->x == cellX && o->y == cellY) {
        x = px, y = py;
        return true;
      }
    }
  return false;
}

// The pixels of the game area where the screen shows a piece of the tower in front, under no window.
int TowerShown(const std::set<Gump*>& windows) {
  const Item* tower = FindItemBySerial(WorldExtras::kTower);
  if (!tower || !tower->multiComponents) return 0;
  const Rect area = GameArea();
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      WorldObject* o = PickObjectAt(x, y, 1);
      n += o && !o->isLand() && !o->isDynamic() && static_cast<StaticItem*>(o)->componentOf == tower->multiComponents &&
           !UnderWindow(x, y, windows);
    }
  return n;
}

// The deed used by a double click where it shows, until the target cursor is up.
Step DeedUsed(const std::string& name) {
  return {name,
          [] {
            int x = 0, y = 0;
            if (PointOn(WorldExtras::kDeed, x, y)) DoubleClick(x, y);
          },
          [] { return g_targeting; }, nullptr};
}

// The cell picked for the tower's doorstep, from the player's (the tower stands north of it).
Step DoorstepPicked(const std::string& name, int dx, int dy, std::function<bool()> arrived) {
  return {name,
          [dx, dy] {
            int x = 0, y = 0;
            if (PointOnLand(S::kX + dx, S::kY + dy, x, y)) {
              MoveTo(x, y);
              Click(x, y);
            }
          },
          std::move(arrived), nullptr};
}

// Whether Evander's death still plays: the fall is drawn on a figure of its own (his serial marked)
// until it ends, in front of him where he has come back meanwhile (a client held up meets his death
// and his return in one go).
bool EvanderFalling() {
  WorldObject* fall = FindObjectBySerial(MobileScene::kDoomed | 0x80000000u);
  return fall && fall->isMobile() && static_cast<Mobile*>(fall)->actionPlaying;
}

bool ScenePlaced() {
  for (const Named& n : kNamed)
    if (!FindObjectBySerial(n.serial)) return false;
  // Ravik has come to the cell the entry moves him to, and stands.
  auto* ravik = static_cast<Mobile*>(FindObjectBySerial(S::kMobile));
  return ravik->x == S::kMovedX && ravik->y == S::kMovedY && ravik->moveQueueCount == 0 &&
         FirstTopLevel("generic gump") != nullptr;
}

TEST(DemoSceneTest, EveryThingTheDocsNameShowsFromWhereThePlayerStands) {
  testsupport::LoginFlowServer server;
  WorldScenes scenes(server);
  testsupport::GenericPanel panel;
  server.genericPanel = &panel;
  testsupport::MahjongTable mahjong;
  server.mahjongTable = &mahjong;
  MobileScene mobiles(S::kX, S::kY, S::kZ);
  server.mobileScene = &mobiles;
  QuestChain quest;
  server.questChain = &quest;

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  // The hand rests beside the game area, as it does while the player looks at the scene.
  steps.push_back({"the scene placed",
                   [] {
                     const Rect area = GameArea();
                     MoveTo(area.right + 100, area.bottom + 40);
                   },
                   ScenePlaced, nullptr});
  auto sights = std::make_shared<std::map<std::string, Sight>>();
  auto groups = std::make_shared<std::map<std::string, int>>();
  steps.push_back({"the scene seen",
                   [sights, groups] {
                     Capture("scene");
                     const std::vector<Gump*> shown = Windows();
                     const std::set<Gump*> windows(shown.begin(), shown.end());
                     for (const Named& n : kNamed) (*sights)[n.name] = SightOf(FindObjectBySerial(n.serial), windows);
                     (*groups)["the pool"] = ShownOfGraphics({datagen::area::kWater}, true, windows);
                     (*groups)["the building"] = ShownOfGraphics({datagen::area::kWall}, false, windows);
                     (*groups)["the hut"] = ShownOfGraphics(
                         {datagen::kHutWall, datagen::kHutDoor, datagen::kHutRoof}, false, windows);
                   },
                   [] { return true; }, nullptr});
  // The notice board's name plate, while Ctrl and Shift are held, names a notice board.
  const auto boardPlate = [] {
    const auto plate = g_namePlates.find(QuestChain::kBoard);
    return plate != g_namePlates.end() && plate->second->active ? plate->second : nullptr;
  };
  steps.push_back({"the name plates",
                   HoldNamePlateKeys,
                   [boardPlate] { return g_namePlatesShown && boardPlate() && !boardPlate()->shownName().empty(); },
                   [] { return static_cast<Gump*>(nullptr); }});
  auto plateRead = std::make_shared<std::string>();
  steps.push_back({"the notice board's plate read", [boardPlate, plateRead] { *plateRead = TextShownIn(boardPlate()); },
                   [] { return true; }, nullptr});
  steps.push_back(NamePlatesLetGo());
  // The tower picked to stand by the player (its doorstep five cells south of him, he inside its
  // walls) is refused, the reason read where the view shows it.
  const std::string refusal = testsupport::TowerDeed::RefusalFor("you");
  auto refusalRead = std::make_shared<std::string>();
  steps.push_back(DeedUsed("the deed used by the player"));
  steps.push_back(DoorstepPicked("the tower picked by the player", 1, 5, [refusal] { return SystemLineSaying(refusal); }));
  steps.push_back({"the tower's refusal read", [refusal, refusalRead] { *refusalRead = TextShownIn(SystemLineSaying(refusal)); },
                   [] { return true; }, [refusal] { return SystemLineSaying(refusal); }});
  // Picked on open grass north of the scene it stands, and the scene is seen as before.
  auto towerPixels = std::make_shared<int>(0);
  auto sightsWithTower = std::make_shared<std::map<std::string, Sight>>();
  steps.push_back(DeedUsed("the deed used again"));
  steps.push_back(DoorstepPicked("the tower picked on open grass", -3, -5,
                                 [] { return FindItemBySerial(WorldExtras::kTower) != nullptr; }));
  // (Once every one of them stands: Evander may lie dead a while.)
  const std::function<bool()> settled = Later(500);
  steps.push_back({"the scene seen with the tower",
                   [] {
                     const Rect area = GameArea();
                     MoveTo(area.right + 100, area.bottom + 40);
                   },
                   [settled] { return settled() && ScenePlaced(); }, nullptr});
  // Read in a look where every one of them stands (no corpse lies and no fall plays: Evander is not
  // falling), not a frame after one: judging a look takes the sanitized client seconds on a loaded
  // machine, and he may fall in between.
  steps.push_back({"the scene and the tower read", nullptr,
                   [towerPixels, sightsWithTower] {
                     if (!ScenePlaced() || FindObjectBySerial(testsupport::MobileScene::kCorpse) || EvanderFalling())
                       return false;
                     Capture("tower");
                     const std::vector<Gump*> shown = Windows();
                     const std::set<Gump*> windows(shown.begin(), shown.end());
                     *towerPixels = TowerShown(windows);
                     for (const Named& n : kNamed)
                       if (WorldObject* o = FindObjectBySerial(n.serial)) (*sightsWithTower)[n.name] = SightOf(o, windows);
                     return true;
                   },
                   nullptr});
  // The deed's next use takes it down.
  steps.push_back({"the tower taken down",
                   [] {
                     int x = 0, y = 0;
                     if (PointOn(WorldExtras::kDeed, x, y)) DoubleClick(x, y);
                   },
                   [] {
                     return FindItemBySerial(WorldExtras::kTower) == nullptr &&
                            SystemLineSaying(testsupport::TowerDeed::kTakenDown) != nullptr;
                   },
                   [] { return SystemLineSaying(testsupport::TowerDeed::kTakenDown); }});
  Report(RunRoad(server, std::move(steps)));
  EXPECT_EQ(Compact(*refusalRead), Compact(refusal)) << "the tower's refusal";
  EXPECT_GE(*towerPixels, 1000) << "the tower shows " << *towerPixels << " pixels";
  ASSERT_EQ(sightsWithTower->size(), std::size(kNamed)) << "the scene was not seen with the tower";
  for (const auto& [name, s] : *sightsWithTower)
    EXPECT_GE(s.shown * 10, s.own * 9) << "with the tower standing, " << name << " shows " << s.shown << " of its "
                                       << s.own << " pixels";
  EXPECT_EQ(Compact(*plateRead), Compact("a notice board")) << "the notice board's plate";

  ASSERT_EQ(sights->size(), std::size(kNamed)) << "the scene was not seen";
  for (const auto& [name, s] : *sights) {
    std::printf("%s: %d of %d pixels shown\n", name.c_str(), s.shown, s.own);
    EXPECT_GT(s.own, 0) << name << " is drawn nowhere in the game area";
    // Nearly the whole picture: a thing half behind a wall, or only a head, is not seen.
    EXPECT_GE(s.shown * 10, s.own * 9) << name << " shows " << s.shown << " of its " << s.own << " pixels";
  }
  // The pool, the building and the hut: a good part of each in view.
  for (const auto& [name, n] : *groups) {
    std::printf("%s: %d pixels shown\n", name.c_str(), n);
    EXPECT_GE(n, 2000) << name << " shows " << n << " pixels";
  }
}

}  // namespace
