// The ends of the log-in road as a user meets them, driven through the main window's keys: after
// every box the screen beneath must be shown, hold the keyboard focus and answer Enter and Escape.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/back_buffer.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump/waiting_gump.h"
#include "login/login_fixture.h"
#include "login/login_road.h"
#include "login/main_menu.h"
#include "platform/window.h"
#include "shell/main_window.h"
#include "support/bytes.h"
#include "support/login_server.h"
#include "support/screen_text.h"

namespace {

using testsupport::Bytes;
using testsupport::CharacterListMessage;
using testsupport::LoopbackServer;
using testsupport::PollUntil;
using testsupport::RelayMessage;
using testsupport::ServerListMessage;

const Bytes kLogOutNotice{0x01, 0xFF, 0xFF, 0xFF, 0xFF};

bool Live(const Gump* gump) { return gump && IsValidObject(gump, __FILE__, __LINE__); }

// Drawn and hit: the gump and every parent active, the root in the window list.
bool Shown(const Gump* gump) {
  if (!Live(gump)) return false;
  const Gump* root = gump;
  for (; root->parent; root = root->parent) {
    if (!root->active) return false;
  }
  if (!root->active) return false;
  for (Gump* g = g_gumpListHead; g; g = g->next) {
    if (g == root) return true;
  }
  return false;
}

// The keyboard focus is the gump or lies inside it.
bool Focused(const Gump* gump) {
  for (const Gump* g = g_keyboardFocusGump; Live(g); g = g->parent) {
    if (g == gump) return true;
  }
  return false;
}

void Key(int code) { MainWndProc(platform::WindowMessage{platform::Msg::Char, static_cast<uint32_t>(code)}); }

class DeadEndsTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    ASSERT_TRUE(login.listening());
    login.setPump([] { PollNetwork(); });
    useServer(login.port());
    OpenNewMainMenu();
    g_acctLoginGump->accountEntry->setText("acct");
    g_acctLoginGump->passwordEntry->setText("secret");
  }
  static void useServer(uint16_t port) {
    ClearLoginServerLists();
    LoginServerEntry entry;
    entry.address = 0x7F000001;
    entry.port = port;
    AddLoginServerEntry(g_loginServers, entry);
  }
  // Enter on the log-in screen: the account log-in reaches the server.
  bool logIn() {
    EXPECT_TRUE(Focused(g_acctLoginGump));
    Key(13);
    return login.accept(LoopbackServer::Mode::Login) && login.receiveMessage()[0] == 0x80;
  }
  // The log-in screen is what the user has: shown, focused, the account name kept; Escape on it
  // gives a fresh one.
  void expectUsableLogInScreen() {
    EXPECT_TRUE(LiveMessageBoxes().empty());
    EXPECT_EQ(g_waitingBox, nullptr);
    ASSERT_TRUE(Shown(g_acctLoginGump));
    EXPECT_TRUE(Focused(g_acctLoginGump));
    EXPECT_EQ(g_acctLoginGump->accountEntry->text(), "acct");
    MainMenuGump* menu = g_mainMenuGump;
    Key(27);
    EXPECT_NE(g_mainMenuGump, menu);
    ASSERT_TRUE(Shown(g_acctLoginGump));
    EXPECT_TRUE(Focused(g_acctLoginGump));
    EXPECT_EQ(g_acctLoginGump->accountEntry->text(), "acct");
  }
  LoopbackServer login;
};

TEST_F(DeadEndsTest, EveryRefusalOfTheLogInLeavesAUsableLogInScreen) {
  // The error notices 0x53 of codes 2 and 6 at the account step (no character list yet) keep the
  // connection: Escape on the screen they leave closes it.
  enum class Way { Refused, RefusedLoggingOut, ServersDown, ErrorNotice2, ErrorNotice6 };
  for (Way way : {Way::Refused, Way::RefusedLoggingOut, Way::ServersDown, Way::ErrorNotice2, Way::ErrorNotice6}) {
    SCOPED_TRACE(static_cast<int>(way));
    ASSERT_TRUE(logIn());
    switch (way) {
      case Way::Refused: login.send({0x82, 3}); break;
      case Way::RefusedLoggingOut: login.send({0x82, 0}); break;
      case Way::ServersDown: login.send(ServerListMessage(1, {})); break;
      case Way::ErrorNotice2: login.send({0x53, 2}); break;
      case Way::ErrorNotice6: login.send({0x53, 6}); break;
    }
    ASSERT_TRUE(PollUntil([] { return !LiveMessageBoxes().empty(); }));
    EXPECT_FALSE(Shown(g_acctLoginGump));  // the box stands alone over the backdrop
    Key(13);
    expectUsableLogInScreen();
    login.closeClient();
  }
}

TEST_F(DeadEndsTest, AFailedConnectLeavesAUsableLogInScreen) {
  useServer(1);  // nothing listens there
  Key(13);
  ASSERT_EQ(LiveMessageBoxes().size(), 1u);
  EXPECT_FALSE(Shown(g_acctLoginGump));
  Key(13);
  expectUsableLogInScreen();
}

// Dismissing a wait that logs out tells the server (0x01), closes the connection and brings the
// log-in screen back with the account name.
TEST_F(DeadEndsTest, DismissingAWaitLogsOutToAUsableLogInScreen) {
  enum class Wait { Verifying, Entering };
  for (Wait wait : {Wait::Verifying, Wait::Entering}) {
    SCOPED_TRACE(static_cast<int>(wait));
    ASSERT_TRUE(logIn());
    if (wait == Wait::Entering) {
      login.send(CharacterListMessage({"Ann"}, {}, 0));
      ASSERT_TRUE(PollUntil([] { return g_characterSelectGump != nullptr; }));
      ASSERT_TRUE(Focused(g_characterSelectGump));
      Key(13);
      ASSERT_EQ(login.receiveMessage()[0], 0x5D);
    }
    ASSERT_NE(g_waitingBox, nullptr);
    EXPECT_EQ(g_waitingBox->text(), wait == Wait::Verifying ? u"Verifying Account... " : u"Entering Ostvane...");
    Key(13);
    EXPECT_EQ(login.receiveMessage(), kLogOutNotice);
    EXPECT_TRUE(login.clientClosed());
    EXPECT_FALSE(IsConnectionOpen());
    EXPECT_EQ(g_characterSelectGump, nullptr);
    expectUsableLogInScreen();
  }
}

// The intro button leaves the road: the server hears the client go before the connection closes.
TEST_F(DeadEndsTest, TheIntroTellsTheServerBeforeClosing) {
  ASSERT_TRUE(logIn());
  ReplayIntro(g_acctLoginGump);
  EXPECT_EQ(login.receiveMessage(), kLogOutNotice);
  EXPECT_TRUE(login.clientClosed());
  EXPECT_FALSE(IsConnectionOpen());
}

// The wait from a chosen server to the character list ends on a usable log-in screen: the game
// server dropping the connection right after the game log-in ends it with "Connection lost" (read on
// the screen), whose OK logs out; Enter on the wait itself gives the relay up the same way, telling
// the game server.
TEST_F(DeadEndsTest, TheWaitForTheGameServerEndsOnAUsableLogInScreen) {
  testsupport::SampleUnicodeFonts fonts;  // the boxes' words are drawn as they are made
  g_backBufferSize = {640, 480};
  FreeBackBuffer();
  RecreateBackBuffer();
  enum class End { Dropped, GivenUp };
  for (End end : {End::Dropped, End::GivenUp}) {
    SCOPED_TRACE(static_cast<int>(end));
    ASSERT_TRUE(logIn());
    login.send(ServerListMessage(1, {{1, "Shard"}}));
    ASSERT_TRUE(PollUntil([] { return g_serverListGump != nullptr; }));
    Key(13);  // the pre-selected server
    ASSERT_EQ(login.receiveMessage()[0], 0xA0);
    LoopbackServer game;
    game.setPump([] { PollNetwork(); });
    login.send(RelayMessage(game.address(), game.port(), 0x12345678));
    ASSERT_TRUE(game.accept(LoopbackServer::Mode::Game, true));
    ASSERT_EQ(game.receiveMessage()[0], 0x91);
    if (end == End::Dropped) {
      game.closeClient();
      ASSERT_TRUE(PollUntil([] { return WaitingBoxOpen() && g_waitingBox->text() == u"Connection lost"; }));
      int x = 0, y = 0;
      GetGumpAbsolutePosition(g_waitingBox, x, y);
      testsupport::PresentedScreen screen;
      screen.take();
      // The box's words: font 0 with its blanks 6 pixels wide, in the text area inside its frame.
      const int spaceWidth = GetUnicodeSpaceWidth();
      SetUnicodeSpaceWidth(6);
      const testsupport::TextPicture words = testsupport::UnicodeTextPicture(0, u"Connection lost", 1);
      SetUnicodeSpaceWidth(spaceWidth);
      EXPECT_TRUE(screen.showsWhole(words, Rect{x + 44, y + 44, x + 356, y + 244}));
      EXPECT_FALSE(Shown(g_acctLoginGump));
    }
    Key(13);
    if (end == End::GivenUp) {
      EXPECT_EQ(game.receiveMessage(), kLogOutNotice);
      EXPECT_TRUE(game.clientClosed());
    }
    expectUsableLogInScreen();
    login.closeClient();
  }
}

using DeadEndsDeathTest = DeadEndsTest;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A full disk at log-in: the settings the log-in writes find no room (here the limit the kernel puts
// on the size of the files the process writes, which fails a write as a full disk does). kz.cfg stays
// whole, and the log-in goes on: the account log-in reaches the server under its wait. (In a process
// of its own: the limit is the whole process's.)
TEST_F(DeadEndsDeathTest, AFullDiskAtLogInKeepsTheSettingsWholeAndGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string path = m_dir.file("kz.cfg");
        std::string before = "GlobalQueue=on\r\n";
        while (before.size() < 4096) before += ";------------------------------\r\n";
        std::ofstream(path, std::ios::binary) << before;
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool loggedIn = logIn();
        std::string failures;
        if (!loggedIn) failures += "no account log-in reached the server\n";
        if (FileText(path) != before) failures += "kz.cfg changed\n";
        if (std::filesystem::exists(path + ".tmp")) failures += "a temporary file was left\n";
        if (!WaitingBoxOpen() || g_waitingBox->text() != u"Verifying Account... ") failures += "no wait for the server\n";
        if (!LiveMessageBoxes().empty()) failures += "a box over the log-in\n";
        std::fputs(failures.c_str(), stderr);
        std::_Exit(failures.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
