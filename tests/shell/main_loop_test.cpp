#include <gtest/gtest.h>

#include "platform/window.h"
#include "shell/startup.h"
#include "base/tick.h"
#include "shell/frame.h"

namespace {

uint32_t g_now = 0;
uint32_t Now() { return g_now; }

TEST(MainLoop, QuitInTheMiddleOfABatchEndsThePassAtOnce) {
  g_getTickCount = Now;
  g_now = 10'000;
  platform::ClearWindowMessages();
  platform::PostWindowMessage({platform::Msg::Paint});
  platform::PostQuitMessage(7);
  platform::PostWindowMessage({platform::Msg::User});
  uint32_t frames = g_frameCount;

  // The step is long overdue, yet the pass ends before the step runs.
  EXPECT_EQ(RunMainLoop(g_now - 1000), 7);
  EXPECT_EQ(g_frameCount, frames);

  platform::WindowMessage left;
  ASSERT_TRUE(platform::PeekWindowMessage(left));
  EXPECT_EQ(left.kind, platform::Msg::User);
  EXPECT_FALSE(platform::PeekWindowMessage(left));
  InitTickSource();
}

}  // namespace
