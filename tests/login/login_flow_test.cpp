// The login sequence end to end against loopback login and game servers over 127.0.0.1: account
// login, server list, selection, the relay in game mode with the key stream, the character list,
// play and world entry, then a second shard connection and switches between the two.
#include <functional>
#include <string>

#include "graphics/app_window.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump/waiting_gump.h"
#include "login/character_boxes.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "l10n/cliloc.h"
#include "l10n/language.h"
#include "login/login_fixture.h"
#include "shell/main_window.h"
#include "support/bytes.h"
#include "support/login_server.h"
#include "world/player_mobile.h"
#include "world/player_state.h"
#include "world/world_objects.h"

namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::LoopbackServer;
using testsupport::Text;
using testsupport::PollUntil;


// 0xAD as the switch sends "=tp (...)": type 0, speech hue, font 3, language, big-endian UTF-16.
Bytes TeleportSpeech(const std::string& text) {
  Bytes payload{0, static_cast<uint8_t>(g_speechHue >> 8), static_cast<uint8_t>(g_speechHue), 0, 3};
  Bytes language = Text(GetLanguageCode(), 4);
  payload.insert(payload.end(), language.begin(), language.end());
  for (char c : text) payload.insert(payload.end(), {0, static_cast<uint8_t>(c)});
  payload.insert(payload.end(), {0, 0});
  return testsupport::VariableMessage(0xAD, payload);
}

class LoginFlowTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    for (LoopbackServer* s : {&login, &game1, &game2}) {
      ASSERT_TRUE(s->listening());
      s->setPump([] { PollNetwork(); });
    }
    LoginServerEntry entry;
    entry.address = login.address();
    entry.port = login.port();
    AddLoginServerEntry(g_loginServers, entry);
    OpenNewMainMenu();
  }

  // Account login through the relay to game1 and into the world; answers the main record.
  ConnectionRecord* loginToWorld() {
    EXPECT_EQ(ConnectLoginServer(), 1);
    EXPECT_TRUE(login.accept(LoopbackServer::Mode::Login));
    EXPECT_EQ(login.seed(), FakeLocalAddress());
    BeginAccountLogin(g_accountName, g_accountPassword, 0x11);
    EXPECT_EQ(g_waitingBox->text(), u"Verifying Account... ");
    EXPECT_EQ(login.receiveMessage(), Cat({{0x80}, Text("acct", 30), Text("secret", 30), {0x11}}));

    login.send(testsupport::ServerListMessage(0x2A, {{7, "Alpha"}, {9, "Second"}}));
    EXPECT_TRUE(PollUntil([] { return g_serverListGump != nullptr; }));
    EXPECT_EQ(g_nextLoginKey, 0x2A);
    EXPECT_EQ(g_serverTable.names[1], "Second");
    EXPECT_FALSE(g_acctLoginGump->active);
    SelectServer(7);  // the log-in connection now carries "Alpha"
    EXPECT_EQ(login.receiveMessage(), (Bytes{0xA0, 0, 7}));

    login.send(testsupport::RelayMessage(login.address(), game1.port(), 0xCAFEF00D));
    EXPECT_TRUE(PollUntil([] { return g_onGameServer; }));  // the relay runs at a poll
    EXPECT_TRUE(game1.accept(LoopbackServer::Mode::Game, true));
    EXPECT_EQ(game1.seed(), 0xCAFEF00Du);  // the new seed goes first
    EXPECT_EQ(game1.receiveMessage(), Cat({{0x91, 0xCA, 0xFE, 0xF0, 0x0D}, Text("acct", 30), Text("secret", 30)}));
    EXPECT_TRUE(g_onGameServer);
    EXPECT_EQ(g_gameSocket->gameMode, 1);
    EXPECT_EQ(g_gameSocket->relayed, 1);

    game1.send(testsupport::CharacterListMessage({"Mira", "", "Bob"}, {{0, "Haven", "The docks"}}, 0));
    EXPECT_TRUE(PollUntil([] { return g_characterSelectGump != nullptr; }));
    if (!g_characterSelectGump) return nullptr;
    EXPECT_EQ(g_characterSelectGump->characterCount(), 2);
    EXPECT_EQ(g_startLocations.texts[0], "Haven: The docks");

    BeginPlayCharacter("Mira", 0);
    EXPECT_EQ(g_waitingBox->text(), u"Entering Ostvane...");
    Bytes block(30, 0);
    block[13] = 1;  // the ClientLogin counter, now 1
    EXPECT_EQ(game1.receiveMessage(),
              Cat({{0x5D, 0xED, 0xED, 0xED, 0xED}, Text("Mira", 30), block, {0, 0, 0, 0, 0x0A, 0, 0, 5}}));
    game1.send({0x55});
    EXPECT_TRUE(PollUntil([] { return g_inWorld; }));
    return FindRecordBySocket(g_gameSocket);
  }

  LoopbackServer login, game1, game2;
};

TEST_F(LoginFlowTest, AccountLoginRelayCharacterListPlayAndWorldEntry) {
  ASSERT_NE(loginToWorld(), nullptr);
  EXPECT_EQ(g_connections.size(), 1u);
  char counter[16] = {};
  ASSERT_TRUE(ReadConfigValue(kCfgClientLogin, counter, sizeof counter));
  EXPECT_STREQ(counter, "1");
}

TEST_F(LoginFlowTest, ASecondShardLogsInBesideTheFirstAndTheSwitchesTeleport) {
  ConnectionRecord* main = loginToWorld();
  ASSERT_NE(main, nullptr);
  if (g_player == nullptr) CreatePlayerMobile();
  g_player->x = 1000, g_player->y = 2000, g_player->z = 10;

  ConnectAdditionalShard("second", -1);
  ASSERT_EQ(g_connections.size(), 2u);
  ConnectionRecord* shard = g_connections[1].get();
  EXPECT_EQ(g_gameSocket, main->socket);  // the new connection does not become current
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  EXPECT_EQ(login.receiveMessage(), Cat({{0x80}, Text("acct", 30), Text("secret", 30), {0x2A}}));

  // The shard's server is chosen by name, whatever its letter case.
  login.send(testsupport::ServerListMessage(0x2B, {{7, "Alpha"}, {12, "SECOND"}}));
  EXPECT_EQ(login.receiveMessage(), (Bytes{0xA0, 0, 12}));
  login.send(testsupport::RelayMessage(login.address(), game2.port(), 0x0BADCAFE));
  ASSERT_TRUE(PollUntil([&] { return shard->socket != nullptr && shard->socket->gameMode == 1; }));
  ASSERT_TRUE(game2.accept(LoopbackServer::Mode::Game, true));
  EXPECT_EQ(game2.seed(), 0x0BADCAFEu);
  EXPECT_EQ(game2.receiveMessage(), Cat({{0x91, 0x0B, 0xAD, 0xCA, 0xFE}, Text("acct", 30), Text("secret", 30)}));
  ASSERT_NE(shard->socket, nullptr);
  EXPECT_EQ(shard->socket->gameMode, 1);

  // Its character list plays the first character at once, on that connection.
  game2.send(testsupport::CharacterListMessage({"", "Zed"}, {}, 0));
  EXPECT_EQ(game2.receiveMessage(),
            Cat({{0x5D, 0xED, 0xED, 0xED, 0xED}, Text("Zed", 30), Bytes(30, 0), {0, 0, 0, 1, 0x0A, 0, 0, 5}}));
  EXPECT_EQ(shard->characterName, "Zed");
  EXPECT_EQ(g_gameSocket, main->socket);

  // Both logged in: the menu lists them in order, the current one greyed; choosing the shard
  // switches to it and places the player where that connection left it.
  main->socket->inGame = 1;
  shard->socket->inGame = 1;
  std::vector<ConnectionMenuEntry> shown;
  int shardHandle = shard->socket->handle();
  SetConnectionMenuChooser([&](const std::vector<ConnectionMenuEntry>& entries) {
    shown = entries;
    return shardHandle;
  });
  SelectConnection(-1);
  ASSERT_EQ(shown.size(), 2u);
  // The main connection carries the name of the server chosen in the list.
  EXPECT_EQ(shown[0].text, "Alpha");
  EXPECT_TRUE(shown[0].greyed);
  EXPECT_EQ(shown[1].text, "second");
  EXPECT_FALSE(shown[1].greyed);
  EXPECT_EQ(g_gameSocket, shard->socket);
  EXPECT_EQ(main->x, 1000);  // saved when the menu opened
  EXPECT_EQ(game2.receiveMessage(), TeleportSpeech("=tp (0 0 0)"));
  EXPECT_NE(GetMainWindowTitle().find("acct (second)"), std::string::npos);

  SelectConnection(main->socket->handle());
  EXPECT_EQ(g_gameSocket, main->socket);
  EXPECT_EQ(game1.receiveMessage(), TeleportSpeech("=tp (1000 2000 10)"));
}

TEST_F(LoginFlowTest, AShardNotInTheServerListIsDropped) {
  ASSERT_NE(loginToWorld(), nullptr);
  ConnectAdditionalShard("Elsewhere", -1);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  ASSERT_FALSE(login.receiveMessage().empty());
  login.send(testsupport::ServerListMessage(0x2B, {{7, "Alpha"}}));
  ASSERT_TRUE(PollUntil([] { return g_connections.size() == 1; }));
  EXPECT_TRUE(login.clientClosed());
  EXPECT_EQ(g_gameSocket, g_connections[0]->socket);
}

TEST_F(LoginFlowTest, ARefusedAccountLoginShowsItsTextAndCloses) {
  ASSERT_EQ(ConnectLoginServer(), 1);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  BeginAccountLogin(g_accountName, g_accountPassword, 0);
  ASSERT_FALSE(login.receiveMessage().empty());
  login.send({0x82, 0x03});
  ASSERT_TRUE(PollUntil([] { return !LiveMessageBoxes().empty(); }));
  EXPECT_EQ(LiveMessageBoxes()[0]->text(), GetCliloc(3000036));
  EXPECT_EQ(LiveMessageBoxes()[0]->opener, g_acctLoginGump);
  EXPECT_EQ(g_waitingBox, nullptr);
  EXPECT_TRUE(login.clientClosed());
  EXPECT_FALSE(g_reportConnectionLoss);
  for (int i = 0; i < 5; ++i) PollNetwork();
  EXPECT_EQ(g_connectionLostBoxCount, 0);  // a refusal is not reported as a loss
}

TEST_F(LoginFlowTest, ThreeFailedRelayConnectsShowTheAttachFailure) {
  ASSERT_EQ(ConnectLoginServer(), 1);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  uint16_t closedPort;
  {
    LoopbackServer gone;  // a port that was just free again
    closedPort = gone.port();
  }
  login.send(testsupport::RelayMessage(login.address(), closedPort, 5));
  ASSERT_TRUE(PollUntil([] { return !LiveMessageBoxes().empty(); }));
  EXPECT_EQ(LiveMessageBoxes()[0]->text(),
            u"The client could not attach to the game server. It must have been taken down, please wait a few "
            u"minutes and try again.");
  EXPECT_FALSE(g_onGameServer);
  EXPECT_FALSE(g_reportConnectionLoss);
}

TEST_F(LoginFlowTest, ARelayToTheClientsOwnAddressKeepsTheConnection) {
  g_getLocalIPv4 = [] { return 0x7F000001u; };
  ASSERT_EQ(ConnectLoginServer(), 1);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  int handle = g_gameSocket->handle();
  login.send(testsupport::RelayMessage(0x7F000001, game1.port(), 0x01020304));
  ASSERT_TRUE(PollUntil([] { return g_onGameServer; }));
  EXPECT_EQ(g_gameSocket->handle(), handle);
  EXPECT_EQ(g_gameSocket->gameMode, 1);
  EXPECT_EQ(g_connectionSeed, 0x01020304u);
  EXPECT_FALSE(game1.accept(LoopbackServer::Mode::Game, true, 100));
}

TEST_F(LoginFlowTest, TheTestServerProgramPlaysTheWholeLogin) {
  testsupport::LoginFlowServer server;
  ASSERT_TRUE(server.listening());
  ClearLoginServerLists();
  LoginServerEntry entry;
  entry.address = 0x7F000001;
  entry.port = server.loginPort();
  AddLoginServerEntry(g_loginServers, entry);
  // The server runs in this thread: the client is driven from its pump through each step.
  EXPECT_TRUE(PlayIntoWorld(server, [] { return true; }, 1, kLoadedMachineMs));
  EXPECT_TRUE(g_inWorld);
  EXPECT_NE(server.log.find("entered the world"), std::string::npos);
}

// The test server answers a deletion with the new list, so the character list comes back without the
// row and "Deleting character..." ends; a named account is refused and the log-in screen comes back.
TEST_F(LoginFlowTest, TheTestServerProgramAnswersADeletionAndRefusesItsNamedAccount) {
  struct Case {
    const char* account;
    std::vector<std::string> characters;
    std::vector<std::string> rowsAfter;  // the character list's rows once the answer arrived
    const char* logLine;
  };
  const Case cases[] = {
      {"acct", {"Ann", "Bob"}, {"Bob"}, "character 0 deleted"},
      {"refused", {"Ann"}, {}, "account refused"},
  };
  for (const Case& c : cases) {
    testsupport::LoginFlowServer server;
    ASSERT_TRUE(server.listening());
    server.characters = c.characters;
    ClearLoginServerLists();
    LoginServerEntry entry;
    entry.address = 0x7F000001;
    entry.port = server.loginPort();
    AddLoginServerEntry(g_loginServers, entry);
    OpenNewMainMenu();
    ASSERT_EQ(ConnectLoginServer(), 1);
    BeginAccountLogin(c.account, g_accountPassword, 0);
    bool asked = false, answered = false;
    std::vector<std::string> rows;
    std::function<void()> pump = [&] {
      PollNetwork();
      if (g_serverListGump && !g_onGameServer) {
        SelectServer(g_serverTable.ids[0]);
        CloseServerList();
      }
      CharacterSelectGump* list = g_characterSelectGump;
      if (list && !asked) {
        asked = true;
        list->onChildPressed(list->rowGumps[0]);
        AskDeleteCharacter(list);
        for (Gump* g = g_gumpListHead; g; g = g->next) {
          if (std::string(g->typeName()) == "DeleteChar gump") {
            DeleteCharacter(g);
            break;
          }
        }
      } else if (list && asked && !answered && list->active && !g_waitingBox) {
        answered = true;
        for (const auto* row : list->rowGumps) {
          if (row->active) rows.push_back(row->text());
        }
        g_reportConnectionLoss = false;
        CloseCurrentConnection();
      }
    };
    server.setPump(pump);
    EXPECT_TRUE(server.serveOneClient(kLoadedMachineMs, kLoadedMachineMs)) << c.account;
    pump();
    EXPECT_NE(server.log.find(c.logLine), std::string::npos) << server.log;
    EXPECT_EQ(rows, c.rowsAfter) << c.account;
    if (std::string(c.account) == "refused") {
      ASSERT_TRUE(PollUntil([] { return !LiveMessageBoxes().empty(); }));
      DismissWaitingGump(LiveMessageBoxes()[0]);
      ASSERT_NE(g_acctLoginGump, nullptr);
      EXPECT_TRUE(g_acctLoginGump->active);
    }
    CloseAllGumps();
    g_reportConnectionLoss = false;
    CloseCurrentConnection();
  }
}

}  // namespace
