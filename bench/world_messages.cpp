// The world object messages at the rate a busy area brings them: about 1,000 server objects around
// the player (ground items, containers with contents, 50 mobiles wearing five items each), receiving
// item moves (0x1A), mobile updates (0x77) and create-then-delete pairs (0x1A + 0x1D). Heap
// allocations made while the messages are handled are counted; the steady state should make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "bench_client.h"
#include "base/file_manager.h"
#include "base/validity.h"
#include "datagen/dataset.h"
#include "datagen/scene_graphics.h"
#include "datagen/tiledata.h"
#include "net/dispatch.h"
#include "net/packet_lengths.h"
#include "settings/client_core.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

// The counting allocator hands out malloc memory, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using G = datagen::SceneGraphics;
using Message = std::vector<uint8_t>;

constexpr int kX = 1000, kY = 1000;

void Put16(Message& m, uint16_t v) {
  m.push_back(static_cast<uint8_t>(v >> 8));
  m.push_back(static_cast<uint8_t>(v));
}
void Put32(Message& m, uint32_t v) {
  for (int i = 3; i >= 0; --i) m.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 0x1A as the framer hands it over (its length in client order).
Message WorldItem(uint32_t serial, uint16_t graphic, int x, int y, uint16_t amount = 1) {
  Message m = {0x1A, 0, 0};
  Put32(m, serial | 0x80000000u);
  Put16(m, graphic);
  Put16(m, amount);
  Put16(m, static_cast<uint16_t>(x));
  Put16(m, static_cast<uint16_t>(y));
  m.push_back(0);
  m[1] = static_cast<uint8_t>(m.size());
  return m;
}

Message MobileUpdate(uint32_t serial, int x, int y, uint8_t direction) {
  Message m = {0x77};
  Put32(m, serial);
  Put16(m, 0x190);
  Put16(m, static_cast<uint16_t>(x));
  Put16(m, static_cast<uint16_t>(y));
  m.push_back(0);
  m.push_back(direction);
  Put16(m, 0x83EA);
  m.push_back(0);
  m.push_back(1);
  return m;
}

Message Delete(uint32_t serial) {
  Message m = {0x1D};
  Put32(m, serial);
  return m;
}

void Handle(const Message& m) { FindMessageHandler(m[0])(m.data()); }

struct World {
  std::vector<Message> messages;
  int objects = 0;

  World() {
    benchclient::StartOnTileData("world");
    InitObjectManager();
    g_playerSerial = 1;
    CreatePlayerMobile();
    // Nearness is measured from the terrain centre, which the client keeps on the player's cell.
    g_terrain.x = kX;
    g_terrain.y = kY;
    g_terrain.z = 0;
    g_player->enterWorld(kX, kY, 0);
    uint32_t serial = 0x40000000;
    // 500 ground items.
    for (int i = 0; i < 500; ++i) Handle(WorldItem(++serial, G::kPile, kX - 15 + i % 31, kY - 15 + i / 31, 2));
    // 50 containers with five items each.
    for (int c = 0; c < 50; ++c) {
      uint32_t box = ++serial;
      Handle(WorldItem(box, G::kContainer, kX - 10 + c % 20, kY + 10 + c / 20));
      for (int k = 0; k < 5; ++k) AddItemToContainer(++serial, G::kPile, 0, 1, 10 * k, 10, box, 0);
    }
    // 50 mobiles wearing five items.
    for (int m = 0; m < 50; ++m) {
      uint32_t mobileSerial = 0x100 + static_cast<uint32_t>(m);
      CreateOrUpdateObject(mobileSerial, 0x190, 0, 0, kX - 12 + m % 25, kY - 12 + m / 25, 0, 0, 0, 0);
      Mobile* mobile = static_cast<Mobile*>(FindItemBySerial(mobileSerial));
      for (int layer = 1; layer <= 5; ++layer) {
        Item* worn = CreateItemByClassRule(++serial, G::kShirt, 0, true);
        worn->equipOn(mobile, layer);
      }
    }
    objects = g_serverObjectList.count;
    // The mix: item moves, mobile moves and create-then-delete pairs.
    for (int i = 0; i < 1000; ++i) {
      uint32_t item = 0x40000001 + static_cast<uint32_t>(i % 500);
      messages.push_back(WorldItem(item, G::kPile, kX - 15 + (i * 7) % 31, kY - 15 + (i * 3) % 31, 2));
      uint32_t mobile = 0x100 + static_cast<uint32_t>(i % 50);
      messages.push_back(MobileUpdate(mobile, kX - 12 + i % 25, kY - 12 + (i / 25) % 25, static_cast<uint8_t>(i & 7)));
      uint32_t temporary = 0x50000000 + static_cast<uint32_t>(i);
      messages.push_back(WorldItem(temporary, G::kLight, kX + 1, kY + 1));
      messages.push_back(Delete(temporary));
    }
  }
};

void BM_WorldMessages(benchmark::State& state) {
  static World world;
  // One pass first, so the pools, the registry and the serial index have grown to fit.
  for (const Message& m : world.messages) Handle(m);
  uint64_t before = g_allocations.load();
  int64_t handled = 0;
  for (auto _ : state) {
    for (const Message& m : world.messages) Handle(m);
    handled += static_cast<int64_t>(world.messages.size());
  }
  uint64_t allocations = g_allocations.load() - before;
  state.SetItemsProcessed(handled);
  state.counters["objects"] = world.objects;
  state.counters["allocs_per_msg"] = handled ? static_cast<double>(allocations) / static_cast<double>(handled) : 0;
}
BENCHMARK(BM_WorldMessages)->Unit(benchmark::kMicrosecond);

}  // namespace
