// The login sequence's own operations: choosing a login server, the client block and its counter,
// the create request, the relay's failure cases and the connection menu.
#include <string>

#include "gump/waiting_gump.h"
#include "login/new_character.h"
#include "login/login_fixture.h"
#include "settings/map_files_mask.h"
#include "base/tick.h"
#include "support/loopback_server.h"
#include "l10n/cliloc.h"

namespace {

using testsupport::Bytes;
using testsupport::LoopbackServer;

// Drives the login operations directly instead of through messages, with loopback servers in the
// test process as the far end. Choosing a server leaves its traces in g_connections and the
// resolved address and port, and the server's accept shows that the connection really arrived. The
// requests built from the creation choices are captured and compared byte by byte. The menu tests
// further down need three live connections and get a fixture of their own, in which a chooser
// function takes the player's place.
class LoginRelayTest : public LoginTest {};

TEST_F(LoginRelayTest, NoLoginServerConfiguredConnectsToNothing) {
  EXPECT_EQ(ConnectLoginServer(), 0);
  EXPECT_TRUE(g_connections.empty());
  // -1 stands for no entry chosen, as 0 is a valid index into the list.
  EXPECT_EQ(g_chosenLoginServer, -1);
}

TEST_F(LoginRelayTest, AnEditServerIsUsedWithoutAList) {
  LoopbackServer edit;
  // The edit server's address is enough by itself: g_loginServers stays empty throughout this
  // test.
  g_editServerAddress = edit.address();
  g_editServerPort = edit.port();
  EXPECT_EQ(ConnectLoginServer(), 1);
  EXPECT_EQ(g_resolvedServerAddress, edit.address());
  EXPECT_EQ(g_connections.size(), 1u);
  EXPECT_TRUE(edit.accept(LoopbackServer::Mode::Plain));
}

TEST_F(LoginRelayTest, EveryListedServerIsTriedFromARandomStart) {
  LoopbackServer up;
  uint16_t downPort;
  {
    LoopbackServer gone;
    // The server is destroyed at the end of this block, so its port is one that nothing listens on
    // any more.
    downPort = gone.port();
  }
  // The working server has index 1 with a dead one on either side, so a search that starts at any
  // other entry has to move on, and from the last one to wrap round.
  for (uint16_t port : {downPort, up.port(), downPort}) {
    LoginServerEntry e;
    e.address = 0x7F000001;
    e.port = port;
    AddLoginServerEntry(g_loginServers, e);
  }
  // Static, because a lambda without captures can read it and one with captures would not convert
  // to a plain function pointer.
  static uint32_t s_tick;
  TickSource saved = g_getTickCount;
  g_getTickCount = [] { return s_tick; };
  for (uint32_t tick : {1u, 2u, 3u, 4u}) {
    // Drops the connection of the round before, so each tick starts a new search.
    testsupport::ResetNetwork();
    s_tick = tick;
    EXPECT_EQ(ConnectLoginServer(), 1) << tick;
    EXPECT_EQ(g_chosenLoginServer, 1);
    EXPECT_EQ(g_resolvedServerPort, up.port());
    EXPECT_TRUE(up.accept(LoopbackServer::Mode::Login));
  }
  // The tick source is global and would stay frozen for later tests.
  g_getTickCount = saved;
}

TEST_F(LoginRelayTest, AConfiguredLoginSeedIsTheLoginConnectionsSeed) {
  LoopbackServer server;
  LoginServerEntry e;
  e.address = server.address();
  e.port = server.port();
  AddLoginServerEntry(g_loginServers, e);
  g_configuredLoginSeed = 0x0BADF00D;
  g_connectionSeed = 0x11223344;  // a former relay's key
  EXPECT_EQ(ConnectLoginServer(), 1);
  // Reset before the ASSERT that follows, which leaves the test at once when it fails.
  g_configuredLoginSeed = 0;
  ASSERT_TRUE(server.accept(LoopbackServer::Mode::Login));
  // The configured seed replaces the old relay key both on the wire and in the global.
  EXPECT_EQ(server.seed(), 0x0BADF00Du);
  EXPECT_EQ(g_connectionSeed, 0x0BADF00Du);
}

TEST_F(LoginRelayTest, ClientBlockCarriesTheMaskTheChoiceAndTheGrowingCounter) {
  g_mapFilesMask = 0x0312;
  g_optClientLogin = 0x01020304;
  ClientBlock block;
  BuildClientBlock(block, 1, 7);
  Bytes expected(30, 0);
  // The mask is stored low byte first: 0x0312 becomes 0x12, 0x03.
  expected[5] = 0x12;
  expected[6] = 0x03;
  expected[9] = 1;
  // The counter is raised before it is written, and high byte first, unlike the mask: 0x01020304
  // goes out as 01 02 03 05.
  expected[10] = 0x01, expected[11] = 0x02, expected[12] = 0x03, expected[13] = 0x05;
  expected[14] = 7;
  EXPECT_EQ(Bytes(block, block + 30), expected);
  char saved[16] = {};
  ASSERT_TRUE(ReadConfigValue(kCfgClientLogin, saved, sizeof saved));
  // The raised counter is also saved, as decimal text: 0x01020305 is 16909061. The next run can go
  // on from there and not repeat a value.
  EXPECT_STREQ(saved, "16909061");
  g_mapFilesMask = 0;
}

TEST_F(LoginRelayTest, CreateCharacterSendsTheCreationChoices) {
  captureSent();
  // Starts from default values, so the zero bytes compared below do not depend on an earlier test.
  g_newCharacterData = NewCharacterData{};
  CopyToField(g_newCharacterData.name, sizeof g_newCharacterData.name, "Nova");
  g_newCharacterData.sex = 1;
  g_newCharacterData.strength = 60;
  g_newCharacterData.professionChoice = 4;
  g_newCharacterData.characterSlot = 2;
  BeginCreateCharacter();
  EXPECT_EQ(g_waitingBox->text(), u"Creating character... ");
  EXPECT_FALSE(g_waitingBox->logOutOnDismiss);
  ASSERT_EQ(sent.size(), 1u);
  Bytes m = sent[0];
  ASSERT_EQ(m.size(), 104u);
  Bytes name(m.begin() + 10, m.begin() + 40);
  EXPECT_EQ(std::string(name.begin(), name.begin() + 4), "Nova");
  // The client block begins at byte 40, behind the 30-byte name, and its own offsets are added to
  // that. It is 30 bytes long, so the sex follows at 70.
  EXPECT_EQ(m[40 + 9], 1);   // uses server-stored settings
  EXPECT_EQ(m[40 + 13], 1);  // the counter
  EXPECT_EQ(m[40 + 14], 4);  // the profession choice
  EXPECT_EQ(m[70], 1);
  EXPECT_EQ(m[71], 60);
  // Server index, start location, the 32-bit slot, then the local address.
  EXPECT_EQ(Bytes(m.begin() + 90, m.begin() + 100), (Bytes{0, 0, 0, 0, 0, 2, 0x0A, 0, 0, 5}));
  g_newCharacterData = NewCharacterData{};
}

TEST_F(LoginRelayTest, ARelayToAddressZeroShowsTheNoticeAndCloses) {
  LoopbackServer server;
  ASSERT_NE(testsupport::ConnectClient(server), nullptr);
  // The relay is called directly here, so the test itself names the connection being serviced.
  g_servicedConnection = g_connections[0].get();
  RelayToGameServer(0, 2593);
  ASSERT_NE(g_waitingBox, nullptr);
  EXPECT_EQ(g_waitingBox->text(), GetCliloc(3000015));
  // An address of zero leads nowhere, so no new connection is tried: the notice goes up and the
  // old socket is closed.
  EXPECT_FALSE(g_gameSocket->isOpen());
}

// Three connections: the login one (current), a logged-in shard and one still logging in.
class ConnectionMenuTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    // The order of connecting fixes the order in g_connections, on which the indices in the tests
    // rely.
    for (int i = 0; i < 3; ++i) ASSERT_NE(testsupport::ConnectClient(servers[i]), nullptr);
    current = g_connections[0].get();
    // The menu tells the current connection by this socket. Its record gets no shard name, which
    // later shows as (login).
    g_gameSocket = current->socket;
    g_connections[1]->shardName = "beta";
    g_connections[2]->shardName = "gamma";
    // The third connection is left without this mark, so the menu takes it for one still
    // connecting.
    current->socket->inGame = 1;
    g_connections[1]->socket->inGame = 1;
  }
  // Puts a function in place of the menu that keeps the offered entries in shown and answers with
  // the given command. A command is a socket handle, and 0 means the menu was cancelled.
  int chooseCommand(int command) {
    SetConnectionMenuChooser([this, command](const std::vector<ConnectionMenuEntry>& entries) {
      shown = entries;
      return command;
    });
    return command;
  }
  LoopbackServer servers[3];
  ConnectionRecord* current = nullptr;
  std::vector<ConnectionMenuEntry> shown;
};

TEST_F(ConnectionMenuTest, ListsConnectionsInOrderAndGreysTheCurrentAndTheConnecting) {
  chooseCommand(0);
  // With true the current connection counts as not selectable and is greyed. The call with false
  // below offers it.
  EXPECT_EQ(ShowConnectionMenu(true), 0);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "(login)");
  EXPECT_TRUE(shown[0].greyed);
  EXPECT_EQ(shown[1].text, "beta");
  EXPECT_FALSE(shown[1].greyed);
  EXPECT_EQ(shown[2].text, "gamma (connecting)");
  EXPECT_TRUE(shown[2].greyed);
  EXPECT_EQ(shown[1].command, g_connections[1]->socket->handle());

  EXPECT_EQ(ShowConnectionMenu(false), 0);
  EXPECT_FALSE(shown[0].greyed);  // not greyed without saving the current one
}

TEST_F(ConnectionMenuTest, AGreyedEntryCannotBeChosen) {
  // The chooser returns the handle of a greyed entry, which must be treated like a cancelled menu
  // and give 0.
  chooseCommand(g_connections[2]->socket->handle());
  EXPECT_EQ(ShowConnectionMenu(true), 0);
  // -1 names no connection, so the menu is asked.
  SelectConnection(-1);
  EXPECT_EQ(g_gameSocket, current->socket);
}

TEST_F(ConnectionMenuTest, ACancelledMenuChangesNothing) {
  chooseCommand(0);
  SelectConnection(-1);
  EXPECT_EQ(g_gameSocket, current->socket);
  CloseConnectionFromMenu();
  // A cancelled close must not mark any of the three records, the current one included.
  for (auto& r : g_connections) EXPECT_EQ(r->closeRequest, 0);
  // An already connected shard whose socket has gone asks the menu; a cancel stays put.
  g_connections[1]->socket->close();
  // The name is matched without regard to case, so this finds beta and opens no fourth connection.
  ConnectAdditionalShard("BETA", -1);
  EXPECT_EQ(g_gameSocket, current->socket);
  EXPECT_EQ(g_connections.size(), 3u);
}

TEST_F(ConnectionMenuTest, ClosingFromTheMenuMarksTheChosenConnection) {
  chooseCommand(g_connections[1]->socket->handle());
  CloseConnectionFromMenu();
  EXPECT_EQ(g_connections[1]->closeRequest, 1);
  // Choosing the entry merely sets closeRequest. The record is removed later, while the network is
  // polled.
  testsupport::PollUntil([] { return g_connections.size() == 2; });
  EXPECT_EQ(g_connections.size(), 2u);
  EXPECT_EQ(g_connectionLostBoxCount, 0);  // a connection that is not current goes silently
}

TEST_F(ConnectionMenuTest, AnAlreadyConnectedShardIsSwitchedToNotOpenedAgain) {
  ConnectAdditionalShard("Beta", 1);
  EXPECT_EQ(g_connections.size(), 3u);
  EXPECT_EQ(g_gameSocket, g_connections[1]->socket);
  // The second argument ends up in this field of the record found.
  EXPECT_EQ(g_connections[1]->selectOnConfirmation, 1);
}

TEST_F(ConnectionMenuTest, SwitchingToNoRecordDoesNothing) {
  SwitchServer(nullptr);
  // No connection has this handle, so the current one stays, just as with a null record.
  SelectConnection(12345);
  EXPECT_EQ(g_gameSocket, current->socket);
}

}  // namespace
