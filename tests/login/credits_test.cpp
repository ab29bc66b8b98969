// The credits: the directives of "credits.dat", the song list's bounds, the step timer's catch-up
// and a key ending the loop.
#include <cstdio>
#include <string>
#include <vector>

#include "base/tick.h"
#include "login/credits.h"
#include "platform/window.h"
#include "login/screen_fixture.h"
#include "graphics/hues.h"

namespace logintest {
namespace {

class CreditsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetCreditsMusicHook([this](int song) { music.push_back(song); });
    SetCreditsSleepHook([](uint32_t ms) { s_now += ms; });
    platform::ClearWindowMessages();
  }
  void TearDown() override {
    SetCreditsMusicHook(nullptr);
    SetCreditsSleepHook(nullptr);
    platform::ClearWindowMessages();
    ScreenTest::TearDown();
  }
  void writeCredits(const std::string& text) {
    FILE* f = std::fopen(m_dir.file("credits.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  std::vector<int> music;
};

TEST_F(CreditsTest, DirectivesApplyToTheNextTextLineOnly) {
  writeCredits("! color #ff0000 font 1 song 3\nFirst\nSecond\n! defaultcolor #00ff00\nThird\nFourth\n");
  CreditsScreen credits;
  ASSERT_TRUE(credits.loadCredits());
  // Four text lines and the read past the end.
  ASSERT_EQ(credits.lines.size(), 5u);
  EXPECT_EQ(credits.lines[0].text, u"First");
  EXPECT_EQ(credits.lines[0].colour, ParseColor("#ff0000"));
  EXPECT_EQ(credits.lines[0].font, 1);
  EXPECT_EQ(credits.lines[1].font, 0);
  EXPECT_EQ(credits.lines[2].colour, ParseColor("#00ff00"));
  EXPECT_EQ(credits.lines[3].colour, ParseColor("#00ff00"));
  EXPECT_EQ(credits.songCount, 1);
  EXPECT_EQ(credits.songs[0], 3);
}

TEST_F(CreditsTest, SongsPastTheThirtySecondAreIgnoredAndNoSongsMeanNoMusic) {
  std::string text = "!";
  for (int i = 1; i <= 40; ++i) text += " song " + std::to_string(i);
  writeCredits(text + "\nLine\n");
  CreditsScreen many;
  ASSERT_TRUE(many.loadCredits());
  EXPECT_EQ(many.songCount, CreditsScreen::kMaxSongs);
  EXPECT_EQ(many.songs[31], 32);

  writeCredits("Only a line\n");
  platform::WindowMessage key;
  key.kind = platform::Msg::KeyDown;
  platform::PostWindowMessage(key);
  CreditsScreen none;
  EXPECT_TRUE(none.run());
  EXPECT_EQ(music, (std::vector<int>{-1, -1}));  // stopped before and after, nothing played
}

TEST_F(CreditsTest, AKeyEndsTheCreditsAndAMissingFileRunsNothing) {
  CreditsScreen missing;
  std::remove(m_dir.file("credits.dat").c_str());
  EXPECT_FALSE(missing.run());
  writeCredits("! song 7\nA\nB\n");
  platform::WindowMessage key;
  key.kind = platform::Msg::LButtonDown;
  platform::PostWindowMessage(key);
  CreditsScreen credits;
  EXPECT_TRUE(credits.run());
  EXPECT_TRUE(credits.finished);
  EXPECT_EQ(music, (std::vector<int>{-1, 7, -1}));
}

TEST_F(CreditsTest, LateStepsAreCaughtUpInOneFrame) {
  writeCredits("A\n");
  CreditsScreen credits;
  ASSERT_TRUE(credits.loadCredits());
  credits.timer.balance = -100;  // three steps behind and 1 ms
  const int before = credits.scroll;
  credits.step();
  EXPECT_EQ(credits.scroll, before + 4);
  // The first line starts 30 pixels below the bottom; the credits end when the last has risen its
  // own height above the top.
  CreditsScreen full;
  ASSERT_TRUE(full.loadCredits());
  int frames = 0;
  while (!full.finished && frames < 10000) {
    full.step();
    ++frames;
  }
  EXPECT_TRUE(full.finished);
  EXPECT_GT(frames, 480);
}

}  // namespace
}  // namespace logintest
