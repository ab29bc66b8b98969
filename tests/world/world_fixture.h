// A world for the world model's tests: the scene's tile data loaded, a fresh model with the player
// standing in the world, a serviced connection, a driven clock and the sent messages captured.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "base/tick.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/sockets.h"
#include "settings/client_core.h"
#include "support/bytes.h"
#include "support/driven_clock.h"
#include "support/net_client.h"
#include "support/temp_dir.h"
#include "support/world_messages.h"
#include "support/world_model.h"
#include "text/bark_gump.h"
#include "world/object_manager.h"
#include "world/world_objects.h"
#include "net/message_budget.h"

namespace worldtest {

using testsupport::Bytes;

using testsupport::FakeTick;
using testsupport::g_now;

constexpr int kPlayerX = 1000, kPlayerY = 1000, kPlayerZ = 0;
// Bodies: below 400 a creature's, 400 a human's.
constexpr uint16_t kCreature = 200, kHuman = 400;
// The double-click time the mouse tests drive.
inline constexpr uint32_t kDoubleClickMs = 500;

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetNetwork();
    testsupport::LoadSceneTileData(m_dir.path());
    testsupport::ResetWorldModel();
    g_getTickCount = FakeTick;
    testsupport::PlacePlayer(kPlayerX, kPlayerY, kPlayerZ);
    socket = new CGameSock;
    record = AddConnectionRecord(socket, "Shard");
    g_gameSocket = socket;
    g_servicedConnection = record;
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  }
  void TearDown() override {
    SetGameMessageSink(nullptr);
    // Texts the messages put on the screen with no object to stand over (system lines) outlive the
    // world model; the next test counts what its own messages show.
    DestroyBarkGumps();
    testsupport::ClearWorldModel();
    testsupport::ResetNetwork();
  }
  // Hands a message in wire form to its handler as the dispatcher would.
  void handle(const Bytes& wire) {
    Bytes m = testsupport::HandlerForm(wire);
    MessageHandler handler = FindMessageHandler(m[0]);
    ASSERT_NE(handler, nullptr);
    const MessageCostMeter meter(m.data());
    handler(m.data());
  }
  static Item* find(uint32_t serial) { return FindItemBySerial(serial); }
  static Mobile* mobile(uint32_t serial) {
    Item* item = find(serial);
    return item && item->isMobile() ? static_cast<Mobile*>(item) : nullptr;
  }
  // A ground item next to the player.
  static Item* groundItem(uint32_t serial, uint16_t graphic, int dx = 1, int dy = 0, uint16_t amount = 1) {
    CreateOrUpdateObject(serial, graphic, 0, amount, kPlayerX + dx, kPlayerY + dy, 0, 0, 0, 0);
    return find(serial);
  }
  static Mobile* groundMobile(uint32_t serial, int dx = 1, int dy = 1, uint16_t body = 0x190) {
    CreateOrUpdateObject(serial, body, 0, 0, kPlayerX + dx, kPlayerY + dy, 0, 0, 0, 0);
    return mobile(serial);
  }

  testsupport::TempDir m_dir;
  CGameSock* socket = nullptr;
  ConnectionRecord* record = nullptr;
  std::vector<Bytes> sent;
};

}  // namespace worldtest
