// A double click on a character made while the client is busy: the user's second click comes 80 ms
// after the first, but the client handles a server message for 600 ms in between, so the step after
// that message sees the first press older than the double-click time. The server must see one use
// request and no look request: the second press was already waiting when the step judged the first.
#include <optional>

#include "net/dispatch.h"
#include "platform/event_wait.h"
#include "shell/world_pointer_fixture.h"
#include "support/loopback_server.h"

namespace pointer_test {
namespace {

int g_clickX = 0, g_clickY = 0;
int g_waits = 0;

// The slow message: the client is busy with it while the user's second click comes.
void SlowMessage(const uint8_t*) {
  worldtest::g_now += 600;
  platform::PostWindowMessage({Msg::LButtonDown, 0, 0, g_clickX, g_clickY});
  platform::PostWindowMessage({Msg::LButtonUp, 0, 0, g_clickX, g_clickY});
}

// The loop's wait on the driven clock: a step's time goes by; after a second of them the user quits.
bool DrivenWait(const std::vector<platform::PollEntry>&, int timeout) {
  if (++g_waits > 20) {
    platform::PostQuitMessage(0);
    return true;
  }
  worldtest::g_now += static_cast<uint32_t>(timeout > 0 ? timeout : 1);
  return false;
}

using BusyDoubleClickTest = WorldPointerTest;

TEST_F(BusyDoubleClickTest, ASecondClickThatCameWhileAMessageWasHandledMakesADoubleClick) {
  testsupport::LoopbackServer server;
  ASSERT_NE(testsupport::ConnectClient(server), nullptr);
  const MessageHandler saved = SetMessageHandler(0x82, SlowMessage);
  g_clickX = mobileX;
  g_clickY = mobileY;
  g_waits = 0;
  g_waitForEvents = DrivenWait;
  pointAt(mobileX, mobileY);
  platform::PostWindowMessage({Msg::LButtonDown, 0, 0, mobileX, mobileY});
  platform::PostWindowMessage({Msg::LButtonUp, 0, 0, mobileX, mobileY});
  ASSERT_TRUE(server.send({0x82, 0x03}));

  const uint32_t start = worldtest::g_now;
  EXPECT_EQ(RunMainLoop(start), 0);
  g_waitForEvents = platform::WaitForEvents;
  SetMessageHandler(0x82, saved);

  EXPECT_EQ(sentWithId(0x06), std::vector<Bytes>{SerialMessage(0x06, kMobile)}) << "one use request";
  EXPECT_EQ(sentWithId(0x09), std::vector<Bytes>{}) << "no look request";
  EXPECT_GT(worldtest::g_now - start, 600u + kDoubleClickMs) << "the loop ran past both clicks' time";
}

}  // namespace
}  // namespace pointer_test
