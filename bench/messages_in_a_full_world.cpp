// Server messages whose cost once grew with what the world a player has holds (fuzz/full_world.h: the data
// set, the player's windows, a backpack and a chest of 1,000 items open, a crowd of 200 mobiles, half of them
// saying a line, three server windows): each at its largest size, handled in that world, then the world put
// back. Budget: 50 ms of thread CPU a message, the first arrival in a fresh process included ("first ms",
// "best ms"; see bench/fresh_process.h).
//
// The world entry (0x55) of a client just started: the window grown to the desktop's size with its
// pictures.
//
// 0x78 and 0xD3 of a mobile of the crowd wearing as many items as the message holds (7,270): each item it put
// on and each it took off once looked through every open window (for the paperdolls, the notice boards), the
// texts over the crowd among them.
//
// The skills list (0x3A, every skill with its cap, the skills window open; and another's, which opens a
// window of its own), the party (its member list of ten of the crowd; a member's line of the most
// characters a party line keeps), a notice board open with 3,000 posts, half of them replies in threads
// (one more reply's summary; a post's body of the most lines and characters), the sell list of the most
// items a message holds, and the most properties a list holds for an item of the open chest whose
// popup shows; the largest design of a house to the house being designed with the designer open, and
// a piece added to it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../fuzz/full_world.h"
#include "datagen/house_tables.h"
#include "fresh_process.h"
#include "house_in_design.h"
#include "windows/item_prop_gump.h"
#include "windows/skill_gump.h"
#include "windows/skills.h"

namespace {

using fullworld::Bytes;

fullworld::FullWorld& World();

struct Case {
  const char* name;
  Bytes message;
  // What stands in the world before the message (untimed): the messages that make it, then what the
  // player did.
  std::vector<Bytes> before = {};
  std::function<void()> player = {};
};

// A mobile of the crowd sent again (0x78, or 0xD3 with its three more words) wearing items of new
// serials on every layer in turn, as many as the message holds.
Bytes WornList(bool extended) {
  Bytes m = fullworld::Begin(extended ? 0xD3 : 0x78);
  fullworld::Put32(m, fullworld::kCrowd + 43);
  fullworld::Put16(m, 0x190);
  fullworld::Put16(m, fullworld::kX + 2);
  fullworld::Put16(m, fullworld::kY - 2);
  fullworld::Put8(m, fullworld::kZ);
  fullworld::Put8(m, 2);
  fullworld::Put16(m, 0);
  fullworld::Put8(m, 0);
  fullworld::Put8(m, 1);
  if (extended)
    for (int i = 0; i < 3; ++i) fullworld::Put16(m, 0);
  for (uint32_t i = 0; m.size() + 9 + 4 <= 0xFFFF; ++i) {
    fullworld::Put32(m, 0x400C0000 + i);
    fullworld::Put16(m, static_cast<uint16_t>(0x8000 | (i % 2 ? fullworld::G::kShirt : fullworld::G::kHelm)));
    fullworld::Put8(m, static_cast<uint8_t>(1 + i % 24));
    fullworld::Put16(m, static_cast<uint16_t>(0x21 + i % 50));
  }
  fullworld::Put32(m, 0);
  return fullworld::Finish(m);
}

// 0x3A: every skill, with its cap (kind 2, the player's own) or another's (kind 3).
Bytes SkillList(uint8_t kind) {
  Bytes m = fullworld::Begin(0x3A);
  fullworld::Put8(m, kind);
  for (int skill = 1; skill <= kSkillCount; ++skill) {
    fullworld::Put16(m, static_cast<uint16_t>(skill));
    fullworld::Put16(m, static_cast<uint16_t>(1000 - skill * 7));
    fullworld::Put16(m, static_cast<uint16_t>(990 - skill * 7));
    fullworld::Put8(m, static_cast<uint8_t>(skill % 3));
    fullworld::Put16(m, 1000);
  }
  fullworld::Put16(m, 0);
  return fullworld::Finish(m);
}

using houseindesign::General;

// 0xBF 0x06 1: the player and nine of the crowd.
Bytes PartyMembers() {
  Bytes m = General(0x06);
  fullworld::Put8(m, 1);
  fullworld::Put8(m, 10);
  fullworld::Put32(m, fullworld::kPlayer);
  for (uint32_t i = 0; i < 9; ++i) fullworld::Put32(m, fullworld::kCrowd + i * 2);
  return fullworld::Finish(m);
}

// 0xBF 0x06 4: a member's line to the party, longer than a party line keeps.
Bytes PartyLine() {
  Bytes m = General(0x06);
  fullworld::Put8(m, 4);
  fullworld::Put32(m, fullworld::kCrowd + 2);
  std::string text;
  while (text.size() < 3000) text += "all to the gate at dusk, bring torches and rope ";
  text.resize(3000);
  fullworld::PutWide(m, text);
  fullworld::Put16(m, 0);
  return fullworld::Finish(m);
}

// The notice board: an item beside the player, its posts in it, its window open with a summary for each.
constexpr uint32_t kBoard = 0x40000040;
constexpr uint32_t kPosts = 0x40040000;
constexpr int kPostCount = 3000;

Bytes Summary(uint32_t post, uint32_t parent, int index) {
  Bytes m = fullworld::Begin(0x71);
  fullworld::Put8(m, 1);
  fullworld::Put32(m, kBoard);
  fullworld::Put32(m, post);
  fullworld::Put32(m, parent);
  const std::string texts[] = {"Poster " + std::to_string(index), "Subject of the post number " + std::to_string(index),
                               "Day " + std::to_string(index % 30 + 1)};
  for (const std::string& text : texts) {
    fullworld::Put8(m, static_cast<uint8_t>(text.size() + 1));
    fullworld::PutText(m, text, text.size() + 1);
  }
  return fullworld::Finish(m);
}

// Every other post a reply to the thread before it.
uint32_t ParentOf(int index) { return index % 2 == 1 ? kPosts + static_cast<uint32_t>(index - 1) : 0; }

std::vector<Bytes> BoardWithPosts() {
  std::vector<Bytes> messages = {fullworld::WorldItem(kBoard, fullworld::G::kChest, fullworld::kX - 1, fullworld::kY, fullworld::kZ)};
  for (int first = 0; first < kPostCount; first += 3000) {
    const int count = std::min(3000, kPostCount - first);
    Bytes m = fullworld::Begin(0x3C);
    fullworld::Put16(m, static_cast<uint16_t>(count));
    for (int i = first; i < first + count; ++i) {
      fullworld::Put32(m, kPosts + static_cast<uint32_t>(i));
      fullworld::Put16(m, fullworld::G::kSpellScroll);
      fullworld::Put8(m, 0);
      fullworld::Put16(m, 1);
      fullworld::Put16(m, 10);
      fullworld::Put16(m, 10);
      fullworld::Put32(m, kBoard);
      fullworld::Put16(m, 0);
    }
    messages.push_back(fullworld::Finish(m));
  }
  Bytes open = fullworld::Begin(0x71);
  fullworld::Put8(open, 0);
  fullworld::Put32(open, kBoard);
  fullworld::PutText(open, "The town's board", 30);
  messages.push_back(fullworld::Finish(open));
  for (int i = 0; i < kPostCount - 1; ++i) messages.push_back(Summary(kPosts + static_cast<uint32_t>(i), ParentOf(i), i));
  return messages;
}

// 0x71 2: a post's body, as many lines as the count holds, each of the most bytes.
Bytes PostBody() {
  Bytes m = fullworld::Begin(0x71);
  fullworld::Put8(m, 2);
  fullworld::Put32(m, kBoard);
  fullworld::Put32(m, kPosts);
  for (const std::string text : {"Poster 0", "Subject of the post number 0", "Day 1"}) {
    fullworld::Put8(m, static_cast<uint8_t>(text.size() + 1));
    fullworld::PutText(m, text, text.size() + 1);
  }
  fullworld::Put16(m, 0x190);
  fullworld::Put16(m, 0);
  fullworld::Put8(m, 0);
  fullworld::Put8(m, 255);
  for (int line = 0; line < 255; ++line) {
    std::string text;
    while (text.size() < 254) text += "words of the body of a long post ";
    text.resize(254);
    fullworld::Put8(m, 255);
    fullworld::PutText(m, text, 255);
  }
  return fullworld::Finish(m);
}

// 0x9E: as many items as the message holds, sold to a vendor of the crowd (items of the backpack).
Bytes SellList() {
  Bytes m = fullworld::Begin(0x9E);
  fullworld::Put32(m, fullworld::kCrowd + 4);
  const size_t count = (0xFFFF - 9) / 14;
  fullworld::Put16(m, static_cast<uint16_t>(count));
  for (size_t i = 0; i < count; ++i) {
    fullworld::Put32(m, fullworld::kBackpackItems + static_cast<uint32_t>(i % fullworld::kBackpackCount));
    fullworld::Put16(m, fullworld::G::kPile);
    fullworld::Put16(m, static_cast<uint16_t>(i % 50));
    fullworld::Put16(m, static_cast<uint16_t>(1 + i % 100));
    fullworld::Put16(m, static_cast<uint16_t>(5 + i % 1000));
    fullworld::Put16(m, 0);
  }
  return fullworld::Finish(m);
}

// 0xD6: as many properties as the message holds (the shortest each), for an item of the open chest.
Bytes MostProperties() {
  Bytes m = fullworld::Begin(0xD6);
  fullworld::Put16(m, 1);
  fullworld::Put32(m, fullworld::kChestItems + 7);
  fullworld::Put16(m, 0);
  fullworld::Put32(m, 0x12345678);
  for (uint32_t i = 0; m.size() + 6 + 4 <= 0xFFFF; ++i) {
    fullworld::Put32(m, 1042971 + i % 40);  // "~1_NOTHING~" and its neighbours
    fullworld::Put16(m, 0);
  }
  fullworld::Put32(m, 0);
  return fullworld::Finish(m);
}

using houseindesign::DesignerNotice;
using houseindesign::HouseInDesign;
using houseindesign::LargestDesign;
using houseindesign::LargestHouseInDesign;

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"0x78 of a mobile of the crowd wearing all a message holds", WornList(false)},
      {"0xD3 of a mobile of the crowd wearing all a message holds", WornList(true)},
      {"0x3A every skill with its cap, the skills window open", SkillList(2), {}, [] { RaiseOrOpenSkillGump(); }},
      {"0x3A another's every skill, the skills window open", SkillList(3), {}, [] { RaiseOrOpenSkillGump(); }},
      {"0xBF 0x06 1 a party of the player and nine of the crowd", PartyMembers()},
      {"0xBF 0x06 4 a member's line longer than a party line keeps", PartyLine(), {PartyMembers()}},
      {"0x71 1 a reply's summary on an open board of 3,000 posts", Summary(kPosts + kPostCount - 1, ParentOf(kPostCount - 1), kPostCount - 1), BoardWithPosts()},
      {"0x71 2 a post's body of 255 lines of 254 bytes, the board open", PostBody(), BoardWithPosts()},
      {"0x9E the most items a sell list holds", SellList()},
      {"0xD6 the most properties a list holds, the item's popup shown", MostProperties(), {},
       [] { ShowHoveredItemProperties(fullworld::kChestItems + 7, true); }},
      {"0xD8 the largest design to the house being designed, the designer open", LargestDesign(), HouseInDesign()},
      {"0xBF 0x20 1 a piece added to the largest design, the designer open",
       DesignerNotice(1, datagen::HousePieces::kWall, 3, 3, 7), LargestHouseInDesign()},
  };
  return cases;
}

void Prepare(const Case& c) {
  for (const Bytes& m : c.before) World().handle(m);
  if (c.player) c.player();
}

fullworld::FullWorld& World() {
  static fullworld::FullWorld* world = [] {
    auto* w = new fullworld::FullWorld;
    w->setUp();
    return w;
  }();
  return *world;
}

// The message handled in the world again and again (the world put back between runs, untimed), and
// the worst frame after it ("worst frame ms").
void BM_MessageInTheFullWorld(benchmark::State& state) {
  const Case& c = Cases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  fullworld::FullWorld& world = World();
  double frame = 0;
  for (auto _ : state) {
    Prepare(c);
    world.step();
    const double start = freshrun::ThreadCpuMs();
    world.handle(c.message);
    state.SetIterationTime((freshrun::ThreadCpuMs() - start) / 1e3);
    // The frame that shows what the message changed.
    const double drawn = freshrun::ThreadCpuMs();
    world.step();
    frame = std::max(frame, freshrun::ThreadCpuMs() - drawn);
    world.restore();
  }
  state.counters["worst frame ms"] = frame;
}
BENCHMARK(BM_MessageInTheFullWorld)->DenseRange(0, 11)->UseManualTime()->Unit(benchmark::kMillisecond);

// Its first arrival in a fresh process that has just built the world.
void BM_FirstArrivalInTheFullWorld(benchmark::State& state) {
  const Case& c = Cases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  freshrun::FreshProcessCase(
      state, "BM_FirstArrivalInTheFullWorld/" + std::to_string(state.range(0)) + "/", [&] {
        World();
        Prepare(c);
      },
      [&] { World().handle(c.message); });
}
BENCHMARK(BM_FirstArrivalInTheFullWorld)
    ->DenseRange(0, 11)
    ->Iterations(freshrun::Runs(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The world entry: the login complete (0x55) after the login confirmation, in a fresh process that has
// started the client as far as the log-in. The main window grows to the desktop's size and the back
// buffer and the gump layer's save buffer with it; each was fresh memory touched page by page.
void BM_WorldEntryInAFreshProcess(benchmark::State& state) {
  static fullworld::FullWorld world;
  freshrun::FreshProcessCase(
      state, "BM_WorldEntryInAFreshProcess/",
      [] {
        world.start();
        world.handle(fullworld::LoginConfirm());
      },
      [] { world.handle({0x55}); });
}
BENCHMARK(BM_WorldEntryInAFreshProcess)->Iterations(freshrun::Runs(5))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
