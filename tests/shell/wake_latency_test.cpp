// How soon the waiting main loop handles what arrives while it waits: a loopback server's message, and
// under a display a key press and a button press another X client sends to the window. Each comes at
// random moments while the loop runs on the real clock and the real wait; its handling time less its
// sending time is taken over hundreds. Headless here (the shell's tests run under SDL's dummy driver);
// with a real window on an X display in the Xvfb run of these tests (ctest kz_wake_latency_xvfb).
//
// What the tests hold: half of the server messages, keys and button presses are handled within 5 ms
// of the median wake of a plain poll() on a socket written at the same moments (about 0 on an idle
// machine; on a busy one every waking thread waits for a processor first). A loop that left them for
// its next step would take half a step (25 ms) at the median, one that sleeps through idle steps far
// longer. That holds with one busy process per core beside the tests.
//
// The tails are figures, printed by every run: on a loaded machine the loop, which draws, presents
// and pumps the display's events between its waits, meets another process's turn now and then, and
// its 99th percentile moves with the load far more than a plain poll's. With KZ_WAKE_LATENCY_TARGETS
// set (scripts/wake_latency.sh) the runs are held to the targets as well: the median within 1 ms of the
// plain poll's, the 99th percentile at most half again the plain poll's plus 0.5 ms (and within 2 ms
// wherever the plain poll's tail is 1 ms), keys and buttons within 2 ms at the median.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/presentation.h"
#include "gump/gump_manager.h"
#include "net/dispatch.h"
#include "platform/display.h"
#include "platform/event_wait.h"
#include "platform/socket.h"
#include "platform/window.h"
#include "shell/client_step.h"
#include "shell/frame.h"
#include "shell/routing_fixture.h"
#include "shell/startup.h"
#include "shell/x_input_sender.h"
#include "support/display_run.h"
#include "support/loopback_server.h"
#include "support/net_client.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEvents = 400;
// What the tests hold at the median beyond a plain poll's median wake, and what the targets hold.
constexpr double kPromptMs = 5.0;
constexpr double kTargetMedianMs = 1.0;
constexpr double kTargetInputMedianMs = 2.0;

bool TargetsHeld() { return std::getenv("KZ_WAKE_LATENCY_TARGETS") != nullptr; }

// Set by the loop's first wait after its first frame: the loop has settled (a new window's first frame,
// drawn and presented whole, takes a good part of a second on a busy machine).
std::atomic<bool> g_loopSettled{false};
bool WaitMarkingSettled(const std::vector<platform::PollEntry>& sockets, int timeoutMs) {
  if (g_frameCount > 0) g_loopSettled = true;
  return platform::WaitForEvents(sockets, timeoutMs);
}
// When each event was handled, in the order handled (the loop handles them in the order sent).
std::vector<Clock::time_point> g_handledAt;

void HandleTimed(const uint8_t*) { g_handledAt.push_back(Clock::now()); }

class TimedSpeechLine : public routing_test::RecordingSpeechLine {
 public:
  bool handleKeyDown(uint32_t virtualKey, uint32_t) override {
    if (virtualKey == 'A') g_handledAt.push_back(Clock::now());
    return true;
  }
};

class TimedGump : public routing_test::RecordingGump {
 public:
  using RecordingGump::RecordingGump;
  void onMouseDown(int x, int y) override {
    g_handledAt.push_back(Clock::now());
    RecordingGump::onMouseDown(x, y);
  }
};

// A small piece whose picture changes at every step, as the radar's player dot blinks: a frame is
// drawn and presented at every step while the messages arrive.
class BlinkingPiece : public routing_test::RecordingGump {
 public:
  BlinkingPiece(int x, int y) : RecordingGump("blinking", x, y, 8, 8) {
    logTicks = false;
    layers.resize(1);
    layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{8}, uint16_t{8});
  }
  void update() override {
    lit = !lit;
    layers[0].bitmap->pixels.assign(64, lit ? uint16_t{0x7FFF} : uint16_t{0x001F});
  }
  bool lit = false;
};

struct Percentiles {
  double median, p90, p99, worst;
};

Percentiles Summarize(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
  return {at(0.5), at(0.9), at(0.99), ms.back()};
}

std::vector<double> Delays(const std::vector<Clock::time_point>& sent, const std::vector<Clock::time_point>& handled) {
  std::vector<double> ms;
  for (size_t i = 0; i < std::min(sent.size(), handled.size()); ++i) {
    ms.push_back(std::chrono::duration<double, std::milli>(handled[i] - sent[i]).count());
  }
  return ms;
}

class WakeLatency : public routing_test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    testsupport::ResetNetwork();
    ResetClientStep();
    g_speechLine = &timedSpeech;
    g_handledAt.clear();
    g_handledAt.reserve(kEvents);
  }
  void TearDown() override {
    g_waitForEvents = platform::WaitForEvents;
    if (replaced) SetMessageHandler(0x82, saved);
    testsupport::ResetNetwork();
    if (platform::AppWindowExists()) platform::DestroyAppWindow();
    RoutingTest::TearDown();
  }

  // Runs the main loop while a peer thread calls send(i) kEvents times, 1 to 20 ms apart (a fixed
  // random sequence), after the loop has settled (its first frame drawn and shown, then a few steps);
  // the times of the calls.
  std::vector<Clock::time_point> runLoopWhile(const std::function<void(int)>& send) {
    InitTickSource();
    std::vector<Clock::time_point> sentAt(kEvents);
    g_loopSettled = false;
    g_waitForEvents = WaitMarkingSettled;
    std::thread peer([&] {
      std::mt19937 random(63);
      std::uniform_int_distribution<int> pause(1000, 20000);
      for (int waited = 0; !g_loopSettled && waited < 20'000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      for (int i = 0; i < kEvents; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        sentAt[i] = Clock::now();
        send(i);
      }
      // The last one's handling, then the loop's end.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      platform::PostQuitMessage(0);
    });
    EXPECT_EQ(RunMainLoop(g_getTickCount()), 0);
    peer.join();
    g_waitForEvents = platform::WaitForEvents;
    EXPECT_EQ(g_handledAt.size(), sentAt.size());
    return sentAt;
  }

  // A server message's handling delays, and beside them those of a plain poll on a socket written at
  // the same moments by a thread of its own.
  void measureServerMessages(std::vector<double>& loop, std::vector<double>& plain) {
    testsupport::ResetNetwork();
    g_handledAt.clear();
    testsupport::LoopbackServer server;
    ASSERT_NE(testsupport::ConnectClient(server), nullptr);
    uint16_t port = 0;
    const int listener = platform::SocketListenLoopback(port);
    const int refOut = platform::SocketOpenTcp();
    ASSERT_TRUE(platform::SocketConnect(refOut, 0x7F000001, port));
    const int refIn = platform::SocketAccept(listener, 2000);
    ASSERT_NE(refIn, platform::kNoSocket);
    if (!replaced) saved = SetMessageHandler(0x82, HandleTimed);
    replaced = true;
    std::vector<Clock::time_point> woke;
    std::thread reference([&] {
      for (int i = 0; i < kEvents && platform::SocketWaitReadable(refIn, 5000); ++i) {
        woke.push_back(Clock::now());
        char byte = 0;
        platform::SocketRecv(refIn, &byte, 1);
      }
    });
    const std::vector<Clock::time_point> sent = runLoopWhile([&](int i) {
      // Either one first, so that neither always wakes ahead of the other.
      if (i % 2) platform::SocketSend(refOut, "x", 1);
      server.send({0x82, static_cast<uint8_t>(i)});
      if (i % 2 == 0) platform::SocketSend(refOut, "x", 1);
    });
    reference.join();
    for (int handle : {refIn, refOut, listener}) platform::SocketClose(handle);
    loop = Delays(sent, g_handledAt);
    plain = Delays(sent, woke);
  }

  static void Report(const char* what, const Percentiles& p) {
    std::printf("%s: %.2f ms (median), %.2f ms (90th percentile), %.2f ms (99th), %.2f ms at worst, over %d\n",
                what, p.median, p.p90, p.p99, p.worst, kEvents);
  }

  // The loop against a plain poll measured in the same run. Another process taking the core at the
  // wrong moment lands in one side's figures only, so a run that misses a bound is measured again: a
  // loop that really answers late misses it every time.
  void expectPromptServerMessages(const char* path) {
    constexpr int kRuns = 3;
    std::string misses;
    for (int run = 0; run < kRuns; ++run) {
      std::vector<double> loopMs, plainMs;
      measureServerMessages(loopMs, plainMs);
      ASSERT_EQ(loopMs.size(), size_t(kEvents));
      const Percentiles loop = Summarize(loopMs);
      const Percentiles plain = Summarize(plainMs);
      Report((std::string(path) + ", a server message handled after").c_str(), loop);
      Report("  a plain poll beside it woke after", plain);
      plainMedian = plain.median;
      std::string miss;
      const double median = TargetsHeld() ? kTargetMedianMs : kPromptMs;
      if (loop.median > median + plain.median) miss += " median " + std::to_string(loop.median) + " ms";
      if (TargetsHeld()) {
        if (loop.p99 > 1.5 * plain.p99 + 0.5) miss += " 99th " + std::to_string(loop.p99) + " ms against " + std::to_string(plain.p99);
        if (plain.p99 <= 1.0 && loop.p99 > 2.0) miss += " 99th " + std::to_string(loop.p99) + " ms over 2 ms";
      }
      if (miss.empty()) return;
      misses += "\n  run " + std::to_string(run + 1) + ":" + miss;
    }
    ADD_FAILURE() << path << ": a server message waited longer than a plain poll in every run:" << misses;
  }

  // The median wake of a plain poll beside the loop: what a busy machine makes any waiting thread
  // wait before it runs (close to 0 on an idle one), which the bounds allow on top of their own.
  double plainMedian = 0;

  TimedSpeechLine timedSpeech;
  MessageHandler saved = nullptr;
  bool replaced = false;
};

TEST_F(WakeLatency, AServerMessageIsHandledAtOnceHeadless) {
  if (testsupport::RunHasDisplay()) GTEST_SKIP() << "this run has a display; the Xvfb run measures it";
  expectPromptServerMessages("headless");
}

TEST_F(WakeLatency, AServerMessageKeysAndButtonsAreHandledAtOnceUnderADisplay) {
  if (!testsupport::RunHasDisplay()) GTEST_SKIP() << "no display in this run (the Xvfb run of these tests has one)";
  ASSERT_TRUE(platform::EnsureVideo()) << "the display could not be reached";
  ASSERT_TRUE(platform::CreateAppWindow("WakeLatency", "wake latency", 640, 480, false));
  // The client's frame beside the wait: the window's own presenter over an 800x600 back buffer and a
  // window covering it whole, so that the steps draw and present what the client's would while the
  // messages arrive (a step that drew and compared the whole layer held a message back); then again
  // with a small piece presented at every step, as in a quiet world.
  SetPresenter(platform::CreateWindowPresenter());
  g_gameWindowSize = {800, 600};
  g_backBufferSize = {800, 600};
  RecreateBackBuffer();
  g_gumpLayerSuspended = false;
  auto* backdrop = new routing_test::RecordingGump("backdrop", 0, 0, 800, 600);
  backdrop->logTicks = false;
  backdrop->layers.resize(1);
  backdrop->layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{800}, uint16_t{600});
  for (size_t i = 0; i < backdrop->layers[0].bitmap->pixels.size(); ++i) backdrop->layers[0].bitmap->pixels[i] = uint16_t(i * 7 | 1);
  expectPromptServerMessages("with a display");
  auto* blinking = new BlinkingPiece(600, 20);
  const uint64_t presentedBefore = g_pixelsPresented;
  expectPromptServerMessages("with a display, a piece redrawn and presented at every step");
  // Its 64 pixels at a frame of each step: a run of 400 messages lasts some 4 s of 50 ms steps.
  EXPECT_GE(g_pixelsPresented - presentedBefore, 64u * 40u) << "the piece was not presented at the steps";
  blinking->destroy();
  backdrop->destroy();

  testsupport::XInputSender x;
  if (!x.ok()) GTEST_SKIP() << "no second X connection (the tests are built without Xlib)";
  struct Case {
    const char* what;
    std::function<void(int)> send;
  } cases[] = {
      {"a key press handled after",
       [&](int) {
         x.key('a', true);
         x.key('a', false);
       }},
      {"a button press handled after",
       [&](int) {
         x.leftButton(100, 100, true);
         x.leftButton(100, 100, false);
       }},
  };
  new TimedGump("target", 0, 0, 640, 480);
  x.movePointer(100, 100);
  for (const Case& c : cases) {
    g_handledAt.clear();
    const std::vector<Clock::time_point> sent = runLoopWhile(c.send);
    const std::vector<double> ms = Delays(sent, g_handledAt);
    ASSERT_EQ(ms.size(), size_t(kEvents)) << c.what;
    const Percentiles p = Summarize(ms);
    Report(c.what, p);
    EXPECT_LE(p.median, (TargetsHeld() ? kTargetInputMedianMs : kPromptMs) + plainMedian) << c.what;
  }
}

}  // namespace
