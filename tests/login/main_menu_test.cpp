// The main menu and its account log-in screen: the version line's patch number, the filled entries,
// focus and Tab, the log-in arrow's blink, the standard buttons and the ratings button's language.
#include <cstdio>
#include <string>
#include <vector>

#include "base/text_field.h"
#include "datagen/front_end_files.h"
#include "datagen/kz_cfg.h"
#include "datagen/screen_art.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "login/login_road.h"
#include "login/main_menu.h"
#include "gump/button_gump.h"
#include "graphics/gump_art.h"
#include "graphics/hues.h"
#include "login/screen_fixture.h"
#include "platform/locale.h"
#include "platform/window.h"
#include "shell/main_window.h"
#include "support/screen_text.h"
#include "settings/account_login.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/options.h"

namespace logintest {
namespace {

class MainMenuTest : public ScreenTest {
 protected:
  void writeVerInfo(const char* text) {
    FILE* f = std::fopen(m_dir.file("verinfo").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  }
  static std::vector<const ButtonGump*> buttonsOf(const Gump* host) {
    std::vector<const ButtonGump*> out;
    for (Gump* c = host->firstChild; c; c = c->next) {
      if (c->isButtonGump()) out.push_back(static_cast<const ButtonGump*>(c));
    }
    return out;
  }
  static bool hasButtonArt(const Gump* host, int art) {
    for (const ButtonGump* b : buttonsOf(host)) {
      if (b->artId == art) return true;
    }
    return false;
  }
};

TEST_F(MainMenuTest, VerInfoPatchNumberByFirstEditionLine) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    int patch;
  };
  const Case cases[] = {
      {"edition06 first", "Version 1\nWin32_edition06 12\nWin32_edition01 3\n", 12},
      {"edition04 first", "Win32_edition04 9\n", 9},
      {"longer token", "Win32_edition12 77\n", 77},
      {"no number stops the search", "Win32_edition02 x\nWin32_edition01 5\n", -1},
      {"no edition line", "Version 1\nLinux_edition01 5\n", -1},
      {"missing file", nullptr, -1},
  };
  for (const Case& c : cases) {
    std::remove(m_dir.file("verinfo").c_str());
    if (c.text) writeVerInfo(c.text);
    EXPECT_EQ(ReadVerInfoPatch(), c.patch) << c.name;
  }
  EXPECT_EQ(BuildVersionLine(), std::string("KZ Version ") + GetClientVersionString() + " (Patch Unknown)");
  writeVerInfo(datagen::SampleVerInfo().c_str());
  EXPECT_EQ(BuildVersionLine(), std::string("KZ Version ") + GetClientVersionString() + " (Patch " +
                                    std::to_string(datagen::kSamplePatchNumber) + ")");
}

TEST_F(MainMenuTest, RememberedAccountFillsTheEntriesAndFocusStartsInThePassword) {
  CopyToField(g_accountName, sizeof g_accountName, "sample");
  CopyToField(g_accountPassword, sizeof g_accountPassword, "pw");
  g_optRememberAcctPW = 1;
  OpenNewMainMenu();
  ASSERT_NE(g_acctLoginGump, nullptr);
  EXPECT_EQ(g_acctLoginGump->accountEntry->text(), "sample");
  EXPECT_EQ(g_acctLoginGump->passwordEntry->text(), "pw");
  EXPECT_EQ(g_keyboardFocusGump, g_acctLoginGump->passwordEntry);
}

TEST_F(MainMenuTest, WithoutRememberingThePasswordStaysEmptyAndIsForgottenInTheGlobalFile) {
  CopyToField(g_accountName, sizeof g_accountName, "sample");
  CopyToField(g_accountPassword, sizeof g_accountPassword, "pw");
  g_optRememberAcctPW = 0;
  OpenNewMainMenu();
  EXPECT_EQ(g_acctLoginGump->accountEntry->text(), "sample");
  EXPECT_EQ(g_acctLoginGump->passwordEntry->text(), "");
  EXPECT_TRUE(g_forgetAcctPassword);
  const std::string cfg = ReadFile(m_dir.file("kz.cfg"));
  // The settings writer drops the password keys while the password is forgotten.
  EXPECT_EQ(cfg.find("RememberAcctPW=yes"), std::string::npos) << cfg;
  EXPECT_EQ(cfg.find("AcctPassword=!"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("AcctID=sample"), std::string::npos) << cfg;
}

TEST_F(MainMenuTest, TabMovesTheFocusBetweenTheEntries) {
  OpenNewMainMenu();
  InputControl* account = g_acctLoginGump->accountEntry;
  InputControl* password = g_acctLoginGump->passwordEntry;
  ASSERT_EQ(g_keyboardFocusGump, password);
  password->onKey(9);
  EXPECT_EQ(g_keyboardFocusGump, account);
  EXPECT_TRUE(account->highlighted);
  EXPECT_FALSE(password->highlighted);
  account->onKey(9);
  EXPECT_EQ(g_keyboardFocusGump, password);
  ReleaseKeyboardFocus();
  g_acctLoginGump->onTab();
  EXPECT_EQ(g_keyboardFocusGump, nullptr);
}

TEST_F(MainMenuTest, TheArrowBlinksOnlyWhileBothEntriesHoldText) {
  struct Case {
    const char* account;
    const char* password;
    int blink;
  };
  const Case cases[] = {{"", "", 0}, {"a", "", 0}, {"", "b", 0}, {"a", "b", 5541}};
  for (const Case& c : cases) {
    OpenNewMainMenu();
    g_acctLoginGump->accountEntry->setText(c.account);
    g_acctLoginGump->passwordEntry->setText(c.password);
    step();
    EXPECT_EQ(g_acctLoginGump->loginButton->blinkArt, c.blink) << c.account << "/" << c.password;
  }
  // Lit after its 12 dark ticks (the first was the step above): the screen shows the blink picture
  // in the arrow's place until the counter passes the 6 lit ticks and starts again (7 draws), a tick
  // being a step of the loop.
  const int ax = g_acctLoginGump->loginButton->x + 12, ay = g_acctLoginGump->loginButton->y + 12;
  ASSERT_NE(GetGumpPixel(5540, 12, 12), GetGumpPixel(5541, 12, 12));
  for (int i = 0; i < 11; ++i) step(kBlinkTickMs);
  EXPECT_EQ(pixel(ax, ay), GetGumpPixel(5540, 12, 12));
  step(kBlinkTickMs);
  EXPECT_EQ(pixel(ax, ay), GetGumpPixel(5541, 12, 12));
  for (int i = 0; i < 6; ++i) step(kBlinkTickMs);
  EXPECT_EQ(pixel(ax, ay), GetGumpPixel(5541, 12, 12));
  step(kBlinkTickMs);
  EXPECT_EQ(pixel(ax, ay), GetGumpPixel(5540, 12, 12));
}

TEST_F(MainMenuTest, TypingFillsTheFocusedEntryUpToSixteenCharacters) {
  OpenNewMainMenu();
  type("abcdefghijklmnopqrstu");
  EXPECT_EQ(g_acctLoginGump->passwordEntry->text(), "abcdefghijklmnop");
  g_acctLoginGump->passwordEntry->onKey(8);
  EXPECT_EQ(g_acctLoginGump->passwordEntry->text(), "abcdefghijklmno");
}

TEST_F(MainMenuTest, StandardButtonsOnTheMenuAndTheLogInScreen) {
  platform::OverrideRegionalLanguageCode(nullptr);
  OpenNewMainMenu();
  // The menu carries five of them; intro and ratings only the log-in screen.
  EXPECT_EQ(buttonsOf(g_mainMenuGump).size(), 5u);
  EXPECT_FALSE(hasButtonArt(g_mainMenuGump, 5510));
  EXPECT_FALSE(hasButtonArt(g_mainMenuGump, 9013));
  EXPECT_TRUE(hasButtonArt(g_acctLoginGump, 5510));
  EXPECT_TRUE(hasButtonArt(g_acctLoginGump, 9013));
  EXPECT_TRUE(hasButtonArt(g_acctLoginGump, 5540));
  // Quit at (555, 4) is in front: the menu's own copy.
  Gump* quit = GumpUnderPoint(560, 8, nullptr, true);
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->parent, g_mainMenuGump);
  step();
  EXPECT_EQ(pixel(620, 445), datagen::kLoginArrowColour);
}

TEST_F(MainMenuTest, RatingsButtonByLanguage) {
  struct Case {
    const char* code;
    bool shown;
  };
  const Case cases[] = {{nullptr, true}, {"enu", true}, {"ENU", true}, {"eNu", true}, {"deu", false}, {"jpn", false}};
  for (const Case& c : cases) {
    platform::OverrideRegionalLanguageCode(c.code);
    EXPECT_EQ(RatingsLanguagePasses(), c.shown) << (c.code ? c.code : "unset");
    OpenNewMainMenu();
    EXPECT_EQ(hasButtonArt(g_acctLoginGump, 9013), c.shown) << (c.code ? c.code : "unset");
  }
  platform::OverrideRegionalLanguageCode(nullptr);
}

TEST_F(MainMenuTest, TheSampleConfigPasswordIsStoredAsTheClientEncodesIt) {
  EXPECT_EQ(datagen::EncodeSamplePassword("sample"), EncodePassword("sample"));
  EXPECT_EQ(DecodePassword(datagen::EncodeSamplePassword("sample")), "sample");
}

}  // namespace
}  // namespace logintest

namespace logintest {
namespace {

TEST_F(MainMenuTest, EscapeOnTheLogInScreenReplacesTheMenuFromInsideItsOwnHandler) {
  OpenNewMainMenu();
  MainMenuGump* old = g_mainMenuGump;
  AcctLoginGump* screen = g_acctLoginGump;
  {
    DeadGumpScope scope;
    screen->passwordEntry->onKey(27);
    EXPECT_FALSE(IsValidObject(screen, __FILE__, __LINE__));
    EXPECT_FALSE(IsValidObject(old, __FILE__, __LINE__));
  }
  ASSERT_NE(g_mainMenuGump, nullptr);
  EXPECT_NE(g_mainMenuGump, old);
  ASSERT_NE(g_acctLoginGump, nullptr);
  EXPECT_EQ(g_acctLoginGump->parent, g_mainMenuGump);
  step();
  EXPECT_EQ(pixel(300, 420), datagen::kLoginPanelColour);
}

// The notice under the log-in panel, in its field of 360 x 30 at (200, 453) (the screen's last 27
// rows), reads whole on the screen as presented, in the data set's font 6.
TEST_F(MainMenuTest, TheNoticeLineReadsWholeInItsField) {
  LoadHues();
  OpenNewMainMenu();
  testsupport::PresentedScreen screen;
  screen.take();
  const char* notice = "Synthetic data set: any account and password will do.";
  EXPECT_TRUE(screen.showsWhole(testsupport::AsciiTextPicture(6, 1153, notice), Rect{200, 453, 560, 480}));
}

TEST_F(MainMenuTest, TheServerListShowsOverTheMenusBackdrop) {
  OpenNewMainMenu();
  g_acctLoginGump->active = false;
  step();
  // The log-in panel is gone with its screen; the menu's art stays behind.
  EXPECT_EQ(pixel(300, 420), datagen::kMenuArtColour);
  EXPECT_EQ(pixel(5, 200), datagen::kMenuBackdropColour);
}

// The quit button acts on the release of a press made on it, wherever the release is; a press made
// elsewhere does not become a quit by being released over it. Driven through the main window.
TEST_F(MainMenuTest, QuitActsOnTheReleaseOfAPressMadeOnIt) {
  struct Case {
    const char* name;
    int downX, downY, upX, upY;
    bool quits;
  };
  // The quit button is 80 x 24 at (555, 4).
  const Case cases[] = {
      {"on the button", 590, 15, 590, 15, true},
      {"released on the menu", 590, 15, 300, 300, true},
      {"released on the log-in panel", 590, 15, 350, 380, true},
      {"pressed elsewhere", 300, 300, 590, 15, false},
  };
  static int exits;
  SetProcessExitForTests([](int) { ++exits; });
  for (const Case& c : cases) {
    exits = 0;
    OpenNewMainMenu();
    step();
    MainWndProc(platform::WindowMessage{platform::Msg::LButtonDown, 0, 0, c.downX, c.downY});
    MainWndProc(platform::WindowMessage{platform::Msg::MouseMove, 0, 0, c.upX, c.upY});
    MainWndProc(platform::WindowMessage{platform::Msg::LButtonUp, 0, 0, c.upX, c.upY});
    EXPECT_EQ(exits, c.quits ? 1 : 0) << c.name;
    ReleaseCapturedGump(g_mouseCaptureGump);
  }
  SetProcessExitForTests([](int) {});
}

}  // namespace
}  // namespace logintest
