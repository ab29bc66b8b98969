// The sweep of the whole world a player may have (fuzz/full_world.h at its largest: every kind of window open
// at once beside a chest of 32,000 items, a crowd of 1,000 saying lines and 10,000 items on the ground): every
// server message kind the dispatch handles at its largest size (the full world's seeds, fuzz/seeds/
// messages_in_a_full_world/, written by fuzz/seeds/full_world.py; a kind without a seed gets one of its
// largest size filled with zeros), every read of many messages the world's objects make likely, and every
// input: on each window the player sees, a right click (which closes most), a left click and a double click
// on its face, the wheel over it, a drag by its face and the pointer come to rest on it; keys, typed text,
// the focus and a resize. Each case runs in the one world, put back between runs (untimed): what is timed is
// the message, the read (each of its messages handled before the frame) or the input (the window's queue
// taken by the window procedure, as the user's comes), then the frame after it, each on its own: thread CPU
// ("first ms", "best ms"; "frame first ms", "frame best ms") and the heap's growth at its peak over the case
// ("heap MB", "frame heap MB"; counted through the program's allocation in the release build, the sanitizer's
// in the sanitizer build). Budget: 50 ms of thread CPU and 64 MB each. "first" is the case's first run in a
// process that has handled the cases before it (a fresh process a case would take hours); bench/held_state.cpp
// and bench/messages_in_a_full_world.cpp measure the first arrival of their cases in fresh processes.
//
// KZ_SWEEP_RUNS sets the runs of each case (3); --benchmark_filter picks cases by name, and
// --benchmark_format=csv gives the table. KZ_SWEEP_PERF names the control pipe of a profiler started with
// its events off (perf record -D -1 --control fifo:PIPE): the sweep turns them on over each timed part
// only, so that a profile shows the cases and not the world's builds. The test run (KZ_BENCH_QUICK) runs each case once in the fuzz
// targets' world, which is smaller: it checks that every case runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "../fuzz/full_world.h"
#include "../fuzz/game_socket_fixture.h"
#include "../fuzz/input_budget.h"
#include "../fuzz/user_input.h"
#include "datagen/house_tables.h"
#include "fresh_process.h"
#include "graphics/back_buffer.h"
#include "gump/gump.h"
#include "login/login_road.h"
#include "net/packet_lengths.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "settings/input_state.h"
#include "windows/generic_gump.h"
#include "windows/menu_bar.h"
#include "windows/world_view_gump.h"
#include "world/object_manager.h"

// The sources' root, where the seeds are (bench/CMakeLists.txt names it); else the folder the sweep runs in.
#if !defined(KZ_SOURCE_DIR)
#define KZ_SOURCE_DIR "."
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KZ_SWEEP_SANITIZED 1
#endif
#endif

#if !defined(KZ_SWEEP_SANITIZED)
#include <malloc.h>

// The heap's bytes held and the most held since the mark, counted through the program's own allocation (the
// client's objects, strings and containers).
namespace sweepheap {
std::atomic<size_t> held{0}, peak{0};
void Add(void* block) {
  if (block == nullptr) return;
  const size_t now = held.fetch_add(malloc_usable_size(block), std::memory_order_relaxed) + malloc_usable_size(block);
  size_t top = peak.load(std::memory_order_relaxed);
  while (now > top && !peak.compare_exchange_weak(top, now, std::memory_order_relaxed)) {
  }
}
void Remove(void* block) {
  if (block != nullptr) held.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
}
void* Allocate(size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  Add(block);
  return block;
}
void* AllocateAligned(size_t size, std::align_val_t alignment) {
  const size_t a = static_cast<size_t>(alignment);
  void* block = std::aligned_alloc(a, (std::max<size_t>(size, 1) + a - 1) / a * a);
  if (block == nullptr) throw std::bad_alloc();
  Add(block);
  return block;
}
void Free(void* block) {
  Remove(block);
  std::free(block);
}
}  // namespace sweepheap

void* operator new(size_t size) { return sweepheap::Allocate(size); }
void* operator new[](size_t size) { return sweepheap::Allocate(size); }
void* operator new(size_t size, std::align_val_t a) { return sweepheap::AllocateAligned(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return sweepheap::AllocateAligned(size, a); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return sweepheap::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return sweepheap::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept { sweepheap::Free(block); }
void operator delete[](void* block) noexcept { sweepheap::Free(block); }
void operator delete(void* block, size_t) noexcept { sweepheap::Free(block); }
void operator delete[](void* block, size_t) noexcept { sweepheap::Free(block); }
void operator delete(void* block, std::align_val_t) noexcept { sweepheap::Free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { sweepheap::Free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { sweepheap::Free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { sweepheap::Free(block); }
#endif

namespace {

using fullworld::Bytes;
using fullworld::FullWorld;

// The heap held now, and its peak since Mark().
size_t HeapHeld() {
#if defined(KZ_SWEEP_SANITIZED)
  return fuzz::heap::Installed() ? fuzz::heap::held.load(std::memory_order_relaxed) : 0;
#else
  return sweepheap::held.load(std::memory_order_relaxed);
#endif
}
void Mark() {
#if defined(KZ_SWEEP_SANITIZED)
  fuzz::heap::peak.store(HeapHeld(), std::memory_order_relaxed);
#else
  sweepheap::peak.store(HeapHeld(), std::memory_order_relaxed);
#endif
}
size_t HeapPeak() {
#if defined(KZ_SWEEP_SANITIZED)
  return fuzz::heap::peak.load(std::memory_order_relaxed);
#else
  return sweepheap::peak.load(std::memory_order_relaxed);
#endif
}

bool Quick() { return std::getenv("KZ_BENCH_QUICK") != nullptr; }

int Runs() {
  if (Quick()) return 1;
  const char* runs = std::getenv("KZ_SWEEP_RUNS");
  return runs != nullptr ? std::max(1, std::atoi(runs)) : 3;
}

// Set when an input reached the program's end (the world is built again after it).
bool g_ended = false;

FullWorld& World() {
  static FullWorld* world = [] {
    auto* w = new FullWorld(Quick() ? fullworld::Sizes::Fuzz() : fullworld::Sizes::Largest());
    w->setUp();
    SetProcessExitForTests([](int) { g_ended = true; });
    userinput::MovePointer(userinput::Pointer()[0], userinput::Pointer()[1]);
    platform::ClearWindowMessages();
    return w;
  }();
  return *world;
}

// The size the world's window has; an input that resized it is undone before the next case.
Extent& WorldWindow() {
  static Extent size = g_backBufferSize;
  return size;
}

// The world put back as it was built, the window at its size, the buttons let go.
void PutBack() {
  FullWorld& world = World();
  if (g_leftButtonDown || g_rightButtonDown) {
    if (g_leftButtonDown) userinput::Button(platform::Msg::LButtonUp, userinput::Pointer()[0], userinput::Pointer()[1]);
    if (g_rightButtonDown) userinput::Button(platform::Msg::RButtonUp, userinput::Pointer()[0], userinput::Pointer()[1]);
    userinput::Dispatch();
  }
  if (g_backBufferSize.width != WorldWindow().width || g_backBufferSize.height != WorldWindow().height) {
    platform::PostWindowMessage({platform::Msg::Size, 0, 0, WorldWindow().width, WorldWindow().height});
    userinput::Dispatch();
  }
  platform::ClearWindowMessages();
  if (g_ended || world.left()) {
    g_ended = false;
    world.afterEnd();
  }
  world.restore();
  world.step();
}

struct Case {
  std::string name;
  // Untimed: what the player did first, and the messages or input made ready.
  std::function<void()> before;
  // Timed: the message, the read or the input.
  std::function<void()> timed;
};

std::vector<Case>& Cases() {
  static std::vector<Case> cases;
  return cases;
}

// ---- every message kind at its largest size ----------------------------------------------------------------

std::string SeedsFolder() { return std::string(KZ_SOURCE_DIR) + "/fuzz/seeds/messages_in_a_full_world"; }

void AddMessage(const std::string& name, std::vector<uint8_t> input) {
  auto message = std::make_shared<Bytes>();
  Cases().push_back({name,
                     [input, message] { *message = World().messageOf(input.data(), input.size()); },
                     [message] { World().deliver(*message); }});
}

void AddMessageKinds() {
  std::set<std::filesystem::path> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(SeedsFolder()))
    if (entry.is_regular_file()) seeds.insert(entry.path());
  std::set<uint8_t> seen;
  for (const std::filesystem::path& seed : seeds) {
    std::ifstream in(seed, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) continue;
    seen.insert(bytes[0]);
    AddMessage("message " + seed.filename().string(), std::move(bytes));
  }
  for (uint8_t id : fuzzsocket::HandledIds()) {
    if (seen.count(id) != 0) continue;
    char name[64];
    std::snprintf(name, sizeof name, "message %02x_of_the_largest_size_in_zeros", id);
    std::vector<uint8_t> bytes(FixedPacketLength(id) != 0 ? FixedPacketLength(id) : 0xFFFF - 2, 0);
    bytes[0] = id;
    AddMessage(name, std::move(bytes));
  }
}

// ---- reads of many messages ------------------------------------------------------------------------------

Bytes Fixed(std::initializer_list<uint8_t> head, uint32_t serial) {
  Bytes m(head);
  fullworld::Put32(m, serial);
  return m;
}

// `first`: what the player did before (untimed).
void AddRead(const std::string& name, std::function<std::vector<Bytes>()> make, std::function<void()> first = [] {}) {
  auto messages = std::make_shared<std::vector<Bytes>>();
  Cases().push_back({"read of " + name,
                     [make, messages, first] {
                       first();
                       *messages = make();
                     },
                     [messages] { World().handleRead(*messages); }});
}

template <typename Make>
std::function<std::vector<Bytes>()> Each(int count, Make make) {
  return [count, make] {
    std::vector<Bytes> messages;
    for (int i = 0; i < count; ++i) messages.push_back(make(i));
    return messages;
  };
}

const fullworld::Sizes& Sizes() { return World().sizes(); }

// An item of the open chest: of its fills when it has them.
uint32_t ChestItem(int i) {
  return Sizes().chestFills > 0 ? fullworld::ChestFillItem(i % Sizes().chestFills, 1 + (i * 11) % (fullworld::kMostRecords - 1))
                                : fullworld::kChestItems + static_cast<uint32_t>(i % fullworld::kChestCount);
}

Bytes Moved(int i) {
  const auto [dx, dy] = fullworld::CrowdCell(i);
  Bytes m{0x77};
  fullworld::Put32(m, fullworld::CrowdSerial(i));
  fullworld::Put16(m, i % 2 ? 0x191 : 0x190);
  fullworld::Put16(m, static_cast<uint16_t>(fullworld::kX + dx + (i % 2 ? 1 : -1)));
  fullworld::Put16(m, static_cast<uint16_t>(fullworld::kY + dy));
  fullworld::Put8(m, fullworld::kZ);
  fullworld::Put8(m, static_cast<uint8_t>(i % 8));
  fullworld::Put16(m, 0);
  fullworld::Put8(m, 0);
  fullworld::Put8(m, 1);
  return m;
}

Bytes IntoChest(int i) {
  Bytes m{0x25};
  fullworld::PutRecord(m, 0x40800000 + static_cast<uint32_t>(i), fullworld::G::kPile, 1, 45 + (i * 13) % 110,
                       66 + (i * 7) % 74, fullworld::kChest);
  return m;
}

Bytes Status(int i) { return fullworld::Status(fullworld::CrowdSerial(i), "Crowd " + std::to_string(i)); }

Bytes NewPost(int i) {
  Bytes m{0x25};
  fullworld::PutRecord(m, fullworld::PostSerial(Sizes().posts + i), fullworld::G::kSpellScroll, 1, 10, 10, fullworld::kBoard);
  return m;
}

Bytes Hits(int i) {
  Bytes m{0xA1};
  fullworld::Put32(m, fullworld::CrowdSerial(i));
  fullworld::Put16(m, 100);
  fullworld::Put16(m, static_cast<uint16_t>(i % 100));
  return m;
}

Gump* FirstTopLevel(const std::function<bool(const Gump*)>& is);

void AddReads() {
  const int crowd = Quick() ? fullworld::Sizes::Fuzz().crowd : fullworld::Sizes::Largest().crowd;
  AddRead("1,000 0x1D: the crowd leaving", Each(crowd, [](int i) { return Fixed({0x1D}, fullworld::CrowdSerial(i)); }));
  AddRead("300 0x1D: items of the open chest", Each(300, [](int i) { return Fixed({0x1D}, ChestItem(i)); }));
  AddRead("3,000 0x1D: items of the open chest", Each(3000, [](int i) { return Fixed({0x1D}, ChestItem(i)); }));
  AddRead("1,000 0x1D: posts of the open board", Each(1000, [](int i) { return Fixed({0x1D}, fullworld::PostSerial(i)); }));
  AddRead("1,000 0x1D: wares of the open shop", Each(1000, [](int i) { return Fixed({0x1D}, fullworld::WareSerial(i)); }));
  AddRead("1,000 0x1D: items on the ground", Each(1000, [](int i) { return Fixed({0x1D}, fullworld::kGroundItems + static_cast<uint32_t>(i)); }));
  AddRead("1,000 0x1D: items the crowd wears", Each(1000, [](int i) { return Fixed({0x1D}, fullworld::CrowdWornSerial(i / 2) + i % 2); }));
  AddRead("2,000 0xD6: property lists of the chest's items", Each(2000, [](int i) { return fullworld::OneLineProperties(ChestItem(i), 0x1000 + i); }));
  AddRead("2,000 0xDC: property list revisions of the chest's items", Each(2000, [](int i) {
            Bytes m = Fixed({0xDC}, ChestItem(i));
            fullworld::Put32(m, 0x2000 + static_cast<uint32_t>(i));
            return m;
          }));
  AddRead("1,000 0xAE: the crowd's lines", Each(crowd, [](int i) {
            return fullworld::Speech(fullworld::CrowdSerial(i), "Crowd", "Another line over the crowd " + std::to_string(i));
          }));
  AddRead("1,000 0x77: the crowd moving a cell", Each(crowd, Moved));
  AddRead("1,000 0x78: the crowd sent again", Each(crowd, [](int i) {
            const auto [dx, dy] = fullworld::CrowdCell(i);
            return fullworld::CrowdMobile(i, dx, dy);
          }));
  AddRead("1,000 0x11: the crowd's status", Each(crowd, Status));
  AddRead("1,000 0xA1: the crowd's hits", Each(crowd, Hits));
  AddRead("1,000 0x25: items into the open chest", Each(1000, IntoChest));
  AddRead("1,000 0x2E: items put on the crowd", Each(crowd, [](int i) {
            return fullworld::Equip(0x40900000 + static_cast<uint32_t>(i), fullworld::G::kHelm, 6, fullworld::CrowdSerial(i), 0x21);
          }));
  AddRead("1,000 0x1A: items on the ground moved", Each(1000, [](int i) {
            return fullworld::WorldItem(fullworld::kGroundItems + static_cast<uint32_t>(i), fullworld::G::kPile, fullworld::kX + 2,
                                        fullworld::kY + 2 + i % 3, fullworld::kZ);
          }));
  AddRead("1,000 0x25 and 0x71 1: new posts on the open board and their summaries", [] {
    std::vector<Bytes> messages;
    for (int i = 0; i < 1000; ++i) messages.push_back(NewPost(i));
    for (int i = 0; i < 1000; ++i) messages.push_back(fullworld::PostSummary(Sizes().posts + i));
    return messages;
  });
  // What a server sends when the player opens a board (its window's closing let its posts go): the posts, its
  // window, then each post's summary.
  AddRead("0x3C, 0x71 0 and a 0x71 1 for each post: the board opened again, the player having closed it", [] {
    std::vector<Bytes> messages = fullworld::BoardWithPosts(Sizes().posts);
    messages.erase(messages.begin());
    return messages;
  }, [] {
    if (Gump* board = FirstTopLevel([](const Gump* g) { return g->isBulletinBoardGump(); })) DestroyGump(board);
    FreeDeadGumps();
  });
  AddRead("255 0xBF 0x20 1: pieces added to the design", Each(255, [](int i) {
            return fullworld::DesignerNotice(1, datagen::HousePieces::kWall, static_cast<uint8_t>(i % 8), static_cast<uint8_t>(i / 8 % 8), 7);
          }));
  // As many of the largest design as the 65,536 bytes a read is framed in hold.
  const int designs = static_cast<int>(65536 / fullworld::LargestDesign().size());
  AddRead(std::to_string(designs) + " 0xD8: the largest design again, each a new revision",
          Each(designs, [](int i) { return fullworld::LargestDesign(2 + static_cast<uint32_t>(i)); }));
}

// ---- inputs ------------------------------------------------------------------------------------------------

Gump* FirstTopLevel(const std::function<bool(const Gump*)>& is) {
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
    if (g->active && is(g)) return g;
  return nullptr;
}

Gump* ContainerWindowOf(uint32_t serial) {
  Item* box = FindItemBySerial(serial);
  return box != nullptr ? box->containerGump : nullptr;
}

Gump* ServerWindow(uint32_t id) {
  return FirstTopLevel([id](const Gump* g) { return g->isGenericGump() && static_cast<const GenericGump*>(g)->typeId == id; });
}

struct Window {
  const char* name;
  std::function<Gump*()> find;
};

const std::vector<Window>& Windows() {
  static const std::vector<Window> windows = {
      {"the chest's window", [] { return ContainerWindowOf(fullworld::kChest); }},
      {"the backpack's window", [] { return ContainerWindowOf(fullworld::kBackpack); }},
      {"the notice board", [] { return FirstTopLevel([](const Gump* g) { return g->isBulletinBoardGump(); }); }},
      {"the shop", [] { return FirstTopLevel([](const Gump* g) { return g->isShopGump(); }); }},
      {"the bill", [] { return FirstTopLevel([](const Gump* g) { return g->isBillGump(); }); }},
      {"the house designer", [] { return FirstTopLevel([](const Gump* g) { return g->isHouseCustomizationGump(); }); }},
      {"the book", [] { return FirstTopLevel([](const Gump* g) { return g->isBookGump(); }); }},
      {"the course map", [] { return FirstTopLevel([](const Gump* g) { return g->isCourseGump(); }); }},
      {"the skills window", [] { return FirstTopLevel([](const Gump* g) { return g->isSkillGump(); }); }},
      {"the party window", [] { return FirstTopLevel([](const Gump* g) { return g->isPartyGump(); }); }},
      {"the player's paperdoll",
       [] { return FirstTopLevel([](const Gump* g) { return g->isPaperdollGump() && g->ownerSerial == fullworld::kPlayer; }); }},
      {"a mobile's paperdoll",
       [] { return FirstTopLevel([](const Gump* g) { return g->isPaperdollGump() && g->ownerSerial == fullworld::kCrowd; }); }},
      {"the status window", [] { return FirstTopLevel([](const Gump* g) { return g->isStatusGump(); }); }},
      {"the journal", [] { return FirstTopLevel([](const Gump* g) { return g->isJournalGump(); }); }},
      {"the radar", [] { return FirstTopLevel([](const Gump* g) { return g->isRadarGump(); }); }},
      {"the menubar", []() -> Gump* { return g_menuBar.get(); }},
      {"the large server window", [] { return ServerWindow(fullworld::kLargeWindow); }},
      {"the compressed server window", [] { return ServerWindow(fullworld::kCompressedWindow); }},
      {"the server's panel", [] { return ServerWindow(fullworld::kPanelWindow); }},
      {"a small server window", [] { return ServerWindow(fullworld::kSmallWindows); }},
      {"the world", []() -> Gump* { return g_worldViewGump; }},
  };
  return windows;
}

using platform::Msg;

// The input at the window's point (the window raised first, as the player last used it); a window not open
// or nowhere in sight leaves the case not run.
void AddWindowInput(const Window& window, const std::string& what, std::function<void(int, int)> post) {
  auto point = std::make_shared<std::pair<int, int>>(-1, -1);
  auto find = window.find;
  Cases().push_back({std::string("input ") + what + " " + window.name,
                     [find, point] {
                       Gump* g = find();
                       *point = {-1, -1};
                       if (g == nullptr) return;
                       if (g != g_worldViewGump) g->bringToFront(0);
                       int x = 0, y = 0;
                       if (fullworld::VisiblePoint(g, x, y)) *point = {x, y};
                     },
                     [post, point] {
                       if (point->first < 0) return;
                       post(point->first, point->second);
                       userinput::Dispatch();
                     }});
}

void AddInput(const std::string& what, std::function<void()> post) {
  Cases().push_back({"input " + what, [] {}, [post] {
                       post();
                       userinput::Dispatch();
                     }});
}

void AddInputs() {
  for (const Window& window : Windows()) {
    AddWindowInput(window, "a right click on", [](int x, int y) {
      userinput::Button(Msg::RButtonDown, x, y);
      userinput::Button(Msg::RButtonUp, x, y);
    });
    AddWindowInput(window, "a left click on", [](int x, int y) {
      userinput::Button(Msg::LButtonDown, x, y);
      userinput::Button(Msg::LButtonUp, x, y);
    });
    AddWindowInput(window, "a double click on", [](int x, int y) {
      for (int i = 0; i < 2; ++i) {
        userinput::Button(Msg::LButtonDown, x, y);
        userinput::Button(Msg::LButtonUp, x, y);
      }
    });
    AddWindowInput(window, "the wheel three notches over", [](int x, int y) {
      userinput::MovePointer(x, y);
      platform::PostWindowMessage({Msg::MouseWheel, static_cast<uint32_t>(-360), 0, x, y});
    });
    AddWindowInput(window, "a drag by 40 pixels of", [](int x, int y) {
      userinput::Button(Msg::LButtonDown, x, y);
      userinput::MovePointer(x + 20, y + 15);
      userinput::MovePointer(x + 40, y + 30);
      userinput::Button(Msg::LButtonUp, x + 40, y + 30);
    });
    AddWindowInput(window, "the pointer come to rest on", [](int x, int y) { userinput::MovePointer(x, y); });
  }
  const struct {
    const char* name;
    int scancode;
    platform::KeyModifiers mods;
  } keys[] = {{"Escape", userinput::kEscape, {}}, {"Enter", userinput::kEnter, {}}, {"Tab", userinput::kTab, {}},
              {"Page Up", 75, {}},                {"Page Down", 78, {}},            {"Home", 74, {}},
              {"End", 77, {}},                    {"Up", 82, {}},                   {"Delete", 76, {}},
              {"Backspace", 42, {}},              {"F1", 58, {}},                   {"F12", 69, {}},
              {"Ctrl+Q", 20, {true, false, false}}, {"Alt+P", 19, {false, false, true}}, {"Shift+Tab", userinput::kTab, {false, true, false}}};
  for (const auto& key : keys) {
    const int scancode = key.scancode;
    const platform::KeyModifiers mods = key.mods;
    AddInput(std::string("the key ") + key.name, [scancode, mods] {
      userinput::PostModifiers(mods, true);
      userinput::Key(scancode, mods);
      userinput::PostModifiers(mods, false);
    });
  }
  AddInput("typed text", [] { platform::PostTextInput("a line to the whole crowd", {}); });
  AddInput("the focus lost", [] { platform::PostWindowMessage({Msg::Activate, 0u}); });
  AddInput("the focus given back", [] { platform::PostWindowMessage({Msg::Activate, 1u}); });
  AddInput("the window resized to 1,340 x 1,260", [] { platform::PostWindowMessage({Msg::Size, 0, 0, 1340, 1260}); });
}

// ---- the measure -------------------------------------------------------------------------------------------

double MB(size_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

// The profiler's events on or off (see KZ_SWEEP_PERF).
void Profile(bool on) {
  static std::FILE* control = [] {
    const char* pipe = std::getenv("KZ_SWEEP_PERF");
    return pipe != nullptr ? std::fopen(pipe, "w") : nullptr;
  }();
  if (control == nullptr) return;
  std::fputs(on ? "enable\n" : "disable\n", control);
  std::fflush(control);
}

void RunCase(benchmark::State& state, const Case& c) {
  double first = -1, best = 1e300, frameFirst = -1, frameBest = 1e300, heap = 0, frameHeap = 0, grown = 0;
  for (auto _ : state) {
    PutBack();
    c.before();
    const double resident = freshrun::ResidentMB();
    size_t base = HeapHeld();
    Mark();
    Profile(true);
    double start = freshrun::ThreadCpuMs();
    c.timed();
    const double ms = freshrun::ThreadCpuMs() - start;
    Profile(false);
    heap = std::max(heap, MB(HeapPeak() > base ? HeapPeak() - base : 0));
    grown = std::max(grown, freshrun::ResidentMB() - resident);
    base = HeapHeld();
    Mark();
    start = freshrun::ThreadCpuMs();
    if (!g_ended) World().step();
    const double frame = freshrun::ThreadCpuMs() - start;
    frameHeap = std::max(frameHeap, MB(HeapPeak() > base ? HeapPeak() - base : 0));
    state.SetIterationTime(ms / 1e3);
    if (first < 0) first = ms, frameFirst = frame;
    best = std::min(best, ms);
    frameBest = std::min(frameBest, frame);
  }
  state.counters["first ms"] = first;
  state.counters["best ms"] = best;
  state.counters["frame first ms"] = frameFirst;
  state.counters["frame best ms"] = frameBest;
  state.counters["heap MB"] = heap;
  state.counters["frame heap MB"] = frameHeap;
  state.counters["grown MB"] = grown;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  AddMessageKinds();
  AddReads();
  AddInputs();
  for (const Case& c : Cases())
    benchmark::RegisterBenchmark(c.name.c_str(), [&c](benchmark::State& state) { RunCase(state, c); })
        ->Iterations(Runs())
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fflush(stdout);
  // The world's windows and objects are left as they stand: the process ends here.
  std::_Exit(0);
}
