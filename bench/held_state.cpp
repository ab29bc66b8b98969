// Server messages and inputs whose cost may grow with what the client already holds, each in a fresh process
// (bench/fresh_process.h: "first ms", "best ms") that has built the whole world a player may have
// (fuzz/full_world.h, at its largest): every kind of window open at once (a chest holding 32,000 items, a
// notice board of 3,000 posts, a shop of 3,447 wares with its bill, the house designer over the largest
// design, a book, a course map, the skills, a party, 30 server windows, the paperdolls, the journal full), a
// crowd of 1,000 dressed mobiles each saying a line, and 10,000 items on the ground in view. What is timed is
// the message (or the input, through the window's queue and the window procedure as the user's comes) and the
// frame after it, the frame that shows what it changed; a case named "the frame after" times the frame alone.
// Budget: 50 ms of thread CPU. Some cases sum more than one message or frame, as labelled: removals that came
// in one read (handled before the next frame), and a step whose frames run until it ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../fuzz/full_world.h"
#include "../fuzz/user_input.h"
#include "fresh_process.h"
#include "base/tick.h"
#include "world/world_objects.h"

namespace {

using fullworld::Bytes;
using fullworld::G;
using fullworld::kMostRecords;
using fullworld::CrowdSerial;

// The test run only checks that each case runs (each a fresh process that builds the world, seconds in the
// sanitizer build): there the world is smaller.
fullworld::Sizes WorldSizes() {
  return std::getenv("KZ_BENCH_QUICK") != nullptr ? fullworld::Sizes::TestRun() : fullworld::Sizes::Largest();
}

fullworld::FullWorld* g_world = nullptr;

fullworld::FullWorld& World() { return *g_world; }

// The world built as large as the cases need, once a process.
void Grow() {
  freshrun::AtExit().push_back(fuzzfolder::RemoveOwnFolders);
  g_world = new fullworld::FullWorld(WorldSizes());
  g_world->setUp();
}

uint32_t ChestItem(int k, int i) { return fullworld::ChestFillItem(k, i); }

// The last of the fill messages again with the chest's records only (each item of the chest released and made
// again), or its items all into the backpack.
Bytes ChestResent(uint32_t container) {
  Bytes m = fullworld::Begin(0x3C);
  fullworld::Put16(m, kMostRecords - 1);
  const int k = fullworld::Sizes::Largest().chestFills - 1;
  for (int i = 1; i < kMostRecords; ++i)
    fullworld::PutRecord(m, ChestItem(k, i), G::kPile, 1, 45 + (i * 37) % 110, 66 + (i * 23) % 74, container);
  return fullworld::Finish(m);
}

Bytes Delete(uint32_t serial) {
  Bytes m{0x1D};
  fullworld::Put32(m, serial);
  return m;
}

Bytes OneItem(uint32_t serial, uint32_t container, int x, int y) {
  Bytes m{0x25};
  fullworld::PutRecord(m, serial, G::kPile, 1, x, y, container);
  return m;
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
  Bytes m = fullworld::General(0x04);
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

// 0x1B: the player entered again, 40 cells away.
Bytes EnteredElsewhere() {
  Bytes m = fullworld::LoginConfirm();
  m[11] = static_cast<uint8_t>((fullworld::kX + 40) >> 8);
  m[12] = static_cast<uint8_t>(fullworld::kX + 40);
  m[13] = static_cast<uint8_t>((fullworld::kY + 40) >> 8);
  m[14] = static_cast<uint8_t>(fullworld::kY + 40);
  return m;
}

// One message, or several, each handled as the game socket hands it on; the frame comes after the last.
struct Messages : std::vector<Bytes> {
  Messages() = default;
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
  // The player's input, posted to the window's queue untimed; the window procedure's taking it is timed.
  std::function<void()> input = {};
};

// A line from each of the crowd, in one read.
std::vector<Bytes> CrowdLines(const std::string& said) {
  std::vector<Bytes> lines;
  for (int i = 0; i < WorldSizes().crowd; ++i)
    lines.push_back(fullworld::Speech(CrowdSerial(i), "Crowd", said + " over the crowd " + std::to_string(i)));
  return lines;
}

std::vector<Bytes> EachDeleted(const std::function<uint32_t(int)>& serial, int count) {
  std::vector<Bytes> messages;
  for (int i = 0; i < count; ++i) messages.push_back(Delete(serial(i)));
  return messages;
}

// A right click on a window, which the player brought to the front first.
std::function<void()> RightClickOn(std::function<Gump*()> window) {
  return [window] {
    int x = 0, y = 0;
    Gump* g = window();
    if (g == nullptr) std::abort();
    g->bringToFront(0);
    if (!fullworld::VisiblePoint(g, x, y)) std::abort();
    userinput::Button(platform::Msg::RButtonDown, x, y);
    userinput::Button(platform::Msg::RButtonUp, x, y);
  };
}

// The steps up to the one in which the mobiles that came last stand: a mobile stands once 2 s have passed
// without a move.
void UntilStanding() {
  const auto* last = static_cast<const Mobile*>(FindItemBySerial(CrowdSerial(World().sizes().crowd - 1)));
  while (last != nullptr && GetElapsedTicks(fullworld::g_now + 100, last->lastMoveTime) <= 2000 && !last->standing)
    World().step();
}

Gump* ChestWindow() { return FindItemBySerial(fullworld::kChest)->containerGump; }

Gump* Bill() {
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
    if (g->isBillGump()) return g;
  return nullptr;
}

// A mobile of the crowd sent again wearing items of the open chest, as many as the message holds, on every
// layer in turn: each taken out of the chest's window.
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
  const int fills = WorldSizes().chestFills;
  for (int i = 0; m.size() + 7 + 4 <= 0xFFFF; ++i) {
    fullworld::Put32(m, ChestItem(i % fills, 1 + i / fills));
    fullworld::Put16(m, G::kPile);
    fullworld::Put8(m, static_cast<uint8_t>(1 + i % 24));
  }
  fullworld::Put32(m, 0);
  return fullworld::Finish(m);
}

// A box beside the chest filled as the chest is (the first record of each message into the pouch), its
// window never opened.
constexpr uint32_t kClosedBox = 0x40000023;
constexpr uint32_t kClosedBoxItems = 0x40A00000;

uint32_t ClosedBoxItem(int k, int i) { return kClosedBoxItems + static_cast<uint32_t>(k) * 0x10000 + static_cast<uint32_t>(i); }

void FillClosedBox() {
  World().handle(fullworld::WorldItem(kClosedBox, G::kChest, fullworld::kX + 1, fullworld::kY, fullworld::kZ));
  for (int k = 0; k < World().sizes().chestFills; ++k) {
    Bytes m = fullworld::Begin(0x3C);
    fullworld::Put16(m, kMostRecords);
    fullworld::PutRecord(m, ClosedBoxItem(k, 0), G::kPile, 1, 50, 80, fullworld::kPouch);
    for (int i = 1; i < kMostRecords; ++i)
      fullworld::PutRecord(m, ClosedBoxItem(k, i), G::kPile, 1, 45 + (i * 37) % 110, 66 + (i * 23) % 74, kClosedBox);
    World().handle(fullworld::Finish(m));
  }
  World().step();
}

// The board's posts put on it again (their summaries gone, asked for again).
Bytes BoardPostsAgain() { return fullworld::BoardWithPosts(WorldSizes().posts)[1]; }

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"0x1D an item of the open chest", Delete(ChestItem(4, 1700))},
      {"0x1D the open chest", Delete(fullworld::kChest)},
      {"0x3C 3,446 items the chest holds sent again", ChestResent(fullworld::kChest)},
      {"0x3C 3,446 items of the chest into the open backpack", ChestResent(fullworld::kBackpack)},
      {"0x25 an item of the chest into the open backpack", OneItem(ChestItem(4, 1700), fullworld::kBackpack, 60, 90)},
      {"0x24 the chest of 32,000 items opened", fullworld::OpenContainer(fullworld::kChest, 0x3C),
       [] {
         // Its window closed forgets what it holds: the server fills it again, the window closed.
         DestroyGump(ChestWindow());
         FreeDeadGumps();
         World().handle(fullworld::Contents(fullworld::kChest, fullworld::kChestItems, fullworld::kChestCount));
         for (int k = 0; k < World().sizes().chestFills; ++k) World().handle(fullworld::ChestFill(k));
         World().step();
       }},
      {"0x1A the open chest's graphic changed", fullworld::WorldItem(fullworld::kChest, G::kContainer, fullworld::kX + 1, fullworld::kY + 1, fullworld::kZ)},
      {"0x20 the player teleported out of range of all", Teleport(fullworld::kX - 40, fullworld::kY)},
      {"0x2C the player's death, all open", Bytes{0x2C, 0}},
      {"0x88 a paperdoll of a mobile of the crowd", fullworld::Paperdoll(CrowdSerial(600), "Crowd 600, a mobile in the crowd")},
      {"0x78 a mobile of the crowd sent again", fullworld::CrowdMobile(600, 3, -3)},
      {"0x2E an item put on a mobile of the crowd", fullworld::Equip(0x40600000, G::kHelm, 6, CrowdSerial(600), 0x21)},
      {"0x1D a mobile of the crowd", Delete(CrowdSerial(700))},
      {"0xBF 0x08 a new facet, all held", fullworld::Finish({0xBF, 0, 0, 0, 0x08, 1})},
      {"0x76 the map's bounds", Bytes{0x76, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1C, 0, 0x10, 0, 0}},
      {"0xBF 0x04 a server window of 30 closed", CloseWindow(fullworld::kSmallWindows + 13)},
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
      // Where the open board meets what leaves the world.
      {"a right click closing the chest's window, the board open", {}, {}, false, RightClickOn(ChestWindow)},
      {"0x3C the chest's 1,000 items sent again, the board open",
       fullworld::Contents(fullworld::kChest, fullworld::kChestItems, fullworld::kChestCount)},
      {"0x3C the board's 3,000 posts sent again, the board open", BoardPostsAgain()},
      {"3,000 0x71 summaries of the open board in one read, its posts put on it again",
       [] {
         std::vector<Bytes> summaries;
         for (int i = 0; i < WorldSizes().posts; ++i) summaries.push_back(fullworld::PostSummary(i));
         return summaries;
       }(),
       [] {
         World().handle(BoardPostsAgain());
         World().step();
       }},
      {"0x1B the player entered again 40 cells away, the board open", EnteredElsewhere()},
      {"0xBF 0x20 4 the designer opened again on the house, the board open", fullworld::DesignerNotice(4, 0, 0, 0, 0)},
      {"0xBF 0x20 5 the designer closed, the board open", fullworld::DesignerNotice(5, 0, 0, 0, 0)},
      {"0x55 the login complete again, the board open", Bytes{0x55}},
      // Where the open shop meets its wares leaving and what rebuilds its list.
      {"a right click on the bill: the shop closes and lets its wares go", {}, {}, false, RightClickOn(Bill)},
      {"0x3C the wares sent again, the shop open", fullworld::Wares(fullworld::Sizes::Largest().wares)},
      {"2,000 0xD6 of the chest's items, one message each, the shop open",
       [] {
         std::vector<Bytes> lists;
         for (int i = 0; i < 2000; ++i) lists.push_back(fullworld::OneLineProperties(fullworld::kChestItems + static_cast<uint32_t>(i % 1000), 0x1000 + i));
         return lists;
       }()},
      {"2,000 0xD6 of the shop's wares, one message each, the shop open",
       [] {
         std::vector<Bytes> lists;
         for (int i = 0; i < 2000; ++i) lists.push_back(fullworld::OneLineProperties(fullworld::WareSerial(i % WorldSizes().wares), 0x3000 + i));
         return lists;
       }()},
      {"1,000 0x1D wares of the open shop, one message each",
       EachDeleted([](int i) { return fullworld::WareSerial(i); }, std::min(1000, WorldSizes().wares))},
      // The crowd's status records in one read, the crowd's texts up.
      {"1,000 0x11 the crowd's status, one message each",
       [] {
         std::vector<Bytes> records;
         for (int i = 0; i < std::min(1000, WorldSizes().crowd); ++i)
           records.push_back(fullworld::Status(CrowdSerial(i), "Crowd " + std::to_string(i)));
         return records;
       }()},
      // Many changes to the open chest, and to a closed box, in one read.
      {"0x78 a mobile of the crowd wearing 7,280 items of the open chest, each taken out of its window", WearingChestItems()},
      {"300 0x25 items of the open chest moved within it, one message each",
       [] {
         std::vector<Bytes> moved;
         for (int i = 0; i < 300; ++i)
           moved.push_back(OneItem(ChestItem(i % 9, 1 + i * 11), fullworld::kChest, 45 + (i * 29) % 110, 66 + (i * 17) % 74));
         return moved;
       }()},
      {"300 0x1D items of a closed box of 31,023, one message each",
       EachDeleted([](int i) { return ClosedBoxItem(i % 9, 1 + i * 11); }, 300), FillClosedBox},
      // The frames of the largest world.
      {"0xD8 the largest design again, the designer open", fullworld::LargestDesign(2)},
      {"the frame after 0xD8 of the largest design, the designer open", {}, [] { World().handle(fullworld::LargestDesign(2)); }},
      {"the frame in which the 800 of the crowd that came last stand, among 10,000 items on the ground", {}, UntilStanding},
      {"800 0x78 the crowd sent again, one message each", [] {
         std::vector<Bytes> messages;
         for (int i = fullworld::kCrowdCount; i < fullworld::Sizes::Largest().crowd; ++i) {
           const auto [dx, dy] = fullworld::CrowdCell(i);
           messages.push_back(fullworld::CrowdMobile(i, dx, dy));
         }
         return messages;
       }()},
      {"the frame in which the 800 of the crowd sent again stand", {},
       [] {
         for (int i = fullworld::kCrowdCount; i < World().sizes().crowd; ++i) {
           const auto [dx, dy] = fullworld::CrowdCell(i);
           World().handle(fullworld::CrowdMobile(i, dx, dy));
         }
         UntilStanding();
       }},
      // The crowd speaking with every window open: each line a text over its speaker past the texts' bound
      // (the crowd has spoken once before, so that 1,024 texts stand), the journal's line and its window.
      {"1,000 0xAE the crowd's lines, one message each, the texts at their bound", CrowdLines("Another line"),
       [] {
         World().handleRead(CrowdLines("A line"));
         World().step();
       }},
  };
  return cases;
}

void BM_MessageOverHeldState(benchmark::State& state) {
  const Case& c = Cases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  fullworld::ShareDataSet();
  freshrun::FreshProcessCase(
      state, "BM_MessageOverHeldState/" + std::to_string(state.range(0)) + "/",
      [&] {
        Grow();
        if (c.before) c.before();
        if (c.input) c.input();
      },
      [&] {
        World().handleRead(c.messages);
        if (c.input) userinput::Dispatch();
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
