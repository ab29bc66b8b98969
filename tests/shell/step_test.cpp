#include <gtest/gtest.h>

#include "shell/client_step.h"
#include "settings/options.h"
#include "shell/startup.h"
#include "base/tick.h"
#include "text/speech_throttle.h"
#include "shell/frame.h"

namespace {

// Wall clock (ms since 1970) and tick clock driven by the tests.
uint64_t g_wallMs = 0;
uint32_t g_tickMs = 0;
uint64_t FakeWall() { return g_wallMs; }
uint32_t FakeTick() { return g_tickMs; }

class ClientStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_getWallClockMs = FakeWall;
    g_getTickCount = FakeTick;
    g_wallMs = 1'700'000'000'000ULL;
    g_tickMs = 5000;
    g_gameClock = {0, 0, 0};
    g_speechByteCounter = 0;
    g_speechLastRefill = g_tickMs;
    g_armDisarmWait = 0;
    ResetClientStep();
  }
  void TearDown() override { InitTickSource(); }
};

TEST(PlanSteps, FollowsTheLateness) {
  struct Case {
    uint32_t now, last;
    bool frameSkipping;
    StepPlan want;
  } cases[] = {
      {1049, 1000, false, {0, false, 1000}},   // less than one step late
      {1050, 1000, false, {1, false, 1050}},   // exactly one step: the remainder waits
      {1099, 1000, true, {1, false, 1050}},    // below two steps: advance by exactly one step
      {1100, 1000, false, {1, false, 1100}},   // two steps: resynchronise without skipping
      {1100, 1000, true, {2, true, 1100}},     // two steps with FrameSkipping: a step without drawing first
      {5000, 1000, true, {2, true, 5000}},     // a long stall costs at most two steps
      {20, 0xFFFFFFF0u, false, {0, false, 0xFFFFFFF0u}},  // the wrapped clock is only 36 ms late
      {40, 0xFFFFFFF0u, false, {1, false, 0x22u}},
  };
  for (const Case& c : cases) {
    StepPlan got = PlanSteps(c.now, c.last, 50, c.frameSkipping);
    EXPECT_EQ(got.ticks, c.want.ticks) << c.now << " " << c.last;
    EXPECT_EQ(got.firstSkipsDraw, c.want.firstSkipsDraw) << c.now;
    EXPECT_EQ(got.lastStep, c.want.lastStep) << c.now;
  }
}

TEST(GetElapsedTicks, IsOneLessAcrossTheWrap) {
  EXPECT_EQ(GetElapsedTicks(150, 100), 50u);
  EXPECT_EQ(GetElapsedTicks(5, 0xFFFFFFFBu), 9u);
  EXPECT_EQ(GetElapsedTicks(7, 7), 0u);
}

TEST(GameClock, WrapsSecondsMinutesAndHours) {
  GameClock clock{23, 59, 19};
  AdvanceGameClock(clock);
  EXPECT_EQ(clock.hour, 0);
  EXPECT_EQ(clock.minute, 0);
  EXPECT_EQ(clock.second, 0);
  clock = {3, 10, 5};
  AdvanceGameClock(clock);
  EXPECT_EQ(clock.second, 6);
}

TEST_F(ClientStepTest, FirstStepRunsBothGroupsAndAdvancesTheGameClock) {
  uint32_t frames = g_frameCount;
  ClientTick(0);
  EXPECT_EQ(g_gameClock.second, 1);
  EXPECT_EQ(g_frameCount, frames + 1);
}

TEST_F(ClientStepTest, StepsFiftyMillisecondsApartDrawEverySecondStep) {
  uint32_t frames = g_frameCount;
  ClientTick(0);
  g_wallMs += 50;
  ClientTick(0);
  EXPECT_EQ(g_frameCount, frames + 1);
  g_wallMs += 50;
  ClientTick(0);
  EXPECT_EQ(g_frameCount, frames + 2);
}

TEST_F(ClientStepTest, SkipDrawLeavesOutOnlyTheFrame) {
  uint32_t frames = g_frameCount;
  g_armDisarmWait = 3;
  ClientTick(1);
  EXPECT_EQ(g_frameCount, frames);
  EXPECT_EQ(g_armDisarmWait, 2);  // the rest of the 76 ms group ran
  // A resynchronising pass calls again at once: too early for either group, so no frame at all.
  ClientTick(0);
  EXPECT_EQ(g_frameCount, frames);
  EXPECT_EQ(g_armDisarmWait, 2);
}

TEST_F(ClientStepTest, GameClockAdvancesOncePerRealSecond) {
  ClientTick(0);
  for (int i = 0; i < 19; ++i) {
    g_wallMs += 50;
    ClientTick(0);
  }
  EXPECT_EQ(g_gameClock.second, 1);
  g_wallMs += 50;
  ClientTick(0);
  EXPECT_EQ(g_gameClock.second, 2);
}

TEST_F(ClientStepTest, SpeechCreditNeverGoesBelowZero) {
  g_optSpamLimit = 30;
  g_speechByteCounter = 10;
  g_speechLastRefill = g_tickMs;
  g_tickMs += 400;
  ClientTick(0);
  EXPECT_EQ(g_speechByteCounter, 0);
  EXPECT_EQ(g_speechLastRefill, g_tickMs);

  g_speechByteCounter = 100;
  g_tickMs += 1000;
  g_wallMs += 100;
  ClientTick(0);
  EXPECT_EQ(g_speechByteCounter, 70);
}

TEST_F(ClientStepTest, ClockMsCountsFrom1601) {
  g_wallMs = 0;
  ClientTick(0);
  EXPECT_EQ(GetClockMs(), static_cast<uint32_t>(11644473600000ULL));
  EXPECT_EQ(GetClockSeconds(), 0);
}

}  // namespace
