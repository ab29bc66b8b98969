// The splash: shown as the modal gump for its time, then its callback opens the next screen before
// the splash goes; a run shows one splash only.
#include <string>
#include <vector>

#include "datagen/screen_art.h"
#include "gump/gump.h"
#include "login/main_menu.h"
#include "login/screens.h"
#include "login/screen_fixture.h"

namespace logintest {
namespace {

std::vector<int> g_doneArts;
void RecordDone(int art) { g_doneArts.push_back(art); }
void OpenMenu(int) { OpenNewMainMenu(); }

class SplashTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    g_doneArts.clear();
  }
};

TEST_F(SplashTest, ShowsTheArtUntilItsTimeThenTheMainMenu) {
  ShowSplash(271, 5000, OpenMenu);
  ASSERT_NE(g_splashGump, nullptr);
  EXPECT_EQ(g_modalGump, g_splashGump);
  step();
  EXPECT_EQ(pixel(320, 240), datagen::kSplashColour);
  EXPECT_EQ(pixel(0, 0), datagen::kSplashColour);
  step(4999);
  EXPECT_EQ(g_mainMenuGump, nullptr);
  EXPECT_EQ(pixel(639, 479), datagen::kSplashColour);
  step(1);
  ASSERT_NE(g_mainMenuGump, nullptr);
  EXPECT_EQ(g_modalGump, nullptr);
  // The menu's art leaves a 24-pixel edge where the tiled backdrop shows; the log-in panel sits below.
  EXPECT_EQ(pixel(5, 200), datagen::kMenuBackdropColour);
  EXPECT_EQ(pixel(100, 100), datagen::kMenuArtColour);
  EXPECT_EQ(pixel(300, 420), datagen::kLoginPanelColour);
}

TEST_F(SplashTest, ZeroDurationEndsOnTheFirstUpdateAndASecondSplashNeverShows) {
  ShowSplash(272, 0, RecordDone);
  step();
  EXPECT_EQ(g_doneArts, (std::vector<int>{272}));
  ShowSplash(273, 0, RecordDone);
  step();
  EXPECT_EQ(g_doneArts, (std::vector<int>{272}));
  EXPECT_EQ(GetShownSplashArt(), 272);
}

TEST_F(SplashTest, ClicksReachNoOtherGumpWhileShown) {
  OpenNewMainMenu();
  ShowSplash(271, 5000, RecordDone);
  EXPECT_EQ(GumpUnderPoint(620, 440, nullptr, true), g_splashGump);
  step(5000);
  EXPECT_NE(GumpUnderPoint(620, 440, nullptr, true), nullptr);
  EXPECT_EQ(g_doneArts, (std::vector<int>{271}));
}

}  // namespace
}  // namespace logintest
