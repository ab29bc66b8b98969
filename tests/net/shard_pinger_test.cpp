// The server list's round-trip probes over real loopback datagrams: a test socket plays the game
// server that echoes each probe, the tick clock is driven, and the pinger is polled by hand (or by its
// own thread in the last test).
#include "net/shard_pinger.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <vector>

#include "base/tick.h"
#include "platform/clock.h"
#include "platform/socket.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
std::atomic<uint32_t> g_now{0};
int g_callbacks = 0;

// A game server's echo socket on 127.0.0.1.
class EchoServer {
 public:
  EchoServer() {
    m_socket = platform::SocketOpenUdp();
    m_ok = platform::SocketBindLoopback(m_socket, port);
  }
  ~EchoServer() { platform::SocketClose(m_socket); }
  bool ok() const { return m_ok; }
  // The next probe that reached the server (empty when none came in time). A datagram over the
// loopback is there as soon as it was sent, so a short wait is enough to see that none was.
  std::vector<uint8_t> receive(int waitMs = 1000) {
    if (!platform::SocketWaitReadable(m_socket, waitMs)) return {};
    uint8_t data[64];
    const platform::SocketIo got = platform::SocketRecvFrom(m_socket, data, sizeof data, m_peer, m_peerPort);
    if (got.kind != platform::SocketIo::Done) return {};
    return {data, data + got.count};
  }
  // Sends the bytes back to where the last probe came from.
  void reply(const std::vector<uint8_t>& bytes) {
    platform::SocketSendTo(m_socket, bytes.data(), bytes.size(), m_peer, m_peerPort);
  }
  uint16_t port = 0;

 private:
  int m_socket = platform::kNoSocket;
  bool m_ok = false;
  uint32_t m_peer = 0;
  uint16_t m_peerPort = 0;
};

class ShardPingerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 100000;
    g_callbacks = 0;
    g_getTickCount = [] { return g_now.load(); };
    ASSERT_TRUE(echo.ok());
  }
  void TearDown() override {
    StopShardPinger();
    InitTickSource();
  }
  // Polls until the datagram the echo sent has been taken in (the loopback may take a moment).
  static void PollUntilReplies(ShardPinger& pinger, const ShardPingTarget& target, uint32_t replies) {
    for (int i = 0; i < 1000 && target.replies.load() < replies; ++i) {
      pinger.poll();
      if (target.replies.load() < replies) platform::SleepMs(1);
    }
  }
  EchoServer echo;
};

TEST_F(ShardPingerTest, ProbesGoEveryFiveSecondsInTheirFormatAndASilentServerStaysAtItsStartValues) {
  ShardPinger pinger(echo.port);
  ASSERT_EQ(pinger.addTarget(kLoopback, 3), 1);
  pinger.poll();  // makes the socket; nothing is due yet
  g_now += 5000;
  pinger.poll();
  EXPECT_TRUE(echo.receive(20).empty()) << "a probe leaves only after more than 5 s";
  for (int round = 1; round <= 3; ++round) {
    g_now += 1;
    const uint32_t sentAt = g_now;
    pinger.poll();
    const std::vector<uint8_t> probe = echo.receive();
    ASSERT_EQ(probe.size(), 40u) << round;
    EXPECT_EQ(probe[0], echo.port >> 8);
    EXPECT_EQ(probe[1], echo.port & 0xFF);
    EXPECT_EQ(probe[2], 0) << "the target's index";
    EXPECT_EQ(probe[3] | probe[4] << 8 | probe[5] << 16 | uint32_t(probe[6]) << 24, sentAt) << "little-endian";
    g_now += 5000;
    pinger.poll();
    EXPECT_TRUE(echo.receive(20).empty());
  }
  const ShardPingTarget* target = pinger.getTarget(3);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->probes.load(), 3u);
  EXPECT_EQ(target->replies.load(), 0u);
  EXPECT_EQ(target->averageMs.load(), 0u);
  EXPECT_EQ(target->minimumMs, 1000u);
  EXPECT_EQ(target->maximumMs, 0u);
  EXPECT_EQ(pinger.getTarget(2), nullptr);
}

TEST_F(ShardPingerTest, EchoesOfTenAndThirtyMillisecondsAverageTwenty) {
  ShardPinger pinger(echo.port);
  pinger.addTarget(kLoopback);
  pinger.poll();
  const ShardPingTarget* target = pinger.targetAt(0);
  for (uint32_t trip : {10u, 30u}) {
    g_now += 5001;
    pinger.poll();
    const std::vector<uint8_t> probe = echo.receive();
    ASSERT_EQ(probe.size(), 40u);
    g_now += trip;
    echo.reply(probe);
    PollUntilReplies(pinger, *target, trip == 10 ? 1 : 2);
  }
  EXPECT_EQ(target->replies.load(), 2u);
  EXPECT_EQ(target->probes.load(), 2u);
  EXPECT_EQ(target->averageMs.load(), 20u);
  EXPECT_EQ(target->minimumMs, 10u);
  EXPECT_EQ(target->maximumMs, 30u);
}

TEST_F(ShardPingerTest, EchoesNamingNoTargetOrAnotherTimeAreIgnored) {
  ShardPinger pinger(echo.port);
  pinger.addTarget(kLoopback);
  pinger.poll();
  g_now += 5001;
  pinger.poll();
  const std::vector<uint8_t> probe = echo.receive();
  ASSERT_EQ(probe.size(), 40u);
  const ShardPingTarget* target = pinger.targetAt(0);
  struct Case {
    const char* what;
    int at;
    std::vector<uint8_t> bytes;
  };
  auto with = [&](int at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> changed = probe;
    std::copy(bytes.begin(), bytes.end(), changed.begin() + at);
    return changed;
  };
  const uint32_t future = g_now + 50, beforeAdded = 100000 - 1;
  const std::vector<std::vector<uint8_t>> ignored = {
      with(2, {1}),     // a target that does not exist
      with(2, {128}),   // a negative index
      with(2, {200}),   // another negative index
      with(3, {uint8_t(future), uint8_t(future >> 8), uint8_t(future >> 16), uint8_t(future >> 24)}),
      with(3, {uint8_t(beforeAdded), uint8_t(beforeAdded >> 8), uint8_t(beforeAdded >> 16),
               uint8_t(beforeAdded >> 24)}),
      {0x2E, 0xE0, 0x00},  // too short to hold a time
  };
  g_now += 20;
  for (const auto& bytes : ignored) echo.reply(bytes);
  echo.reply(probe);  // the true echo last: once it counts, every datagram before it was seen
  PollUntilReplies(pinger, *target, 1);
  EXPECT_EQ(target->replies.load(), 1u);
  EXPECT_EQ(target->averageMs.load(), 20u);
  EXPECT_EQ(target->maximumMs, 20u);
}

TEST_F(ShardPingerTest, AnEchoFromAnotherAddressIsNotTheServers) {
  // The second target is 127.0.0.2; an echo naming it comes from 127.0.0.1, the first's address.
  ShardPinger pinger(echo.port);
  pinger.addTarget(kLoopback);
  pinger.addTarget(kLoopback + 1);
  pinger.poll();
  g_now += 5001;
  pinger.poll();
  std::vector<uint8_t> probe = echo.receive();
  ASSERT_EQ(probe.size(), 40u);
  ASSERT_EQ(probe[2], 0);
  std::vector<uint8_t> forged = probe;
  forged[2] = 1;
  g_now += 5;
  echo.reply(forged);
  echo.reply(probe);
  const ShardPingTarget* own = pinger.targetAt(0);
  PollUntilReplies(pinger, *own, 1);
  EXPECT_EQ(own->replies.load(), 1u);
  EXPECT_EQ(pinger.targetAt(1)->replies.load(), 0u);
}

TEST_F(ShardPingerTest, The129thTargetIsRefused) {
  ShardPinger pinger(echo.port);
  for (int i = 1; i <= 128; ++i) ASSERT_EQ(pinger.addTarget(0x0A000000 + uint32_t(i), i), i);
  EXPECT_EQ(pinger.addTarget(0x0B000000, 129), -1);
  EXPECT_EQ(pinger.targetCount(), 128);
  EXPECT_EQ(pinger.getTarget(129), nullptr);
}

TEST_F(ShardPingerTest, TheScreenIsToldEveryFiveSecondsAndAtMostEveryHalfSecondOnNews) {
  ShardPinger pinger(echo.port);
  pinger.addTarget(kLoopback);
  pinger.setCallback([] { ++g_callbacks; });
  pinger.poll();  // makes the socket
  pinger.poll();
  EXPECT_EQ(g_callbacks, 1) << "never called before: the first round tells the screen";
  // No echo: one call when more than 5 s have passed since the last.
  g_now += 5000;
  pinger.poll();
  EXPECT_EQ(g_callbacks, 1);
  g_now += 1;
  pinger.poll();
  EXPECT_EQ(g_callbacks, 2);
  g_now += 5001;
  pinger.poll();
  EXPECT_EQ(g_callbacks, 3);
  // An echo 100 ms after a call waits; one 500 ms after it is told at once.
  std::vector<uint8_t> probe = echo.receive();  // the probe of the first 5 s
  ASSERT_EQ(probe.size(), 40u);
  probe = echo.receive();
  ASSERT_EQ(probe.size(), 40u);
  g_now += 100;
  echo.reply(probe);
  PollUntilReplies(pinger, *pinger.targetAt(0), 1);
  EXPECT_EQ(g_callbacks, 3);
  g_now += 400;
  echo.reply(probe);
  PollUntilReplies(pinger, *pinger.targetAt(0), 2);
  EXPECT_EQ(g_callbacks, 4);
  pinger.clearCallback();
  g_now += 6000;
  pinger.poll();
  EXPECT_EQ(g_callbacks, 4);
}

TEST_F(ShardPingerTest, TheRunningPingerProbesOnItsThreadAndStopsAtOnce) {
  StartShardPinger(echo.port);
  ShardPinger* pinger = GetShardPinger();
  ASSERT_NE(pinger, nullptr);
  pinger->addTarget(kLoopback, 0);
  g_now += 5001;
  // The thread runs at the lowest priority: on a loaded machine its turn may take seconds.
  const std::vector<uint8_t> probe = echo.receive(60000);
  ASSERT_EQ(probe.size(), 40u) << "the thread sent the due probe";
  g_now += 12;
  echo.reply(probe);
  const ShardPingTarget* target = pinger->getTarget(0);
  const uint32_t start = platform::MonotonicMs();
  while (target->replies.load() == 0 && platform::MonotonicMs() - start < 60000) platform::SleepMs(1);
  EXPECT_EQ(target->replies.load(), 1u);
  EXPECT_EQ(target->averageMs.load(), 12u);
  StartShardPinger(echo.port);  // a new list's pinger replaces the old one
  EXPECT_EQ(GetShardPinger()->targetCount(), 0);
  StopShardPinger();
  EXPECT_EQ(GetShardPinger(), nullptr);
}

}  // namespace
