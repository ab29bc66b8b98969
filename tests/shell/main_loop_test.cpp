#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/tick.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "login/screens.h"
#include "media/music.h"
#include "settings/audio_settings.h"
#include "world/game_clock.h"
#include "net/connection.h"
#include "platform/event_wait.h"
#include "platform/mouse.h"
#include "platform/window.h"
#include "shell/client_step.h"
#include "shell/frame.h"
#include "shell/startup.h"
#include "support/loopback_server.h"
#include "support/base_dir.h"
#include "support/net_client.h"
#include "support/recording_sequencer.h"
#include "support/temp_dir.h"

namespace {

uint32_t g_loopNow = 0;
uint32_t LoopNow() { return g_loopNow; }
constexpr uint64_t kWallBase = 1'700'000'000'000ULL;
uint64_t Wall() { return kWallBase + g_loopNow; }

TEST(MainLoop, QuitInTheMiddleOfABatchEndsThePassAtOnce) {
  g_getTickCount = LoopNow;
  g_loopNow = 10'000;
  platform::ClearWindowMessages();
  platform::PostWindowMessage({platform::Msg::Paint});
  platform::PostQuitMessage(7);
  platform::PostWindowMessage({platform::Msg::User});
  uint32_t frames = g_frameCount;

  // The step is long overdue, yet the pass ends before the step runs.
  EXPECT_EQ(RunMainLoop(g_loopNow - 1000), 7);
  EXPECT_EQ(g_frameCount, frames);

  platform::WindowMessage left;
  ASSERT_TRUE(platform::PeekWindowMessage(left));
  EXPECT_EQ(left.kind, platform::Msg::User);
  EXPECT_FALSE(platform::PeekWindowMessage(left));
  InitTickSource();
}

TEST(MainLoop, PassWaitEndsWhenTheNextStepIsDue) {
  struct Case {
    uint32_t now, last;
    bool fading;
    int want;
  } cases[] = {
      {1000, 1000, false, 50},           // a step just ran: the whole step to wait
      {1030, 1000, false, 20},
      {1050, 1000, false, 0},            // due now
      {1200, 1000, false, 0},            // behind: no wait at all
      {1030, 1000, true, 1},             // a fade steps once a millisecond
      {1050, 1000, true, 0},
      {20, 0xFFFFFFF0u, false, 14},      // across the clock's wrap
  };
  for (const Case& c : cases) EXPECT_EQ(PassWaitMs(c.now, c.last, 50, c.fading), c.want) << c.now << " " << c.last;
}

// The loop on a driven clock: its wait (the platform's own, given the sockets the loop watches)
// advances the clock to the wait's end, or to the moment a scripted event happens. Each wait records
// the time and what the passes before it did.
class WaitingLoopTest : public ::testing::Test {
 protected:
  struct Event {
    uint32_t at;
    void (*happen)();
  };
  struct Seen {
    uint32_t now;
    int timeout;
    uint32_t frames;
    size_t handled;
    size_t queued;
  };

  void SetUp() override {
    testsupport::ResetNetwork();
    testsupport::RecordMessages({0x82});
    g_getTickCount = LoopNow;
    g_getWallClockMs = Wall;
    g_loopNow = 10'000;
    ResetClientStep();
    platform::ClearWindowMessages();
    g_script = this;
    g_waitForEvents = DrivenWait;
  }
  void TearDown() override {
    platform::OverrideMouseClientPosition(nullptr);
    g_waitForEvents = platform::WaitForEvents;
    g_script = nullptr;
    // The frames the loop drew made the menubar: it goes with the test.
    DestroyAllGumps();
    testsupport::RestoreHandlers();
    testsupport::ResetNetwork();
    platform::ClearWindowMessages();
    InitTickSource();
  }

  static bool DrivenWait(const std::vector<platform::PollEntry>& sockets, int timeout) {
    WaitingLoopTest& t = *g_script;
    t.seen.push_back({g_loopNow, timeout, g_frameCount, testsupport::g_handled.size(), platform::QueuedWindowMessageCount()});
    if (g_loopNow >= t.end) {
      platform::PostQuitMessage(0);
      return true;
    }
    uint32_t until = g_loopNow + static_cast<uint32_t>(timeout);
    if (t.next < t.events.size() && t.events[t.next].at <= until) {
      g_loopNow = t.events[t.next].at;
      t.events[t.next++].happen();
      // The platform's wait must end at once now; were the cause not among what the loop waits
      // for, it would sleep (a real second, then return false) and the clock runs to the end.
      if (platform::WaitForEvents(sockets, 1000)) return true;
    }
    g_loopNow = until;
    return false;
  }

  // The wait at which the passes before it had done something first; its time.
  template <typename Done>
  uint32_t FirstTime(Done done) const {
    for (const Seen& s : seen) {
      if (done(s)) return s.now;
    }
    return 0;
  }

  // The pointer rests over the window: its hover runs at every step.
  static void pointerOverTheWindow() {
    static const int kOver[2] = {100, 100};
    platform::OverrideMouseClientPosition(kOver);
  }

  std::vector<Event> events;
  size_t next = 0;
  uint32_t end = 0;
  std::vector<Seen> seen;
  static WaitingLoopTest* g_script;
};
WaitingLoopTest* WaitingLoopTest::g_script = nullptr;

TEST_F(WaitingLoopTest, StepsRunOnTheStepClockWithOneWaitBetween) {
  pointerOverTheWindow();
  end = 10'500;
  uint32_t frames = g_frameCount;
  EXPECT_EQ(RunMainLoop(10'000), 0);

  // One wait per step, each to the next step's due time: the loop does not spin.
  ASSERT_EQ(seen.size(), 11u);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].now, 10'000u + 50 * i) << i;
    if (i < 10) {
      EXPECT_EQ(seen[i].timeout, 50) << i;
    }
  }
  // Every step ran when due: the frame groups (every 76 ms, so every second step) drew at 10050, 10150...
  std::vector<uint32_t> frameTimes;
  for (size_t i = 1; i < seen.size(); ++i) {
    if (seen[i].frames != seen[i - 1].frames) frameTimes.push_back(seen[i].now);
  }
  EXPECT_EQ(frameTimes, (std::vector<uint32_t>{10'050, 10'150, 10'250, 10'350, 10'450}));
  EXPECT_EQ(g_frameCount - frames, 5u);
}

TEST_F(WaitingLoopTest, AStallCatchesUpByTheClocksRule) {
  // The loop comes back 130 ms after the step was due: one step at once (the clock jumps to now),
  // then the next one whole step later.
  pointerOverTheWindow();
  g_loopNow = 10'130;
  end = 10'200;
  EXPECT_EQ(RunMainLoop(10'000), 0);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0].now, 10'130u);
  EXPECT_EQ(seen[0].timeout, 50);
  EXPECT_EQ(seen[1].now, 10'180u);
}

// Game seconds counted from the clock's fields (20 seconds to the minute).
int GameSeconds() { return (g_gameClock.hour * 60 + g_gameClock.minute) * 20 + g_gameClock.second; }

uint32_t g_splashClosedAt = 0;

TEST_F(WaitingLoopTest, AnIdleScreenSleepsThroughTheStepsWithNothingDue) {
  // The pointer is off the window and nothing moves: the loop wakes for the game clock's seconds and
  // the splash's end, not at every step; each comes on its own step's time.
  g_splashClosedAt = 0;
  ShowSplash(1, 2000, [](int) { g_splashClosedAt = g_loopNow; });
  const int seconds = GameSeconds();
  end = 13'000;
  EXPECT_EQ(RunMainLoop(10'000), 0);

  EXPECT_EQ(g_splashClosedAt, 12'000u);
  // The steps at 10050, 11050, 12050 and 13050 each turned the game clock's second.
  EXPECT_EQ(GameSeconds() - seconds, 4);
  // 60 steps of the wall time; a pass for each second, the splash's end and the first step.
  EXPECT_LE(seen.size(), 8u);
}

TEST_F(WaitingLoopTest, ABlinkingButtonWakesTheLoopAtItsChangesAndKeepsItsRate) {
  // A button blinks ten ticks dark and two lit, a tick being a step: the loop sleeps through the
  // ticks between and still draws each change on its time.
  auto* button = new ButtonGump(0, 0, 0, kPushButton, 0, nullptr, 0, 0, 0);
  AddGump(button, nullptr);
  button->blinkArt = 1;
  struct Shown {
    uint32_t now;
    int lit;
  };
  static std::vector<Shown> shown;
  shown.clear();
  static ButtonGump* watched = nullptr;
  watched = button;
  events = {};
  end = 12'000;
  g_waitForEvents = [](const std::vector<platform::PollEntry>& sockets, int timeout) {
    if (shown.empty() || shown.back().lit != watched->blinkLit) shown.push_back({g_loopNow, watched->blinkLit});
    return DrivenWait(sockets, timeout);
  };
  EXPECT_EQ(RunMainLoop(10'000), 0);

  // Dark before the first step; the first update at 10050 (tick 1): lit from tick 11 (10550) to
  // tick 12, dark from tick 13 (10650).
  std::vector<std::pair<uint32_t, int>> changes;
  for (const Shown& s : shown) changes.emplace_back(s.now, s.lit);
  EXPECT_EQ(changes, (std::vector<std::pair<uint32_t, int>>{
                         {10'000, 0}, {10'550, 1}, {10'650, 0}, {11'150, 1}, {11'250, 0}, {11'750, 1}, {11'850, 0}}));
  // Far fewer passes than the 40 steps of those two seconds.
  EXPECT_LE(seen.size(), 20u);
}

// A temporary piece the server put on top has ended in the main menu after the connection is gone:
// the region music comes back within the stack check's 3.6 s, whether the loop steps at every step
// (the pointer over the window) or sleeps through the idle ones; and once nothing on the stack waits,
// the loop wakes no more often than an idle screen does.
TEST_F(WaitingLoopTest, AnEndedTemporaryPieceGivesWayOnTheChecksTimeAtAnyPace) {
  testsupport::TempDir data;
  std::filesystem::create_directories(data.path() + "/music");
  for (int n : {9, 25}) std::ofstream(data.path() + "/music/" + MusicFileName(n)) << "MThd";
  testsupport::UseBaseDirectory(data.path());
  static testsupport::RecordingSequencer sequencer;
  static testsupport::LoopbackServer* server = nullptr;
  struct Heard {
    uint32_t now;
    std::string piece;  // "" while silent
  };
  static std::vector<Heard> heard;
  constexpr uint32_t kPieceEnds = 20'000;
  for (bool pointerOver : {false, true}) {
    SCOPED_TRACE(pointerOver ? "pointer over the window" : "pointer off the window");
    testsupport::LoopbackServer loopback;
    server = &loopback;
    ASSERT_NE(testsupport::ConnectClient(loopback), nullptr);
    sequencer = {};
    g_musicEnabled = 1;
    InitMusicWith(&sequencer);
    heard.clear();
    seen.clear();
    next = 0;
    g_loopNow = 10'000;
    ResetClientStep();
    if (pointerOver) pointerOverTheWindow();
    // Region music 9 (0x6D mode 0), a temporary piece 25 on top (mode 1), then the server goes; the
    // piece's last note sounds at 20 s and the sequencer tells the window.
    events = {{10'020, [] { server->send({0x6D, 0x00, 0x09}); }},
              {10'040, [] { server->send({0x6D, 0x10, 0x19}); }},
              {10'100, [] { server->closeClient(); }},
              {kPieceEnds, [] {
                 sequencer.isPlaying = false;
                 platform::PostWindowMessage({platform::Msg::MusicNotify});
               }}};
    end = 40'000;
    g_waitForEvents = [](const std::vector<platform::PollEntry>& sockets, int timeout) {
      const std::string now = sequencer.isPlaying ? sequencer.last() : "";
      if (heard.empty() || heard.back().piece != now) heard.push_back({g_loopNow, now});
      return DrivenWait(sockets, timeout);
    };
    EXPECT_EQ(RunMainLoop(10'000), 0);
    platform::OverrideMouseClientPosition(nullptr);
    g_waitForEvents = DrivenWait;
    server = nullptr;

    // What the player heard: the region piece, the temporary one, a moment of silence as it ends,
    // then the region piece again no later than the check after the end (and the step it runs in).
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard[1].piece, MusicFileName(9));
    EXPECT_EQ(heard[2].piece, MusicFileName(25));
    EXPECT_EQ(heard[3].now, kPieceEnds);
    EXPECT_EQ(heard[3].piece, "");
    EXPECT_EQ(heard[4].piece, MusicFileName(9));
    EXPECT_GT(heard[4].now, kPieceEnds);
    EXPECT_LE(heard[4].now, kPieceEnds + 3600 + 50);
    if (!pointerOver) {
      // With the region piece back nothing waits for a check: the loop wakes once a game second.
      size_t waits = 0;
      for (const Seen& s : seen) waits += s.now > heard[4].now + 1000 && s.now <= heard[4].now + 11'000;
      EXPECT_LE(waits, 11u);
    }
    ShutdownMusic();
  }
}

TEST_F(WaitingLoopTest, ServerMessageAndKeyAreHandledAsTheyArrive) {
  static testsupport::LoopbackServer* server = nullptr;
  testsupport::LoopbackServer loopback;
  server = &loopback;
  ASSERT_NE(testsupport::ConnectClient(loopback), nullptr);
  events = {{10'020, [] { server->send({0x82, 0x03}); }},
            {10'077, [] { platform::PostKeyEvent(4 /* A */, true, false, {}); }}};
  end = 10'200;
  EXPECT_EQ(RunMainLoop(10'000), 0);

  // The message is handled by the pass its arrival starts, on the same millisecond.
  EXPECT_EQ(FirstTime([](const Seen& s) { return s.handled == 1; }), 10'020u);
  ASSERT_EQ(testsupport::g_handled.size(), 1u);
  EXPECT_EQ(testsupport::g_handled[0].bytes, (testsupport::Bytes{0x82, 0x03}));
  // The key's messages were taken from the queue (to the window procedure) at once.
  auto after = [](uint32_t t) { return [t](const Seen& s) { return s.now >= t; }; };
  uint32_t keyPass = FirstTime(after(10'077));
  EXPECT_EQ(keyPass, 10'077u);
  for (const Seen& s : seen) {
    if (s.now >= 10'077) {
      EXPECT_EQ(s.queued, 0u) << s.now;
    }
  }
  // The steps kept their times around the two events.
  EXPECT_EQ(FirstTime(after(10'021)), 10'050u);
  EXPECT_EQ(FirstTime(after(10'078)), 10'100u);
  server = nullptr;
}

}  // namespace
