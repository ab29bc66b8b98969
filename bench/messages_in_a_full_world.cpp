// Server messages whose cost once grew with what the world a player has holds (fuzz/full_world.h, the whole
// world at its largest: every kind of window open at once, among them a notice board of 3,000 posts, half of
// them replies in threads, the house designer over the largest design, the skills window and the party, beside
// a chest of 32,000 items, a crowd of 1,000 saying lines and 10,000 items on the ground): each at its largest
// size, handled in that world, then the world put back. Budget: 50 ms of thread CPU a message, the first
// arrival in a fresh process included ("first ms", "best ms"; see bench/fresh_process.h).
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
// characters a party line keeps), the open board (one more reply's summary; a post's body of the most lines
// and characters), the sell list of the most items a message holds, and the most properties a list holds for
// an item of the open chest whose popup shows; the largest design of a house to the house being designed
// with the designer open, and a piece added to it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../fuzz/full_world.h"
#include "datagen/house_tables.h"
#include "fresh_process.h"
#include "windows/item_prop_gump.h"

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

// 0xBF 0x06 4: a member's line to the party, longer than a party line keeps.
Bytes PartyLine() {
  Bytes m = fullworld::General(0x06);
  fullworld::Put8(m, 4);
  fullworld::Put32(m, fullworld::kCrowd + 2);
  std::string text;
  while (text.size() < 3000) text += "all to the gate at dusk, bring torches and rope ";
  text.resize(3000);
  fullworld::PutWide(m, text);
  fullworld::Put16(m, 0);
  return fullworld::Finish(m);
}

// 0x71 2: a post's body, as many lines as the count holds, each of the most bytes.
Bytes PostBody() {
  Bytes m = fullworld::Begin(0x71);
  fullworld::Put8(m, 2);
  fullworld::Put32(m, fullworld::kBoard);
  fullworld::Put32(m, fullworld::kPosts);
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

// The world's size: smaller in the test run, which only checks that each case runs.
fullworld::Sizes WorldSizes() {
  return std::getenv("KZ_BENCH_QUICK") != nullptr ? fullworld::Sizes::TestRun() : fullworld::Sizes::Largest();
}

int PostsHeld() { return WorldSizes().posts; }

// A new post on the board and its summary, then a reply to it (0x25 each into the board): the reply's
// summary is the message.
std::vector<Bytes> NewThread() {
  std::vector<Bytes> messages;
  for (int i : {PostsHeld(), PostsHeld() + 1}) {
    Bytes post{0x25};
    fullworld::PutRecord(post, fullworld::PostSerial(i), fullworld::G::kSpellScroll, 1, 10, 10, fullworld::kBoard);
    messages.push_back(post);
  }
  messages.push_back(fullworld::PostSummary(PostsHeld()));
  return messages;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"0x78 of a mobile of the crowd wearing all a message holds", WornList(false)},
      {"0xD3 of a mobile of the crowd wearing all a message holds", WornList(true)},
      {"0x3A every skill with its cap, the skills window open", fullworld::SkillList(2)},
      {"0x3A another's every skill, the skills window open", fullworld::SkillList(3)},
      {"0xBF 0x06 1 a party of the player and nine of the crowd", fullworld::PartyMembers()},
      {"0xBF 0x06 4 a member's line longer than a party line keeps", PartyLine()},
      {"0x71 1 a reply's summary on an open board of 3,000 posts", fullworld::PostSummary(PostsHeld() + 1), NewThread()},
      {"0x71 2 a post's body of 255 lines of 254 bytes, the board open", PostBody()},
      {"0x9E the most items a sell list holds", SellList()},
      {"0xD6 the most properties a list holds, the item's popup shown", MostProperties(), {},
       [] { ShowHoveredItemProperties(fullworld::kChestItems + 7, true); }},
      {"0xD8 the largest design to the house being designed, the designer open", fullworld::LargestDesign(2)},
      {"0xBF 0x20 1 a piece added to the largest design, the designer open",
       fullworld::DesignerNotice(1, datagen::HousePieces::kWall, 3, 3, 7)},
  };
  return cases;
}

void Prepare(const Case& c) {
  for (const Bytes& m : c.before) World().handle(m);
  if (c.player) c.player();
}

fullworld::FullWorld& World() {
  static fullworld::FullWorld* world = [] {
    freshrun::AtExit().push_back(fuzzfolder::RemoveOwnFolders);
    fullworld::ShareDataSet();
    auto* w = new fullworld::FullWorld(WorldSizes());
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
// Ten runs: the world put back after each (its chest of 32,000 items made again when a message changed it).
BENCHMARK(BM_MessageInTheFullWorld)
    ->DenseRange(0, 11)
    ->Iterations(freshrun::Runs(10))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Its first arrival in a fresh process that has just built the world.
void BM_FirstArrivalInTheFullWorld(benchmark::State& state) {
  const Case& c = Cases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  fullworld::ShareDataSet();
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
  fullworld::ShareDataSet();
  freshrun::FreshProcessCase(
      state, "BM_WorldEntryInAFreshProcess/",
      [] {
        freshrun::AtExit().push_back(fuzzfolder::RemoveOwnFolders);
        world.start();
        world.handle(fullworld::LoginConfirm());
      },
      [] { world.handle({0x55}); });
}
BENCHMARK(BM_WorldEntryInAFreshProcess)->Iterations(freshrun::Runs(5))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
