// The login-phase handlers driven by message bytes: what each stores, which screen it opens or
// closes, the texts it shows, and that short or oversized messages never read or write out of bounds.
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

#include "base/random.h"
#include "graphics/app_window.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text_style.h"
#include "gump/waiting_gump.h"
#include "l10n/cliloc.h"
#include "login/character_boxes.h"
#include "login/igr_sessions.h"
#include "login/login_fixture.h"
#include "media/music_player.h"
#include "net/shard_pinger.h"
#include "platform/window.h"
#include "settings/features.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "shell/main_window.h"
#include "support/login_server.h"
#include "windows/item_prop_gump.h"

namespace {

using testsupport::Bytes;
using testsupport::CharacterListMessage;
using testsupport::CharacterListUpdateMessage;
using testsupport::CharacterSlotsMessage;
using testsupport::ServerListMessage;
using testsupport::StartLocation;
using testsupport::VariableMessage;

// Message bytes built by the support helpers go through Deliver, and the tests then read what the
// handlers left in globals: the slot, location and server tables, the open gumps and the message
// boxes. SetUp opens the main menu and adds an offline connection, so a handler finds both a
// screen to close or cover and a connection to act on. Since the state is global, loops that
// deliver several messages in one test call ResetLogin or ClearLoginTables wherever an earlier
// round could decide the result. The last tests leave the messages and check the time zone
// arithmetic and a refusal that ends the process.
class LoginMessagesTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    OpenNewMainMenu();
    record = OfflineConnection();
  }
  // Gives each row as name/slot in row order, so a wrong slot shows up as clearly as a wrong name.
  // With no list open the result is empty too, so tests that care about the difference also check
  // g_characterSelectGump.
  std::vector<std::string> rowNames() const {
    std::vector<std::string> names;
    if (g_characterSelectGump) {
      for (auto& r : g_characterSelectGump->rows) names.push_back(r.name + "/" + std::to_string(r.slot));
    }
    return names;
  }
  ConnectionRecord* record = nullptr;
};

TEST_F(LoginMessagesTest, CharacterListStoresFilledSlotsAndKeepsTheServersLocationOrder) {
  OpenWaitingBox(u"Entering", nullptr, false);
  Deliver(CharacterListMessage({"Ann", "", "Cid"}, {{4, "Zeta", "Z"}, {1, "Alpha", "A"}}, 0x04));  // one slot with bit 4; the list here needs three
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"Ann/0", "Cid/2"}));
  EXPECT_TRUE(g_characterSelectGump->shown);
  // The count is the number of slots the message carried, not of the characters in them: the
  // unnamed middle slot counts, and is marked by slotId -1.
  EXPECT_EQ(g_characterCount, 3);
  EXPECT_EQ(g_characterSlots[0].slotId, 0);
  EXPECT_EQ(g_characterSlots[1].slotId, -1);
  EXPECT_STREQ(g_characterSlots[2].name, "Cid");
  ASSERT_EQ(g_startLocations.count, 2);
  EXPECT_EQ(g_startLocations.texts[0], "Zeta: Z");
  // Index 4 comes before index 1, so the table follows the order of the message and is not sorted
  // by index or name.
  EXPECT_EQ(g_startLocations.indices[0], 4);
  EXPECT_EQ(g_startLocations.texts[1], "Alpha: A");
  // The argument is a bit number, not a mask: the 0x04 sent above is 1 << 2.
  EXPECT_TRUE(HasCharacterListFlag(2));
  EXPECT_EQ(g_waitingBox, nullptr);
  EXPECT_FALSE(g_acctLoginGump->active);
}

TEST_F(LoginMessagesTest, TheWindowTitleNamesTheAccountAndOnAGameServerTheShard) {
  CopyToField(g_accountLastName, sizeof g_accountLastName, "Last");
  g_chosenShardName = "Shard";
  // The shard name is already set here, yet the title leaves it out until g_onGameServer is true.
  Deliver(ServerListMessage(1, {{1, "One"}}));
  EXPECT_EQ(GetMainWindowTitle(), std::string(kMainWindowClass) + " - acct Last");
  g_onGameServer = true;
  Deliver(CharacterListMessage({"Ann"}, {}, 0));
  EXPECT_EQ(GetMainWindowTitle(), std::string(kMainWindowClass) + " - acct Last (Shard)");
  // Both names are globals that this test filled, so they are emptied again at its end.
  g_chosenShardName.clear();
  g_accountLastName[0] = '\0';
}

TEST_F(LoginMessagesTest, SlotCountsDecideHowManySlotsAreCarriedAndOnlySixAreKept) {
  struct Case {
    int count;
    size_t carried;
    int stored;
  };
  // A count of 0 still carries five slots. A count of 7 carries seven, of which six are stored,
  // and the seventh must be read past so that the location count behind it is found.
  for (Case c : {Case{0, 5, 0}, Case{5, 5, 5}, Case{6, 6, 6}, Case{7, 7, 6}, Case{255, 255, 6}}) {
    SCOPED_TRACE(c.count);
    std::vector<std::string> names;
    for (size_t i = 0; i < c.carried; ++i) names.push_back("N" + std::to_string(i));
    Bytes m = CharacterListMessage(names, {}, 0, c.count);
    // Three header bytes, the slot count, 60 bytes a slot, the location count and four flag bytes.
    // Five slots give 3 + 1 + 300 + 1 + 4 = 309 bytes.
    ASSERT_EQ(m.size(), 3 + 1 + c.carried * 60 + 1 + 4);
    // Without this, slots filled by the case before would be counted as filled by this one.
    ClearLoginTables();
    Deliver(m);
    EXPECT_EQ(g_characterCount, std::min(c.count, 6));
    int filled = 0;
    for (const CharacterSlot& s : g_characterSlots) filled += s.slotId >= 0 ? 1 : 0;
    // With a count of 0 the five carried slots are stored although g_characterCount stays 0, so
    // the filled slots cannot be told from the count.
    EXPECT_EQ(filled, c.count == 0 ? 5 : c.stored);
  }
}

TEST_F(LoginMessagesTest, AFullThirtyByteNameIsCutAndTerminated) {
  std::string full(30, 'n');
  // The name fills its 30 bytes without a terminator. One byte of the stored field is needed for
  // it, so 29 characters remain, while the two location texts keep 30 of their 31.
  Deliver(CharacterListMessage({full}, {{0, std::string(31, 'p'), std::string(31, 'q')}}, 0));
  EXPECT_EQ(std::string(g_characterSlots[0].name), std::string(29, 'n'));
  EXPECT_EQ(g_startLocations.texts[0], std::string(30, 'p') + ": " + std::string(30, 'q'));

  // The update after a deletion takes its fields "without cutting": still at most 29 and terminated.
  Deliver(CharacterListUpdateMessage({"", full}));
  EXPECT_EQ(std::string(g_characterSlots[1].name), std::string(29, 'n'));
  EXPECT_EQ(g_characterSlots[1].name[29], '\0');
  // Slot 0 is empty in the update, so the row that the first list made for it is gone and one row
  // for slot 1 is left.
  EXPECT_EQ(rowNames(), (std::vector<std::string>{std::string(29, 'n') + "/1"}));
}

// A list whose names are all empty has nothing to select, so no selection screen is made and the
// profession choice opens at once.
TEST_F(LoginMessagesTest, ACharacterListWithoutCharactersGoesToCreation) {
  Deliver(CharacterListMessage({"", ""}, {}, 0));
  EXPECT_EQ(g_characterSelectGump, nullptr);
  EXPECT_NE(g_professionGump, nullptr);
}

TEST_F(LoginMessagesTest, ARefusedCreationBringsTheWaitingCharacterListBack) {
  Deliver(CharacterListMessage({"Ann"}, {{0, "Haven", "Docks"}}, 0));
  ASSERT_NE(g_characterSelectGump, nullptr);
  StartNewCharacter();
  ASSERT_NE(g_professionGump, nullptr);
  EXPECT_FALSE(g_characterSelectGump->active) << "the list waits behind creation";
  // Code 3 arriving during creation closes the profession choice and wakes the list that was
  // waiting. The list need not be sent again, because its gump was deactivated and not destroyed.
  Deliver({0x53, 3});
  EXPECT_EQ(g_professionGump, nullptr);
  ASSERT_NE(g_characterSelectGump, nullptr);
  EXPECT_TRUE(g_characterSelectGump->active);
}

TEST_F(LoginMessagesTest, BackFromAListedProfessionChoiceReturnsToTheCharacterList) {
  Deliver(CharacterListMessage({"Ann"}, {{0, "Haven", "Docks"}}, 0));
  ASSERT_NE(g_characterSelectGump, nullptr);
  StartNewCharacter();
  EXPECT_NE(g_keyboardFocusGump, g_characterSelectGump) << "keys do not reach the waiting list";
  // Going back must restore two things: the list's active state and the keyboard focus it gave up
  // when creation opened. With just the first, the list would be visible but deaf to keys.
  ProfessionBack();
  EXPECT_EQ(g_professionGump, nullptr);
  EXPECT_TRUE(g_characterSelectGump->active);
  EXPECT_EQ(g_keyboardFocusGump, g_characterSelectGump);
}

// Each handler must check the length before it stores anything. A handler that stored while
// reading would leave half a list behind, which the old row and the old slot name would show.
TEST_F(LoginMessagesTest, ShortMessagesAreDroppedWhole) {
  Bytes list = CharacterListMessage({"Ann"}, {{0, "Haven", "Docks"}}, 0);
  Bytes servers = ServerListMessage(7, {{1, "One"}, {2, "Two"}});
  Bytes slots = CharacterSlotsMessage({"Ann"}, 7, {{1, "One"}}, {{0, "Haven", "Docks"}});
  Bytes update = CharacterListUpdateMessage({"Ann"});
  for (const Bytes* m : {&list, &servers, &slots, &update}) {
    // The cuts fall right behind the header, behind the first byte after it, within the first
    // entry's data, in the middle and one byte before the end. The last is the hardest to notice,
    // since every field but the final one is complete.
    for (size_t n : {size_t{3}, size_t{4}, size_t{40}, m->size() / 2, m->size() - 1}) {
      SCOPED_TRACE(std::to_string((*m)[0]) + " cut to " + std::to_string(n));
      ResetLogin();
      OpenNewMainMenu();
      ShowCharacterSelect(new CharacterSelectGump());
      // Known old content, in both the screen and the table, makes a partial overwrite visible.
      // Checking against empty tables would miss a handler that clears first and rejects
      // afterwards.
      g_characterSelectGump->addCharacter("Old", 3);
      CopyToField(g_characterSlots[3].name, sizeof g_characterSlots[3].name, "Old");
      Deliver(Truncated(*m, n));
      EXPECT_EQ(rowNames(), (std::vector<std::string>{"Old/3"}));
      EXPECT_STREQ(g_characterSlots[3].name, "Old");
      EXPECT_EQ(g_serverListGump, nullptr);
      EXPECT_EQ(g_serverTable.count, 0);
      EXPECT_EQ(g_nextLoginKey, 0);
      EXPECT_TRUE(g_acctLoginGump->active);
    }
  }
}

TEST_F(LoginMessagesTest, ServerListFillsTheTableAndOpensTheScreen) {
  OpenWaitingBox(u"Verifying Account... ", g_acctLoginGump, true);
  // The first name has 20 characters, of which 15 are kept. The second entry has no name, which
  // tests that it is skipped.
  Deliver(ServerListMessage(0x5D, {{3, "Twenty characters!!!", 40, -5, 0x0A000001}, {8, "", 0, 0, 0}}));
  EXPECT_EQ(g_nextLoginKey, 0x5D);
  ASSERT_EQ(g_serverTable.count, 2);
  EXPECT_EQ(g_serverTable.names[0], "Twenty characte");
  EXPECT_EQ(g_serverTable.ids[0], 3);
  EXPECT_EQ(g_serverTable.percentFull[0], 40);
  EXPECT_EQ(g_serverTable.timeZones[0], -5);
  EXPECT_EQ(g_serverTable.addresses[0], 0x0A000001u);
  EXPECT_EQ(g_serverTable.ids[1], 0);  // an entry without a name is left empty
  ASSERT_NE(GetShardPinger(), nullptr);
  // One target for two entries: the unnamed one is not pinged, and it is missing from the screen's
  // order below as well.
  ASSERT_EQ(GetShardPinger()->targetCount(), 1);
  EXPECT_EQ(GetShardPinger()->targetAt(0)->address, 0x0A000001u);
  ASSERT_NE(g_serverListGump, nullptr);
  EXPECT_EQ(g_serverListGump->order, (std::vector<int>{0}));
  EXPECT_TRUE(g_serverListGump->hasLoginButtons);
  EXPECT_EQ(g_waitingBox, nullptr);
  char key[8] = {};
  ASSERT_TRUE(ReadConfigValue(kCfgNextLoginKey, key, sizeof key));
  // The key is saved as decimal text: 0x5D is 5 * 16 + 13 = 93.
  EXPECT_STREQ(key, "93");
}

TEST_F(LoginMessagesTest, AnEmptyServerListMeansTheServersAreDown) {
  ASSERT_EQ(ConnectLoginServer(), 0);  // nothing listed: nothing connected
  // Set beforehand so that the check below proves the handler turned it off.
  g_reportConnectionLoss = true;
  Deliver(ServerListMessage(1, {}));
  ASSERT_EQ(LiveMessageBoxes().size(), 1u);
  EXPECT_EQ(LiveMessageBoxes()[0]->text(),
            u"The Virelune servers are currently down.  Please try again in a few moments.");
  // The login screen owns the box and is inactive while it is up.
  EXPECT_EQ(LiveMessageBoxes()[0]->opener, g_acctLoginGump);
  EXPECT_FALSE(g_acctLoginGump->active);
  EXPECT_FALSE(g_reportConnectionLoss);
  EXPECT_EQ(g_serverListGump, nullptr);
}

// The limit lies between 127 and 128 entries. A list that is too long is refused as a whole, not
// shortened to the first 127.
TEST_F(LoginMessagesTest, AServerCountAboveWhatTheTableHoldsIsRefused) {
  std::vector<testsupport::ListedShard> many;
  for (int i = 0; i < 128; ++i) many.push_back({static_cast<uint16_t>(i), "S" + std::to_string(i)});
  Deliver(ServerListMessage(1, many));
  EXPECT_EQ(g_serverTable.count, 0);
  EXPECT_EQ(g_serverListGump, nullptr);
  // One entry fewer brings the list to 127, the largest count taken.
  many.pop_back();
  Deliver(ServerListMessage(1, many));
  EXPECT_EQ(g_serverTable.count, 127);
}

// A connection made for a named shard needs no server screen: the list is searched for that name,
// ignoring case, and the choice is answered directly.
TEST_F(LoginMessagesTest, OnAShardConnectionTheNamedServerIsChosen) {
  ConnectionRecord* shard = OfflineConnection(true, "second");
  Deliver(ServerListMessage(1, {{4, "first"}, {6, "SeCoNd"}}));
  EXPECT_EQ(shard->socket->sendLength, 3u);  // 0xA0 queued on that connection
  EXPECT_EQ(g_serverListGump, nullptr);
  EXPECT_EQ(g_connections.size(), 2u);

  // Now the wanted name is not listed, so the shard's connection is dropped and the first one
  // remains. The shard pointer must not be used after this.
  Deliver(ServerListMessage(1, {{4, "first"}}));
  ASSERT_EQ(g_connections.size(), 1u);
  EXPECT_EQ(g_connections[0].get(), record);
}

TEST_F(LoginMessagesTest, OlderSlotListBeforeTheRelayListsServersAndShufflesLocationGroups) {
  // Locations with the same name form a group: north has two, east one and west two. Three groups
  // can be ordered in 3 * 2 * 1 = 6 ways. Each index equals the position here, so an index found
  // in the table leads back to its source entry.
  std::vector<StartLocation> locations = {
      {0, "north", "a"}, {1, "north", "b"}, {2, "east", "c"}, {3, "west", "d"}, {4, "west", "e"}};
  std::set<std::vector<std::string>> orders;
  // Fixed seeds make the run repeatable, and 39 of them are enough for this generator to produce
  // all six orders.
  for (unsigned seed = 1; seed < 40; ++seed) {
    KzSrand(seed);
    Deliver(CharacterSlotsMessage({"Ann"}, 9, {{1, "One"}, {2, "Two"}}, locations));
    // The table is refilled by each delivery and does not grow from one round to the next.
    ASSERT_EQ(g_startLocations.count, 5);
    std::vector<std::string> order(g_startLocations.texts.begin(), g_startLocations.texts.begin() + 5);
    orders.insert(order);
    // Each group stays together and in its own order.
    for (int i = 0; i < 5; ++i) {
      int index = g_startLocations.indices[i];
      EXPECT_EQ(g_startLocations.texts[i], locations[index].name + ": " + locations[index].area);
      // Index 0 opens the north group, so index 1 must come right behind it wherever the group was
      // placed. The check for 3 and 4 does the same for west.
      if (index == 0) {
        EXPECT_EQ(g_startLocations.indices[i + 1], 1);
      }
      if (index == 3) {
        EXPECT_EQ(g_startLocations.indices[i + 1], 4);
      }
    }
  }
  EXPECT_EQ(orders.size(), 6u);  // the three groups in every order
  EXPECT_EQ(g_nextLoginKey, 9);
  ASSERT_NE(g_serverChoiceGump, nullptr);
  ASSERT_EQ(g_serverChoiceGump->entryCount, 2);
  EXPECT_EQ(g_serverChoiceGump->texts[0], "One");
  EXPECT_EQ(g_serverChoiceGump->texts[1], "Two");
  EXPECT_EQ(g_serverChoiceGump->ids[1], 2);
  // The chooser is modal at this stage, and no character list may open beside it.
  EXPECT_EQ(g_modalGump, g_serverChoiceGump);
  EXPECT_EQ(g_characterSelectGump, nullptr);
  EXPECT_EQ(g_characterSlots[0].slotId, -1);  // before the relay the slots are read and dropped
}

TEST_F(LoginMessagesTest, OlderSlotListLocationIndicesOutsideTheTableAreDropped) {
  // Index 200 lies far outside a table made for two locations. Using it unchecked would write past
  // the end.
  Deliver(CharacterSlotsMessage({}, 0, {{1, "One"}}, {{0, "a", "x"}, {200, "b", "y"}}));
  // The dropped location still counts, so entry 1 exists with an empty text. The text array has
  // one entry more than the count, which makes three here.
  ASSERT_EQ(g_startLocations.count, 2);
  EXPECT_EQ(g_startLocations.texts[0], "a: x");
  EXPECT_EQ(g_startLocations.texts[1], "");
  EXPECT_EQ(g_startLocations.texts.size(), 3u);
}

// The location and character parts do not matter here: a server count of zero alone leads to the
// same kind of box as an empty server list.
TEST_F(LoginMessagesTest, OlderSlotListWithoutServersMeansTheServersAreDown) {
  g_reportConnectionLoss = true;
  Deliver(CharacterSlotsMessage({"Ann"}, 0, {}, {}));
  ASSERT_EQ(LiveMessageBoxes().size(), 1u);
  EXPECT_EQ(LiveMessageBoxes()[0]->opener, g_acctLoginGump);
  EXPECT_FALSE(g_reportConnectionLoss);
}

TEST_F(LoginMessagesTest, OlderSlotListAfterTheRelayIsTheCharacterList) {
  // This flag decides how the message is read. With it set, the characters are stored and the key,
  // servers and locations in the same message are left aside.
  g_onGameServer = true;
  g_nextLoginKey = 4;
  Deliver(CharacterSlotsMessage({"Ann", "", "Bo"}, 9, {{1, "One"}}, {{0, "a", "x"}}));
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"Ann/0", "Bo/2"}));
  // The message carries 9, but the key from before stays, as it would be wrong to replace it after
  // the relay.
  EXPECT_EQ(g_nextLoginKey, 4);
  EXPECT_EQ(g_serverTable.count, 0);
  EXPECT_EQ(g_startLocations.count, 0);
}

TEST_F(LoginMessagesTest, TheModalServerChooserGivesWayToTheCharacterList) {
  Deliver(CharacterSlotsMessage({}, 9, {{1, "One"}}, {{0, "a", "x"}}));
  ScrollChoiceGump* chooser = g_serverChoiceGump;
  ASSERT_NE(chooser, nullptr);
  ASSERT_EQ(g_modalGump, chooser);
  // After the relay the same message lists the characters: the chooser must not stay modal over them.
  g_onGameServer = true;
  Deliver(CharacterSlotsMessage({"Ann"}, 9, {{1, "One"}}, {{0, "a", "x"}}));
  // The saved pointer shows that the gump itself was destroyed. A cleared global alone could also
  // mean that the chooser was merely forgotten and still lives.
  EXPECT_FALSE(IsValidObject(chooser, __FILE__, __LINE__));
  EXPECT_EQ(g_serverChoiceGump, nullptr);
  EXPECT_EQ(g_modalGump, nullptr);
  ASSERT_NE(g_characterSelectGump, nullptr);
}

TEST_F(LoginMessagesTest, LoginDeniedReasonsShowTheirTexts) {
  struct Case {
    uint8_t reason;
    uint32_t cliloc;
    bool logOut;
  };
  // Reason 0 and the reasons without a text of their own, here 4 and 200, log out when the box is
  // dismissed. The others leave the player at the login screen to try again.
  for (Case c : {Case{0, 3000033, true}, Case{1, 3000034, false}, Case{2, 3000035, false}, Case{3, 3000036, false},
                 Case{5, 1043324, false}, Case{6, 1043325, false}, Case{7, 1043326, false}, Case{9, 1062849, false},
                 Case{4, 3000037, true}, Case{200, 3000037, true}}) {
    SCOPED_TRACE(c.reason);
    ResetLogin();
    OpenNewMainMenu();
    // Both flags start as true, so finding them false afterwards is the work of the handler and
    // not of the reset.
    g_reportConnectionLoss = g_onGameServer = true;
    OpenWaitingBox(u"Verifying Account... ", g_acctLoginGump, true);
    Deliver({0x82, c.reason});
    ASSERT_EQ(LiveMessageBoxes().size(), 1u);
    EXPECT_EQ(LiveMessageBoxes()[0]->text(), GetCliloc(c.cliloc));
    EXPECT_EQ((LiveMessageBoxes()[0]->logOutOnDismiss != 0), c.logOut);
    EXPECT_EQ(LiveMessageBoxes()[0]->opener, g_acctLoginGump);
    EXPECT_EQ(g_waitingBox, nullptr);
    EXPECT_FALSE(g_reportConnectionLoss);
    EXPECT_FALSE(g_onGameServer);
  }
}

TEST_F(LoginMessagesTest, LoginDenied254ReturnsToAFreshMainMenuWithoutText) {
  // The menu is put in the state it has behind the server list, so the active and focused checks
  // below need a real change.
  g_mainMenuGump->active = false;
  OpenServerList();
  g_chosenShardName = "Old";
  Deliver({0x82, 254});
  EXPECT_TRUE(LiveMessageBoxes().empty());
  ASSERT_NE(g_mainMenuGump, nullptr);
  EXPECT_TRUE(g_mainMenuGump->active);
  EXPECT_TRUE(g_mainMenuGump->focused);
  EXPECT_EQ(g_serverListGump, nullptr);
  EXPECT_TRUE(g_chosenShardName.empty());
}

TEST_F(LoginMessagesTest, DeletionRefusalsNeedTheCharacterList) {
  // No character list is open, so there is nothing to lay the box over and the refusal is ignored.
  Deliver({0x85, 1});
  EXPECT_TRUE(LiveMessageBoxes().empty());
  ShowCharacterSelect(new CharacterSelectGump());
  // The position in this array is the reason code.
  const std::u16string texts[] = {
      u"That character password is invalid.",
      u"That character does not exist.",
      u"That character is being played right now.",
      u"That character is not old enough to delete. The character must be 7 days old before it can be deleted.",
      u"That character is currently queued for backup and cannot be deleted.",
      u"Couldn't carry out your request.",
  };
  for (uint8_t reason = 0; reason < 6; ++reason) {
    Deliver({0x85, reason});
    // The boxes are not dismissed between rounds and pile up: after reason 2 there are three, and
    // the newest is at the back.
    ASSERT_EQ(LiveMessageBoxes().size(), reason + 1u);
    EXPECT_EQ(LiveMessageBoxes().back()->text(), texts[reason]);
    EXPECT_EQ(LiveMessageBoxes().back()->opener, g_characterSelectGump);
  }
}

TEST_F(LoginMessagesTest, TheUpdateAfterADeletionReplacesTheRows) {
  Deliver(CharacterListUpdateMessage({"A"}));  // no list open: ignored
  EXPECT_EQ(g_characterSlots[0].slotId, -1);
  Deliver(CharacterListMessage({"A", "B", "C"}, {}, 0));
  // Deactivated by hand to show that the update wakes the list again as well as replacing its
  // rows.
  g_characterSelectGump->active = false;
  Deliver(CharacterListUpdateMessage({"A", "", "C"}));
  // C keeps slot 2 although it moves up to the second row: slots are positions on the server and
  // do not close up.
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"A/0", "C/2"}));
  EXPECT_EQ(g_characterSlots[1].slotId, -1);
  EXPECT_TRUE(g_characterSelectGump->active);
}

TEST_F(LoginMessagesTest, ErrorNoticeCodesShowTheirTextsOverTheirScreens) {
  struct Case {
    uint8_t code;
    bool withList;
    uint32_t cliloc;
    const char* owner;
    bool logOut;
    bool closes;
  };
  // Codes 0 and 3 are tested with and without a character list because the list changes the
  // outcome: code 0 gets another text, code 3 another owner. Code 5 belongs to the login screen
  // even while a list is open.
  for (Case c : {Case{0, true, 3000007, "CharacterSelectGump", false, false}, Case{0, false, 3000008, "", true, false},
                 Case{2, true, 3000006, "CharacterSelectGump", false, false},
                 Case{5, true, 3000012, "MainMenuGump", false, true},
                 Case{6, true, 3000013, "CharacterSelectGump", false, false},
                 Case{7, true, 3000005, "CharacterSelectGump", false, false}, Case{9, false, 1062848, "", true, true},
                 Case{10, false, 3000611, "", true, true}, Case{9, true, 1062848, "CharacterSelectGump", true, true},
                 Case{10, true, 3000611, "CharacterSelectGump", true, true}, Case{3, true, 3000014, "CharacterSelectGump", false, false},
                 Case{3, false, 3000014, "MainMenuGump", false, false}}) {
    SCOPED_TRACE(c.code);
    ResetLogin();
    OpenNewMainMenu();
    if (c.withList) ShowCharacterSelect(new CharacterSelectGump());
    OpenServerList();
    OpenWaitingBox(u"step", nullptr, false);
    // All three start as true, so each check below can tell a flag that was cleared from one that
    // was left alone.
    g_reportConnectionLoss = g_onGameServer = g_loginConfirmed = true;
    Deliver({0x53, c.code});
    ASSERT_EQ(LiveMessageBoxes().size(), 1u);
    EXPECT_EQ(LiveMessageBoxes()[0]->text(), GetCliloc(c.cliloc));
    const std::string owner = c.owner;
    // The table is built before the gumps exist, so it names the owner and the pointer is looked
    // up here. An empty name means a box without an opener, and MainMenuGump stands for
    // g_acctLoginGump.
    Gump* opener = owner == "CharacterSelectGump" ? static_cast<Gump*>(g_characterSelectGump)
                   : owner == "MainMenuGump"      ? static_cast<Gump*>(g_acctLoginGump)
                                                  : nullptr;
    EXPECT_EQ(LiveMessageBoxes()[0]->opener, opener);
    EXPECT_EQ((LiveMessageBoxes()[0]->logOutOnDismiss != 0), c.logOut);
    // Code 7 is the exception that leaves the login step running: the waiting box and the server
    // list both stay open.
    EXPECT_EQ(g_waitingBox == nullptr, c.code != 7);
    EXPECT_EQ(g_serverListGump == nullptr, c.code != 7);
    EXPECT_EQ(g_reportConnectionLoss, !c.closes);
    // Of the codes tested, 9 and 10 take back the confirmed login.
    EXPECT_EQ(g_loginConfirmed, c.code < 9);
  }
}

TEST_F(LoginMessagesTest, AConfirmedDeletionRemovesTheSelectedRow) {
  Deliver(CharacterListMessage({"A", "B", "C"}, {}, 0));
  // This is a row index in spite of its name. Row 1 is B. Afterwards index 0 removes A and then C,
  // although C has slot 2.
  g_selectedCharacterSlot = 1;
  Deliver({0x53, 1});
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"A/0", "C/2"}));
  EXPECT_EQ(g_selectedCharacterSlot, 0);
  Deliver({0x53, 1});
  Deliver({0x53, 1});
  EXPECT_EQ(rowNames(), (std::vector<std::string>{}));
  EXPECT_EQ(g_selectedCharacterSlot, 0);
}

TEST_F(LoginMessagesTest, RelayKeepsTheKeyAndSchedulesTheRelay) {
  // The fields are big endian: four address bytes, two for the port and four for the key. The port
  // is 0x1E * 256 + 0x61 = 7680 + 97 = 7777.
  Deliver({0x8C, 10, 1, 2, 3, 0x1E, 0x61, 0xDE, 0xAD, 0xBE, 0xEF});
  EXPECT_EQ(g_connectionSeed, 0xDEADBEEFu);
  // The handler just notes the target on the connection record. Connecting is left to a later
  // step.
  EXPECT_TRUE(record->relayPending);
  EXPECT_EQ(record->relayAddress, 0x0A010203u);
  EXPECT_EQ(record->relayPort, 7777);
}

TEST_F(LoginMessagesTest, LoginCompleteEntersTheWorld) {
  g_optAllowWindowResize = 0;
  // Font 1 must exist to be chosen: an empty glyph file stands for it.
  std::vector<uint8_t> emptyFont(kUnicodeOffsetTableBytes);
  UseUnicodeFontBytes(1, emptyFont.data(), emptyFont.size());
  SetUnicodeFont(0);
  // Any popup left from before is removed, so the one found below was made by the handler.
  DestroyGump(g_itemPropGump);
  Deliver({0x55});
  EXPECT_TRUE(g_inWorld);
  EXPECT_EQ(g_optAllowWindowResize, 1);
  EXPECT_STREQ(g_optGamePlayWindowSize, "640x480");
  EXPECT_EQ(GetUnicodeFont(), 1);
  // The property popup is made, folded at the saved place.
  ASSERT_NE(g_itemPropGump, nullptr);
  EXPECT_TRUE(g_itemPropGump->folded());
  EXPECT_EQ(g_itemPropGump->x, g_itemPropX);
  EXPECT_EQ(g_itemPropGump->y, g_itemPropY);
  DestroyGump(g_itemPropGump);
  // The glyph bytes belong to a local vector, so the fonts are freed before it goes out of scope.
  FreeUnicodeFonts();
}

TEST_F(LoginMessagesTest, DeletingSendsTheSelectedRowsSlot) {
  captureSent();
  Deliver(CharacterListMessage({"", "B", "", "D"}, {}, 0));
  g_characterSelectGump->selected = 1;  // the second row: slot 3
  // The request carries the password the list stored with the slot.
  CopyToField(g_characterSlots[3].password, sizeof g_characterSlots[3].password, "pw");
  DeleteCharacter(nullptr);
  // This holds the row, 1, while the request carries the slot, 3. The row is what a later
  // confirmation needs to remove the right line.
  EXPECT_EQ(g_selectedCharacterSlot, 1);
  ASSERT_EQ(sent.size(), 1u);
  Bytes expected = {0x83, 'p', 'w'};
  // One id byte and a 30-byte password field filled up with zeros make 31 bytes. The 32-bit slot
  // and four address bytes bring the request to 39.
  expected.resize(31, 0);
  expected.insert(expected.end(), {0, 0, 0, 3, 0x0A, 0, 0, 5});
  EXPECT_EQ(sent[0], expected);
}

TEST_F(LoginMessagesTest, RoomSessionDataIsBoundedByTheMessage) {
  Bytes payload = {0, 0, 0, 7, 0, 0, 0, 30};
  Bytes room(16, 'r'), context(36, 'c');
  payload.insert(payload.end(), room.begin(), room.end());
  payload.insert(payload.end(), context.begin(), context.end());
  // The first text ends with its zero byte. The second runs into the end of the message without
  // one and must come out empty, not be read further.
  payload.insert(payload.end(), {0, 0, 0, 2, 'p', 'i', 'n', 'g', 0, 'x', 'y'});  // second text unterminated
  Deliver(VariableMessage(0xCE, payload));
  const IgrSessionDescription& s = CurrentIgrSession();
  EXPECT_EQ(s.account, "acct");
  EXPECT_EQ(s.pingValue, 7u);
  EXPECT_EQ(s.heartbeatSeconds, 30u);
  EXPECT_EQ(s.roomId, std::string(16, 'r'));
  EXPECT_EQ(s.contextId, std::string(36, 'c'));
  EXPECT_EQ(s.serviceId, 2u);
  EXPECT_EQ(s.firstText, "ping");
  EXPECT_EQ(s.secondText, "");

  // The session is emptied first, so a value found after the short message could not be left from
  // the complete one.
  BeginIgrSession({});
  // The cut keeps the header, both numbers, the 16 room bytes and four of the 36 context bytes.
  // The ping value is complete in it, yet must not be stored.
  Deliver(Truncated(VariableMessage(0xCE, payload), 3 + 8 + 20));
  EXPECT_EQ(CurrentIgrSession().pingValue, 0u);
}

TEST(TimeZoneBias, CountsHoursWestOfUtc) {
  const char* old = std::getenv("TZ");
  // The text is copied because setenv may overwrite or free what getenv pointed to.
  std::string saved = old != nullptr ? old : "";
  // In this notation the sign counts hours west of UTC, so UTC+5 lies five hours behind it and the
  // bias is positive.
  for (auto [zone, bias] : {std::pair{"UTC-3", -3}, std::pair{"UTC+5", 5}, std::pair{"UTC0", 0}}) {
    setenv("TZ", zone, 1);
    // The C library reads the variable again when told to, hence the call after each change.
    tzset();
    EXPECT_EQ(GetTimeZoneBiasHours(), bias) << zone;
  }
  // A variable that was not set is removed again, since an empty one would not mean the same.
  if (old != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(TimeZoneDistance, TakesTheShorterWayRoundTheClock) {
  struct Case {
    int t, b;
    int distance;
  };
  // A plain difference above 12 is taken from 24: 10 and -10 are 20 apart, so the way across the
  // date line is 4. The 9 hours between -8 and 1 stay as they are.
  for (Case c : {Case{0, 0, 0}, Case{-5, -5, 0}, Case{1, -5, 6}, Case{-8, 1, 9}, Case{10, -10, 4}, Case{-11, 11, 2}}) {
    EXPECT_EQ(TimeZoneDistance(c.t, c.b), c.distance) << c.t << " " << c.b;
  }
}

}  // namespace

namespace {

using LoginMessagesDeathTest = LoginMessagesTest;

// The refusal ends the process with code 0 after its box, while the threads of a running client run:
// the cursor timer the window started and the music's worker.
TEST_F(LoginMessagesDeathTest, AConfirmedDeletionWithoutACharacterListEndsTheProcess) {
  // In this style the child runs the test program anew instead of continuing from a fork, so it
  // does not inherit a half-copied set of threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit code 2 in the child means the cursor timer did not start. As 0 is expected, the test
  // cannot pass without that thread running. The pattern is matched against the child's stderr.
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "dummy", 1);  // the box is a line on stderr
        g_optMouseThread = 1;
        MainWndProc(platform::WindowMessage{platform::Msg::Create});
        if (g_cursorTimerId == 0) std::_Exit(2);
        CreateMusicPlayer(nullptr);
        Deliver({0x53, 1});
      },
      ::testing::ExitedWithCode(0), "\\[box\\] Access Denied!: ");
}

}  // namespace
