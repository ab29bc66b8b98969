// The main loop's wait: it ends at once for whatever the loop waits on, with and without SDL's event
// wait (the SDL wait is forced here under the dummy driver, which otherwise uses the plain poll).
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "platform/display.h"
#include "platform/event_wait.h"
#include "platform/process.h"
#include "platform/socket.h"
#include "platform/window.h"

namespace {

// Long enough that a wait which did not end at once for its cause shows as a time-out.
constexpr int kLongWaitMs = 20'000;

struct Pair {
  int listener = platform::kNoSocket, client = platform::kNoSocket, server = platform::kNoSocket;
  Pair() {
    uint16_t port = 0;
    listener = platform::SocketListenLoopback(port);
    client = platform::SocketOpenTcp();
    platform::SocketConnect(client, 0x7F000001, port);
    server = platform::SocketAccept(listener, 2000);
    platform::SocketSetNonBlocking(client, true);
  }
  ~Pair() {
    platform::SocketClose(client);
    platform::SocketClose(server);
    platform::SocketClose(listener);
  }
};

class EventWaitTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    platform::ClearWindowMessages();
    if (GetParam()) {
      ASSERT_TRUE(platform::EnsureVideo());
      platform::ForceSdlEventWait(true);
    }
    // Events, messages and wake-ups left over from earlier tests are taken as the loop takes them.
    platform::WindowMessage left;
    while (platform::PeekWindowMessage(left)) {
    }
    platform::WaitForEvents({}, 1);
  }
  void TearDown() override {
    platform::ForceSdlEventWait(false);
    platform::ClearWindowMessages();
  }
};

TEST_P(EventWaitTest, EndsWhenAWatchedSocketHasBytes) {
  Pair pair;
  ASSERT_NE(pair.server, platform::kNoSocket);
  std::vector<platform::PollEntry> watched{{pair.client, true, false}};
  EXPECT_FALSE(platform::WaitForEvents(watched, 5));  // nothing yet: the time runs out
  std::thread peer([&] { platform::SocketSend(pair.server, "x", 1); });
  EXPECT_TRUE(platform::WaitForEvents(watched, kLongWaitMs));
  peer.join();
  char byte = 0;
  EXPECT_EQ(platform::SocketRecv(pair.client, &byte, 1).kind, platform::SocketIo::Done);
}

TEST_P(EventWaitTest, EndsAtOnceWhenASocketWithOutputCanWrite) {
  Pair pair;
  ASSERT_NE(pair.server, platform::kNoSocket);
  EXPECT_TRUE(platform::WaitForEvents({{pair.client, true, true}}, kLongWaitMs));
  EXPECT_FALSE(platform::WaitForEvents({{pair.client, true, false}}, 5));
}

TEST_P(EventWaitTest, EndsWhenAnotherThreadPostsAMessageOrWakes) {
  std::thread music([] { platform::PostWindowMessage({platform::Msg::MusicNotify}); });
  music.join();
  EXPECT_TRUE(platform::WaitForEvents({}, kLongWaitMs));
  platform::ClearWindowMessages();

  std::thread timer([] { platform::WakeMainThread(); });
  timer.join();
  EXPECT_TRUE(platform::WaitForEvents({}, kLongWaitMs));
  // The wake-up is used up: the next wait runs to its end.
  EXPECT_FALSE(platform::WaitForEvents({}, 5));
}

TEST_P(EventWaitTest, EndsForAQuitSignal) {
  platform::InstallQuitSignals();
  std::thread signaller([] { std::raise(SIGTERM); });
  signaller.join();
  EXPECT_TRUE(platform::WaitForEvents({}, kLongWaitMs));
  platform::WindowMessage message;
  ASSERT_TRUE(platform::PeekWindowMessage(message));
  EXPECT_EQ(message.kind, platform::Msg::Close);
}

INSTANTIATE_TEST_SUITE_P(Both, EventWaitTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SdlWait" : "Poll"; });

}  // namespace
