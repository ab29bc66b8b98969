// The messenger connection over a loopback socket handed to the client's socket: the command bytes
// the peer reads, the commands the client takes from the stream however it arrives, a full queue,
// the peer closing, the reconnect rule, and what each incoming command does with and without its
// window.
#include <gtest/gtest.h>

#include <cstring>

#include "gump/gump.h"
#include "gump/message_boxes.h"
#include "net/connection.h"
#include "net/sockets.h"
#include "platform/socket.h"
#include "login/login_messages.h"
#include "settings/client_core.h"
#include "settings/login_servers.h"
#include "support/loopback_server.h"
#include "support/messaging_server.h"
#include "support/wide_text.h"
#include "text/gm_chat_window.h"
#include "text/journal.h"
#include "text/mailbox.h"
#include "text/messenger.h"
#include "text/bark_gump.h"
#include "graphics/system_text.h"
#include "text/text_fixture.h"
#include "windows/web_browser_window.h"

namespace {

using testsupport::Bytes;
using testsupport::MessengerCommandBytes;
using Commands = std::vector<std::u16string>;

using testsupport::Narrow;

class MessengerTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    DestroyMessengerSocket();
    CreateMessengerSocket();
    g_messengerState = 0;
    g_messengerUserId = -1;
    g_vurLastConnectTime = 0;
    FreeMailbox();
    FreeAddressBook();
    g_showSystemMessageHook = ShowAsciiSystemText;
  }
  void TearDown() override {
    g_showSystemMessageHook = nullptr;
    DestroyMessengerSocket();
    FreeMailbox();
    FreeAddressBook();
    g_messengerUserId = -1;
    g_messengerClock = savedClock;
    TextTest::TearDown();
  }
  // The client's socket takes a connection to the server.
  void connect() {
    const int handle = server.connectClient();
    ASSERT_GE(handle, 0);
    g_vurSocket->adoptConnectedHandle(handle);
  }
  // Polls the client a few times, so that what the server sent has arrived.
  static void pollClient(int times = 5) {
    for (int i = 0; i < times; ++i) PollMessenger();
  }
  // Sends raw bytes and lets the client take them.
  void deliver(const Bytes& bytes) {
    ASSERT_TRUE(server.sendBytes(bytes));
    pollClient();
  }
  static std::string newestJournalLine() {
    if (JournalCount() == 0) return "(none)";
    const JournalEntry* e = JournalEntryByNumber(JournalFirstNumber() + JournalCount() - 1);
    return e->unicode ? Narrow(e->wide) : e->text;
  }

  testsupport::MessagingServer server;
  std::function<int64_t()> savedClock = g_messengerClock;
};

TEST_F(MessengerTest, EachCommandTypeGoesOutAsItsText) {
  const struct {
    int type;
    std::u16string text;
    std::u16string sent;
  } cases[] = {
      {1, u"http://a/", u"/g http://a/\r\n"},
      {2, u"ignored", u"/b \r\n"},
      {3, u"<9> \"Ada\" (hi)", u"/a <9> \"Ada\" (hi)\r\n"},
      {4, u"<9>", u"/d <9>\r\n"},
      {5, u"<9>", u"/v <9>\r\n"},
      {6, u"7", u"/r 7\r\n"},
      {7, u"To: <1>\r\n\r\nhi", u"/x\r\nTo: <1>\r\n\r\nhi\r\n"},
      {8, u"7", u"/o 7\r\n"},
      {9, u"ignored", u"/s \r\n"},
      {10, u"12 Gm", u"/i 12 Gm\r\n"},
      {11, u"12 Gm", u"/e 12 Gm\r\n"},
      {12, u"12 Gm hello", u"/m 12 Gm hello\r\n"},
      {13, u"ignored", u"/y \r\n"},
      {14, u"7 1", u"/j 7 1\r\n"},
      {15, u"x", u"/q x\r\n"},
      {0, u"leaving", u"ECHO: leaving\r\n"},
      {16, u"odd", u"ECHO: odd\r\n"},
      {-3, u"odd", u"ECHO: odd\r\n"},
  };
  connect();
  Commands expected;
  for (const auto& c : cases) {
    EXPECT_GT(SendGMChatCommand(c.type, c.text), 0);
    expected.push_back(c.sent);
  }
  pollClient();
  EXPECT_EQ(server.receiveCommands(), expected);
  EXPECT_EQ(g_messengerState, 1);  // set while "/s" was built
}

TEST_F(MessengerTest, TheWireCarriesLittleEndianUnitsAndOneNul) {
  connect();
  SendGMChatCommand(6, u"\u00E97");
  pollClient();
  // Read raw: the helper cuts at the NUL, so check the bytes of what it saw.
  const Commands got = server.receiveCommands();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(MessengerCommandBytes(got[0]),
            (Bytes{'/', 0, 'r', 0, ' ', 0, 0xE9, 0, '7', 0, '\r', 0, '\n', 0, 0, 0}));
}

TEST_F(MessengerTest, AFullQueueRefusesWholeCommands) {
  // Not connected: commands stay queued.
  const std::u16string chunk(1000, u'x');
  int queued = 0;
  while (SendGMChatCommand(12, chunk) > 0) ++queued;
  EXPECT_EQ(queued, 65536 / (2 * (1000 + 3 + 2 + 1)));
  const Commands held = QueuedMessengerCommands();
  ASSERT_EQ(held.size(), static_cast<size_t>(queued));
  for (const std::u16string& text : held) EXPECT_EQ(text, u"/m " + chunk + u"\r\n");
  // A small one still fits the rest of the space.
  EXPECT_GT(SendGMChatCommand(6, u"1"), 0);
  // Once connected, everything leaves in order.
  connect();
  pollClient(20);
  Commands expected(static_cast<size_t>(queued), u"/m " + chunk + u"\r\n");
  expected.push_back(u"/r 1\r\n");
  Commands got;
  for (int i = 0; i < 20 && got.size() < expected.size(); ++i) {
    pollClient();
    for (const std::u16string& c : server.receiveCommands(50)) got.push_back(c);
  }
  EXPECT_EQ(got, expected);
}

TEST_F(MessengerTest, ACommandTooLongForTheBufferIsNotBuilt) {
  EXPECT_FALSE(BuildGMChatCommand(7, std::u16string(31995, u'b')).has_value());
  EXPECT_TRUE(BuildGMChatCommand(7, std::u16string(31993, u'b')).has_value());
  EXPECT_EQ(SendGMChatCommand(7, std::u16string(40000, u'b')), 0);
  EXPECT_TRUE(QueuedMessengerCommands().empty());
}

TEST_F(MessengerTest, CommandsAreTakenHoweverTheStreamCutsThem) {
  connect();
  // Two in one read, with a run of NUL characters between them: "/p" asks for the list.
  Bytes two = MessengerCommandBytes(u"/K first\r\nhidden");
  const Bytes nuls(6, 0);
  two.insert(two.end(), nuls.begin(), nuls.end());
  const Bytes p = MessengerCommandBytes(u"/p");
  two.insert(two.end(), p.begin(), p.end());
  deliver(two);
  EXPECT_EQ(newestJournalLine(), "first");
  EXPECT_EQ(server.receiveCommands(), Commands{u"/s \r\n"});
  // One split across reads, at an odd byte count.
  const Bytes split = MessengerCommandBytes(u"/K second");
  deliver(Bytes(split.begin(), split.begin() + 5));
  EXPECT_EQ(newestJournalLine(), "first");
  deliver(Bytes(split.begin() + 5, split.end() - 1));
  EXPECT_EQ(newestJournalLine(), "first");
  deliver(Bytes(split.end() - 1, split.end()));
  EXPECT_EQ(newestJournalLine(), "second");
  // "/k" in lower case is the same command.
  deliver(MessengerCommandBytes(u"/k third"));
  EXPECT_EQ(newestJournalLine(), "third");
}

TEST_F(MessengerTest, ACommandOverThirtyThousandCharactersIsDroppedAsItArrives) {
  connect();
  const int before = JournalCount();
  // 40,000 characters in pieces, then a command that must still be taken.
  const std::u16string huge = u"/K " + std::u16string(40000, u'z');
  const Bytes bytes = MessengerCommandBytes(huge);
  for (size_t at = 0; at < bytes.size(); at += 7001) {
    const size_t end = std::min(bytes.size(), at + 7001);
    deliver(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(end)));
    EXPECT_LE(g_vurSocket->receivedLength, 2 * 30000 + 2);
  }
  EXPECT_EQ(JournalCount(), before);
  deliver(MessengerCommandBytes(u"/K after"));
  EXPECT_EQ(newestJournalLine(), "after");
  // Exactly 30,000 characters is still a command.
  const std::u16string longest = u"/K " + std::u16string(29997, u'y');
  deliver(MessengerCommandBytes(longest));
  EXPECT_EQ(newestJournalLine().size(), 29997u);
}

TEST_F(MessengerTest, ThePeerClosingEndsTheConnection) {
  connect();
  server.closeClient();
  pollClient();
  EXPECT_FALSE(g_vurSocket->isOpen());
  EXPECT_EQ(g_messengerState, 0);
  // Commands queue again and wait.
  SendGMChatCommand(6, u"1");
  EXPECT_EQ(QueuedMessengerCommands(), Commands{u"/r 1\r\n"});
}

TEST_F(MessengerTest, TheClientClosingIsSeenByThePeer) {
  connect();
  DestroyMessengerSocket();
  EXPECT_TRUE(server.clientClosed());
}

TEST_F(MessengerTest, AReconnectWaitsSixtySecondsAndNeedsAGameConnectionAndAnId) {
  int64_t now = 1000;
  g_messengerClock = [&now] { return now; };
  testsupport::LoopbackServer game;
  CreateGameConnection();
  ReconnectGMSock("test");
  EXPECT_EQ(g_vurLastConnectTime, 0);  // no open game connection
  ASSERT_TRUE(g_gameSocket->connect(game.address(), game.port()));
  g_messengerState = 2;
  ReconnectGMSock("test");
  EXPECT_EQ(g_messengerState, 0);
  EXPECT_EQ(g_vurLastConnectTime, 0);  // no messenger id
  g_messengerUserId = 5;
  DestroyMessengerSocket();
  ReconnectGMSock("test");
  EXPECT_EQ(g_vurLastConnectTime, 1000);
  EXPECT_NE(g_vurSocket, nullptr);  // made again
  EXPECT_FALSE(g_vurSocket->isOpen());  // no server is known: nothing connects
  now = 1060;
  ReconnectGMSock("test");
  EXPECT_EQ(g_vurLastConnectTime, 1000);
  now = 1061;
  ReconnectGMSock("test");
  EXPECT_EQ(g_vurLastConnectTime, 1061);
  // A poll of the unconnected socket is such a failure.
  now = 1122;
  PollMessenger();
  EXPECT_EQ(g_vurLastConnectTime, 1122);
  DestroyConnectionAtExit();
}

TEST_F(MessengerTest, GMChatCommandsActOnlyWithTheirWindow) {
  connect();
  // "/e" and "/m" without a window do nothing.
  deliver(MessengerCommandBytes(u"/e 5 Gm"));
  deliver(MessengerCommandBytes(u"/m 5 Gm hello"));
  EXPECT_EQ(g_gmChatWindow, nullptr);
  // "/i" asks the player (its text starts at the fifth character); one without a blank after the
  // call id leaves the name empty.
  deliver(MessengerCommandBytes(u"/i  12"));
  EXPECT_EQ(g_gmChatCallId, 12);
  EXPECT_EQ(g_gmChatRequester, u"");
  deliver(MessengerCommandBytes(u"/i  77 Game Master"));
  EXPECT_EQ(g_gmChatCallId, 77);
  EXPECT_EQ(g_gmChatRequester, u"Game Master");
  HtmlMessageBox* ask = nullptr;
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (auto* box = dynamic_cast<HtmlMessageBox*>(g); box && KZ_IS_VALID(g)) ask = box;
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(Narrow(ask->message), "A GM is requesting a chat session.");
  EXPECT_EQ(ask->width, 150);
  EXPECT_EQ(ask->height, 100);
  // Its OK opens the window, which joins twice (the window and its opener).
  server.receiveCommands();
  ask->onCommand(3);
  ASSERT_NE(g_gmChatWindow, nullptr);
  pollClient();
  EXPECT_EQ(server.receiveCommands(), (Commands{u"/i 77 Game Master\r\n", u"/i 77 Game Master\r\n"}));
  // "/i" while the window is open does nothing.
  deliver(MessengerCommandBytes(u"/i  99 Other"));
  EXPECT_EQ(g_gmChatCallId, 77);
  // "/m" lines show in the log as received.
  deliver(MessengerCommandBytes(u"/m 77 Game Master hello"));
  EXPECT_EQ(Narrow(g_gmChatWindow->log->entries().back().text), "/m 77 Game Master hello");
  // A typed line goes out and is not shown until the server returns it.
  for (char c : std::string("hi there")) g_gmChatWindow->onKey(c);
  g_gmChatWindow->onKey(13);
  pollClient();
  EXPECT_EQ(server.receiveCommands(), Commands{u"/m 77 Game Master hi there\r\n"});
  EXPECT_EQ(Narrow(g_gmChatWindow->log->entries().back().text), "/m 77 Game Master hello");
  // "/e" ends it with a box centred on the window, and the window leaves the session.
  GMChatWindow* window = g_gmChatWindow;
  const int cx = window->x + window->width / 2, cy = window->y + window->height / 2;
  deliver(MessengerCommandBytes(u"/e 77 Game Master"));
  EXPECT_EQ(g_gmChatWindow, nullptr);
  MessageBoxWindow* ended = nullptr;
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (auto* box = dynamic_cast<MessageBoxWindow*>(g); box && KZ_IS_VALID(g)) ended = box;
  ASSERT_NE(ended, nullptr);
  EXPECT_EQ(Narrow(ended->message), "The GM has ended this chat session.");
  EXPECT_EQ(ended->x, cx - 75);
  EXPECT_EQ(ended->y, cy - 50);
  pollClient();
  EXPECT_EQ(server.receiveCommands(), Commands{u"/e 77 Game Master\r\n"});
}

TEST_F(MessengerTest, PageCommandsReachAnOpenBrowserOnly) {
  connect();
  deliver(MessengerCommandBytes(u"/h  <TITLE>Lost</TITLE>"));
  EXPECT_EQ(g_webBrowserWindow, nullptr);
  auto* browser = new WebBrowserWindow(0, 0, 300, 200);
  deliver(MessengerCommandBytes(u"/h  <TITLE>Page</TITLE><BODY>x</BODY>"));
  EXPECT_EQ(Narrow(browser->title), "Page");
  deliver(MessengerCommandBytes(u"/F"));
  EXPECT_NE(Narrow(browser->title), "Page");
}

TEST_F(MessengerTest, TheListAndAddressBookFillTheStores) {
  connect();
  server.greet();
  pollClient();
  EXPECT_EQ(g_messengerState, 1);
  server.answer(server.receiveCommands());
  pollClient();
  EXPECT_EQ(g_messengerState, 2);
  ASSERT_EQ(g_mailbox.size(), 2u);
  EXPECT_EQ(Narrow(g_mailbox[0].subject), "Greetings");
  EXPECT_EQ(Narrow(g_mailbox[1].senderName), "Bram");
  EXPECT_EQ(CountUnreadMessages(), 1);
  EXPECT_EQ(newestJournalLine(), "You have a new message.");
  deliver(MessengerCommandBytes(u"/b  " + testsupport::ScriptedAddressBook()));
  ASSERT_EQ(g_addressBook.size(), 2u);
  EXPECT_EQ(Narrow(g_addressBook[0].name), "Bram");  // marked first
  // A list again replaces the first.
  deliver(MessengerCommandBytes(u"/s  " + testsupport::ScriptedMessageList()));
  EXPECT_EQ(g_mailbox.size(), 2u);
  EXPECT_EQ(server.log().front(), "command /s ||");
}

TEST_F(MessengerTest, TheHelpMailGoesOutFromTheRecipientsAddress) {
  connect();
  std::strcpy(g_characterName, "Loopling");
  g_selectedCharacterSlot = -1;
  g_chosenShardName.clear();
  const std::u16string address = u"help";
  ComposeMessengerMail(false, address, u"Help\r\nDesk", false, false, u"Stuck\nhere", false, u"Line one\r\nLine two",
                       u"Help Email", &address);
  pollClient();
  const Commands got = server.receiveCommands();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(Narrow(got[0]),
            "/x\r\nTo: <help> \"Help  Desk\" (dummy)\r\nFrom: <help@messenger.kz> \"Loopling of Nowhere\"\r\n"
            "Subject: Stuck here\r\n\r\nLine one\r\nLine two\r\n");
}

}  // namespace
