// Server messages whose cost may grow with what the client already holds, each in a fresh process
// (bench/fresh_process.h: "first ms", "best ms") that has built the world a player has (fuzz/full_world.h)
// and made it as large as a shard can: the open chest holding 31,023 items more (nine 0x3C of the most
// records a message carries), a crowd of 1,000 dressed mobiles and 10,000 items on the ground in view,
// 30 server windows, the journal full and a paperdoll open for a mobile of the crowd. What is timed is the
// message and the frame after it, the frame that shows what it changed. Budget: 50 ms of thread CPU.
// Some cases sum more than one message or frame, as labelled: many messages that came in one read
// (handled before the next frame), and a step whose frames run until it ends. The last cases open a
// notice board of 3,000 posts or a vendor's shop of 3,447 wares (the crowd's texts up) beside the rest
// first; two of them time the player's right click, taken from the window's queue, in place of a message.
// One has no message: the frame in which the mobiles that came last stand (2 s after they came), each
// leaving its cell among the ground items and coming back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../fuzz/full_world.h"
#include "../fuzz/user_input.h"
#include "fresh_process.h"
#include "house_in_design.h"

namespace {

using fullworld::Bytes;
using fullworld::G;

constexpr int kMostRecords = (0xFFFF - 5) / 19;  // 3,447
constexpr int kChestMessages = 9;
constexpr uint32_t kHeldChestItems = 0x40100000;  // kChestMessages x 0x10000
constexpr uint32_t kMoreCrowd = 0x00001000;        // 800 more mobiles
constexpr uint32_t kMoreCrowdWorn = 0x40400000;    // two items each
constexpr uint32_t kGroundItems = 0x40500000;      // 10,000 of them
constexpr int kMoreCrowdCount = 800, kGroundCount = 10000, kMoreWindows = 27;

// The test run only checks that each case runs (each a fresh process that builds the world, seconds
// in the sanitizer build): there the world holds a tenth as much.
int Scaled(int count) { return std::getenv("KZ_BENCH_QUICK") != nullptr ? std::max(1, count / 10) : count; }

Bytes Record(Bytes m, uint32_t serial, uint16_t graphic, int x, int y, uint32_t container) {
  fullworld::Put32(m, serial);
  fullworld::Put16(m, graphic);
  fullworld::Put8(m, 0);
  fullworld::Put16(m, 1);
  fullworld::Put16(m, static_cast<uint16_t>(x));
  fullworld::Put16(m, static_cast<uint16_t>(y));
  fullworld::Put32(m, container);
  fullworld::Put16(m, 0);
  return m;
}

// One of the nine messages that fill the chest: its first record goes into the backpack (so the chest
// keeps what it holds), the others into the chest.
Bytes ChestFill(int k) {
  Bytes m = fullworld::Begin(0x3C);
  fullworld::Put16(m, kMostRecords);
  const uint32_t first = kHeldChestItems + static_cast<uint32_t>(k) * 0x10000;
  m = Record(m, first, G::kPile, 50, 80, fullworld::kBackpack);
  for (int i = 1; i < kMostRecords; ++i)
    m = Record(m, first + static_cast<uint32_t>(i), G::kPile, 45 + (i * 37) % 110, 66 + (i * 23) % 74, fullworld::kChest);
  return fullworld::Finish(m);
}

// The last of the fill messages again (each item released and made again), or its items all into the
// backpack.
Bytes ChestResent(uint32_t container) {
  Bytes m = fullworld::Begin(0x3C);
  fullworld::Put16(m, kMostRecords - 1);
  const uint32_t first = kHeldChestItems + static_cast<uint32_t>(kChestMessages - 1) * 0x10000;
  for (int i = 1; i < kMostRecords; ++i)
    m = Record(m, first + static_cast<uint32_t>(i), G::kPile, 45 + (i * 37) % 110, 66 + (i * 23) % 74, container);
  return fullworld::Finish(m);
}

uint32_t ChestItem(int k, int i) { return kHeldChestItems + static_cast<uint32_t>(k) * 0x10000 + static_cast<uint32_t>(i); }

// The cells in update range the first crowd leaves free, the player's own left out.
std::vector<std::pair<int, int>> FreeCells() {
  std::set<std::pair<int, int>> taken;
  for (const auto& c : fullworld::CrowdCells()) taken.insert(c);
  std::vector<std::pair<int, int>> cells;
  for (int ring = 1; ring <= 12; ++ring)
    for (int dy = -ring; dy <= ring; ++dy)
      for (int dx = -ring; dx <= ring; ++dx)
        if (std::max(std::abs(dx), std::abs(dy)) == ring && taken.count({dx, dy}) == 0 && !(dx == 1 && dy == 1))
          cells.push_back({dx, dy});
  return cells;
}

Bytes MoreCrowdMobile(int i, int dx, int dy) {
  const uint32_t serial = kMoreCrowd + static_cast<uint32_t>(i);
  Bytes m = fullworld::Begin(0x78);
  fullworld::Put32(m, serial);
  fullworld::Put16(m, i % 2 ? 0x191 : 0x190);
  fullworld::Put16(m, static_cast<uint16_t>(fullworld::kX + dx));
  fullworld::Put16(m, static_cast<uint16_t>(fullworld::kY + dy));
  fullworld::Put8(m, static_cast<uint8_t>(fullworld::kZ));
  fullworld::Put8(m, static_cast<uint8_t>(i % 8));
  fullworld::Put16(m, static_cast<uint16_t>(0x83EA + i % 40));
  fullworld::Put8(m, 0);
  fullworld::Put8(m, static_cast<uint8_t>(1 + i % 7));
  const uint32_t worn = kMoreCrowdWorn + static_cast<uint32_t>(i) * 2;
  fullworld::Put32(m, worn);
  fullworld::Put16(m, G::kShirt | 0x8000);
  fullworld::Put8(m, 5);
  fullworld::Put16(m, static_cast<uint16_t>(0x0021 + i % 60));
  fullworld::Put32(m, worn + 1);
  fullworld::Put16(m, G::kHelm);
  fullworld::Put8(m, 6);
  fullworld::Put32(m, 0);
  return fullworld::Finish(m);
}

fullworld::FullWorld* g_world = nullptr;

fullworld::FullWorld& World() { return *g_world; }

// The world made as large as the cases need, once a process.
void Grow(fullworld::FullWorld& world) {
  world.setUp();
  for (int k = 0; k < Scaled(kChestMessages); ++k) world.handle(ChestFill(k));
  const std::vector<std::pair<int, int>> cells = FreeCells();
  for (int i = 0; i < Scaled(kMoreCrowdCount); ++i) {
    const auto& c = cells[static_cast<size_t>(i) % cells.size()];
    world.handle(MoreCrowdMobile(i, c.first, c.second));
  }
  static const uint16_t kGraphics[] = {G::kPile, G::kWeapon, G::kFoldedShirt, G::kSpellScroll, G::kMap};
  for (int i = 0; i < Scaled(kGroundCount); ++i) {
    const auto& c = cells[static_cast<size_t>(i * 7) % cells.size()];
    world.handle(fullworld::WorldItem(kGroundItems + static_cast<uint32_t>(i), kGraphics[i % 5], fullworld::kX + c.first,
                                      fullworld::kY + c.second, fullworld::kZ));
  }
  for (int i = 0; i < kMoreWindows; ++i)
    world.handle(fullworld::ServerWindow(0x00020000 + static_cast<uint32_t>(i), 20 + i * 15, 20 + i * 10,
                                         "{resizepic 0 0 9200 200 120}{text 20 20 0 0}{button 150 80 4005 4007 1 0 1}",
                                         {"Server window " + std::to_string(i)}));
  for (int i = 0; i < 3; ++i) world.step();
}


Bytes Delete(uint32_t serial) {
  Bytes m{0x1D};
  fullworld::Put32(m, serial);
  return m;
}

Bytes OneItem(uint32_t serial, uint32_t container, int x, int y) {
  Bytes m{0x25};
  return Record(m, serial, G::kPile, x, y, container);
}

Bytes Teleport(int x, int y) {
  Bytes m{0x20};
  fullworld::Put32(m, fullworld::kPlayer);
  fullworld::Put16(m, 0x190);
  fullworld::Put8(m, 0);
  fullworld::Put16(m, 0);
  fullworld::Put8(m, 0);
  fullworld::Put16(m, static_cast<uint16_t>(x));
  fullworld::Put16(m, static_cast<uint16_t>(y));
  fullworld::Put16(m, 0);
  fullworld::Put8(m, 2);
  fullworld::Put8(m, static_cast<uint8_t>(fullworld::kZ));
  return m;
}

Bytes CloseWindow(uint32_t id) {
  Bytes m = fullworld::Begin(0xBF);
  fullworld::Put16(m, 0x04);
  fullworld::Put32(m, id);
  fullworld::Put32(m, 0);
  return fullworld::Finish(m);
}

Bytes AsciiSpeech(uint32_t serial, const std::string& name, const std::string& text) {
  Bytes m = fullworld::Begin(0x1C);
  fullworld::Put32(m, serial);
  fullworld::Put16(m, 0x190);
  fullworld::Put8(m, 0);
  fullworld::Put16(m, 0x0034);
  fullworld::Put16(m, 3);
  fullworld::PutText(m, name, 30);
  fullworld::PutText(m, text, text.size() + 1);
  return fullworld::Finish(m);
}

uint32_t CrowdSerial(int i) { return i < fullworld::kCrowdCount ? fullworld::kCrowd + uint32_t(i) : kMoreCrowd + uint32_t(i - fullworld::kCrowdCount); }

// One message, or several, each handled as the game socket hands it on; the frame comes after the last.
struct Messages : std::vector<Bytes> {
  Messages(Bytes one) : std::vector<Bytes>{std::move(one)} {}
  Messages(std::vector<Bytes> many) : std::vector<Bytes>(std::move(many)) {}
};

struct Case {
  const char* name;
  Messages messages;
  // What happens before, untimed.
  std::function<void()> before = {};
  // The frames after it until the player's step has ended (its window closes then), not one.
  bool untilStepped = false;
  // The player's input, put in the window's queue, timed as the window procedure takes it (then the
  // frame), in place of the messages.
  std::function<void()> input = {};
};

// A notice board of 3,000 posts open beside the player, as a server opens it: the board shown, its
// posts put on it (each asking for its summary), the summaries; every fourth post a thread, the three
// after it its replies.
constexpr uint32_t kBoard = 0x40700000, kPosts = 0x40700001;
constexpr int kPostCount = 3000;

Bytes BoardShown() {
  Bytes m = fullworld::Begin(0x71);
  fullworld::Put8(m, 0);
  fullworld::Put32(m, kBoard);
  fullworld::PutText(m, "Town crier", 30);
  return fullworld::Finish(m);
}

Bytes PostsPut(int count) {
  Bytes m = fullworld::Begin(0x3C);
  fullworld::Put16(m, static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) m = Record(m, kPosts + static_cast<uint32_t>(i), G::kFoldedShirt, 40 + i % 60, 60 + i % 40, kBoard);
  return fullworld::Finish(m);
}

Bytes PostSummary(int i) {
  auto text = [](Bytes& m, const std::string& t) {
    fullworld::Put8(m, static_cast<uint8_t>(t.size()));
    m.insert(m.end(), t.begin(), t.end());
  };
  Bytes m = fullworld::Begin(0x71);
  fullworld::Put8(m, 1);
  fullworld::Put32(m, kBoard);
  fullworld::Put32(m, kPosts + static_cast<uint32_t>(i));
  fullworld::Put32(m, i % 4 == 0 ? 0 : kPosts + static_cast<uint32_t>(i - i % 4));
  text(m, "Poster " + std::to_string(i % 97));
  text(m, (i % 4 == 0 ? "Notice " : "RE: Notice ") + std::to_string(i - i % 4));
  text(m, "day " + std::to_string(1 + i % 30));
  return fullworld::Finish(m);
}

std::vector<Bytes> PostSummaries() {
  std::vector<Bytes> messages;
  for (int i = 0; i < Scaled(kPostCount); ++i) messages.push_back(PostSummary(i));
  return messages;
}

void OpenBoard() {
  World().handle(fullworld::WorldItem(kBoard, G::kContainer, fullworld::kX - 1, fullworld::kY - 1, fullworld::kZ));
  World().handle(BoardShown());
  World().handle(PostsPut(Scaled(kPostCount)));
  for (const Bytes& m : PostSummaries()) World().handle(m);
  World().step();
}

// A vendor beside the player with a stock of 3,447 wares, its prices (for as many as a 0x74 holds), its
// shop open; the crowd's 999 lines over their heads first (the overhead texts near their bound).
constexpr uint32_t kVendor = 0x00003000, kStock = 0x40710000, kResale = 0x40710001, kWares = 0x40720000;

Bytes VendorMobile() {
  Bytes m = fullworld::Begin(0x78);
  fullworld::Put32(m, kVendor);
  fullworld::Put16(m, 0x190);
  fullworld::Put16(m, static_cast<uint16_t>(fullworld::kX - 1));
  fullworld::Put16(m, static_cast<uint16_t>(fullworld::kY));
  fullworld::Put8(m, static_cast<uint8_t>(fullworld::kZ));
  fullworld::Put8(m, 2);
  fullworld::Put16(m, 0x83EA);
  fullworld::Put8(m, 0);
  fullworld::Put8(m, 3);
  for (auto [box, layer] : {std::pair{kStock, 26}, std::pair{kResale, 27}}) {
    fullworld::Put32(m, box);
    fullworld::Put16(m, G::kVendorStock);
    fullworld::Put8(m, static_cast<uint8_t>(layer));
  }
  fullworld::Put32(m, 0);
  return fullworld::Finish(m);
}

Bytes Wares() {
  Bytes m = fullworld::Begin(0x3C);
  fullworld::Put16(m, static_cast<uint16_t>(Scaled(kMostRecords)));
  for (int i = 0; i < Scaled(kMostRecords); ++i) m = Record(m, kWares + static_cast<uint32_t>(i), G::kPile, i % 130, 0, kStock);
  return fullworld::Finish(m);
}

Bytes Prices() {
  Bytes m = fullworld::Begin(0x74);
  fullworld::Put32(m, kStock);
  fullworld::Put8(m, 255);
  for (int i = 0; i < 255; ++i) {
    const std::string name = "ware " + std::to_string(i);
    fullworld::Put32(m, static_cast<uint32_t>(3 + i));
    fullworld::Put8(m, static_cast<uint8_t>(name.size() + 1));
    fullworld::PutText(m, name, name.size() + 1);
  }
  return fullworld::Finish(m);
}

Bytes PropertyList(uint32_t serial, uint32_t revision) {
  Bytes m = fullworld::Begin(0xD6);
  fullworld::Put16(m, 1);
  fullworld::Put32(m, serial);
  fullworld::Put16(m, 0);
  fullworld::Put32(m, revision);
  fullworld::Put32(m, 1042971);
  const std::string name = "a ware of the vendor's";
  fullworld::Put16(m, static_cast<uint16_t>(name.size() * 2));
  for (char c : name) {
    fullworld::Put8(m, static_cast<uint8_t>(c));
    fullworld::Put8(m, 0);
  }
  fullworld::Put32(m, 0);
  return fullworld::Finish(m);
}

void OpenShopInTheCrowdsTexts() {
  for (int i = 0; i < 999; ++i) World().handle(fullworld::Speech(CrowdSerial(i), "Crowd", "A line over the crowd " + std::to_string(i)));
  World().handle(VendorMobile());
  World().handle(Wares());
  World().handle(Prices());
  Bytes open{0x24};
  fullworld::Put32(open, kVendor);
  fullworld::Put16(open, 48);
  World().handle(open);
  World().step();
}

Gump* TopLevelWindow(bool (Gump::*is)() const) {
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
    if ((g->*is)()) return g;
  return nullptr;
}

// A right click on a window, pressed and released where the pointer finds it in front (its picture,
// no window over it).
void RightClickOn(Gump* window) {
  for (int dy = 2; dy < window->height; dy += 4)
    for (int dx = 2; dx < window->width; dx += 4) {
      int x = dx, y = dy;
      GetGumpAbsolutePosition(window, x, y);
      UpdateCursorPosition(x, y);
      int hotX = x, hotY = y;
      GetCursorPosition(hotX, hotY);
      Gump* under = GumpUnderPoint(hotX, hotY, nullptr, true);
      while (under != nullptr && under != window) under = under->parent;
      if (under == nullptr) continue;
      userinput::Button(platform::Msg::RButtonDown, x, y);
      userinput::Button(platform::Msg::RButtonUp, x, y);
      return;
    }
  std::abort();  // the window is nowhere to be clicked
}

std::vector<Bytes> EachDeleted(const std::function<uint32_t(int)>& serial, int count) {
  std::vector<Bytes> messages;
  for (int i = 0; i < count; ++i) messages.push_back(Delete(serial(i)));
  return messages;
}

// A mobile of the crowd sent again wearing items of the open chest, as many as the message holds, on
// every layer in turn: each taken out of the chest's window.
Bytes WearingChestItems() {
  Bytes m = fullworld::Begin(0x78);
  fullworld::Put32(m, CrowdSerial(500));
  fullworld::Put16(m, 0x190);
  fullworld::Put16(m, static_cast<uint16_t>(fullworld::kX + 2));
  fullworld::Put16(m, static_cast<uint16_t>(fullworld::kY - 2));
  fullworld::Put8(m, static_cast<uint8_t>(fullworld::kZ));
  fullworld::Put8(m, 2);
  fullworld::Put16(m, 0);
  fullworld::Put8(m, 0);
  fullworld::Put8(m, 1);
  for (int i = 0; m.size() + 7 + 4 <= 0xFFFF; ++i) {
    fullworld::Put32(m, ChestItem(i % 9, 1 + i / 9));
    fullworld::Put16(m, G::kPile);
    fullworld::Put8(m, static_cast<uint8_t>(1 + i % 24));
  }
  fullworld::Put32(m, 0);
  return fullworld::Finish(m);
}

// A box beside the chest filled as the chest is (the first record of each message into the backpack),
// its window never opened.
constexpr uint32_t kClosedBox = 0x40000021;
constexpr uint32_t kClosedBoxItems = 0x40900000;

uint32_t ClosedBoxItem(int k, int i) { return kClosedBoxItems + static_cast<uint32_t>(k) * 0x10000 + static_cast<uint32_t>(i); }

void FillClosedBox() {
  World().handle(fullworld::WorldItem(kClosedBox, G::kChest, fullworld::kX + 1, fullworld::kY, fullworld::kZ));
  for (int k = 0; k < Scaled(kChestMessages); ++k) {
    Bytes m = fullworld::Begin(0x3C);
    fullworld::Put16(m, kMostRecords);
    m = Record(m, ClosedBoxItem(k, 0), G::kPile, 50, 80, fullworld::kBackpack);
    for (int i = 1; i < kMostRecords; ++i)
      m = Record(m, ClosedBoxItem(k, i), G::kPile, 45 + (i * 37) % 110, 66 + (i * 23) % 74, kClosedBox);
    World().handle(fullworld::Finish(m));
  }
  World().step();
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"0x1D an item of the open chest", Delete(ChestItem(4, 1700))},
      {"0x1D the open chest", Delete(fullworld::kChest)},
      {"0x3C 3,446 items the chest holds sent again", ChestResent(fullworld::kChest)},
      {"0x3C 3,446 items of the chest into the open backpack", ChestResent(fullworld::kBackpack)},
      {"0x25 an item of the chest into the open backpack", OneItem(ChestItem(4, 1700), fullworld::kBackpack, 60, 90)},
      {"0x24 the chest of 31,023 items opened", fullworld::OpenContainer(fullworld::kChest, 0x3C),
       [] {
         // Its window closed forgets what it holds: the server fills it again, the window closed.
         Item* chest = FindItemBySerial(fullworld::kChest);
         DestroyGump(chest->containerGump);
         FreeDeadGumps();
         for (int k = 0; k < Scaled(kChestMessages); ++k) World().handle(ChestFill(k));
         World().step();
       }},
      {"0x1A the open chest's graphic changed", fullworld::WorldItem(fullworld::kChest, G::kContainer, fullworld::kX + 1, fullworld::kY + 1, fullworld::kZ)},
      {"0x20 the player teleported out of range of all", Teleport(fullworld::kX - 40, fullworld::kY)},
      {"0x2C the player's death, all open", Bytes{0x2C, 0}},
      {"0x88 a paperdoll of a mobile of the crowd", fullworld::Paperdoll(CrowdSerial(600), "Crowd 600, a mobile in the crowd")},
      {"0x78 a mobile of the crowd sent again", MoreCrowdMobile(400, 3, -3)},
      {"0x2E an item put on a mobile of the crowd", fullworld::Equip(0x40600000, G::kHelm, 6, CrowdSerial(600), 0x21)},
      {"0x1D a mobile of the crowd", Delete(CrowdSerial(700))},
      {"0xBF 0x08 a new facet, all held", fullworld::Finish({0xBF, 0, 0, 0, 0x08, 1})},
      {"0x76 the map's bounds", Bytes{0x76, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1C, 0, 0x10, 0, 0}},
      {"0xBF 0x04 a server window of 30 closed", CloseWindow(0x00020000 + 13)},
      {"0xAE speech of the last of 1,000 speakers", fullworld::Speech(CrowdSerial(999), "Crowd 999", "Well met again, traveller"),
       [] {
         for (int i = 0; i < 999; ++i) World().handle(fullworld::Speech(CrowdSerial(i), "Crowd", "A line over the crowd " + std::to_string(i)));
         World().step();
       }},
      {"0x1C speech of the last of 1,000 speakers", AsciiSpeech(CrowdSerial(999), "Crowd 999", "Well met again, traveller"),
       [] {
         for (int i = 0; i < 999; ++i) World().handle(AsciiSpeech(CrowdSerial(i), "Crowd", "A line over the crowd " + std::to_string(i)));
         World().step();
       }},
      {"0x20 the player set down four cells from the open chest", Teleport(fullworld::kX + 5, fullworld::kY + 1)},
      {"1,000 0x1D the whole crowd leaving, one message each", EachDeleted(CrowdSerial, 1000)},
      {"300 0x1D items of the open chest, one message each", EachDeleted([](int i) { return ChestItem(i % 9, 1 + i * 11); }, 300)},
      {"0x97 a step out of the open chest's reach: the message and the five frames until the step ends, summed", Bytes{0x97, 2},
       [] {
         World().handle(Teleport(fullworld::kX + 4, fullworld::kY + 1));
         // The crowd stands in every cell: whoever stands where the step goes leaves first.
         std::vector<uint32_t> there;
         for (Item* i = g_serverObjectList.head; i != nullptr; i = i->serverNext)
           if (i->isMobile() && i != g_player && i->x == fullworld::kX + 5 && i->y == fullworld::kY + 1) there.push_back(i->serial);
         for (uint32_t serial : there) World().handle(Delete(serial));
         World().step();
       },
       true},
      {"0x1D the open chest beside a board of 3,000 posts", Delete(fullworld::kChest), OpenBoard},
      {"a right click closing the chest's window beside a board of 3,000 posts", Messages{std::vector<Bytes>{}}, OpenBoard,
       false, [] { RightClickOn(FindItemBySerial(fullworld::kChest)->containerGump); }},
      {"0x3C the board's 3,000 posts sent again with it open", PostsPut(Scaled(kPostCount)), OpenBoard},
      {"3,000 0x71 summaries of the open board in one read", PostSummaries(),
       [] {
         OpenBoard();
         // Its posts put on it again, their lines gone: the summaries come again.
         World().handle(PostsPut(Scaled(kPostCount)));
         World().step();
       }},
      {"a right click on the bill of a shop of 3,447 wares, the crowd's texts up", Messages{std::vector<Bytes>{}},
       OpenShopInTheCrowdsTexts, false,
       [] { RightClickOn(TopLevelWindow(&Gump::isBillGump)); }},
      {"0x2C the player's death with a shop of 3,447 wares open, the crowd's texts up", Bytes{0x2C, 0},
       OpenShopInTheCrowdsTexts},
      {"0x3C the 3,447 wares sent again with their shop open, the crowd's texts up", Wares(), OpenShopInTheCrowdsTexts},
      {"2,000 0xD6 property lists of wares in one read with a shop of 3,447 open",
       [] {
         std::vector<Bytes> lists;
         for (int i = 0; i < 2000; ++i) lists.push_back(PropertyList(kWares + static_cast<uint32_t>(i % Scaled(kMostRecords)), 2));
         return lists;
       }(),
       OpenShopInTheCrowdsTexts},
      {"0xD8 the largest design to the house being designed, the designer open", houseindesign::LargestDesign(),
       [] {
         for (const Bytes& m : houseindesign::HouseInDesign()) World().handle(m);
         World().step();
       }},
      {"no message: the frame in which the 800 mobiles that came last stand still, among the ground items", std::vector<Bytes>{},
       [] {
         // A mobile stands once 2 s have passed without a move: the steps up to the one in which they do.
         const auto* last = static_cast<const Mobile*>(FindItemBySerial(kMoreCrowd));
         while (GetElapsedTicks(fullworld::g_now + 100, last->lastMoveTime) <= 2000 && !last->standing) World().step();
       }},
      {"0x78 a mobile of the crowd wearing 7,280 items of the open chest, each taken out of its window", WearingChestItems()},
      {"300 0x25 items of the open chest moved within it, one message each",
       [] {
         std::vector<Bytes> moved;
         for (int i = 0; i < 300; ++i) moved.push_back(OneItem(ChestItem(i % 9, 1 + i * 11), fullworld::kChest, 45 + (i * 29) % 110, 66 + (i * 17) % 74));
         return moved;
       }()},
      {"300 0x1D items of a closed box of 31,023, one message each",
       EachDeleted([](int i) { return ClosedBoxItem(i % 9, 1 + i * 11); }, 300), FillClosedBox},
  };
  return cases;
}

void BM_MessageOverHeldState(benchmark::State& state) {
  const Case& c = Cases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  freshrun::FreshProcessCase(
      state, "BM_MessageOverHeldState/" + std::to_string(state.range(0)) + "/",
      [&] {
        g_world = new fullworld::FullWorld;
        Grow(*g_world);
        if (c.before) c.before();
      },
      [&] {
        if (c.input) {
          c.input();
          userinput::Dispatch();
        }
        for (const Bytes& m : c.messages) World().handle(m);
        const int x = g_player->x;
        World().step();
        for (int frame = 0; c.untilStepped && g_player->x == x && frame < 30; ++frame) World().step();
      });
}
BENCHMARK(BM_MessageOverHeldState)
    ->DenseRange(0, static_cast<int>(Cases().size()) - 1)
    ->Iterations(freshrun::Runs(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
