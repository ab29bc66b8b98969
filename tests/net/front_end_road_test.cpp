// The log-in road driven from the screens as a player drives it, against loopback servers over real
// sockets: the log-in press, the server list and its choice, the character list and play, the ways
// back, and the faults the road must not have (an unknown server id, a count with its high byte set,
// a peer that never drains the log-out notice).
#include <string>

#include "gump/input_control.h"
#include "gump/message_box.h"
#include "login/login_road.h"
#include "login/screen_button.h"
#include "login/main_menu.h"
#include "login_fixture.h"
#include "support/bytes.h"
#include "support/login_server.h"

namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::LoopbackServer;
using testsupport::PollUntil;
using testsupport::ServerListMessage;
using testsupport::Text;

class FrontEndRoadTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    ASSERT_TRUE(login.listening());
    login.setPump([] { PollNetwork(); });
    LoginServerEntry entry;
    entry.address = login.address();
    entry.port = login.port();
    AddLoginServerEntry(g_loginServers, entry);
    g_optRememberAcctPW = 1;
    OpenNewMainMenu();
    g_acctLoginGump->accountEntry->setText("acct");
    g_acctLoginGump->passwordEntry->setText("secret");
  }
  static std::string cfg(const std::string& dir) {
    std::string text;
    if (FILE* f = std::fopen((dir + "/kz.cfg").c_str(), "rb")) {
      char b[4096];
      size_t n;
      while ((n = std::fread(b, 1, sizeof b, f)) > 0) text.append(b, n);
      std::fclose(f);
    }
    return text;
  }
  LoopbackServer login;
};

TEST_F(FrontEndRoadTest, TwoPressesOnAnOpenConnectionSendTwoLogInsAndConnectOnce) {
  LogInPressed(g_acctLoginGump);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  const Bytes expected = Cat({{0x80}, Text("acct", 30), Text("secret", 30), {0}});
  EXPECT_EQ(login.receiveMessage(), expected);
  ASSERT_NE(g_acctLoginGump, nullptr);
  EXPECT_FALSE(g_acctLoginGump->active);
  EXPECT_TRUE(g_mainMenuGump->active);  // the backdrop stays
  LogInPressed(g_acctLoginGump);
  EXPECT_EQ(login.receiveMessage(), expected);
  // No second connection was made.
  EXPECT_FALSE(login.accept(LoopbackServer::Mode::Login, false, 100));
  const std::string text = cfg(m_dir.path());
  EXPECT_NE(text.find("GlobalQueue=off"), std::string::npos) << text;
  EXPECT_NE(text.find("AcctID=acct"), std::string::npos) << text;
  EXPECT_EQ(text.find("RememberAcctPW=yes"), std::string::npos) << text;
  EXPECT_EQ(g_optRememberAcctPW, 0);
}

TEST_F(FrontEndRoadTest, AFailedConnectLeavesTheLogInScreenUnderItsBox) {
  ClearLoginServerLists();
  LoginServerEntry nowhere;
  nowhere.address = 0x7F000001;
  nowhere.port = 1;  // nothing listens there
  AddLoginServerEntry(g_loginServers, nowhere);
  LogInPressed(g_acctLoginGump);
  ASSERT_EQ(LiveMessageBoxes().size(), 1u);
  EXPECT_EQ(LiveMessageBoxes()[0]->text(), u"Couldn't connect to Virelune.  Please try again in a few moments.");
  EXPECT_FALSE(g_acctLoginGump->active);
  EXPECT_EQ(g_waitingBox, nullptr);
}

TEST_F(FrontEndRoadTest, ServerListPicksBackAndTheUnknownId) {
  LogInPressed(g_acctLoginGump);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  login.receiveMessage();
  g_optLastServerID = 99;  // not listed: the first row is pre-selected
  login.send(ServerListMessage(0x2A, {{7, "Alpha  "}, {9, "Second"}}));
  ASSERT_TRUE(PollUntil([] { return g_serverListGump != nullptr; }));
  EXPECT_EQ(g_serverListGump->preselectedId, 7u);
  EXPECT_EQ(g_serverListGump->preselectedName, "Alpha  ");
  // An id the table does not hold sends nothing and the list stays.
  captureSent();
  EXPECT_FALSE(SelectServer(12));
  EXPECT_TRUE(sent.empty());
  EXPECT_NE(g_serverListGump, nullptr);
  // Enter picks the pre-selected server: 0xA0, the list goes, "Connecting... " waits for the relay.
  g_serverListGump->onKey(13);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0xA0, 0, 7}));
  EXPECT_EQ(g_serverListGump, nullptr);
  EXPECT_EQ(g_chosenShardName, "Alpha");
  ASSERT_NE(g_waitingBox, nullptr);
  EXPECT_EQ(g_waitingBox->text(), u"Connecting... ");
  EXPECT_NE(cfg(m_dir.path()).find("LastServerID=7"), std::string::npos);
}

TEST_F(FrontEndRoadTest, BackFromTheServerListClosesTheConnectionForANewMainMenu) {
  LogInPressed(g_acctLoginGump);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  login.receiveMessage();
  login.send(ServerListMessage(0x2A, {{7, "Alpha"}}));
  ASSERT_TRUE(PollUntil([] { return g_serverListGump != nullptr; }));
  MainMenuGump* old = g_mainMenuGump;
  // The back arrow is the list's button at (586, 435).
  Gump* back = nullptr;
  for (Gump* c = g_serverListGump->firstChild; c; c = c->next) {
    if (c->x == 586 && c->y == 435) back = c;
  }
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->isButtonGump());
  // No pictures are loaded here, so the button has no size to click: its action runs as a click would.
  static_cast<ScreenButton*>(back)->action(g_serverListGump);
  EXPECT_EQ(g_serverListGump, nullptr);
  EXPECT_NE(g_mainMenuGump, old);
  ASSERT_NE(g_acctLoginGump, nullptr);
  EXPECT_TRUE(g_acctLoginGump->active);
  EXPECT_FALSE(IsConnectionOpen());
}

TEST_F(FrontEndRoadTest, OnlyTheCountsLowByteCounts) {
  Bytes list = ServerListMessage(3, {{5, "Only"}});
  // key, then the count: 0x0101 lists one server.
  ASSERT_GE(list.size(), 6u);
  list[4] = 0x01;
  LogInPressed(g_acctLoginGump);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  login.receiveMessage();
  login.send(list);
  ASSERT_TRUE(PollUntil([] { return g_serverListGump != nullptr; }));
  EXPECT_EQ(g_serverTable.count, 1);
  EXPECT_EQ(g_serverListGump->order, (std::vector<int>{0}));
}

TEST_F(FrontEndRoadTest, CharacterListRowsAddAndRemove) {
  struct Step {
    bool add;
    std::string name;
    int slot;
    std::vector<std::string> rows;
  };
  const Step steps[] = {
      {true, "Ann", 0, {"Ann"}},        {true, "", 1, {"Ann"}},  // empty names are not rows
      {true, "Bob", 2, {"Ann", "Bob"}}, {true, "Cid", 4, {"Ann", "Bob", "Cid"}},
      {false, "", 2, {"Ann", "Cid"}},   {false, "", 3, {"Ann", "Cid"}},  // a slot not listed
  };
  auto* list = new CharacterSelectGump();
  ShowCharacterSelect(list);
  for (const Step& s : steps) {
    if (s.add) {
      list->addCharacter(s.name, s.slot);
    } else {
      list->removeCharacter(s.slot);
    }
    std::vector<std::string> names;
    for (const auto& r : list->rows) names.push_back(r.name);
    EXPECT_EQ(names, s.rows) << s.name << " " << s.slot;
    for (int i = 0; i < CharacterSelectGump::kRows; ++i) {
      EXPECT_EQ(list->rowGumps[i]->active, i < static_cast<int>(s.rows.size())) << i;
      EXPECT_EQ(list->rowGumps[i]->text(), i < static_cast<int>(s.rows.size()) ? s.rows[size_t(i)] : "") << i;
    }
  }
  // At the slot count (five here) the new button hides; a removal shows it again.
  for (int slot = 5; list->characterCount() < 5; ++slot) list->addCharacter("X" + std::to_string(slot), slot);
  EXPECT_FALSE(list->newButton->active);
  list->removeCharacter(0);
  EXPECT_TRUE(list->newButton->active);
}

TEST_F(FrontEndRoadTest, EscapeOnTheCharacterListSendsTheLogOutNoticeThenANewMainMenu) {
  LogInPressed(g_acctLoginGump);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  login.receiveMessage();
  auto* list = new CharacterSelectGump();
  list->addCharacter("Ann", 0);
  ShowCharacterSelect(list);
  MainMenuGump* old = g_mainMenuGump;
  list->onKey(27);
  EXPECT_EQ(login.receiveMessage(), (Bytes{0x01, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(g_characterSelectGump, nullptr);
  EXPECT_NE(g_mainMenuGump, old);
  EXPECT_FALSE(IsConnectionOpen());
}

TEST_F(FrontEndRoadTest, PlayWritesTheCharacterAndSendsThePlayRequest) {
  LogInPressed(g_acctLoginGump);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  login.receiveMessage();
  auto* list = new CharacterSelectGump();
  list->addCharacter("Ann", 0);
  list->addCharacter("Bob", 3);
  ShowCharacterSelect(list);
  list->onChildPressed(list->rowGumps[1]);
  EXPECT_EQ(list->selected, 1);
  captureSent();
  list->onKey(13);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], 0x5D);
  EXPECT_EQ(Bytes(sent[0].begin() + 5, sent[0].begin() + 8), Text("Bob", 3));
  EXPECT_FALSE(list->active);
  const std::string text = cfg(m_dir.path());
  EXPECT_NE(text.find("PlayerName=Bob"), std::string::npos) << text;
  EXPECT_NE(text.find("DefaultChar=1"), std::string::npos) << text;
}

}  // namespace
