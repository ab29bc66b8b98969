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
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../fuzz/full_world.h"
#include "fresh_process.h"

namespace {

using fullworld::Bytes;

struct Case {
  const char* name;
  Bytes message;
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

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"0x78 of a mobile of the crowd wearing all a message holds", WornList(false)},
      {"0xD3 of a mobile of the crowd wearing all a message holds", WornList(true)},
  };
  return cases;
}

fullworld::FullWorld& World() {
  static fullworld::FullWorld* world = [] {
    auto* w = new fullworld::FullWorld;
    w->setUp();
    return w;
  }();
  return *world;
}

// The message handled in the world again and again (the world put back between runs, untimed).
void BM_MessageInTheFullWorld(benchmark::State& state) {
  const Case& c = Cases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  fullworld::FullWorld& world = World();
  for (auto _ : state) {
    const double start = freshrun::ThreadCpuMs();
    world.handle(c.message);
    state.SetIterationTime((freshrun::ThreadCpuMs() - start) / 1e3);
    world.restore();
  }
}
BENCHMARK(BM_MessageInTheFullWorld)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Its first arrival in a fresh process that has just built the world.
void BM_FirstArrivalInTheFullWorld(benchmark::State& state) {
  const Case& c = Cases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  freshrun::FreshProcessCase(
      state, "BM_FirstArrivalInTheFullWorld/" + std::to_string(state.range(0)) + "/", [] { World(); },
      [&] { World().handle(c.message); });
}
BENCHMARK(BM_FirstArrivalInTheFullWorld)
    ->DenseRange(0, 1)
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
