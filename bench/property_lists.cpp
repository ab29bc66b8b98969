// Property lists at the rate a crowded shop brings them: 1,000 six-line lists arriving as server 0xD6
// messages (target: at most 2 ms for all of them), and the request sender's 76 ms step over 5,000
// queued serials of objects in the world (target: at most 0.5 ms per step).
#include <benchmark/benchmark.h>

#include <vector>

#include "base/tick.h"
#include "base/validity.h"
#include "net/connection.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "world/world_grid.h"
#include "world/object_manager.h"
#include "world/property_lists.h"
#include "world/world_objects.h"

namespace {

uint32_t g_clock = 100000;
uint32_t Clock() { return g_clock; }

void PutU32(std::vector<uint8_t>& m, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) m.push_back(static_cast<uint8_t>(v >> shift));
}

// In the handler's form: the length in the client's order at bytes 1-2.
std::vector<uint8_t> SixLineList(uint32_t serial) {
  std::vector<uint8_t> m{0xD6, 0, 0, 0, 1};
  PutU32(m, serial);
  m.push_back(0);
  m.push_back(0);
  PutU32(m, 1);
  for (uint32_t line = 0; line < 6; ++line) {
    PutU32(m, 1060658 + line);
    const char16_t text[] = u"weight\t12";
    const uint16_t bytes = static_cast<uint16_t>((sizeof text / 2 - 1) * 2);
    m.push_back(static_cast<uint8_t>(bytes >> 8));
    m.push_back(static_cast<uint8_t>(bytes));
    for (size_t i = 0; i + 1 < sizeof text / 2; ++i) {
      m.push_back(static_cast<uint8_t>(text[i]));
      m.push_back(static_cast<uint8_t>(text[i] >> 8));
    }
  }
  PutU32(m, 0);
  WriteLE16(m.data() + 1, static_cast<uint16_t>(m.size()));
  return m;
}

void Setup() {
  static bool ready = [] {
    CreateLiveObjectRegistry();
    InitObjectManager();
    ClearWorldGrid();
    SetGameMessageSink([](std::span<const uint8_t>) {});
    g_getTickCount = Clock;
    g_loginConfirmed = true;
    g_playerSerial = 1;
    CreatePlayerMobile();
    g_player->setSerial(1);
    g_player->enterWorld(1000, 1000, 0);
    return true;
  }();
  (void)ready;
}

void BM_ThousandSixLineLists(benchmark::State& state) {
  Setup();
  std::vector<std::vector<uint8_t>> messages;
  for (uint32_t i = 0; i < 1000; ++i) messages.push_back(SixLineList(0x40001000 + i));
  for (auto _ : state) {
    for (const auto& m : messages) HandlePropertyList(m.data());
  }
  g_propertyLists.clear();
}
BENCHMARK(BM_ThousandSixLineLists)->Unit(benchmark::kMillisecond);

void BM_SenderOverFiveThousandQueued(benchmark::State& state) {
  Setup();
  for (uint32_t i = 0; i < 5000; ++i) {
    CreateOrUpdateObject(0x40010000 + i, 0x0F7A, 0, 1, 1000 + i % 10, 1000 + (i / 10) % 10, 0, 0, 0, 0);
  }
  g_batchPropertyRequests = true;
  for (auto _ : state) {
    state.PauseTiming();
    g_pendingPropertyRequests.clear();
    for (uint32_t i = 0; i < 5000; ++i) QueuePropertyListRequest(0x40010000 + i);
    state.ResumeTiming();
    g_clock += 76;
    RequestPendingPropertyLists();
  }
}
BENCHMARK(BM_SenderOverFiveThousandQueued)->Unit(benchmark::kMicrosecond);

}  // namespace
