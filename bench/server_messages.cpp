// The server messages that come most often in a fight or a busy area, each handed to
// CGameSock::handleMessage as the framer does: a mobile's status (0x11), a status-bar flag (0x17), a
// single skill change (0x3A 0xFF), a sound at a place (0x54), a mobile's action (0x6E) and the
// extended status (0xBF 0x19), over a world with the player and a mobile. Target: at least 1 million
// messages a second on one core. Also a compressed server gump of 64 KB of layout (0xDD) decoded
// and built, which should take under 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_client.h"
#include "base/file_manager.h"
#include "base/validity.h"
#include "message_bytes.h"
#include "datagen/tiledata.h"
#include "gump/gump.h"
#include "messages/message_handlers.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/sockets.h"
#include "settings/client_core.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

using benchbytes::Compress;
using benchbytes::Message;
using benchbytes::Put16;
using benchbytes::Put32;
using benchbytes::Variable;
constexpr int kX = 1000, kY = 1000;
constexpr uint32_t kMobile = 0x00000100;
CGameSock* g_socket = nullptr;

void Setup() {
  static bool done = [] {
    benchclient::StartOnTileData("server-messages");
    InitObjectManager();
    ClearWorldGrid();
    SetGameMessageSink([](std::span<const uint8_t>) {});
    g_socket = new CGameSock;
    ConnectionRecord* record = AddConnectionRecord(g_socket, "Bench");
    g_gameSocket = g_socket;
    g_servicedConnection = record;
    RegisterMessageHandlers();
    g_playerSerial = 1;
    CreatePlayerMobile();
    g_player->enterWorld(kX, kY, 0);
    CreateOrUpdateObject(kMobile, 0x190, 0, 0, kX + 1, kY + 1, 0, 0, 0, 0);
    return true;
  }();
  (void)done;
}

std::vector<Message> FrequentMessages() {
  std::vector<Message> out;
  Message status{0x11, 0, 0};
  Put32(status, kMobile);
  status.resize(status.size() + 30, 0);
  status[7] = 'O';
  Put16(status, 40);
  Put16(status, 50);
  status.push_back(0);
  status.push_back(0);
  out.push_back(Variable(status));
  Message flag{0x17, 0, 0};
  Put32(flag, kMobile);
  Put16(flag, 1);
  Put16(flag, 1);
  flag.push_back(1);
  out.push_back(Variable(flag));
  Message skill{0x3A, 0, 0, 0xFF};
  Put16(skill, 5);
  Put16(skill, 512);
  Put16(skill, 500);
  skill.push_back(0);
  out.push_back(Variable(skill));
  Message sound{0x54, 1};
  Put16(sound, 0x2A);
  Put16(sound, 0);
  Put16(sound, kX + 2);
  Put16(sound, kY + 2);
  Put16(sound, 0);
  out.push_back(sound);
  Message action{0x6E};
  Put32(action, kMobile);
  Put16(action, 4);
  Put16(action, 5);
  Put16(action, 1);
  action.push_back(0);
  action.push_back(0);
  action.push_back(1);
  out.push_back(action);
  Message dead{0xBF, 0, 0};
  Put16(dead, 0x19);
  dead.push_back(0);
  Put32(dead, kMobile);
  dead.push_back(0);
  out.push_back(Variable(dead));
  return out;
}

void BM_FrequentServerMessages(benchmark::State& state) {
  Setup();
  std::vector<Message> messages = FrequentMessages();
  std::vector<Message> work = messages;
  size_t handled = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < messages.size(); ++i) {
      work[i] = messages[i];
      g_socket->handleMessage(work[i].data());
    }
    handled += messages.size();
    FreeDeadGumps();
  }
  state.counters["messages/s"] = benchmark::Counter(static_cast<double>(handled), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrequentServerMessages);

// 0xDD with about 64 KB of layout (pictures and texts) and one text line.
Message LargeCompressedGump() {
  std::string layout;
  for (int i = 0; layout.size() < 65000; ++i) {
    layout += "{ gumppic " + std::to_string(i % 400) + " " + std::to_string(i % 300) + " 5000 }";
    if (i % 4 == 0) layout += "{ text 10 " + std::to_string(i % 300) + " 0 0 }";
  }
  Message m{0xDD, 0, 0};
  Put32(m, 0x4000AAAA);
  Put32(m, 0x00000555);
  Put32(m, 20);
  Put32(m, 20);
  const std::vector<uint8_t> raw(layout.begin(), layout.end());
  const Message packed = Compress(raw);
  Put32(m, static_cast<uint32_t>(packed.size() + 4));
  Put32(m, static_cast<uint32_t>(raw.size()));
  m.insert(m.end(), packed.begin(), packed.end());
  const std::vector<uint8_t> line{0, 4, 0, 'a', 0, 'b', 0, 'c', 0, 'd'};
  const Message packedLines = Compress(line);
  Put32(m, 1);
  Put32(m, static_cast<uint32_t>(packedLines.size() + 4));
  Put32(m, static_cast<uint32_t>(line.size()));
  m.insert(m.end(), packedLines.begin(), packedLines.end());
  return Variable(m);
}

void BM_CompressedGump64K(benchmark::State& state) {
  Setup();
  const Message message = LargeCompressedGump();
  Message work;
  for (auto _ : state) {
    work = message;
    g_socket->handleMessage(work.data());
    state.PauseTiming();
    DestroyAllGumps();
    FreeDeadGumps();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CompressedGump64K)->Unit(benchmark::kMicrosecond);

}  // namespace
