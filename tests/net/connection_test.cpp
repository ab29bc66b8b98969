// The client's connection code against the loopback server over real sockets on 127.0.0.1.
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "gump/gump.h"
#include "gump/waiting_gump.h"
#include "login/login_relay.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "platform/clock.h"
#include "settings/client_core.h"
#include "shell/client_step.h"
#include "support/loopback_server.h"
#include "support/net_client.h"

namespace {

using testsupport::Bytes;
using testsupport::ConnectClient;
using testsupport::g_handled;
using testsupport::LoopbackServer;
using testsupport::PollUntil;
using testsupport::VariableMessage;

class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetNetwork();
    testsupport::RecordMessages({0x1C, 0x22, 0x1D, 0x82, 0xA8, 0x0B, 0x35});
    g_connectionSeed = 0x7F000001;
    server.setPump([] { PollNetwork(); });
    ASSERT_TRUE(server.listening());
  }
  void TearDown() override {
    testsupport::RestoreHandlers();
    testsupport::ResetNetwork();
    g_inWorld = false;
    DestroyAllGumps();  // the "Connection lost" boxes the losses opened
  }
  // Builds and queues a variable message on the current connection.
  static Bytes Queue(uint8_t id, const Bytes& payload) {
    std::vector<uint8_t> buf(payload.size() + 3);
    PacketBegin(buf, id);
    PacketWriteBytes(buf, payload.data(), payload.size());
    SendGameMessage(buf.data());
    return buf;  // bytes 1-2 now big-endian: what the server must read
  }
  static Bytes QueueFixed(Bytes message) {
    SendGameMessage(message.data());
    return message;
  }
  size_t handledCount() const { return g_handled.size(); }
  LoopbackServer server;
};

TEST_F(ConnectionTest, LoginModeSeedAndEncipheredMessagesReachTheServer) {
  ASSERT_NE(ConnectClient(server), nullptr);
  EXPECT_EQ(server.seed(), 0x7F000001u);
  Bytes login(62, 0);
  login[0] = 0x80;
  for (int i = 1; i < 31; ++i) login[i] = static_cast<uint8_t>('a' + i % 26);
  Bytes sent1 = QueueFixed(login);
  Bytes sent2 = Queue(0x12, {0x24, 'h', 'i', 0});
  Bytes sent3 = QueueFixed({0xA0, 0x00, 0x01});
  EXPECT_EQ(server.receiveMessage(), sent1);
  EXPECT_EQ(server.receiveMessage(), sent2);
  EXPECT_EQ(server.receiveMessage(), sent3);
  EXPECT_EQ(g_gameSocket->sentRate.counts().empty(), false);
}

// A player's pointer rests on the ware (the help request goes out), then lifts it, then pulls a
// status bar: one flush carries all three, and the server reads each whole, none swallowed by the one
// before.
TEST_F(ConnectionTest, RequestsOfOneFlushReachTheServerOneByOne) {
  ASSERT_NE(ConnectClient(server, true), nullptr);
  std::array<uint8_t, 16> help{}, lift{}, status{};
  BuildObjectHelpRequest(help, 0x40000522, "ENU");
  BuildLiftRequest(lift, 0x40000522, 1);
  BuildStatusRequest(status, 4, 0x00000777);
  const Bytes helpSent(help.begin(), help.begin() + 9), liftSent(lift.begin(), lift.begin() + 7),
      statusSent(status.begin(), status.begin() + 10);
  SendGameMessage(help.data());
  SendGameMessage(lift.data());
  SendGameMessage(status.data());
  PollNetwork();
  EXPECT_EQ(server.receiveMessage(), helpSent);
  EXPECT_EQ(server.receiveMessage(), liftSent);
  EXPECT_EQ(server.receiveMessage(), statusSent);
}

TEST_F(ConnectionTest, LoginModeServerMessagesAreFramedAndDispatched) {
  ASSERT_NE(ConnectClient(server), nullptr);
  Bytes list = VariableMessage(0xA8, {0x5D, 0x00, 0x01, 0x00, 0x00});
  server.send(list);
  server.send({0x82, 0x03});
  ASSERT_TRUE(PollUntil([&] { return handledCount() == 2; }));
  EXPECT_EQ(g_handled[0].bytes[0], 0xA8);
  EXPECT_EQ(PacketLength(g_handled[0].bytes.data()), list.size());
  EXPECT_EQ(g_handled[1].bytes, (Bytes{0x82, 0x03}));
  EXPECT_EQ(g_handled[1].socket, g_gameSocket);
}

// Both keyings of the key stream and the receive mask: a relayed game connection, and a connection
// that entered game mode without the relayed flag.
TEST_F(ConnectionTest, GameModeKeyStreamOutHuffmanAndMaskIn) {
  for (bool relayed : {true, false}) {
    SCOPED_TRACE(relayed ? "relayed" : "not relayed");
    testsupport::ResetNetwork();
    g_connectionSeed = 0xC0A80142;
    ASSERT_NE(ConnectClient(server, true, relayed), nullptr);
    EXPECT_EQ(server.seed(), 0xC0A80142u);
    // More than one 256-byte block of key stream, in several flushes.
    std::vector<Bytes> sent;
    for (int i = 0; i < 12; ++i) {
      sent.push_back(Queue(0x12, Bytes(40 + i * 7, static_cast<uint8_t>('A' + i))));
      if (i % 4 == 3) PollNetwork();
    }
    for (const Bytes& m : sent) ASSERT_EQ(server.receiveMessage(), m);

    std::vector<Bytes> out{VariableMessage(0x1C, {'h', 'i', 0}), {0x22, 0x07, 0x01}, {0x1D, 0, 0, 0, 9}};
    for (int i = 0; i < 40; ++i) out.push_back({0x0B, 0, 0, 0, static_cast<uint8_t>(i), 0, 1});
    for (const Bytes& m : out) server.send(m);
    ASSERT_TRUE(PollUntil([&] { return handledCount() == out.size(); }));
    for (size_t i = 0; i < out.size(); ++i) {
      Bytes got = g_handled[i].bytes;
      if (got[0] == 0x1C) SwapLengthBytes(got.data());
      EXPECT_EQ(got, out[i]) << i;
    }
    g_handled.clear();
  }
}

TEST_F(ConnectionTest, PauseAndResumeOverTheWire) {
  ASSERT_NE(ConnectClient(server, true), nullptr);
  server.send({0x33, 0x01});
  server.send({0x22, 0x01, 0x01});
  server.send({0x1D, 0, 0, 0, 2});
  server.send({0x0B, 0, 0, 0, 3, 0, 4});
  for (int i = 0; i < 50; ++i) PollNetwork();
  EXPECT_EQ(handledCount(), 0u);
  EXPECT_TRUE(g_gameSocket->paused);
  server.send({0x33, 0x00});
  ASSERT_TRUE(PollUntil([&] { return handledCount() == 3; }));
  EXPECT_EQ(g_handled[0].bytes[0], 0x22);
  EXPECT_EQ(g_handled[1].bytes[0], 0x1D);
  EXPECT_EQ(g_handled[2].bytes[0], 0x0B);
  EXPECT_FALSE(g_gameSocket->paused);
}

TEST_F(ConnectionTest, KeepAliveOnlyInGameModeOrAfterConfirmationEvery61Seconds) {
  ASSERT_NE(ConnectClient(server), nullptr);
  g_clockSeconds = 1000;
  SendKeepAlive();
  g_clockSeconds = 1100;
  SendKeepAlive();  // login mode, not confirmed: only the time moves
  EXPECT_EQ(g_gameSocket->sendLength, 0u);
  EXPECT_EQ(g_lastPingSecond, 1100);
  g_loginConfirmed = true;
  g_clockSeconds = 1160;
  SendKeepAlive();
  EXPECT_EQ(g_gameSocket->sendLength, 0u);  // 60 s: not yet
  g_clockSeconds = 1161;
  SendKeepAlive();
  EXPECT_EQ(server.receiveMessage(), (Bytes{0x73, 0x00}));
  EXPECT_EQ(g_lastPingSecond, 1161);
}

TEST_F(ConnectionTest, KeepAliveInGameModeReachesTheServerDeciphered) {
  ASSERT_NE(ConnectClient(server, true), nullptr);
  g_clockSeconds = 5000;
  g_lastPingSecond = 5000 - 61;
  SendKeepAlive();
  EXPECT_EQ(server.receiveMessage(), (Bytes{0x73, 0x00}));
}

// The peer's close is a loss: the last message before it is handled, then the record goes, its
// socket is scheduled for deletion and "Connection lost" is shown once.
TEST_F(ConnectionTest, PeerCloseIsReportedAsLoss) {
  ASSERT_NE(ConnectClient(server), nullptr);
  g_reportConnectionLoss = true;
  server.send({0x82, 0x01});
  server.closeClient();
  ASSERT_TRUE(PollUntil([] { return g_connections.empty(); }));
  ASSERT_EQ(handledCount(), 1u);
  EXPECT_EQ(g_connectionLostBoxCount, 1);
  EXPECT_TRUE(WaitingBoxOpen());
  ASSERT_NE(g_waitingBox, nullptr);
  EXPECT_EQ(g_waitingBox->text(), u"Connection lost");
  EXPECT_EQ(g_reconnectCountdown, 13);
  PollNetwork();  // the scheduled delete clears the current socket and a fresh one replaces it
  ASSERT_NE(g_gameSocket, nullptr);
  EXPECT_FALSE(g_gameSocket->isOpen());
}

TEST_F(ConnectionTest, LostAdditionalConnectionIsRemovedSilently) {
  LoopbackServer second;
  second.setPump([] { PollNetwork(); });
  CGameSock* first = ConnectClient(server);
  ASSERT_NE(first, nullptr);
  CGameSock* extra = ConnectClient(second);
  ASSERT_NE(extra, nullptr);
  g_gameSocket = first;
  g_reportConnectionLoss = true;
  second.closeClient();
  ASSERT_TRUE(PollUntil([] { return g_connections.size() == 1; }));
  EXPECT_EQ(g_connections.front()->socket, first);
  EXPECT_EQ(g_connectionLostBoxCount, 0);
}

// A closed record stops the walk: records after it are polled only once it has been removed.
TEST_F(ConnectionTest, ClosedRecordStopsTheWalkUntilRemoved) {
  LoopbackServer second;
  CGameSock* first = ConnectClient(server);
  CGameSock* extra = ConnectClient(second);
  ASSERT_TRUE(first && extra);
  g_gameSocket = extra;
  first->close();
  second.send({0x82, 0x02});
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  PollNetwork();
  EXPECT_EQ(handledCount(), 0u);
  EXPECT_EQ(g_connections.size(), 1u);
  ASSERT_TRUE(PollUntil([&] { return handledCount() == 1; }));
}

// With loss reports suppressed a closed record is taken out silently and the walk goes on.
TEST_F(ConnectionTest, SuppressedLossRemovesTheClosedRecordAndPollsTheRest) {
  LoopbackServer second;
  CGameSock* first = ConnectClient(server);
  CGameSock* extra = ConnectClient(second);
  ASSERT_TRUE(first && extra);
  g_suppressConnectionLost = true;
  g_reportConnectionLoss = true;
  first->close();
  second.send({0x82, 0x02});
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  PollNetwork();
  EXPECT_EQ(g_connections.size(), 1u);
  EXPECT_EQ(g_connectionLostBoxCount, 0);
  ASSERT_TRUE(PollUntil([&] { return handledCount() == 1; }));
}

// A full kernel send buffer is not an error: the bytes wait, already enciphered, and go later.
TEST_F(ConnectionTest, FullKernelBufferKeepsTheBytes) {
  ASSERT_NE(ConnectClient(server, true), nullptr);
  server.setPump(nullptr);
  std::vector<Bytes> sent;
  int passes = 0;
  while (g_gameSocket->sendLength == 0 && passes++ < 400) {
    for (int i = 0; i < 4; ++i) sent.push_back(Queue(0x12, Bytes(15000, static_cast<uint8_t>(sent.size()))));
    PollNetwork();
  }
  ASSERT_GT(g_gameSocket->sendLength, 0u) << "the kernel never filled";
  ASSERT_EQ(g_connections.size(), 1u);
  EXPECT_TRUE(g_gameSocket->isOpen());
  server.setPump([] { PollNetwork(); });
  for (size_t i = 0; i < sent.size(); ++i) {
    Bytes got = server.receiveMessage(5000);
    ASSERT_EQ(got, sent[i]) << i;
  }
}

// After a write step that empties the send buffer the same connection is read only on the next pass.
TEST_F(ConnectionTest, WriteStepThatEmptiesTheBufferSkipsTheRead) {
  ASSERT_NE(ConnectClient(server), nullptr);
  server.send({0x82, 0x04});
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  QueueFixed({0x73, 0x00});
  PollNetwork();
  EXPECT_EQ(g_gameSocket->sendLength, 0u);
  EXPECT_EQ(handledCount(), 0u);
  PollNetwork();
  EXPECT_TRUE(PollUntil([&] { return handledCount() == 1; }));
}

TEST_F(ConnectionTest, EditServerMeansNoSeedAndNoCipher) {
  g_editServerAddress = 0x7F000001;
  ASSERT_NE(ConnectClient(server, false), nullptr);
  EXPECT_FALSE(g_gameSocket->cipherEnabled);
  Bytes sent = QueueFixed({0xA0, 0x00, 0x02});
  EXPECT_EQ(server.receiveMessage(), sent);
  server.send({0x82, 0x05});
  ASSERT_TRUE(PollUntil([&] { return handledCount() == 1; }));
}

TEST_F(ConnectionTest, SeedZeroTakesTheLocalAddressAndKeepsIt) {
  g_connectionSeed = 0;
  uint32_t local = GetLocalIPv4();
  ASSERT_NE(ConnectClient(server), nullptr);
  EXPECT_EQ(g_connectionSeed, local);
  EXPECT_EQ(server.seed(), local);
}

TEST_F(ConnectionTest, FailedConnectReturnsFailureAndTouchesNoRecord) {
  uint16_t port = server.port();
  CGameSock* first = ConnectClient(server);
  ASSERT_NE(first, nullptr);
  g_reportConnectionLoss = true;
  CGameSock lonely;
  {
    LoopbackServer gone;
    port = gone.port();
  }  // nothing listens there any more
  EXPECT_FALSE(lonely.connect(0x7F000001, port));
  EXPECT_FALSE(lonely.isOpen());
  EXPECT_EQ(g_connections.size(), 1u);
  EXPECT_EQ(g_connectionLostBoxCount, 0);
}

TEST_F(ConnectionTest, ConnectionLossCountdownClosesEveryThirteenthReport) {
  CGameSock* s = ConnectClient(server);
  ASSERT_NE(s, nullptr);
  g_reportConnectionLoss = true;
  // Reports on the current socket without a record: the box once, the countdown on each.
  RemoveConnectionRecord(g_connections.front().get());
  PollNetwork();
  CGameSock* current = g_gameSocket;
  ASSERT_TRUE(current->connect(server.address(), server.port()));
  ASSERT_TRUE(server.accept(LoopbackServer::Mode::Login));
  g_inWorld = true;
  g_reconnectCountdown = 2;
  current->onConnectionLost("");
  EXPECT_TRUE(current->isOpen());
  EXPECT_EQ(g_reconnectCountdown, 1);
  current->onConnectionLost("");
  EXPECT_EQ(g_reconnectCountdown, 13);
  EXPECT_TRUE(current->isOpen());  // in the world: kept open
  g_inWorld = false;
  g_reconnectCountdown = 1;
  current->onConnectionLost("");
  EXPECT_FALSE(current->isOpen());
  EXPECT_EQ(g_connectionLostBoxCount, 1);
}

// The loss of one socket removes that socket's record, whichever record is being serviced.
TEST_F(ConnectionTest, LossRemovesTheLostSocketsOwnRecord) {
  LoopbackServer second;
  CGameSock* first = ConnectClient(server);
  CGameSock* extra = ConnectClient(second);
  ASSERT_TRUE(first && extra);
  g_gameSocket = first;
  ConnectionRecord* firstRecord = FindRecordBySocket(first);
  g_servicedConnection = firstRecord;
  extra->close();
  extra->onConnectionLost("");
  ASSERT_EQ(g_connections.size(), 1u);
  EXPECT_EQ(g_connections.front().get(), firstRecord);
  EXPECT_EQ(g_servicedConnection, firstRecord);
  EXPECT_TRUE(first->isOpen());
}

// A handler that removes another record (and so frees it) while the poll still holds it: the
// walk skips it and goes on.
ConnectionRecord* g_doomed = nullptr;
void RemoveDoomedRecord(const uint8_t*) {
  if (g_doomed != nullptr) RemoveConnectionRecord(g_doomed);
  g_doomed = nullptr;
}

TEST_F(ConnectionTest, PollSurvivesAHandlerRemovingAnotherRecord) {
  LoopbackServer second;
  CGameSock* first = ConnectClient(server);
  CGameSock* extra = ConnectClient(second);
  ASSERT_TRUE(first && extra);
  MessageHandler old = SetMessageHandler(0x53, RemoveDoomedRecord);
  g_doomed = FindRecordBySocket(extra);
  server.send({0x53, 0x01});
  second.send({0x53, 0x02});
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  PollNetwork();
  PollNetwork();
  SetMessageHandler(0x53, old);
  ASSERT_EQ(g_connections.size(), 1u);
  EXPECT_EQ(g_connections.front()->socket, first);
}

}  // namespace
