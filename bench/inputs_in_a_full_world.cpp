// A player's input in the whole world a player may have (fuzz/full_world.h at its largest: every kind of
// window open at once, among them a chest of 32,000 items, a notice board of 3,000 posts, a shop of 3,447
// wares with its bill and the house designer; a crowd of 1,000 saying lines, the journal full, 10,000 items on
// the ground), the chest's window in front, and a server window with a text entry of 30,000 characters. Each
// input goes through the path a user's takes: the window's queue and the window procedure, the hover tick of
// the main loop at the pointer's place. Budget: 50 ms of thread CPU an input, and as much for the frame the
// game step draws after it, the first in a fresh process included ("first ms", "best ms"; see
// bench/fresh_process.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../fuzz/full_world.h"
#include "../fuzz/user_input.h"
#include "fresh_process.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "shell/main_window.h"
#include "text/journal_gump.h"
#include "view/picking.h"
#include "windows/generic_gump.h"
#include "windows/world_view_gump.h"
#include "world/world_objects.h"

namespace {

using fullworld::Bytes;
using platform::Msg;
using userinput::Button;
using userinput::MovePointer;

constexpr uint32_t kEntryWindow = 0x00010009;

Gump* ChestWindow() { return FindObjectBySerial(fullworld::kChest)->containerGump; }

Gump* TopLevel(bool (Gump::*is)() const) {
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
    if ((g->*is)()) return g;
  return nullptr;
}

Gump* ServerWindowOf(uint32_t id) {
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
    if (g->isGenericGump() && static_cast<GenericGump*>(g)->typeId == id) return g;
  return nullptr;
}

void Place(Gump* g, int& x, int& y, int dx, int dy) {
  x = y = 0;
  GetGumpAbsolutePosition(g, x, y);
  x += dx;
  y += dy;
}

// The world: the whole world (smaller in the test run, which only checks that each case runs), the
// chest's window where the player keeps it, the server window with the long entry.
fullworld::FullWorld& World() {
  static fullworld::FullWorld* world = [] {
    freshrun::AtExit().push_back(fuzzfolder::RemoveOwnFolders);
    fullworld::ShareDataSet();
    auto* w = new fullworld::FullWorld(std::getenv("KZ_BENCH_QUICK") != nullptr ? fullworld::Sizes::TestRun()
                                                                                : fullworld::Sizes::Largest());
    w->setUp();
    Gump* chest = ChestWindow();
    // Beside the journal, over the world, in front of the other windows.
    chest->x = 0;
    chest->y = 260;
    chest->bringToFront(0);
    w->handle(fullworld::ServerWindow(kEntryWindow, 40, 40, "{resizepic 0 0 9200 340 60}{textentry 20 20 300 20 0 1 0}",
                                      {std::string(30000, 'a')}));
    w->step();
    return w;
  }();
  return *world;
}

// A point on an item of the chest's window.
void OnChestItem(int& x, int& y) { Place(ChestWindow(), x, y, 60, 80); }

// A gold coin, whose picture the data set lacks, on the ground beside the player: the world draws it as
// a land tile, and lifted it hangs at the pointer as static art 0. The crowd around its cell steps away
// (0x1D, their lines over them with them) and the journal stands aside, so that the pointer finds the
// coin.
constexpr uint32_t kCoinWithoutPicture = 0x40200000;
constexpr uint16_t kGoldCoin = 0x0EED;
constexpr int kCoinX = fullworld::kX + 1, kCoinY = fullworld::kY;

void ClearTheCoinsCell() {
  std::vector<uint32_t> around;
  for (StaticItem* s = g_worldList.head; s != nullptr; s = s->worldNext) {
    if (s->isMobile() && !s->isPlayer() && std::abs(s->x - kCoinX) <= 3 && std::abs(s->y - kCoinY) <= 3)
      around.push_back(s->serial);
  }
  for (uint32_t serial : around) {
    Bytes gone{0x1D};
    fullworld::Put32(gone, serial);
    World().handle(gone);
  }
  if (Gump* journal = TopLevel(&Gump::isJournalGump)) {
    journal->x = 700;
    journal->y = 400;
  }
  World().step();
}

// A point of the screen where the pointer finds the object in the world view.
bool OnWorldObject(uint32_t serial, int& x, int& y) {
  WorldObject* object = FindObjectBySerial(serial);
  if (object == nullptr || g_worldViewGump == nullptr) return false;
  int left = 0, top = 0;
  GetGumpAbsolutePosition(g_worldViewGump, left, top);
  const Rect r = object->screenRect;
  for (int wy = r.top; wy < r.bottom; ++wy) {
    for (int wx = r.left; wx < r.right; ++wx) {
      const int vx = wx - g_viewOffset.x, vy = wy - g_viewOffset.y;
      x = left + vx;
      y = top + vy;
      if (FindObjectAtScreenPoint(vx, vy) == object && GumpUnderPoint(x, y, nullptr, true) == g_worldViewGump) return true;
    }
  }
  return false;
}

struct Case {
  const char* name;
  std::function<void()> before;  // what the player did first (untimed)
  std::function<void()> input;   // queued, then taken by the window procedure (timed)
};

void Step() { World().step(); }

// A window pressed at a point of it (a step passes), then the pointer moved by dx, dy, which drags it.
Case MovedWindow(const char* name, Gump* (*window)(), int grabX, int grabY, int dx, int dy) {
  return {name,
          [=] {
            int x, y;
            Place(window(), x, y, grabX, grabY);
            Button(Msg::LButtonDown, x, y);
            userinput::Dispatch();
            Step();
          },
          [=] {
            MovePointer(userinput::Pointer()[0] + dx, userinput::Pointer()[1] + dy);
            userinput::Dispatch();
            UpdateHover();
          }};
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"the pointer come to rest on an item of the chest of 31,023",
       [] {},
       [] {
         int x, y;
         OnChestItem(x, y);
         MovePointer(x, y);
         userinput::Dispatch();
         UpdateHover();
       }},
      {"a press on an item of the chest",
       [] {},
       [] {
         int x, y;
         OnChestItem(x, y);
         Button(Msg::LButtonDown, x, y);
       }},
      {"the item dragged out of the chest (lifted)",
       [] {
         int x, y;
         OnChestItem(x, y);
         Button(Msg::LButtonDown, x, y);
         userinput::Dispatch();
         Step();
       },
       [] {
         MovePointer(userinput::Pointer()[0] - 80, userinput::Pointer()[1]);
         userinput::Dispatch();
         UpdateHover();
       }},
      {"the item dropped back into the chest",
       [] {
         int x, y;
         OnChestItem(x, y);
         Button(Msg::LButtonDown, x, y);
         userinput::Dispatch();
         Step();
         MovePointer(x - 80, y);
         userinput::Dispatch();
         Step();
         MovePointer(x + 20, y + 10);
         userinput::Dispatch();
         Step();
       },
       [] { Button(Msg::LButtonUp, userinput::Pointer()[0], userinput::Pointer()[1]); }},
      {"a double click on an item of the chest",
       [] {},
       [] {
         int x, y;
         OnChestItem(x, y);
         for (int i = 0; i < 2; ++i) {
           Button(Msg::LButtonDown, x, y);
           Button(Msg::LButtonUp, x, y);
         }
       }},
      {"the wheel over the journal full",
       [] {},
       [] {
         int x, y;
         Place(TopLevel(&Gump::isJournalGump), x, y, 40, 40);
         MovePointer(x, y);
         platform::PostWindowMessage({Msg::MouseWheel, static_cast<uint32_t>(-360), 0, x, y});
       }},
      {"a character typed into a text entry of 30,000",
       [] {
         int x, y;
         Place(ServerWindowOf(kEntryWindow), x, y, 40, 25);
         Button(Msg::LButtonDown, x, y);
         Button(Msg::LButtonUp, x, y);
         userinput::Dispatch();
         Step();
       },
       [] { platform::PostTextInput("b", {}); }},
      {"Enter on the speech line with the journal full",
       [] {
         MovePointer(320, 200);
         platform::PostTextInput("a line to the crowd", {});
         userinput::Dispatch();
         Step();
       },
       [] { userinput::Key(userinput::kEnter); }},
      MovedWindow("the chest's window moved by its title", [] { return ChestWindow(); }, 30, 5, 40, 30),
      MovedWindow("the journal moved by its title", [] { return TopLevel(&Gump::isJournalGump); }, 30, 5, -40, -30),
      MovedWindow("the server window with the long entry moved by its edge", [] { return ServerWindowOf(kEntryWindow); },
                  5, 5, 40, 30),
      {"the window resized to 1,340 x 1,260",
       [] {},
       [] { platform::PostWindowMessage({Msg::Size, 0, 0, 1340, 1260}); }},
      {"an item without a picture lifted off the ground",
       [] {
         ClearTheCoinsCell();
         World().handle(fullworld::WorldItem(kCoinWithoutPicture, kGoldCoin, kCoinX, kCoinY, fullworld::kZ));
         Step();
         int x = 0, y = 0;
         if (!OnWorldObject(kCoinWithoutPicture, x, y)) std::abort();
         Button(Msg::LButtonDown, x, y);
         userinput::Dispatch();
         Step();
       },
       [] {
         MovePointer(userinput::Pointer()[0] - 40, userinput::Pointer()[1]);
         userinput::Dispatch();
         UpdateHover();
       }},
  };
  return cases;
}

// The input, in a fresh process that has built the world.
void BM_InputInTheFullWorld(benchmark::State& state) {
  const Case& c = Cases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  fullworld::ShareDataSet();
  freshrun::FreshProcessCase(
      state, "BM_InputInTheFullWorld/" + std::to_string(state.range(0)) + "/",
      [&] {
        World();
        c.before();
      },
      [&] {
        c.input();
        userinput::Dispatch();
      });
}
BENCHMARK(BM_InputInTheFullWorld)->DenseRange(0, 12)->Iterations(freshrun::Runs(5))->UseManualTime()->Unit(benchmark::kMillisecond);

// The frame the game step draws after it (the hover tick and the frame).
void BM_FrameAfterInputInTheFullWorld(benchmark::State& state) {
  const Case& c = Cases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  fullworld::ShareDataSet();
  freshrun::FreshProcessCase(
      state, "BM_FrameAfterInputInTheFullWorld/" + std::to_string(state.range(0)) + "/",
      [&] {
        World();
        c.before();
        c.input();
        userinput::Dispatch();
      },
      [&] { Step(); });
}
BENCHMARK(BM_FrameAfterInputInTheFullWorld)
    ->DenseRange(0, 12)
    ->Iterations(freshrun::Runs(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Every window the player sees pressed by its title (a point near its top edge) and moved 40 pixels, then let
// go: the worst press, move and release ("worst input ms") and the worst frame after one ("worst frame ms"), in
// one process (the world built once).
void BM_EveryWindowMovedInTheFullWorld(benchmark::State& state) {
  fullworld::FullWorld& world = World();
  double worstInput = 0, worstFrame = 0;
  for (auto _ : state) {
    std::vector<Gump*> windows;
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
      if (g->active && !g->isBarkGump() && !g->isWorldViewGump() && !g->isGameAreaEdgeGump() && g->width > 0 &&
          g->height > 0)
        windows.push_back(g);
    double total = 0;
    for (Gump* g : windows) {
      if (!KZ_IS_VALID(g)) continue;
      int x = 0, y = 0;
      Place(g, x, y, g->width / 2, 4);
      const std::function<void()> steps[] = {
          [&] { Button(Msg::LButtonDown, x, y); userinput::Dispatch(); },
          [&] { MovePointer(x + 40, y + 30); userinput::Dispatch(); UpdateHover(); },
          [&] { Button(Msg::LButtonUp, x + 40, y + 30); userinput::Dispatch(); },
      };
      for (const auto& step : steps) {
        const double start = freshrun::ThreadCpuMs();
        step();
        const double input = freshrun::ThreadCpuMs() - start;
        const double drawn = freshrun::ThreadCpuMs();
        world.step();
        const double frame = freshrun::ThreadCpuMs() - drawn;
        worstInput = std::max(worstInput, input);
        worstFrame = std::max(worstFrame, frame);
        total += input + frame;
      }
    }
    state.SetIterationTime(total / 1e3);
    world.restore();
  }
  state.counters["worst input ms"] = worstInput;
  state.counters["worst frame ms"] = worstFrame;
}
BENCHMARK(BM_EveryWindowMovedInTheFullWorld)->Iterations(freshrun::Runs(3))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
