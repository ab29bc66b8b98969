// The design tool kz-testserver --house opens on the player's house: the tool judged as the player
// sees it (demo_road.h) on its first page and on each page its tabs open. Every page shows its pieces
// in their slots (the pixels of each piece's picture there), the style lists open their styles'
// pieces, the wall pieces turn to their next page, and on each page a piece picked is painted on the
// house by a click in the world: the server hears it (0xD7). The design page's commands, each pressed
// where the page draws it, show their effect on the house: after Backup the pieces stand as painted,
// Clear takes them all off but the floor, Restore brings back what was backed up, and Revert the
// committed design (the foundation's floor alone).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "datagen/house_tables.h"
#include "demo/demo_road.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/rle_art.h"
#include "gump/gump.h"
#include "support/house_scene.h"
#include "support/login_server.h"
#include "support/world_messages.h"
#include "view/picking.h"
#include "windows/world_view_gump.h"
#include "world/multi_components.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

using namespace demo;
using P = datagen::HousePieces;

Gump* Designer() {
  Gump* g = FirstTopLevel("house customization gump");
  return g && g->active ? g : nullptr;
}

// The slots of the window's thumbnail field, from the window's corner: two rows of eight, 47 wide,
// from (132, 36) and (132, 97) on a page of sixteen; one row of eight from (132, 36), 120 high, on a
// page of eight.
struct Slot {
  int index;
  bool sixteen;
};
void SlotBox(const Slot& s, int& x, int& y, int& w, int& h) {
  x = 132 + 47 * (s.index % 8);
  y = s.index < 8 ? 36 : 97;
  w = 47;
  h = s.sixteen ? (s.index < 8 ? 58 : 59) : 120;
}

// Whether the window's picture on the screen shows a piece in its slot: most of the piece's picture's
// pixels (as many as a slot holds) stand there in the picture's colours.
bool SlotShowsPiece(const std::vector<uint16_t>& shown, int width, const Slot& slot, int graphic) {
  const uint16_t* art = GetArtImage(0x4000u + static_cast<uint32_t>(graphic));
  if (!art) return false;
  std::set<uint16_t> colours;
  int opaque = 0;
  for (int y = 0; y < RleArtHeight(art); ++y)
    for (int x = 0; x < RleArtWidth(art); ++x)
      if (const uint16_t c = GetRleImagePixel(art, x, y)) colours.insert(c & 0x7FFF), ++opaque;
  int x = 0, y = 0, w = 0, h = 0;
  SlotBox(slot, x, y, w, h);
  opaque = std::min(opaque, w * h);
  int seen = 0;
  for (int py = y; py < y + h; ++py)
    for (int px = x; px < x + w; ++px) {
      const size_t at = static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px);
      if (at < shown.size() && colours.count(shown[at])) ++seen;
    }
  return opaque > 0 && seen * 10 >= opaque * 6;
}

// The slots of a page that do not show their pieces, or "no designer".
std::string PiecesMissing(const std::map<int, int>& pieces, bool sixteen) {
  Gump* designer = Designer();
  if (!designer) return "no designer";
  const std::vector<uint16_t> shown = ShownPicture(designer);
  std::string missing;
  for (const auto& [index, graphic] : pieces)
    if (!SlotShowsPiece(shown, designer->width, {index, sixteen}, graphic))
      missing += (missing.empty() ? "slot " : ", slot ") + std::to_string(index);
  return missing;
}

// A press on a slot of the field, at its middle.
void PressSlot(const Slot& slot) {
  int gx = 0, gy = 0, x = 0, y = 0, w = 0, h = 0;
  if (Gump* g = Designer()) GetGumpAbsolutePosition(g, gx, gy);
  SlotBox(slot, x, y, w, h);
  Click(gx + x + w / 2, gy + y + h / 2);
}

// A point on the ground of the player's cell: just under the lowest point where the screen shows the
// player's figure (the house's floor 1 lies there).
bool PlayersGround(int& x, int& y) {
  bool found = false;
  for (int py = 0; py < g_backBufferSize.height; py += 2)
    for (int px = 0; px < g_backBufferSize.width; px += 2) {
      Gump* over = GumpUnderPoint(px, py, nullptr, true);
      if (over && !over->isWorldViewGump()) continue;
      WorldObject* o = FindObjectAtScreenPoint(px, py);
      if (!o || o->serial != testsupport::WorldScene::kPlayer) continue;
      if (!found || py > y) x = px, y = py, found = true;
    }
  y += 4;
  return found;
}

// Whether a design command the server heard after a mark carries the graphic as its first argument.
bool GraphicHeardSince(size_t mark, int graphic) {
  for (const testsupport::Bytes& m : HeardAfter(mark)) {
    if (m.size() < 15 || m[0] != 0xD7 || m[9] != 0) continue;
    const int first = m[10] << 24 | m[11] << 16 | m[12] << 8 | m[13];
    if (first == graphic) return true;
  }
  return false;
}

bool FloorPiece(uint16_t graphic) {
  return graphic == P::kFloor || graphic == P::kFloor2 || graphic == P::kFloorEraser;
}

// The house's pieces in the world model: the floor tiles, and every other piece (walls, doors,
// stairs, roofs and the rest); -1, -1 without the house.
std::pair<int, int> HousePieces() {
  Item* house = FindItemBySerial(testsupport::HouseScene::kHouse);
  if (!house || !house->multiComponents) return {-1, -1};
  std::pair<int, int> counted{0, 0};
  for (const MultiComponentNode& node : house->multiComponents->components)
    if (node.object && node.object->graphic > 1) ++(FloorPiece(node.object->graphic) ? counted.first : counted.second);
  return counted;
}

// Points of the game area where the screen shows a piece of the house in front: floor tiles, and
// any other piece.
std::pair<int, int> HousePiecesShown() {
  Item* house = FindItemBySerial(testsupport::HouseScene::kHouse);
  std::pair<int, int> shown{0, 0};
  if (!house || !house->multiComponents || !g_worldViewGump) return shown;
  int vx = 0, vy = 0;
  GetGumpAbsolutePosition(g_worldViewGump, vx, vy);
  for (int py = vy; py < vy + g_worldViewGump->height; py += 3)
    for (int px = vx; px < vx + g_worldViewGump->width; px += 3) {
      Gump* over = GumpUnderPoint(px, py, nullptr, true);
      if (over && !over->isWorldViewGump()) continue;
      const WorldObject* picked = PickObjectAt(px - vx, py - vy, 1);
      if (!picked) continue;
      for (const MultiComponentNode& node : house->multiComponents->components)
        if (node.object == picked) ++(FloorPiece(node.object->graphic) ? shown.first : shown.second);
    }
  return shown;
}

// A press on one of the design page's captioned buttons (its corner from the window's).
void PressDesignButton(int left, int top) {
  int x = 0, y = 0;
  if (Gump* g = Designer()) GetGumpAbsolutePosition(g, x, y);
  Click(x + left + 8, y + top + 8);
}

// A page of pieces as the data set's tables fill it: the slots and the graphics they show.
struct Page {
  bool sixteen;
  std::map<int, int> pieces;
};

// A tab: the page it opens; on a style list, the style picked and the page of its pieces; then the
// slot picked and the cell of the house it is painted on, from the player's (each piece on a cell of
// its own), and what the server hears first: the piece, or on the stairs page's upper row the
// staircase it stands for.
struct Tab {
  const char* name;
  int art;
  Page opened;
  int style;  // the slot of the style list picked, or -1 on a page of pieces
  Page styled;
  int picked;  // the slot of the page of pieces picked and painted
  int dx, dy;
  int heard;  // 0: the piece picked
};

const Tab kTabs[] = {
    {"walls", 22100, {true, {{0, P::kLooseWall}}}, 0,
     {false, {{0, P::kCorner}, {1, P::kWallX}, {2, P::kWallY}, {3, P::kWall}, {4, P::kLooseWall}, {5, P::kLowWall},
              {6, P::kWall}, {7, P::kWallX}}},
     0, 0, 1, 0},
    {"doors", 22103, {false, {{0, P::kDoor}, {1, P::kDoor2}}}, -1, {}, 1, 0, 2, 0},
    {"floors", 22106, {true, {{0, P::kFloor}, {1, P::kFloor2}, {2, P::kFloorEraser}}}, -1, {}, 1, -1, 1, 0},
    {"stairs", 22109,
     {true, {{4, P::kStairNorth}, {5, P::kStairNorth + 1}, {6, P::kStairNorth + 2}, {7, P::kStairNorth + 3},
             {10, P::kStairCorner}, {11, P::kStairCorner + 1}, {12, P::kStairCorner + 2}, {13, P::kStairCorner + 3},
             {14, P::kStairBlock}, {15, P::kStairNorth}}},
     // The south staircase, four cells from the one picked southward: from two cells east of the player.
     -1, {}, 6, 2, 0, datagen::kHouseStairMulti + 2},
    {"roofs", 22408, {true, {{0, P::kRoof + 4}}}, 0,
     {true, {{0, P::kRoof}, {1, P::kRoof + 1}, {7, P::kRoof + 7}, {14, P::kRoof + 14}, {15, P::kDeepRoof}}}, 1, -1,
     2, 0},
    {"misc", 22115, {true, {{0, P::kMisc + 4}}}, 0,
     {false, {{0, P::kMisc}, {1, P::kMisc + 1}, {2, P::kMisc + 2}, {3, P::kMisc + 3}, {4, P::kMisc + 4},
              {5, P::kMisc + 5}, {6, P::kMisc + 6}, {7, P::kMisc + 7}}},
     2, -1, 3, 0},
};

// The steps to a page and the check that it shows its pieces; what was missing is kept for the report.
void AddPageSteps(std::vector<Step>& steps, const std::string& name, std::function<void()> open, const Page& page,
                  std::shared_ptr<std::map<std::string, std::string>> missing) {
  steps.push_back({name, open,
                   [name, page, missing] {
                     (*missing)[name] = PiecesMissing(page.pieces, page.sixteen);
                     return (*missing)[name].empty();
                   },
                   Designer});
}

TEST(DemoHouseTest, EveryPageShowsItsPiecesAndAPiecePickedIsPainted) {
  testsupport::LoginFlowServer server;
  testsupport::HouseScene house;
  server.houseScene = &house;

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  steps.push_back({"the design tool", nullptr, [] { return Designer() != nullptr; }, Designer});

  // Each tab's picture says what it opens; the button that picks what to paint from the house says
  // what it does too. Read with the hand away from the tool, so that no tooltip stands over a button.
  const struct {
    int art;
    const char* word;
  } words[] = {{22100, "Walls"}, {22103, "Door"}, {22106, "Floor"}, {22109, "Stair"}, {22408, "Roof"},
               {22115, "Misc"},  {22124, "Menu"}, {22121, "Pick"}};
  auto unworded = std::make_shared<std::vector<std::string>>();
  steps.push_back({"the buttons' words", [] { MoveTo(900, 700); },
                   [unworded, words] {
                     unworded->clear();
                     for (const auto& [art, word] : words)
                       if (!ShowsWord(ButtonOf(Designer(), art), word)) unworded->push_back(word);
                     return unworded->empty();
                   },
                   nullptr});

  // Each tab by its button: the page it opens shows its pieces (a style list its styles' pieces, and
  // a style picked there its own); then a piece picked there is painted on the player's cell.
  auto missing = std::make_shared<std::map<std::string, std::string>>();
  auto unheard = std::make_shared<std::set<std::string>>();
  auto mark = std::make_shared<size_t>(0);
  // The ground of the player's cell on the screen, found before any piece stands in front of the
  // player's figure.
  auto ground = std::make_shared<std::pair<int, int>>(-1, -1);
  steps.push_back({"the player's cell", nullptr,
                   [ground] { return PlayersGround(ground->first, ground->second); }, nullptr});
  for (const Tab& tab : kTabs) {
    const std::string page = std::string("the ") + tab.name + " page";
    const int art = tab.art;
    AddPageSteps(steps, page, [art] { PressButtonOf(Designer(), art); }, tab.opened, missing);
    const Page& pieces = tab.style >= 0 ? tab.styled : tab.opened;
    if (tab.style >= 0) {
      const Slot style{tab.style, tab.opened.sixteen};
      AddPageSteps(steps, page + "'s first style", [style] { PressSlot(style); }, tab.styled, missing);
    }
    if (std::string(tab.name) == "walls") {
      // The style's second page (its next page button), whose slots all show the inner wall, and back
      // to the first with the same button.
      Page next{false, {}};
      for (int k = 0; k < 8; ++k) next.pieces[k] = P::kWall;
      AddPageSteps(steps, "the walls' next page", [] { PressButtonOf(Designer(), 22056); }, next, missing);
      AddPageSteps(steps, "the walls' first page again", [] { PressButtonOf(Designer(), 22056); }, tab.styled,
                   missing);
    }
    const Slot picked{tab.picked, pieces.sixteen};
    const int graphic = tab.heard != 0 ? tab.heard : pieces.pieces.at(tab.picked);
    steps.push_back({page + "'s piece picked", [picked] { PressSlot(picked); }, Later(300), nullptr});
    const std::string name = page + "'s piece painted";
    const int dx = tab.dx, dy = tab.dy;
    steps.push_back({name,
                     [mark, unheard, name, ground, dx, dy] {
                       *mark = HeardCount();
                       unheard->insert(name);
                       // A cell east is 22 pixels right and down on the screen, one south 22 left and down.
                       Click(ground->first + 22 * (dx - dy), ground->second + 22 * (dx + dy));
                     },
                     [mark, unheard, name, graphic] {
                       if (!GraphicHeardSince(*mark, graphic)) return false;
                       unheard->erase(name);
                       return true;
                     },
                     nullptr});
  }

  // The design page, and its Backup (the first of its captioned buttons, at 150, 50): the server
  // hears the design command and answers with the design, which holds every piece painted.
  AddPageSteps(steps, "the design page", [] { PressButtonOf(Designer(), 22124); }, Page{true, {}}, missing);
  auto painted = std::make_shared<std::pair<int, int>>(-1, -1);
  auto seen = std::make_shared<std::vector<std::string>>();
  // A design command pressed, answered once the server's design has come (0xD8 handled): then what the
  // world model holds and what the screen shows of the house.
  auto addCommand = [&steps, mark, seen](const std::string& name, int left, int top,
                                         std::function<bool(std::pair<int, int>, std::pair<int, int>)> holds) {
    steps.push_back({name,
                     [mark, left, top] {
                       *mark = HeardCount();
                       PressDesignButton(left, top);
                     },
                     [mark] { return HeardSince(*mark, 0xD7); }, nullptr});
    steps.push_back({name + ": the house", nullptr,
                     [seen, name, holds] {
                       if (!holds(HousePieces(), HousePiecesShown())) return false;
                       seen->push_back(name);
                       return true;
                     },
                     Designer});
  };
  steps.push_back({"the house as painted", nullptr,
                   [painted] {
                     *painted = HousePieces();
                     return painted->second > 0 && HousePiecesShown().second > 0;
                   },
                   nullptr});
  addCommand("the design backed up", 150, 50, [painted](std::pair<int, int> held, std::pair<int, int> shown) {
    return held == *painted && shown.second > 0;
  });
  addCommand("the design cleared", 270, 90, [](std::pair<int, int> held, std::pair<int, int> shown) {
    return held.second == 0 && held.first == 49 && shown.second == 0 && shown.first > 0;
  });
  addCommand("the backup restored", 150, 90, [painted](std::pair<int, int> held, std::pair<int, int> shown) {
    return held == *painted && shown.second > 0;
  });
  addCommand("the design synchronised", 270, 50, [painted](std::pair<int, int> held, std::pair<int, int> shown) {
    return held == *painted && shown.second > 0;
  });
  addCommand("the design reverted", 390, 90, [](std::pair<int, int> held, std::pair<int, int> shown) {
    return held.second == 0 && held.first == 49 && shown.second == 0 && shown.first > 0;
  });
  Report(RunRoad(server, std::move(steps)));
  EXPECT_TRUE(unworded->empty()) << "no word on the buttons of: " << ::testing::PrintToString(*unworded);
  for (const auto& [page, slots] : *missing) EXPECT_EQ(slots, "") << page << " does not show its pieces in";
  EXPECT_TRUE(unheard->empty()) << "never heard: " << ::testing::PrintToString(*unheard);
  EXPECT_EQ(*seen, (std::vector<std::string>{"the design backed up", "the design cleared", "the backup restored",
                                             "the design synchronised", "the design reverted"}))
      << "the design commands whose effect the house showed";
}

}  // namespace
