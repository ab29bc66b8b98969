#include <gtest/gtest.h>

#include "base/tick.h"
#include "settings/options.h"
#include "shell/client_step.h"
#include "shell/frame.h"
#include "shell/startup.h"
#include "text/macros.h"
#include "text/speech_throttle.h"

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
  void TearDown() override {
    InitTickSource();
    // The speech credit spent here is the client's own, as at a fresh start for the next test: left
    // spent, the speech a later test types waited for it and never went.
    g_speechByteCounter = 0;
  }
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

TEST(PassOverIdleSteps, LeavesOutTheStepsBeforeTheOneWithWork) {
  struct Case {
    uint32_t now, last, workDue;
    uint32_t lastIdle, passedTo;
  } cases[] = {
      {1050, 1000, 1000, 1000, 1000},    // the next step has work: nothing left out
      {1050, 1000, 1050, 1000, 1000},    // work exactly at the next step
      {1600, 1000, 1560, 1550, 1550},    // work at 1560: the step at 1600 runs it, once, on time
      {1598, 1000, 1560, 1550, 1550},    // woken a little early: the steps up to 1550 are gone
      {1300, 1000, 1560, 1550, 1300},    // woken for nothing at 1300: only the steps that passed
      {1700, 1000, 1560, 1550, 1550},    // woken late: the step with work is late, as any step
      {1030, 1000, 1560, 1550, 1000},    // before the next step: nothing to leave out yet
      {0x30u, 0xFFFFFFF0u, 0x60u, 0x54u, 0x22u},  // across the clock's wrap
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LastIdleStep(c.last, 50, c.workDue), c.lastIdle) << c.now << " " << c.workDue;
    EXPECT_EQ(PassOverIdleSteps(c.now, c.last, 50, c.workDue), c.passedTo) << c.now << " " << c.workDue;
  }
  // The wait runs to the step with work.
  EXPECT_EQ(PassWaitMs(1050, LastIdleStep(1000, 50, 1560), 50, false), 550);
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
