// The log-in road driven from the screens as a player drives it, against loopback servers over real
// sockets: the log-in press, the server list and its choice, the character list and play, the ways
// back, and the faults the road must not have (an unknown server id, a count with its high byte set,
// a peer that never drains the log-out notice).
#include <string>

#include "base/text_field.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "login/character_boxes.h"
#include "login/login_fixture.h"
#include "login/login_road.h"
#include "login/main_menu.h"
#include "gump/button_gump.h"
#include "net/shard_pinger.h"
#include "support/bytes.h"
#include "support/login_server.h"

namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::CharacterListMessage;
using testsupport::CharacterListUpdateMessage;
using testsupport::LoopbackServer;
using testsupport::PollUntil;
using testsupport::ServerListMessage;
using testsupport::Text;

// Each test starts with the main menu open, an account name and password typed in, and a loopback
// listener entered as the log-in server. A test then presses a control, reads on the server side
// what went out, answers, and polls until the screen changes.
class FrontEndRoadTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    ASSERT_TRUE(login.listening());
    // The test plays both ends of the socket, so the server helper needs a way to run the client's
    // network; the pump gives it one.
    login.setPump([] { PollNetwork(); });
    LoginServerEntry entry;
    entry.address = login.address();
    entry.port = login.port();
    AddLoginServerEntry(g_loginServers, entry);
    // Set on purpose: the first test below checks that a log-in press turns it back to 0.
    g_optRememberAcctPW = 1;
    // The menu must open before the entries are filled, as the next lines reach them through
    // g_acctLoginGump.
    OpenNewMainMenu();
    g_acctLoginGump->accountEntry->setText("acct");
    g_acctLoginGump->passwordEntry->setText("secret");
  }
  // Reads the whole settings file back from disk. A missing file gives an empty string, so a
  // search for an expected setting then fails, while a search for an absent one passes.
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
  // Logs in over the loopback server and has it send a character list of these names.
  CharacterSelectGump* reachCharacterList(const std::vector<std::string>& names) {
    LogInPressed(g_acctLoginGump);
    if (!login.accept(LoopbackServer::Mode::Login)) return nullptr;
    // Takes the log-in message off the stream, so that a test's next receiveMessage() sees only
    // what the character list sent.
    login.receiveMessage();
    login.send(CharacterListMessage(names, {}, 0));
    if (!PollUntil([] { return g_characterSelectGump != nullptr; })) return nullptr;
    return g_characterSelectGump;
  }
  // Finds the first live window whose typeName() matches, or null. The boxes under test have no
  // global pointer used here, so this search is how the tests get hold of them and how they show
  // that none is open.
  static Gump* topLevel(const char* type) {
    for (Gump* g = g_gumpListHead; g; g = g->next) {
      if (IsValidObject(g, __FILE__, __LINE__) && std::string(g->typeName()) == type) return g;
    }
    return nullptr;
  }
  // Looks only among the host's direct children, and tells buttons apart by their art number.
  // Gives null when none matches.
  static ButtonGump* buttonOf(Gump* host, int normalArt) {
    for (Gump* c = host->firstChild; c; c = c->next) {
      if (c->isButtonGump() && c->artId == normalArt) return static_cast<ButtonGump*>(c);
    }
    return nullptr;
  }
  // A press on the button and its release (wherever it is released, the button acts).
  static void click(Gump* button) {
    button->onMouseDown(0, 0);
    button->onMouseUp(0, 0);
  }
  // The row objects stay in place and are switched on or off, so the active ones, in order, are
  // what the player sees.
  static std::vector<std::string> shownRows(const CharacterSelectGump* list) {
    std::vector<std::string> names;
    for (const auto* row : list->rowGumps) {
      if (row->active) names.push_back(row->text());
    }
    return names;
  }
  LoopbackServer login;
};

TEST_F(FrontEndRoadTest, TwoPressesOnAnOpenConnectionSendTwoLogInsAndConnectOnce) {
  LogInPressed(g_acctLoginGump);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  // The log-in message is 62 bytes: the key 0x80, two fields of 30 for the name and the password,
  // and a closing zero.
  const Bytes expected = Cat({{0x80}, Text("acct", 30), Text("secret", 30), {0}});
  EXPECT_EQ(login.receiveMessage(), expected);
  ASSERT_NE(g_acctLoginGump, nullptr);
  // The press only deactivates the log-in window. It has to stay alive, because the second press
  // below uses it again.
  EXPECT_FALSE(g_acctLoginGump->active);
  EXPECT_TRUE(g_mainMenuGump->active);  // the backdrop stays
  LogInPressed(g_acctLoginGump);
  EXPECT_EQ(login.receiveMessage(), expected);
  // No second connection was made.
  EXPECT_FALSE(login.accept(LoopbackServer::Mode::Login, false, 100));
  // The press saves the account name but clears the remember option, although SetUp had it at 1.
  const std::string text = cfg(m_dir.path());
  EXPECT_NE(text.find("GlobalQueue=off"), std::string::npos) << text;
  EXPECT_NE(text.find("AcctID=acct"), std::string::npos) << text;
  EXPECT_EQ(text.find("RememberAcctPW=yes"), std::string::npos) << text;
  EXPECT_EQ(g_optRememberAcctPW, 0);
}

TEST_F(FrontEndRoadTest, AFailedConnectLeavesTheLogInScreenUnderItsBox) {
  // Drops the loopback entry made in SetUp, so that the dead port is the only server left to try.
  ClearLoginServerLists();
  LoginServerEntry nowhere;
  nowhere.address = 0x7F000001;
  nowhere.port = 1;  // nothing listens there
  AddLoginServerEntry(g_loginServers, nowhere);
  LogInPressed(g_acctLoginGump);
  // No polling comes before this check: the failure has to be known and its box shown by the time
  // LogInPressed() returns.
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
  // The stored id 99 matches neither 7 nor 9, so the choice falls back to the first row. The name
  // keeps its two trailing blanks at this point.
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
  // The id follows the key as two bytes, high byte first: 7 goes out as 0, 7.
  EXPECT_EQ(sent[0], (Bytes{0xA0, 0, 7}));
  EXPECT_EQ(g_serverListGump, nullptr);
  // The chosen name loses its trailing blanks here, so "Alpha  " becomes "Alpha", unlike the copy
  // held by the connection.
  EXPECT_EQ(g_chosenShardName, "Alpha");
  // The log-in connection keeps the name as listed, blanks and all.
  ASSERT_FALSE(g_connections.empty());
  EXPECT_EQ(g_connections.front()->shardName, "Alpha  ");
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
  // Kept only to compare addresses after the click; it must not be followed once the menu has been
  // rebuilt.
  MainMenuGump* old = g_mainMenuGump;
  // The back arrow is the list's button at (586, 435).
  Gump* back = nullptr;
  // The back button is found by its position, since the test has no named pointer to it. The type
  // check after the loop makes sure that what stands there is a button.
  for (Gump* c = g_serverListGump->firstChild; c; c = c->next) {
    if (c->x == 586 && c->y == 435) back = c;
  }
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->isButtonGump());
  click(back);
  EXPECT_EQ(g_serverListGump, nullptr);
  EXPECT_NE(g_mainMenuGump, old);
  ASSERT_NE(g_acctLoginGump, nullptr);
  EXPECT_TRUE(g_acctLoginGump->active);
  // Going back must also close the log-in connection, so that the next press starts with a new
  // one.
  EXPECT_FALSE(IsConnectionOpen());
}

TEST_F(FrontEndRoadTest, OnlyTheCountsLowByteCounts) {
  Bytes list = ServerListMessage(3, {{5, "Only"}});
  // key, then the count: 0x0101 lists one server.
  ASSERT_GE(list.size(), 6u);
  // Byte 4 is the high half of the count. Setting it turns 0x0001 into 0x0101, which read whole
  // would be 257 servers in a message that holds one.
  list[4] = 0x01;
  LogInPressed(g_acctLoginGump);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  login.receiveMessage();
  login.send(list);
  ASSERT_TRUE(PollUntil([] { return g_serverListGump != nullptr; }));
  EXPECT_EQ(g_serverTable.count, 1);
  // The order holds indexes into the server table, not server ids: the single server has id 5 but
  // index 0.
  EXPECT_EQ(g_serverListGump->order, (std::vector<int>{0}));
}

TEST_F(FrontEndRoadTest, CharacterListRowsAddAndRemove) {
  // The steps build on one another in the same list, and rows is what must be shown after each.
  // Slots and rows differ: after Ann 0, Bob 2 and Cid 4, removing slot 2 takes out Bob and moves
  // Cid up to row 1, though her slot is still 4.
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
    // Checks the unused rows as well: they must be inactive and empty, so that a removal leaves no
    // old name behind at the end.
    for (int i = 0; i < CharacterSelectGump::kRows; ++i) {
      EXPECT_EQ(list->rowGumps[i]->active, i < static_cast<int>(s.rows.size())) << i;
      EXPECT_EQ(list->rowGumps[i]->text(), i < static_cast<int>(s.rows.size()) ? s.rows[size_t(i)] : "") << i;
    }
  }
  // At the slot count (five here) the new button hides; a removal shows it again.
  for (int slot = 5; list->characterCount() < 5; ++slot) list->addCharacter("X" + std::to_string(slot), slot);
  // Two characters were left, so the loop added X5, X6 and X7 to reach five. Taking out slot 0
  // then leaves four.
  EXPECT_FALSE(list->newButton->active);
  list->removeCharacter(0);
  EXPECT_TRUE(list->newButton->active);
}

TEST_F(FrontEndRoadTest, EscapeOnTheCharacterListSendsTheLogOutNoticeThenANewMainMenu) {
  LogInPressed(g_acctLoginGump);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  login.receiveMessage();
  // The list is built by hand, since this test needs only the open connection and not a list from
  // the server.
  auto* list = new CharacterSelectGump();
  list->addCharacter("Ann", 0);
  ShowCharacterSelect(list);
  MainMenuGump* old = g_mainMenuGump;
  list->onKey(27);
  // The notice reaches the server although the connection is closed by the time onKey() returns,
  // so it has to be sent before the close.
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
  // Row 1 is Bob, whose slot is 3. The differing numbers let the checks below tell a row from a
  // slot.
  list->onChildPressed(list->rowGumps[1]);
  EXPECT_EQ(list->selected, 1);
  // Capturing starts after the log-in, so the play request is the only message counted.
  captureSent();
  list->onKey(13);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], 0x5D);
  // The name begins at byte 5, after the key and four more bytes.
  EXPECT_EQ(Bytes(sent[0].begin() + 5, sent[0].begin() + 8), Text("Bob", 3));
  EXPECT_FALSE(list->active);
  const std::string text = cfg(m_dir.path());
  EXPECT_NE(text.find("PlayerName=Bob"), std::string::npos) << text;
  // What is saved is the row, 1, and not Bob's slot, 3.
  EXPECT_NE(text.find("DefaultChar=1"), std::string::npos) << text;
}

TEST_F(FrontEndRoadTest, DeleteAsksSendsTheRequestAndTheNewListRebuildsTheRows) {
  CharacterSelectGump* list = reachCharacterList({"Ann", "Bob", "Cid"});
  ASSERT_NE(list, nullptr);
  // The deletion request carries the password stored for the slot, so a known one is planted to be
  // looked for below.
  CopyToField(g_characterSlots[1].password, sizeof g_characterSlots[1].password, "bpw");
  list->onChildPressed(list->rowGumps[1]);
  ButtonGump* remove = buttonOf(list, 5530);
  ASSERT_NE(remove, nullptr);
  click(remove);
  Gump* box = topLevel("DeleteChar gump");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(list->active);
  EXPECT_EQ(g_keyboardFocusGump, box);
  // Nothing goes out before the confirmation.
  EXPECT_TRUE(login.receiveMessage(100).empty());
  box->onKey(13);
  // 39 bytes in all: the key, the password in 30, the slot as four bytes with the high byte first,
  // and four more.
  EXPECT_EQ(login.receiveMessage(), Cat({{0x83}, Text("bpw", 30), {0, 0, 0, 1, 0x0A, 0, 0, 5}}));
  // Enter destroys the box, so the old pointer is only passed to the validity check and not
  // followed.
  EXPECT_FALSE(IsValidObject(box, __FILE__, __LINE__));
  ASSERT_NE(g_waitingBox, nullptr);
  EXPECT_EQ(g_waitingBox->text(), u"Deleting character... ");
  ASSERT_NE(g_waitingBox->firstChild, nullptr);
  EXPECT_FALSE(g_waitingBox->firstChild->active);  // only the answer ends this wait
  EXPECT_FALSE(list->active);
  EXPECT_EQ(g_selectedCharacterSlot, 1);
  // While the list waits inactive, Enter on it plays nothing.
  list->onKey(13);
  EXPECT_TRUE(login.receiveMessage(100).empty());

  // The update keeps one name per slot, and the empty one marks the deleted slot 1. Ann and Cid
  // fill rows 0 and 1, while Cid's slot stays 2.
  login.send(CharacterListUpdateMessage({"Ann", "", "Cid"}));
  // The same list window is reused and becomes active again once the answer has been handled,
  // which makes its active flag the thing to wait for.
  ASSERT_TRUE(PollUntil([list] { return list->active; }));
  EXPECT_EQ(shownRows(list), (std::vector<std::string>{"Ann", "Cid"}));
  EXPECT_EQ(g_waitingBox, nullptr);
  // The rows left are the server's slots: deleting "Cid" now asks for slot 2.
  list->onChildPressed(list->rowGumps[1]);
  AskDeleteCharacter(list);
  DeleteCharacter(topLevel("DeleteChar gump"));
  const Bytes again = login.receiveMessage();
  ASSERT_EQ(again.size(), 39u);
  // The slot stands at bytes 31 to 34, after the key and the password. A request built from the
  // row number would show 1 here.
  EXPECT_EQ(Bytes(again.begin() + 31, again.begin() + 35), (Bytes{0, 0, 0, 2}));
}

TEST_F(FrontEndRoadTest, ARefusedDeletionShowsItsReasonAndGivesTheListBack) {
  CharacterSelectGump* list = reachCharacterList({"Ann", "Bob"});
  ASSERT_NE(list, nullptr);
  AskDeleteCharacter(list);
  DeleteCharacter(topLevel("DeleteChar gump"));
  ASSERT_EQ(login.receiveMessage()[0], 0x83);
  // The server's refusal: the key 0x85, then the reason. Reason 2 gives the text checked below.
  login.send({0x85, 2});
  ASSERT_TRUE(PollUntil([] { return !LiveMessageBoxes().empty(); }));
  WaitingGump* refusal = LiveMessageBoxes()[0];
  EXPECT_EQ(refusal->text(), u"That character is being played right now.");
  EXPECT_EQ(g_waitingBox, nullptr);
  // The list stays locked under the refusal and comes back only when that box is dismissed.
  EXPECT_FALSE(list->active);
  DismissWaitingGump(refusal);
  EXPECT_TRUE(list->active);
  EXPECT_EQ(shownRows(list), (std::vector<std::string>{"Ann", "Bob"}));
}

TEST_F(FrontEndRoadTest, TheCharacterBoxesCloseWithoutARequestAndGiveTheListBack) {
  CharacterSelectGump* list = reachCharacterList({"Ann", "Bob"});
  ASSERT_NE(list, nullptr);
  // A stored password is what makes Enter on row 0 open the password box instead of playing at
  // once.
  CopyToField(g_characterSlots[0].password, sizeof g_characterSlots[0].password, "apw");
  enum class Way { Cancel, RightClick, Escape };
  struct Case {
    const char* type;
    Way way;
  };
  // Both boxes are tried with each way out. They share one list, so every case also relies on the
  // one before having given the list back.
  const Case cases[] = {{"DeleteChar gump", Way::Cancel},  {"DeleteChar gump", Way::RightClick},
                        {"DeleteChar gump", Way::Escape},  {"PlayChar gump", Way::Cancel},
                        {"PlayChar gump", Way::RightClick}, {"PlayChar gump", Way::Escape}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(static_cast<int>(c.way)));
    const bool play = std::string(c.type) == "PlayChar gump";
    if (play) {
      list->onKey(13);  // row 0 has a stored password: the box asks for it
    } else {
      AskDeleteCharacter(list);
    }
    Gump* box = topLevel(c.type);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(list->active);
    switch (c.way) {
      // The two boxes draw their cancel buttons with different art, so the number depends on the
      // box.
      case Way::Cancel: click(buttonOf(box, play ? 1144 : 1150)); break;
      case Way::RightClick: box->onRightMouseUp(5, 5); break;
      // Escape goes to whatever holds the keyboard. In the play box that is the password field, so
      // the key has to get from the field to its box.
      case Way::Escape: g_keyboardFocusGump->onKey(27); break;
    }
    EXPECT_FALSE(IsValidObject(box, __FILE__, __LINE__));
    EXPECT_TRUE(list->active);
    EXPECT_EQ(g_keyboardFocusGump, list);
  }
  // One check after the loop covers all six cases, since anything sent by one of them would still
  // be waiting here.
  EXPECT_TRUE(login.receiveMessage(100).empty());
}

TEST_F(FrontEndRoadTest, NothingToDeleteOnAnEmptyRow) {
  CharacterSelectGump* list = reachCharacterList({"Ann"});
  ASSERT_NE(list, nullptr);
  // Only row 0 is filled, so row 3 has no character behind it. The request must end in a message
  // box and not in a deletion box.
  list->selected = 3;  // as a stored default slot can leave it
  AskDeleteCharacter(list);
  EXPECT_EQ(topLevel("DeleteChar gump"), nullptr);
  ASSERT_EQ(LiveMessageBoxes().size(), 1u);
  EXPECT_EQ(LiveMessageBoxes()[0]->text(), u"No character to delete.");
  EXPECT_FALSE(list->active);
  DismissWaitingGump(LiveMessageBoxes()[0]);
  EXPECT_TRUE(list->active);
  EXPECT_TRUE(login.receiveMessage(100).empty());
}

TEST_F(FrontEndRoadTest, AStoredSlotPasswordIsAskedBeforePlay) {
  CharacterSelectGump* list = reachCharacterList({"Ann", "Bob"});
  ASSERT_NE(list, nullptr);
  CopyToField(g_characterSlots[1].password, sizeof g_characterSlots[1].password, "stored");
  list->onChildPressed(list->rowGumps[1]);
  list->onKey(13);
  auto* box = static_cast<PlayCharGump*>(topLevel("PlayChar gump"));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(list->active);
  // The field has the keyboard and not the box, so the Enter sent below goes through the field.
  ASSERT_EQ(g_keyboardFocusGump, box->passwordEntry);
  EXPECT_TRUE(login.receiveMessage(100).empty());  // nothing before the password
  box->passwordEntry->setText("typed");  // no font is loaded here to type with
  g_keyboardFocusGump->onKey(13);
  const Bytes play = login.receiveMessage();
  ASSERT_EQ(play.size(), 73u);
  EXPECT_EQ(play[0], 0x5D);
  EXPECT_EQ(Bytes(play.begin() + 5, play.begin() + 35), Text("Bob", 30));
  // The slot is at bytes 65 to 68, high byte first. Bob is in row 1 and slot 1 here, so this check
  // does not tell the two apart.
  EXPECT_EQ(Bytes(play.begin() + 65, play.begin() + 69), (Bytes{0, 0, 0, 1}));
  // The password kept for the session is the one typed, not the "stored" one planted in the slot.
  EXPECT_STREQ(g_characterPassword, "typed");
  EXPECT_STREQ(g_characterName, "Bob");
  EXPECT_FALSE(IsValidObject(box, __FILE__, __LINE__));
  ASSERT_NE(g_waitingBox, nullptr);
  EXPECT_EQ(g_waitingBox->text(), u"Entering Ostvane...");
  EXPECT_FALSE(list->active);
  EXPECT_NE(cfg(m_dir.path()).find("PlayerName=Bob"), std::string::npos);
}

TEST_F(FrontEndRoadTest, ASecondServerListReplacesTheFirstAndKeepsThePinger) {
  LogInPressed(g_acctLoginGump);
  ASSERT_TRUE(login.accept(LoopbackServer::Mode::Login));
  login.receiveMessage();
  login.send(ServerListMessage(0x2A, {{7, "Alpha"}}));
  ASSERT_TRUE(PollUntil([] { return g_serverListGump != nullptr; }));
  login.send(ServerListMessage(0x2B, {{8, "Beta"}}));
  // The pointer is tested first because it may be null while one list gives way to the other.
  ASSERT_TRUE(PollUntil([] { return g_serverListGump && g_serverListGump->preselectedName == "Beta"; }));
  // The old list's going did not stop the probes of the new one.
  ASSERT_NE(GetShardPinger(), nullptr);
  EXPECT_NE(GetShardPinger()->getTarget(0), nullptr);
}

}  // namespace
