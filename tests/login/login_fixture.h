// A clean login state for the login tests: a temporary base directory for the settings the login
// writes, the network and the login screens reset, a fixed local address and a known account.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "base/text_field.h"
#include "base/validity.h"
#include "graphics/hues.h"
#include "graphics/notoriety.h"
#include "gump/gump.h"
#include "gump/message_box.h"
#include "login/igr_sessions.h"
#include "login/login_messages.h"
#include "login/login_relay.h"
#include "login/login_screens.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/message_codec.h"
#include "net/packet_lengths.h"
#include "platform/socket.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/login_servers.h"
#include "settings/options.h"
#include "settings/server_config_files.h"
#include "settings/server_addresses.h"
#include "support/base_dir.h"
#include "support/login_server.h"
#include "support/net_client.h"
#include "support/temp_dir.h"
#include "net/message_budget.h"

inline uint32_t FakeLocalAddress() { return 0x0A000005; }  // 10.0.0.5

// How long the loopback server waits for the client's connection and each of its messages: the
// client is stepped by the same thread between them, which a loaded machine may hold for seconds.
inline constexpr int kLoadedMachineMs = 30000;

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The login screens and the world objects the login messages make are live objects, as in the
    // program.
    CreateLiveObjectRegistry();
    std::copy(std::begin(g_notorietyHues), std::end(g_notorietyHues), m_notorietyHues);
    testsupport::UseBaseDirectory(m_dir.path());
    ResetConfigDefaults();
    ResetConfigReaderState();
    testsupport::ResetNetwork();
    ResetLogin();
    g_getLocalIPv4 = FakeLocalAddress;
    CopyToField(g_accountName, sizeof g_accountName, "acct");
    CopyToField(g_accountPassword, sizeof g_accountPassword, "secret");
    g_optClientLogin = 0;
    g_optAutoLogIn = 0;
  }
  void TearDown() override {
    SetGameMessageSink(nullptr);
    testsupport::ResetNetwork();
    ResetLogin();
    ClearLoginServerLists();
    g_getLocalIPv4 = platform::LocalIPv4;
    g_inWorld = false;
    // A room session the server announced runs on a thread of its own, which would go on pinging
    // into the next test.
    StopIgrSessions();
    // The data set's settings name highlight colours, which the hue table turns into the notoriety
    // colours: the tests after this one draw characters in the colours they started with.
    std::fill(std::begin(g_pendingHighlightColors), std::end(g_pendingHighlightColors), 0);
    std::copy(std::begin(m_notorietyHues), std::end(m_notorietyHues), g_notorietyHues);
  }
  static void ResetLogin() {
    ClearLoginTables();
    CloseLoginScreens();
    DestroyWaitingBox();
    DestroyAllGumps();
    g_mainMenuGump = nullptr;
    g_onGameServer = false;
    g_nextLoginKey = 0;
    SetConnectionMenuChooser(nullptr);
    // A character made in one test is not the one played in the next (a log-out clears it too).
    ServerConfigFiles::setCharacterUsesServerFiles(0);
  }
  // Captures what SendGameMessage sends from now on.
  void captureSent() {
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  }
  // A record with a socket that is not connected, made the serviced (and current) connection.
  static ConnectionRecord* OfflineConnection(bool shard = false, const std::string& name = {}) {
    auto* socket = new CGameSock;
    socket->shardConnection = shard ? 1 : 0;
    ConnectionRecord* record = AddConnectionRecord(socket, name);
    if (!shard) g_gameSocket = socket;
    g_servicedConnection = record;
    return record;
  }
  // Hands a message as the server sends it (length big-endian) to its installed handler.
  static void Deliver(std::vector<uint8_t> wire) {
    if (IsVariablePacket(wire[0]) && wire.size() >= 3) SwapLengthBytes(wire.data());
    MessageHandler handler = FindMessageHandler(wire[0]);
    ASSERT_NE(handler, nullptr);
    const MessageCostMeter meter(wire.data());
    handler(wire.data());
  }
  // The first n bytes of a server message, with its length saying n: a message cut short.
  static std::vector<uint8_t> Truncated(const std::vector<uint8_t>& wire, size_t n) {
    std::vector<uint8_t> cut(wire.begin(), wire.begin() + static_cast<long>(n));
    cut[1] = static_cast<uint8_t>(n >> 8);
    cut[2] = static_cast<uint8_t>(n);
    return cut;
  }
  // Logs in to the loopback server (on whatever login server the test listed), picks the first shard
  // and plays the first character, stepping the client at every wait of the server; once in the world
  // `inWorld` runs at each wait until it returns true or `maxPasses` have gone, then the client
  // leaves. True when `inWorld` returned true. The server waits up to waitMs for each step.
  static bool PlayIntoWorld(testsupport::LoginFlowServer& server, const std::function<bool()>& inWorld,
                            int maxPasses, int waitMs = kLoadedMachineMs) {
    if (ConnectLoginServer() != 1) return false;
    BeginAccountLogin(g_accountName, g_accountPassword, 0);
    bool played = false, done = false, reached = false;
    int passes = 0;
    server.setPump([&] {
      PollNetwork();
      if (g_serverListGump && !g_onGameServer && !played) {
        SelectServer(g_serverTable.ids[0]);
        CloseServerList();
      }
      if (g_characterSelectGump && !played) {
        played = true;
        g_characterSelectGump->enter();
      }
      if (!g_inWorld || done) return;
      reached = inWorld();
      if (reached || ++passes > maxPasses) {
        done = true;
        g_reportConnectionLoss = false;
        CloseCurrentConnection();
      }
    });
    EXPECT_TRUE(server.serveOneClient(waitMs, waitMs));
    server.setPump(nullptr);
    return reached;
  }

  std::vector<std::vector<uint8_t>> sent;
  testsupport::TempDir m_dir;
  int32_t m_notorietyHues[kNotorietyHueCount] = {};
};
