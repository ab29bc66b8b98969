// The player's death as the server tells it (0x2C through the connection), played by the main loop on
// the driven clock: the system lines at the bottom left go, the game area darkens a little in each
// frame until it is black, "You are dead." stands in the middle of it on the way, the death choice goes to the server once when the screen
// is black, and the speech that the fade hid shows again once it has ended.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/tick.h"
#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/dirty_rects.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "messages/player_messages.h"
#include "platform/event_wait.h"
#include "shell/client_step.h"
#include "shell/frame.h"
#include "shell/world_pointer_fixture.h"
#include "support/loopback_server.h"
#include "support/message_writer.h"
#include "support/net_client.h"
#include "support/screen_text.h"

namespace pointer_test {
namespace {

constexpr uint64_t kDeathWallBase = 1'700'000'000'000ULL;
uint64_t DeathWallClock() { return kDeathWallBase + worldtest::g_now; }

constexpr uint16_t kSpeechHue = 0x0034;
constexpr int kDeathFont = 3;

// What the player saw in one frame the loop drew, and what the server had heard by then.
struct DeathFrame {
  uint32_t now;
  uint16_t pile, figure;  // a pixel of the pile and one of the other character
  bool deadTextCentred;
  bool systemLineShown;  // the line the server said before the death, at the bottom left
  int deathChoices;  // 2C 02 received so far
};

// A pixel after `steps` steps of the fade: each colour field one lower per step, down to 0.
uint16_t Dimmed(uint16_t p, int steps) {
  auto field = [&](int shift) { return std::max(((p >> shift) & 31) - steps, 0) << shift; };
  return static_cast<uint16_t>(field(10) | field(5) | field(0));
}

class DeathFadeTest : public WorldPointerTest {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    screen = std::make_unique<testsupport::PresentedScreen>();
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x001F, "blue"))));
    // The world as the view shows it, drawn whole in the first frame.
    InvalidateScreen();
    g_getWallClockMs = DeathWallClock;
    ResetClientStep();
    ASSERT_NE(testsupport::ConnectClient(server, true), nullptr);
    // What the client sends goes on the wire to the server.
    SetGameMessageSink(nullptr);
    s_test = this;
    g_waitForEvents = Wait;
  }
  void TearDown() override {
    g_waitForEvents = platform::WaitForEvents;
    s_test = nullptr;
    g_deathFade = 0;
    g_deathFadeStep = 0;
    screen.reset();
    FreeFonts();
    LoadHuesFrom({});
    InitTickSource();
    WorldPointerTest::TearDown();
  }

  // The loop's wait: a frame drawn since the last wait is looked at; the time runs to the wait's end
  // or to the next scripted server message, which the platform's wait must then wake for.
  static bool Wait(const std::vector<platform::PollEntry>& sockets, int timeout) {
    DeathFadeTest& t = *s_test;
    t.look();
    if (worldtest::g_now >= t.end) {
      platform::PostQuitMessage(0);
      return true;
    }
    const uint32_t until = worldtest::g_now + static_cast<uint32_t>(std::max(timeout, 0));
    if (t.next < t.script.size() && t.script[t.next].first <= until) {
      worldtest::g_now = t.script[t.next].first;
      EXPECT_TRUE(t.server.send(t.script[t.next++].second));
      if (platform::WaitForEvents(sockets, 1000)) return true;
    }
    worldtest::g_now = until;
    return false;
  }

  void look() {
    server.drain();
    for (testsupport::Bytes m = server.receiveMessage(0); !m.empty(); m = server.receiveMessage(0)) {
      if (m[0] == 0x2C) {
        EXPECT_EQ(m, (testsupport::Bytes{0x2C, 2}));
        ++choices;
      }
    }
    if (g_frameCount == lastFrame) return;
    lastFrame = g_frameCount;
    frames.push_back({worldtest::g_now, screen->at(kPileX, kPileY), screen->at(mobileX, mobileY),
                      screen->showsWhole(deadText, deadTextBox), screen->showsWhole(systemLine, systemLineBox),
                      choices});
  }

  // The frames from the first one drawn after the death's arrival.
  std::vector<DeathFrame> framesFrom(uint32_t at) const {
    std::vector<DeathFrame> after;
    for (const DeathFrame& f : frames)
      if (f.now > at) after.push_back(f);
    return after;
  }

  static DeathFadeTest* s_test;
  std::unique_ptr<testsupport::PresentedScreen> screen;
  testsupport::LoopbackServer server;
  std::vector<std::pair<uint32_t, testsupport::Bytes>> script;
  size_t next = 0;
  uint32_t end = 0;
  uint32_t lastFrame = 0;
  int choices = 0;
  std::vector<DeathFrame> frames;
  testsupport::TextPicture deadText;
  Rect deadTextBox;
  testsupport::TextPicture systemLine;
  Rect systemLineBox{0, 240, 640, 480};
};
DeathFadeTest* DeathFadeTest::s_test = nullptr;

TEST_F(DeathFadeTest, TheScreenDarkensSaysYouAreDeadSendsTheChoiceAndSpeechShowsAgain) {
  // "You are dead." in the font's own colours, in a box of its size in the middle of the game area.
  deadText = testsupport::AsciiTextPicture(kDeathFont, 0, "You are dead.");
  int w = 0, h = 0, baseline = 0;
  MeasureAsciiText(kDeathFont, "You are dead.", &w, &h, &baseline);
  deadTextBox = Rect{320 - w / 2, 240 - h / 2, 320 - w / 2 + w, 240 - h / 2 + h};
  // Where a line the other character says stands: above its head.
  const Mobile* figure = mobile(kMobile);
  ASSERT_NE(figure, nullptr);
  const int headX = (figure->screenRect.left + figure->screenRect.right) / 2 - g_viewOffset.x;
  const int headY = figure->screenRect.top - g_viewOffset.y + 4;
  const Rect overHead{headX - 160, 0, headX + 160, headY + 1};
  const testsupport::TextPicture greeting = testsupport::AsciiTextPicture(kDeathFont, kSpeechHue, "Well met");
  systemLine = testsupport::AsciiTextPicture(kDeathFont, kSpeechHue, "The ground shakes");

  const uint32_t start = worldtest::g_now;
  // Between two steps: the frames after it are all drawn after it was handled.
  const uint32_t death = start + 310, spoken = start + 4010;
  script = {{start + 60, testsupport::AsciiSpeech(0xFFFFFFFF, 0xFFFF, 0, kSpeechHue, kDeathFont, "System",
                                                  "The ground shakes")},
            {death, {0x2C, 0}},
            {spoken, testsupport::AsciiSpeech(kMobile, 0x190, 0, kSpeechHue, kDeathFont, "Someone", "Well met")}};
  end = start + 4300;
  EXPECT_EQ(RunMainLoop(start), 0);

  const auto last = std::find_if(frames.rbegin(), frames.rend(), [&](const DeathFrame& f) { return f.now <= death; });
  ASSERT_NE(last, frames.rend()) << "frames were drawn before the death";
  const DeathFrame before = *last;
  ASSERT_EQ(before.pile, 0x7C00) << "the pile is drawn before the death";
  ASSERT_NE(before.figure, 0) << "the other character is drawn before the death";
  ASSERT_TRUE(before.systemLineShown) << "the system line stands at the bottom left before the death";
  const std::vector<DeathFrame> after = framesFrom(death);
  ASSERT_GE(after.size(), 33u) << "the loop drew a frame in every 76 ms group from the death on";
  // Frame by frame from the death on: 31 frames darken the game area one step each, the last of them
  // leaving it black; the next one draws the world again. "You are dead." comes in the 15th, when the
  // world under it is half dark, and stays.
  std::vector<uint16_t> piles, figures, wantPiles, wantFigures;
  std::vector<bool> texts, wantTexts;
  for (int k = 1; k <= 32; ++k) {
    const DeathFrame& f = after[size_t(k - 1)];
    piles.push_back(f.pile);
    figures.push_back(f.figure);
    texts.push_back(f.deadTextCentred);
    EXPECT_FALSE(f.systemLineShown) << "the death takes the system lines away; frame " << k;
    wantPiles.push_back(k <= 31 ? Dimmed(0x7C00, k) : 0x7C00);
    wantFigures.push_back(k <= 31 ? Dimmed(before.figure, k) : before.figure);
    wantTexts.push_back(k >= 15);
  }
  EXPECT_EQ(piles, wantPiles);
  EXPECT_EQ(figures, wantFigures);
  EXPECT_EQ(texts, wantTexts);
  // The death choice went out once, as the screen went black.
  EXPECT_EQ(after[29].deathChoices, 0) << "by the 30th frame";
  EXPECT_EQ(after[31].deathChoices, 1) << "by the frame after the 31st";
  EXPECT_EQ(choices, 1);

  // The line said after the fade stands over the speaker.
  EXPECT_TRUE(screen->showsWhole(greeting, overHead));
  EXPECT_GT(frames.back().now, spoken);
}

}  // namespace
}  // namespace pointer_test
