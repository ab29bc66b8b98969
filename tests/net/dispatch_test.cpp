#include <gtest/gtest.h>

#include "net/connection.h"
#include "net/dispatch.h"
#include "net/message_budget.h"
#include "net/packet_lengths.h"
#include "base/tick.h"
#include "platform/clock.h"
#include "support/net_client.h"

namespace {

using testsupport::g_handled;

// A fixed-length message of the table's length, zero after the id.
std::vector<uint8_t> Fixed(uint8_t id) {
  std::vector<uint8_t> m(FixedPacketLength(id), 0);
  m[0] = id;
  return m;
}

uint32_t g_tick = 0;
uint32_t FakeTick() { return g_tick; }

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetNetwork();
    testsupport::RecordMessages({0x77, 0x1B, 0x8C, 0xA9, 0xBF, 0xA8});
    current = new CGameSock;
    other = new CGameSock;
    currentRecord = AddConnectionRecord(current);
    otherRecord = AddConnectionRecord(other, "Second");
    g_gameSocket = current;
  }
  void TearDown() override {
    testsupport::RestoreHandlers();
    testsupport::ResetNetwork();
  }
  void handle(CGameSock* s, std::vector<uint8_t> m) { s->handleMessage(m.data()); }
  CGameSock* current;
  CGameSock* other;
  ConnectionRecord* currentRecord;
  ConnectionRecord* otherRecord;
};

TEST_F(DispatchTest, HandlerRunsWithItsConnectionServiced) {
  handle(other, Fixed(0x1B));
  ASSERT_EQ(g_handled.size(), 1u);
  EXPECT_EQ(g_handled[0].socket, other);
  EXPECT_EQ(g_servicedConnection, otherRecord);
}

// An additional connection in game mode that is not current only passes its few allowed ids, and
// what it drops is not counted.
TEST_F(DispatchTest, NonCurrentGameConnectionPassesOnlyItsAllowedIds) {
  other->gameMode = 1;
  handle(other, std::vector<uint8_t>(17, 0x77));  // mobile update: dropped
  uint8_t variable[] = {0xBF, 5, 0, 0, 1};
  std::vector<uint8_t> general(variable, variable + 5);
  handle(other, Fixed(0x1B));
  handle(other, {0x8C, 127, 0, 0, 1, 0x0A, 0x21, 0, 0, 0, 7});
  handle(other, general);
  handle(other, {0xA9, 3, 0});
  ASSERT_EQ(g_handled.size(), 4u);
  EXPECT_EQ(other->receivedMessages.ids().count(0x77), 0u);
  EXPECT_EQ(other->receivedTotals.count, 4u);

  // The same from a login-mode connection passes.
  other->gameMode = 0;
  handle(other, std::vector<uint8_t>(17, 0x77));
  EXPECT_EQ(g_handled.size(), 5u);
}

TEST_F(DispatchTest, PauseFromAnotherConnectionPausesThatConnection) {
  other->gameMode = 1;
  handle(other, {0x33, 0x01});
  EXPECT_TRUE(other->paused);
  EXPECT_FALSE(current->paused);
  handle(current, {0x33, 0x00});  // a resume while delivering does nothing
  EXPECT_FALSE(current->paused);
}

TEST_F(DispatchTest, IdWithoutHandlerIsCountedAndIgnored) {
  std::vector<uint8_t> m(653, 0);
  m[0] = 0x35;
  handle(current, m);
  EXPECT_EQ(current->receivedMessages.entries().at(0x35).count, 1u);
  EXPECT_EQ(current->receivedMessages.entries().at(0x35).bytes, 653u);
  handle(current, {0xF0});
  EXPECT_EQ(current->receivedMessages.entries().at(0xF0).bytes, 1u);
  EXPECT_TRUE(g_handled.empty());
}

// A socket that has no record has no connection to act on: its message goes nowhere.
TEST_F(DispatchTest, MessageOfASocketWithoutRecordIsDropped) {
  CGameSock orphan;
  g_servicedConnection = nullptr;
  std::vector<uint8_t> m = Fixed(0x1B);
  orphan.handleMessage(m.data());
  EXPECT_TRUE(g_handled.empty());
  EXPECT_EQ(orphan.receivedTotals.count, 0u);
  EXPECT_EQ(g_servicedConnection, nullptr);
}

// What each message handed to a handler cost is told to the watch the test programs keep on the
// budget: its id, its length and the main thread's CPU time the handler took. A message dropped
// before its handler, or without one, is not told.
struct Told {
  uint8_t id;
  uint32_t length;
  double cpuMs;
};
std::vector<Told> g_told;
void BurnTwoMs(const uint8_t*) {
  const double start = platform::ThreadCpuMs();
  while (platform::ThreadCpuMs() - start < 2.0) {
  }
}

TEST_F(DispatchTest, TheWatchHearsWhatEachHandledMessageCost) {
  const MessageCostWatch kept = g_messageCostWatch;
  g_messageCostWatch = [](uint8_t id, uint32_t length, double cpuMs) { g_told.push_back({id, length, cpuMs}); };
  g_told.clear();
  SetMessageHandler(0x1B, BurnTwoMs);
  handle(current, Fixed(0x1B));
  handle(current, {0xBF, 9, 0, 0, 1, 2, 3, 4, 5});  // a variable message: bytes 1-2 in the client's order
  other->gameMode = 1;
  handle(other, std::vector<uint8_t>(17, 0x77));  // dropped: not current
  handle(current, {0xF0});                         // no handler
  g_messageCostWatch = kept;
  ASSERT_EQ(g_told.size(), 2u);
  EXPECT_EQ(g_told[0].id, 0x1B);
  EXPECT_EQ(g_told[0].length, 37u);
  EXPECT_GE(g_told[0].cpuMs, 2.0);
  EXPECT_EQ(g_told[1].id, 0xBF);
  EXPECT_EQ(g_told[1].length, 9u);
  EXPECT_LT(g_told[1].cpuMs, g_told[0].cpuMs);
}

TEST(DispatchTable, ListsEveryHandledIdOnceInOrderAndOnlyIdsOfTheLengthTable) {
  int previous = -1;
  for (int i = 0; i < g_messageHandlerCount; ++i) {
    int id = g_messageHandlerTable[i].id;
    EXPECT_GT(id, previous);
    EXPECT_TRUE(HasPacketEntry(static_cast<uint8_t>(id))) << id;
    previous = id;
  }
  EXPECT_EQ(g_messageHandlerTable[0].id, 0x0B);
  EXPECT_EQ(g_messageHandlerTable[g_messageHandlerCount - 1].id, 0xDD);
  EXPECT_NE(FindMessageHandler(0x73), nullptr);
  EXPECT_NE(FindMessageHandler(0xB5), nullptr);
  EXPECT_NE(FindMessageHandler(0xCD), nullptr);
}

class RateMeterTest : public ::testing::Test {
 protected:
  void SetUp() override { g_getTickCount = FakeTick; }
  void TearDown() override { InitTickSource(); }
};

TEST_F(RateMeterTest, CountsPerSecondOverAMinute) {
  TrafficRateMeter m;
  g_tick = 100'000;  // unit 100
  m.add(10);
  m.add(5);
  g_tick = 102'500;  // unit 102
  m.add(7);
  m.add(0);
  EXPECT_EQ(m.firstUnit(), 100u);
  EXPECT_EQ(m.nextUnit(), 103u);
  EXPECT_EQ(m.counts(), (std::deque<uint32_t>{15, 0, 7}));
  g_tick = 159'000;  // unit 159: the window keeps the last 60 units
  m.add(1);
  EXPECT_EQ(m.firstUnit(), 100u);
  g_tick = 161'000;
  m.add(1);
  EXPECT_EQ(m.counts().size(), 60u);
  EXPECT_EQ(m.firstUnit(), 102u);
  EXPECT_EQ(m.counts().front(), 7u);
}

TEST_F(RateMeterTest, IdleForMoreThanAMinuteStartsOver) {
  TrafficRateMeter m;
  g_tick = 10'000;
  m.add(3);
  g_tick = 200'000;
  m.add(4);
  EXPECT_EQ(m.firstUnit(), 200u);
  EXPECT_EQ(m.counts(), std::deque<uint32_t>{4});
}

TEST_F(RateMeterTest, TotalsTakeTheFirstTick) {
  TrafficTotals t;
  g_tick = 1234;
  t.add(10);
  g_tick = 9999;
  t.add(5);
  EXPECT_EQ(t.firstTick, 1234u);
  EXPECT_EQ(t.count, 2u);
  EXPECT_EQ(t.bytes, 15u);
}

}  // namespace
