// The credits: the directives of "credits.dat", the song list's bounds, the music heard while they
// run, the step timer's catch-up and a key ending the loop.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/tick.h"
#include "graphics/hues.h"
#include "login/credits.h"
#include "login/login_road.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "login/screen_fixture.h"
#include "gump/gump_manager.h"
#include "media/music.h"
#include "platform/window.h"
#include "settings/audio_settings.h"
#include "shell/main_window.h"
#include "support/recording_sequencer.h"

namespace logintest {
namespace {

using testsupport::RecordingSequencer;

class CreditsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetCreditsSleepHook([](uint32_t ms) { s_now += ms; });
    platform::ClearWindowMessages();
    std::filesystem::create_directories(m_dir.path() + "/music");
    for (int n = 0; n < 57; ++n) std::ofstream(m_dir.path() + "/music/" + MusicFileName(n)) << "MThd";
    g_musicEnabled = 1;
    InitMusicWith(&sequencer);
  }
  void TearDown() override {
    ShutdownMusic();
    SetCreditsSleepHook(nullptr);
    platform::ClearWindowMessages();
    ScreenTest::TearDown();
  }
  // The main menu's credits button pressed and released, the key that ends them already waiting.
  void pressCreditsButton() {
    platform::PostWindowMessage(platform::WindowMessage{platform::Msg::KeyDown});
    OpenNewMainMenu();
    step();
    MainWndProc(platform::WindowMessage{platform::Msg::LButtonDown, 0, 0, 20, 335});
    MainWndProc(platform::WindowMessage{platform::Msg::LButtonUp, 0, 0, 20, 335});
  }
  void writeCredits(const std::string& text) {
    FILE* f = std::fopen(m_dir.file("credits.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  RecordingSequencer sequencer;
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

TEST_F(CreditsTest, SongsPastTheThirtySecondAreIgnored) {
  std::string text = "!";
  for (int i = 1; i <= 40; ++i) text += " song " + std::to_string(i);
  writeCredits(text + "\nLine\n");
  CreditsScreen many;
  ASSERT_TRUE(many.loadCredits());
  EXPECT_EQ(many.songCount, CreditsScreen::kMaxSongs);
  EXPECT_EQ(many.songs[31], 32);
}

// The credits stop the menu's music, play their own song and stop it when they end; the menu's music
// does not come back. Without a song they are silent.
TEST_F(CreditsTest, TheCreditsPlayTheirSongInPlaceOfTheMenuMusicAndLeaveSilence) {
  const struct {
    const char* file;
    std::vector<std::string> heard;
  } cases[] = {
      {"! song 7\nA\nB\n", {MusicFileName(7)}},
      {"Only a line\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The menu's music, as the program starts it.
    PlayMusic(0, true, true);
    sequencer.opened.clear();
    ASSERT_TRUE(sequencer.isPlaying);
    writeCredits(c.file);
    pressCreditsButton();
    EXPECT_EQ(sequencer.opened, c.heard);
    EXPECT_FALSE(sequencer.isPlaying) << "music still plays after the credits";
    EXPECT_EQ(g_currentMusic, kNoMusic);
    CloseLoginScreens();
    CloseAllGumps();
    platform::ClearWindowMessages();
  }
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
