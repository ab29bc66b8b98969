// Leaving the world: the quit and the log-out, with the settings kept by the client (the layout saved,
// done at once) and stored on the server (0xD1 asked, the wait notice shown, done when 0xD1 answers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "gump/generic_gump_positions.h"
#include "windows/party.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "base/tick.h"
#include "login/confirm_boxes.h"
#include "login/igr_sessions.h"
#include "login/log_out.h"
#include "login/login_road.h"
#include "login/login_screens.h"
#include "login/screen_fixture.h"
#include "login/screens.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "platform/event_wait.h"
#include "platform/window.h"
#include "settings/client_core.h"
#include "shell/startup.h"
#include "settings/login_servers.h"
#include "messages/stored_settings.h"
#include "settings/server_config_files.h"
#include "text/macros.h"
#include "support/full_disk.h"
#include "support/loopback_server.h"
#include "support/net_client.h"
#include "support/world_model.h"
#include "windows/desktop.h"
#include "windows/status_gump.h"
#include "world/world_objects.h"
#include "net/message_budget.h"

namespace logintest {
namespace {

using Bytes = std::vector<uint8_t>;

std::vector<int> g_exits;

class LogOutTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    testsupport::ResetNetwork();
    testsupport::ResetWorldModel();
    g_exits.clear();
    // Macros an earlier test loaded would be saved and sent with the settings: none are loaded here.
    FreeMacros();
    SetProcessExitForTests([](int code) { g_exits.push_back(code); });
    ASSERT_NE(testsupport::ConnectClient(m_server, true), nullptr);
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
    g_loginConfirmed = true;
    g_inWorld = true;
    std::snprintf(g_accountName, sizeof g_accountName, "%s", "acct");
    std::snprintf(g_characterName, sizeof g_characterName, "%s", "Hero");
    g_chosenShardName = "Shard";
    ServerConfigFiles::setEnabled(false);
    ServerConfigFiles::setLogOutPending(false);
    ServerConfigFiles::setQuitAfterLogOut(false);
    ResetServerConfigFiles();
  }
  void TearDown() override {
    SetGameMessageSink(nullptr);
    ServerConfigFiles::setEnabled(false);
    ServerConfigFiles::setLogOutPending(false);
    ServerConfigFiles::setQuitAfterLogOut(false);
    testsupport::ClearWorldModel();
    testsupport::ResetNetwork();
    g_inWorld = false;
    g_loginConfirmed = false;
    g_chosenShardName.clear();
    g_characterName[0] = '\0';
    // A log-out only asks the room session to end; its thread would go on pinging into the next test.
    StopIgrSessions();
    ScreenTest::TearDown();
  }
  // The slots of the settings files sent (0xD0), then whether the log-out request (0xD1) came last.
  std::vector<int> settingsSlotsSentBeforeLogOut() const {
    std::vector<int> slots;
    for (size_t i = 0; i + 1 < sent.size(); ++i) {
      if (sent[i].size() < 4 || sent[i][0] != 0xD0) return {-1};
      slots.push_back(sent[i][3]);
    }
    if (sent.empty() || sent.back() != Bytes{0xD1, 0x01}) return {-2};
    return slots;
  }
  int sentCount(uint8_t id) const {
    int n = 0;
    for (const Bytes& m : sent) n += !m.empty() && m[0] == id;
    return n;
  }
  static void ServerAnswersLogOut() {
    uint8_t reply[] = {0xD1, 0x01};
    const MessageCostMeter meter(reply);
    FindMessageHandler(0xD1)(reply);
  }
  static bool SavingNoticeShown() {
    for (Gump* g = g_gumpListHead; g; g = g->next) {
      if (dynamic_cast<IGRSaveGump*>(g)) return true;
    }
    return false;
  }
  std::string desktopFile() const { return m_dir.file("Desktop/acct/Shard/Hero/desktop.kzs"); }

  testsupport::LoopbackServer m_server;
  std::vector<Bytes> sent;
};

TEST_F(LogOutTest, QuitWithTheSettingsKeptHereSavesTheLayoutAndEnds) {
  auto* status = new StatusGump(g_player, false);
  AddGump(status, nullptr);
  QuitGame();
  EXPECT_EQ(g_exits, std::vector<int>{0});
  EXPECT_EQ(sentCount(0xD1), 0);
  const std::string saved = ReadFile(desktopFile());
  ASSERT_GT(saved.size(), 4u);
  EXPECT_EQ(saved[4], 1) << "the status window's record first";
  // The main window is destroyed on the way out and saves again: the layout written by the quit stays.
  SaveDesktop();
  EXPECT_EQ(ReadFile(desktopFile()), saved);
}

// A quit on a full disk, where the character's folder for the layout cannot be made: the quit ends
// as any quit does, with status 0 (not the fatal report's 1 and its box). In a process of its own,
// whose disk is full (a small memory disk with no room over the folder, seen by that process alone).
TEST_F(LogOutTest, AQuitOnAFullDiskEndsAsAnyQuit) {
  if (!testsupport::FullDiskPossible()) GTEST_SKIP() << "no mount namespace of its own for a full disk here";
  const std::string desktop = m_dir.file("Desktop");
  std::filesystem::create_directory(desktop);
  AddGump(new StatusGump(g_player, false), nullptr);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!testsupport::MountFullDiskAt(desktop)) std::_Exit(2);
        QuitGame();
        std::string failures;
        if (g_exits != std::vector<int>{0}) failures += "the quit did not end with status 0\n";
        std::fputs(failures.c_str(), stderr);
        std::_Exit(failures.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(LogOutTest, QuitWithServerStoredSettingsWaitsForTheServer) {
  ServerConfigFiles::setEnabled(true);
  QuitGame();
  EXPECT_TRUE(g_exits.empty());
  // Every settings file not yet exchanged goes up before the log-out request: the data set's word
  // lists (slots 0, 1) and what the quit saved under "Desktop/common/" (5, 7, and the layout, 9).
  EXPECT_EQ(settingsSlotsSentBeforeLogOut(), (std::vector<int>{0, 1, 5, 7, 9}));
  EXPECT_TRUE(SavingNoticeShown());
  // Quitting saves the layout first, into the files that go up to the server (a log-out to the
  // menu does not).
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("Desktop/common/desktop.kzs")));
  ServerAnswersLogOut();
  EXPECT_EQ(g_exits, std::vector<int>{0});
  EXPECT_EQ(sentCount(0xD1), 1);
  EXPECT_FALSE(ServerConfigFiles::isEnabled());
  EXPECT_FALSE(ServerConfigFiles::isLogOutPending());
}

TEST_F(LogOutTest, ClosingTheWindowAgainWhileWaitingEndsWithoutAskingTwice) {
  ServerConfigFiles::setEnabled(true);
  QuitGame();
  QuitGame();
  EXPECT_EQ(g_exits, std::vector<int>{0});
  EXPECT_EQ(sentCount(0xD1), 1);
}

// The window's close (as a signal or the desktop asks for the end) while the server keeps the
// settings and never answers the log-out request: the main loop, on the test's clock, ends the
// program once the server has had its time, the layout saved first.
uint32_t g_loopEndsAt = 0;
uint32_t g_exitAt = 0;

TEST_F(LogOutTest, AQuitTheServerNeverAnswersEndsWithinItsBound) {
  ServerConfigFiles::setEnabled(true);
  SetProcessExitForTests([](int code) {
    g_exits.push_back(code);
    g_exitAt = s_now;
  });
  g_getWallClockMs = []() -> uint64_t { return uint64_t{1'700'000'000'000} + s_now; };
  // Each wait of the loop moves the clock on by its time-out; the run ends once the program has.
  g_waitForEvents = [](const std::vector<platform::PollEntry>&, int timeoutMs) {
    if (!g_exits.empty() || s_now >= g_loopEndsAt) {
      platform::PostQuitMessage(0);
      return true;
    }
    s_now += static_cast<uint32_t>(std::max(timeoutMs, 1));
    return false;
  };
  const uint32_t closedAt = s_now;
  g_loopEndsAt = closedAt + 20'000;
  platform::ClearWindowMessages();
  platform::PostWindowMessage({platform::Msg::Close});
  RunMainLoop(s_now);
  g_waitForEvents = platform::WaitForEvents;
  platform::ClearWindowMessages();
  EXPECT_EQ(sentCount(0xD1), 1);
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("Desktop/common/desktop.kzs")));
  ASSERT_EQ(g_exits, std::vector<int>{0});
  EXPECT_GE(g_exitAt - closedAt, kQuitAnswerWaitMs);
  EXPECT_LE(g_exitAt - closedAt, kQuitAnswerWaitMs + 100) << "a step after the bound at most";
}

TEST_F(LogOutTest, LogOutWithServerStoredSettingsReturnsToTheMenuWhenTheServerAnswers) {
  ServerConfigFiles::setEnabled(true);
  const uint32_t before = g_logOutToMainMenuCount;
  LogOutConfirmed();
  // The data set's word lists were never exchanged: they go up before the log-out request; the
  // log-out to the menu saves nothing under "Desktop/common/".
  EXPECT_EQ(settingsSlotsSentBeforeLogOut(), (std::vector<int>{0, 1}));
  EXPECT_TRUE(SavingNoticeShown());
  EXPECT_EQ(g_mainMenuGump, nullptr);
  EXPECT_TRUE(g_inWorld);

  ServerAnswersLogOut();
  EXPECT_TRUE(g_exits.empty());
  EXPECT_EQ(g_logOutToMainMenuCount, before + 2);
  EXPECT_NE(g_mainMenuGump, nullptr);
  EXPECT_FALSE(SavingNoticeShown());
  EXPECT_FALSE(g_inWorld);
  EXPECT_EQ(g_accountName[0], '\0');
  EXPECT_EQ(sentCount(0xD1), 1);
  // The layout is the server's to keep: nothing was written here.
  EXPECT_FALSE(std::filesystem::exists(desktopFile()));
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("Desktop/common/desktop.kzs")));
}

TEST_F(LogOutTest, LogOutWithTheSettingsKeptHereSavesTheLayout) {
  LogOutConfirmed();
  EXPECT_EQ(sentCount(0xD1), 0);
  EXPECT_TRUE(std::filesystem::exists(desktopFile()));
  EXPECT_NE(g_mainMenuGump, nullptr);
  EXPECT_FALSE(g_inWorld);
  EXPECT_TRUE(g_exits.empty());
}

TEST_F(LogOutTest, AnUnaskedLogOutReplyChangesNothing) {
  ServerAnswersLogOut();
  EXPECT_TRUE(g_exits.empty());
  EXPECT_TRUE(g_inWorld);
  EXPECT_EQ(g_mainMenuGump, nullptr);
}

TEST_F(LogOutTest, OutsideTheWorldServerStoredSettingsDoNotHoldTheQuit) {
  ServerConfigFiles::setEnabled(true);
  g_inWorld = false;
  QuitGame();
  EXPECT_EQ(g_exits, std::vector<int>{0});
  EXPECT_EQ(sentCount(0xD1), 0);
}

// The next character starts afresh: the server's windows open where the server puts them, no party
// is left over, and the internet-game-room session of the character left is asked to end.
TEST_F(LogOutTest, ALogOutForgetsTheServerWindowsPlacesAndThePartyAndEndsTheRoomSession) {
  g_partyList.members[0].serial = 0x00000100;
  SetGenericGumpMaster(7, 5);
  RememberGenericGumpPosition(7, 100, 120);
  IgrSessionDescription session;
  session.account = "acct";
  BeginIgrSession(session);
  ASSERT_EQ(LookupGenericGumpPosition(5).x, 100);
  ASSERT_FALSE(IgrSessionStopRequested());
  LogOutToMainMenu();
  EXPECT_NE(g_mainMenuGump, nullptr);
  EXPECT_EQ(LookupGenericGumpPosition(5).x, -1);
  EXPECT_EQ(LookupGenericGumpPosition(7).x, -1);
  // The master link went too: type 7 keeps its own place again.
  RememberGenericGumpPosition(7, 30, 40);
  EXPECT_EQ(LookupGenericGumpPosition(5).x, -1);
  EXPECT_EQ(LookupGenericGumpPosition(7).y, 40);
  EXPECT_TRUE(IgrSessionStopRequested());
  EXPECT_FALSE(g_partyList.isMember(0x00000100));
  ClearGenericGumpPositions();
}

}  // namespace
}  // namespace logintest
