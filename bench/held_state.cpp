// Server messages whose cost may grow with what the client already holds, each in a fresh process
// (bench/fresh_process.h: "first ms", "best ms") that has built the world a player has (fuzz/full_world.h)
// and made it as large as a shard can: the open chest holding 31,023 items more (nine 0x3C of the most
// records a message carries), a crowd of 1,000 dressed mobiles and 10,000 items on the ground in view,
// 30 server windows, the journal full and a paperdoll open for a mobile of the crowd. What is timed is the
// message and the frame after it, the frame that shows what it changed. Budget: 50 ms of thread CPU.
// Two cases sum more than one message or frame, as labelled: 300 removals from the open chest that came
// in one read (handled before the next frame), and a step whose frames run until it ends.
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
#include "fresh_process.h"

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
};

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
        for (const Bytes& m : c.messages) World().handle(m);
        const int x = g_player->x;
        World().step();
        for (int frame = 0; c.untilStepped && g_player->x == x && frame < 30; ++frame) World().step();
      });
}
BENCHMARK(BM_MessageOverHeldState)->DenseRange(0, 24)->Iterations(freshrun::Runs(5))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
