// The intro movie on a movie library the test plays: frames drawn doubled where the window shows
// them, music off while it plays, and the main menu with music 1 once it ends, is skipped or cannot
// open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "login/main_menu.h"
#include "login/screen_fixture.h"
#include "media/movie.h"
#include "media/music.h"
#include "platform/midi_sequencer.h"
#include "support/recording_sequencer.h"
#include "platform/movie_backend.h"
#include "settings/audio_settings.h"

namespace logintest {
namespace {

// A movie of `count` frames, each painting its picture (320x160, doubled) in the colour frame + 1.
struct FakeMovie : platform::MovieBackend {
  bool open(const std::string& path) override {
    opened = path;
    frame = 0;
    return openable;
  }
  int frames() const override { return count; }
  int frameNumber() const override { return frame; }
  bool frameDue() override { return true; }
  void decodeFrame() override { ++decoded; }
  void copyFrame(uint16_t* destination, int pitchBytes, int rows, int x, int y, uint32_t flags) override {
    copyFlags = flags;
    const int pitch = pitchBytes / 2;
    for (int row = y; row < y + 320 && row < rows; ++row) {
      for (int col = x; col < x + 640 && col < pitch; ++col) destination[row * pitch + col] = uint16_t(frame + 1);
    }
  }
  void nextFrame() override { ++frame; }
  void close() override { closed = true; }
  bool openable = true;
  int count = 5;
  int frame = 0;
  int decoded = 0;
  bool closed = false;
  uint32_t copyFlags = 0;
  std::string opened;
};

using testsupport::RecordingSequencer;

class MovieTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    std::filesystem::create_directories(m_dir.path() + "/music");
    std::ofstream(m_dir.path() + "/music/" + MusicFileName(1)) << "MThd";
    g_musicEnabled = 1;
    InitMusicWith(&sequencer);
    SetMovieBackend(&movie);
  }
  void TearDown() override {
    CloseMovie();
    SetMovieBackend(nullptr);
    ShutdownMusic();
    ScreenTest::TearDown();
  }
  bool menuShown() const { return g_mainMenuGump != nullptr && KZ_IS_VALID(g_mainMenuGump); }
  FakeMovie movie;
  RecordingSequencer sequencer;
};

TEST_F(MovieTest, TheIntroPlaysDoubledThenTheMainMenuFollowsWithMusicOne) {
  for (bool withTexts : {false, true}) {
    SCOPED_TRACE(withTexts);
    movie = FakeMovie{};
    sequencer.opened.clear();
    SwitchMusic(true);
    OpenIntroMovie(withTexts);
    EXPECT_TRUE(IsMoviePlaying());
    EXPECT_NE(movie.opened.find("intro.bik"), std::string::npos);
    EXPECT_EQ(movie.copyFlags, 0u);
    EXPECT_FALSE(g_musicOn);  // music is off while the movie plays
    step(80);
    EXPECT_EQ(movie.copyFlags & platform::kMovieCopyDoubled, platform::kMovieCopyDoubled);
    // The picture fills 640x320 from y 54; the rest of the window is cleared.
    EXPECT_EQ(pixel(320, 54), 1);
    EXPECT_EQ(pixel(639, 373), 1);
    EXPECT_EQ(pixel(320, 40), 0);
    EXPECT_EQ(pixel(320, 400), 0);
    step(80);
    EXPECT_EQ(pixel(320, 200), 2);
    EXPECT_FALSE(menuShown());
    for (int i = 0; i < 6 && !menuShown(); ++i) step(80);
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(movie.closed);
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_EQ(movie.decoded, 4);  // the last frame ends the movie once it is shown
    EXPECT_TRUE(g_musicOn);
    ASSERT_FALSE(sequencer.opened.empty());
    EXPECT_EQ(sequencer.opened.back(), MusicFileName(1));
    DestroyAllGumps();
    g_mainMenuGump = nullptr;
  }
}

TEST_F(MovieTest, AClickARightClickOrAKeyEndsTheIntro) {
  for (int input = 0; input < 3; ++input) {
    movie = FakeMovie{};
    movie.count = 1000;
    OpenIntroMovie(true);
    step(80);
    Gump* gump = g_keyboardFocusGump;
    ASSERT_NE(gump, nullptr);
    if (input == 0) gump->onMouseDown(10, 10);
    if (input == 1) gump->onRightMouseDown(10, 10);
    if (input == 2) gump->onKey('a');
    step(80);
    step(80);
    EXPECT_TRUE(menuShown()) << input;
    EXPECT_TRUE(movie.closed);
    DestroyAllGumps();
    g_mainMenuGump = nullptr;
  }
}

TEST_F(MovieTest, WithoutTheMovieTheMenuFollowsAtOnce) {
  movie.openable = false;
  OpenIntroMovie(false);
  EXPECT_FALSE(IsMoviePlaying());
  EXPECT_TRUE(g_musicOn);  // music was never switched off
  step(80);
  step(80);
  EXPECT_TRUE(menuShown());
  ASSERT_FALSE(sequencer.opened.empty());
  EXPECT_EQ(sequencer.opened.back(), MusicFileName(1));
}

TEST_F(MovieTest, OnlyOneMovieOpensAtATime) {
  InitMovieSound();
  EXPECT_EQ(OpenMovie("a", 320, 160, true), 0);
  EXPECT_EQ(OpenMovie("b", 320, 160, true), -1);
  uint16_t frame[640 * 400] = {};
  movie.count = 2;
  EXPECT_EQ(DecodeMovieFrame(frame, 1280, 400, 0, 0), 3);  // frame 1 of 2 is the last
  EXPECT_EQ(DecodeMovieFrame(frame, 1280, 400, 0, 0), 3);
  CloseMovie();
  EXPECT_EQ(DecodeMovieFrame(frame, 1280, 400, 0, 0), 0);
  movie.openable = false;
  EXPECT_EQ(OpenMovie("c", 320, 160, true), -2);
}

}  // namespace
}  // namespace logintest
