// The main loop's wait: it ends at once for whatever the loop waits on: in the plain poll of headless
// runs, in SDL's event wait with its watcher thread (forced here under the dummy driver), and with a
// window on an X display, where the poll takes the X connection too (in the Xvfb run of these tests,
// ctest kz_wake_latency_xvfb; skipped elsewhere).
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "platform/display.h"
#include "platform/event_wait.h"
#include "platform/process.h"
#include "platform/socket.h"
#include "platform/window.h"
#include "support/display_run.h"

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

enum class Wait { Poll, SdlWait, XDisplay };

class EventWaitTest : public ::testing::TestWithParam<Wait> {
 protected:
  void SetUp() override {
    platform::ClearWindowMessages();
    if (GetParam() == Wait::SdlWait) {
      ASSERT_TRUE(platform::EnsureVideo());
      platform::ForceSdlEventWait(true);
    }
    if (GetParam() == Wait::XDisplay) {
      if (!testsupport::RunHasDisplay()) GTEST_SKIP() << "no display in this run (the Xvfb run of these tests has one)";
      ASSERT_TRUE(platform::EnsureVideo());
      ASSERT_TRUE(platform::CreateAppWindow("EventWait", "event wait", 320, 240, false));
    }
    // Events, messages and wake-ups left over from earlier tests are taken as the loop takes them.
    platform::WindowMessage left;
    while (platform::PeekWindowMessage(left)) {
    }
    platform::WaitForEvents({}, 1);
  }
  void TearDown() override {
    platform::ForceSdlEventWait(false);
    if (platform::AppWindowExists()) platform::DestroyAppWindow();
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

INSTANTIATE_TEST_SUITE_P(EachWait, EventWaitTest, ::testing::Values(Wait::Poll, Wait::SdlWait, Wait::XDisplay),
                         [](const auto& info) {
                           return info.param == Wait::Poll ? "Poll" : info.param == Wait::SdlWait ? "SdlWait" : "XDisplay";
                         });

}  // namespace
