// The mailbox and read windows over a loopback messaging connection: reading a message whose body
// comes later, deleting selected mail even after a new list arrived, and the commands each action
// sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "datagen/macro_files.h"
#include "graphics/gump_art.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "gump/html_text_control.h"
#include "login/login_messages.h"
#include "platform/mouse.h"
#include "platform/window.h"
#include "settings/client_core.h"
#include "settings/login_servers.h"
#include "gump/message_boxes.h"
#include "shell/main_window.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "support/messaging_server.h"
#include "support/screen_text.h"
#include "support/wide_text.h"
#include "text/macros.h"
#include "text/mailbox.h"
#include "text/messenger.h"
#include "text/messenger_lists.h"
#include "text/messenger_windows.h"
#include "text/speech_line.h"
#include "text/text_fixture.h"
#include "windows/desktop.h"

namespace {

using Commands = std::vector<std::u16string>;
using testsupport::MessengerCommandBytes;

using testsupport::Narrow;

std::u16string ThreeMessages() {
  return u"/s  1\nTo: <42@m> \"Me\" (x)\r\nFrom: <9@m> \"Ada\" (x)\r\nSubject: one\r\nRead: 0\r\n"
         u"2\nTo: <42@m> \"Me\" (x)\r\nFrom: <9@m> \"Ada\" (x)\r\nSubject: two\r\nRead: 1\r\n"
         u"3\nTo: <42@m> \"Me\" (x)\r\nFrom: <11@m> \"Bram\" (x)\r\nSubject: three\r\nRead: 1\r\n";
}

class MessengerWindowsTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    DestroyMessengerSocket();
    CreateMessengerSocket();
    FreeMailbox();
    FreeAddressBook();
    g_desktopKept.messenger = KeptWindowGeometry{};
    const int handle = server.connectClient();
    ASSERT_GE(handle, 0);
    g_vurSocket->adoptConnectedHandle(handle);
  }
  void TearDown() override {
    TextTest::TearDown();
    DestroyMessengerSocket();
    FreeMailbox();
    FreeAddressBook();
    g_messengerState = 0;
  }
  void deliver(const std::u16string& command) {
    ASSERT_TRUE(server.sendBytes(MessengerCommandBytes(command)));
    for (int i = 0; i < 5; ++i) PollMessenger();
  }
  Commands sentCommands() {
    for (int i = 0; i < 3; ++i) PollMessenger();
    return server.receiveCommands();
  }
  // Opens the mailbox and fills it with three messages for "Me".
  MessengerMailbox* openFilled() {
    OpenMessengerWindow();
    MessengerMailbox* mailbox = g_messengerWindow;
    deliver(ThreeMessages());
    sentCommands();
    return mailbox;
  }
  static HtmlMessageBox* question() {
    HtmlMessageBox* box = nullptr;
    for (Gump* g = g_gumpListHead; g; g = g->next)
      for (Gump* c = g->firstChild; c; c = c->next)
        if (auto* b = dynamic_cast<HtmlMessageBox*>(c); b && KZ_IS_VALID(c)) box = b;
    return box;
  }

  testsupport::MessagingServer server;
};

TEST_F(MessengerWindowsTest, OpeningAsksForTheListAndShowsIt) {
  OpenMessengerWindow();
  ASSERT_NE(g_messengerWindow, nullptr);
  EXPECT_EQ(g_messengerWindow->x, 120);
  EXPECT_EQ(g_messengerWindow->width, 400);
  EXPECT_EQ(sentCommands(), Commands{u"/s \r\n"});
  deliver(ThreeMessages());
  EXPECT_EQ(g_messengerWindow->list->rows.size(), 1u);  // one group, collapsed
  // Closing says so and closes the read window with it.
  g_messengerWindow->list->select(0, 0);
  deliver(u"/r  1\r\n\r\nbody one");
  g_messengerWindow->onCommand(49);
  ASSERT_NE(g_readMessageWindow, nullptr);
  sentCommands();
  g_messengerWindow->destroy();
  EXPECT_EQ(g_readMessageWindow, nullptr);
  EXPECT_EQ(sentCommands(), Commands{u"/y \r\n"});
}

TEST_F(MessengerWindowsTest, AMessageWithoutItsBodyIsReadWhenTheBodyArrives) {
  MessengerMailbox* mailbox = openFilled();
  mailbox->list->select(0, 0);
  mailbox->onCommand(49);
  EXPECT_EQ(g_readMessageWindow, nullptr);
  EXPECT_EQ(sentCommands(), Commands{u"/r 1\r\n"});
  deliver(u"/r  1\r\nX: y\r\n\r\nHello\r\n.\r\n");
  ASSERT_NE(g_readMessageWindow, nullptr);
  EXPECT_EQ(Narrow(g_readMessageWindow->subjectText), "one");
  EXPECT_EQ(Narrow(g_readMessageWindow->fromText), "Ada");
  EXPECT_EQ(g_readMessageWindow->width, std::max(mailbox->width, 450));  // its size, raised to its minimum
  // Reading marks it read on the server and here.
  EXPECT_EQ(sentCommands(), Commands{u"/j 1 1\r\n"});
  EXPECT_EQ(CountUnreadMessages(), 0);
  // A second body for the same pending read opens the window again.
  deliver(u"/r  1\r\n\r\nHello again");
  ASSERT_NE(g_readMessageWindow, nullptr);
}

TEST_F(MessengerWindowsTest, ANewListBetweenSelectingAndDeletingStillDeletesTheSelectedMessage) {
  MessengerMailbox* mailbox = openFilled();
  mailbox->list->select(1, 1);  // "two", id 2
  mailbox->onCommand(8);
  HtmlMessageBox* box = question();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Narrow(box->message), "Are you sure you want to delete this message?");
  // A list arrives with a new message first: "two" is now at index 2.
  deliver(u"/s  7\nTo: <42@m> \"Alf\" (x)\r\nSubject: new\r\n" + ThreeMessages().substr(4));
  ASSERT_EQ(g_mailbox.size(), 4u);
  box->onCommand(3);
  EXPECT_EQ(sentCommands(), Commands{u"/o 2\r\n"});
  std::vector<std::string> left;
  for (const MailMessage& m : g_mailbox) left.push_back(Narrow(m.subject));
  EXPECT_EQ(left, (std::vector<std::string>{"new", "one", "three"}));
}

TEST_F(MessengerWindowsTest, DeletingThreeSelectedMessagesSendsThreeCommandsInListOrder) {
  MessengerMailbox* mailbox = openFilled();
  mailbox->list->select(0, 2);
  mailbox->onCommand(8);
  HtmlMessageBox* box = question();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Narrow(box->message), "Are you sure you want to delete these messages?");
  box->onCommand(3);
  EXPECT_EQ(sentCommands(), (Commands{u"/o 1\r\n", u"/o 2\r\n", u"/o 3\r\n"}));
  EXPECT_TRUE(g_mailbox.empty());
}

TEST_F(MessengerWindowsTest, DeletingAGreetingCardRemovesItsSendersEntry) {
  MessengerMailbox* mailbox = openFilled();
  deliver(u"/b  <11@m> \"Bram\" (\x03)\n<9@m> \"Ada\" (friend)\n");
  mailbox->list->select(2, 2);  // from Bram
  mailbox->onCommand(9);
  HtmlMessageBox* box = question();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Narrow(box->message), "This will permanently delete the greeting card you gave Bram. Are you sure you want to do this?");
  box->onCommand(3);
  EXPECT_EQ(sentCommands(), (Commands{u"/v <11@m> \"Bram\" (\x03)\r\n", u"/s \r\n"}));
  EXPECT_EQ(g_mailbox.size(), 2u);
  EXPECT_EQ(g_addressBook.size(), 1u);
}

TEST_F(MessengerWindowsTest, AReadWindowClosesWhenItsMessageGoes) {
  MessengerMailbox* mailbox = openFilled();
  deliver(u"/r  3\r\n\r\nthree's body");
  mailbox->list->select(2, 2);
  mailbox->onCommand(49);
  ASSERT_NE(g_readMessageWindow, nullptr);
  deliver(ThreeMessages().substr(0, ThreeMessages().find(u"3\n")));  // a list without message 3
  EXPECT_EQ(g_readMessageWindow, nullptr);
}

TEST_F(MessengerWindowsTest, ButtonsNeedASelection) {
  MessengerMailbox* mailbox = openFilled();
  mailbox->drawBody();
  EXPECT_EQ(mailbox->frameButtons[8]->disabled, 1);
  EXPECT_EQ(mailbox->frameButtons[7]->disabled, 1);
  EXPECT_EQ(mailbox->frameButtons[12]->disabled, 0);
  mailbox->list->select(0, 0);
  mailbox->list->redraw();
  mailbox->drawBody();
  EXPECT_EQ(mailbox->frameButtons[8]->disabled, 0);
  EXPECT_EQ(mailbox->frameButtons[7]->disabled, 0);
}

// The words of a message's fields stand on the window's own page: each reads on that page (words in
// the see-through colour showed only the faint picture beneath the field), the same over a white
// world as over a black one.
TEST_F(MessengerWindowsTest, EachFieldReadsOnItsPageOverALightAndADarkWorld) {
  MessengerMailbox* mailbox = openFilled();
  deliver(u"/r  1\r\n\r\nbody one, a line a player reads");
  mailbox->list->select(0, 0);
  mailbox->onCommand(49);
  ASSERT_NE(g_readMessageWindow, nullptr);
  // A field's page down to the window's row of buttons, which stands in front of the body's last
  // rows.
  auto read = [&](const char* field, HtmlTextControl* control) {
    ASSERT_NE(control, nullptr) << field;
    int left = 0, top = 0;
    GetGumpAbsolutePosition(control, left, top);
    const Rect area = control->textArea();
    int bottom = top + area.bottom;
    const auto* window = static_cast<const FramedWindow*>(control->parent);
    for (int kind = 3; kind < kFrameButtonKinds; ++kind) {
      if (!window->frameButtons[kind]) continue;
      int bx = 0, by = 0;
      GetGumpAbsolutePosition(window->frameButtons[kind], bx, by);
      bottom = std::min(bottom, by);
    }
    const PageReading words = readPage(left + area.left, top + area.top, area.right - area.left, bottom - top - area.top);
    EXPECT_GT(words.ink, 20) << field << ": no words";
    EXPECT_EQ(words.throughs, 0) << field << ": pixels that show the world behind the window";
    EXPECT_EQ(words.faint, 0) << field << ": pixels below the reading contrast against the page " << std::hex
                              << words.page;
  };
  read("the read message's body", g_readMessageWindow->bodyControl);
  g_readMessageWindow->destroy();
  mailbox->onCommand(12);
  ASSERT_NE(g_openComposeWindow, nullptr);
  auto* compose = static_cast<ComposeMessageWindow*>(g_openComposeWindow.get());
  read("the new message's recipient", compose->recipientControl);
  read("the new message's subject", compose->subjectField);
  read("the new message's body", compose->bodyControl);
}

TEST_F(MessengerWindowsTest, TheFormWindowSendsToItsFixedRecipientWithTheNoteDummy) {
  std::strcpy(g_accountName, "sample");
  OpenMessengerWindow();
  sentCommands();
  ComposeMessengerMail(false, u"7@m", u"Desk", true, false, u"Help", true, u"", u"Help Email", nullptr);
  auto* form = dynamic_cast<GreetingCardComposeWindow*>(g_openComposeWindow.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Narrow(form->title), "Help Email");
  EXPECT_EQ(Narrow(form->toText), "Desk");
  EXPECT_EQ(form->width, g_messengerWindow->width < 450 ? 450 : g_messengerWindow->width);
  EXPECT_FALSE(form->canSend());  // the body is still its prompt
  form->onTab();
  for (char c : std::string("Lost")) form->bodyControl->onKey(c);
  form->onCommand(6);
  EXPECT_EQ(sentCommands(),
            Commands{u"/x\r\nTo: <7@m> \"Desk\" (dummy)\r\nFrom: <-1@messenger.kz> \"sample\"\r\nSubject: Help\r\n\r\nLost\r\n"});
  EXPECT_EQ(g_openComposeWindow, nullptr);
}

TEST_F(MessengerWindowsTest, TheAddressBookDeletesCardsAndEditsNotesOnOneLine) {
  MessengerMailbox* mailbox = openFilled();
  deliver(u"/b  <11@m> \"Bram\" (\x03)\n<9@m> \"Ada\" (friend)\n");
  mailbox->onCommand(13);
  ASSERT_NE(g_addressBookWindow, nullptr);
  AddressBookGump* list = g_addressBookWindow->list;
  ASSERT_EQ(list->rows.size(), 2u);
  // The marked entry (a code note) can be neither deleted nor edited.
  static_cast<MessengerListRow*>(list->rows[0])->onMouseDown(3, 3);
  g_addressBookWindow->drawBody();
  EXPECT_EQ(g_addressBookWindow->frameButtons[9]->disabled, 1);
  EXPECT_EQ(g_addressBookWindow->frameButtons[11]->disabled, 1);
  // Ada's note, edited with a line break, goes out on one line.
  static_cast<MessengerListRow*>(list->rows[1])->onMouseDown(3, 3);
  g_addressBookWindow->drawBody();
  EXPECT_EQ(g_addressBookWindow->frameButtons[11]->disabled, 0);
  g_dialogResultText = u"old\r\nfriend";
  g_addressBookWindow->onDialogResult(11, 0, 0);
  EXPECT_EQ(sentCommands(), Commands{u"/a <-1@messenger.kz> <9@m> \"Ada\" (old  friend)\r\n"});
  // Deleting her greeting card asks, then removes the entry and asks for the list.
  g_addressBookWindow->onCommand(9);
  HtmlMessageBox* box = question();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Narrow(box->message),
            "This will permanently delete the greeting card you gave Ada (old\r\nfriend). Are you sure you want to do this?");
  box->onCommand(3);
  EXPECT_EQ(sentCommands(), (Commands{u"/v <9@m> \"Ada\" (old  friend)\r\n", u"/s \r\n"}));
  EXPECT_EQ(g_addressBook.size(), 1u);
  // Closing the mailbox closes the address book.
  mailbox->destroy();
  EXPECT_EQ(g_addressBookWindow, nullptr);
}

TEST_F(MessengerWindowsTest, AReplyQuotesTheMessageAndGoesToItsSender) {
  std::strcpy(g_characterName, "Loopling");
  g_selectedCharacterSlot = -1;
  g_chosenShardName.clear();
  MessengerMailbox* mailbox = openFilled();
  deliver(u"/b  <9@m> \"Ada\" (friend)\n");
  deliver(u"/r  1\r\n\r\nbody one");
  mailbox->list->select(0, 0);
  mailbox->onCommand(7);
  ASSERT_NE(g_openComposeWindow, nullptr);
  auto* compose = static_cast<ComposeMessageWindow*>(g_openComposeWindow.get());
  EXPECT_EQ(Narrow(compose->title), "Reply To Message");
  EXPECT_EQ(Narrow(compose->toText), "Ada (friend)");
  EXPECT_EQ(sentCommands(), Commands{u"/j 1 1\r\n"});
  EXPECT_FALSE(compose->canSend());  // the body is still its prompt
  compose->onTab();                  // the body takes the keyboard, its prompt goes
  for (char c : std::string("Hi")) compose->bodyControl->onKey(c);
  ASSERT_TRUE(compose->canSend());
  compose->onCommand(6);
  const Commands sent = sentCommands();
  ASSERT_EQ(sent.size(), 1u);
  const std::string head =
      "/x\r\nTo: <9@m> \"Ada\" (friend)\r\nFrom: <-1@messenger.kz> \"Loopling of Nowhere\"\r\nSubject: Re: one\r\n\r\nHi<BQ>";
  EXPECT_EQ(Narrow(sent[0]).substr(0, head.size()), head);
  EXPECT_TRUE(Narrow(sent[0]).ends_with("</BQ>\r\n"));
  EXPECT_NE(Narrow(sent[0]).find("body one"), std::string::npos);
  EXPECT_EQ(g_openComposeWindow, nullptr);
  // With the quote toggled off only the typed block goes.
  mailbox->onCommand(10);
  compose = static_cast<ComposeMessageWindow*>(g_openComposeWindow.get());
  ASSERT_NE(compose, nullptr);
  EXPECT_EQ(Narrow(compose->title), "Forward Message");
  compose->onDialogResult(50, 0, 0);
  compose->onCommand(14);
  compose->onTab();
  for (char c : std::string("Fy")) compose->bodyControl->onKey(c);
  compose->onCommand(6);
  const Commands forwarded = sentCommands();
  ASSERT_EQ(forwarded.size(), 2u);
  EXPECT_EQ(forwarded[0], u"/j 1 1\r\n");  // forwarding marks it read again
  EXPECT_TRUE(Narrow(forwarded[1]).ends_with("Subject: Fwd: one\r\n\r\nFy\r\n")) << Narrow(forwarded[1]);
}

TEST_F(MessengerWindowsTest, AReplyToAStrangerCannotBeSentAndANewSubjectMayStayEmpty) {
  MessengerMailbox* mailbox = openFilled();
  deliver(u"/r  3\r\n\r\nthree");
  mailbox->list->select(2, 2);  // from Bram, who is not in the address book
  mailbox->onCommand(7);
  auto* compose = static_cast<ComposeMessageWindow*>(g_openComposeWindow.get());
  ASSERT_NE(compose, nullptr);
  EXPECT_EQ(Narrow(compose->toText), "[Click here to select recipient.]");
  compose->onTab();
  for (char c : std::string("Hi")) compose->bodyControl->onKey(c);
  compose->drawBody();
  EXPECT_EQ(compose->frameButtons[6]->disabled, 1);
  // A new message to a picked partner, its subject never edited, without the quote toggle.
  deliver(u"/b  <9@m> \"Ada\" (friend)\n");
  mailbox->onCommand(12);
  compose = static_cast<ComposeMessageWindow*>(g_openComposeWindow.get());
  ASSERT_NE(compose, nullptr);
  sentCommands();
  // The recipient line opens the picker; its OK hands over the selected partner.
  compose->onCommand(50);
  ASSERT_NE(g_openAddressPicker, nullptr);
  auto* picker = static_cast<AddressPickerWindow*>(g_openAddressPicker.get());
  ASSERT_EQ(picker->list->rows.size(), 1u);
  static_cast<MessengerListRow*>(picker->list->rows[0])->onMouseDown(3, 3);
  picker->onCommand(3);
  EXPECT_EQ(g_openAddressPicker, nullptr);
  compose->onTab();
  for (char c : std::string("Yo")) compose->bodyControl->onKey(c);
  compose->onCommand(6);
  const Commands sent = sentCommands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(Narrow(sent[0]).find("\r\nSubject: \r\n\r\nYo\r\n"), std::string::npos) << Narrow(sent[0]);
}

// The mailbox as the player meets it: F3 (the data set's macro) pressed and released opens it, and it
// goes from the screen, telling the server, by a press and release on its close button where it
// opened or by a right click anywhere on it, however the closes follow one another.
class MailboxHandTest : public MessengerWindowsTest {
 protected:
  void SetUp() override {
    MessengerWindowsTest::SetUp();
    ASSERT_TRUE(datagen::WriteKeyNamesFile(dir.path()));
    ASSERT_TRUE(datagen::WriteSampleMacrosFile(dir.path()));
    testsupport::UseBaseDirectory(dir.path());
    LoadMacros();
    g_speechLineEnabled = true;  // in the world, where the macros open windows
    platform::OverrideMouseClientPosition(mouse);
  }
  void TearDown() override {
    platform::OverrideMouseClientPosition(nullptr);
    FreeMacros();
    ResetKeyNames();
    g_speechLineEnabled = false;
    MessengerWindowsTest::TearDown();
  }
  void send(platform::Msg kind, uint32_t wParam, int x = 0, int y = 0) {
    mouse[0] = x;
    mouse[1] = y;
    MainWndProc(platform::WindowMessage{kind, wParam, 0, x, y});
  }
  // F3 down and up, then the step that runs the macro.
  void pressF3() {
    send(platform::Msg::KeyDown, kVkF3);
    send(platform::Msg::KeyUp, kVkF3);
    StepMacro();
  }
  // The presented pixels of the rectangle that are not black.
  int shown(int left, int top, int width, int height) {
    presentWindows();
    int n = 0;
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) n += shownPixel(x, y) != 0;
    return n;
  }

  // A press and release at a point of the screen, as the hand makes it.
  void click(int x, int y) {
    send(platform::Msg::LButtonDown, 0, x, y);
    send(platform::Msg::LButtonUp, 0, x, y);
    FreeDeadGumps();
  }
  void clickCentre(const Gump* g) {
    int x = 0, y = 0;
    GetGumpAbsolutePosition(g, x, y);
    click(x + g->width / 2, y + g->height / 2);
  }
  void type(const std::string& text) {
    for (char c : text) send(platform::Msg::Char, static_cast<uint8_t>(c));
  }
  // The share of a button's picture the screen shows where the button stands (its normal or its
  // hover picture, pixel for pixel).
  double buttonShown(const ButtonGump* b) {
    presentWindows();
    int left = 0, top = 0, drawn = 0, shown = 0;
    GetGumpAbsolutePosition(b, left, top);
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) {
        const uint16_t art = GetGumpPixel(b->artId, x, y) & 0x7FFF;
        if (art == 0) continue;
        ++drawn;
        const uint16_t there = shownPixel(left + x, top + y) & 0x7FFF;
        shown += there == art || (b->hoverArt && there == (GetGumpPixel(b->hoverArt, x, y) & 0x7FFF));
      }
    return drawn ? static_cast<double>(shown) / drawn : 0;
  }
  // A frame button pressed where the screen shows it, once the screen shows it whole.
  void pressFrameButton(FramedWindow* window, int kind, const char* what) {
    ASSERT_TRUE(KZ_IS_VALID(window)) << what << ": no window";
    ButtonGump* b = window->frameButtons[kind];
    ASSERT_TRUE(KZ_IS_VALID(b)) << what << ": no button";
    window->drawBody();
    ASSERT_EQ(b->disabled, 0) << what << " is disabled";
    EXPECT_GE(buttonShown(b), 0.95) << what << " is not shown whole where it stands";
    clickCentre(b);
  }
  // The screen's rows across a field, top to bottom, as '#' where its words' ink shows and '.' where
  // none does.
  std::string inkRows(const Gump* field) {
    presentWindows();
    int left = 0, top = 0;
    GetGumpAbsolutePosition(field, left, top);
    std::string rows;
    for (int y = top; y < top + field->height; ++y) {
      bool ink = false;
      for (int x = left; x < left + field->width && !ink; ++x) ink = (shownPixel(x, y) & 0x7FFF) == kFieldInk;
      rows += ink ? '#' : '.';
    }
    return rows;
  }
  // The mailbox opened with F3, its lists and the first message's body arrived, Ada in the address
  // book; the first message selected with a press on its sender's line.
  MessengerMailbox* mailboxWithMail() {
    if (KZ_IS_VALID(g_messengerWindow)) g_messengerWindow->destroy();
    FreeDeadGumps();
    sentCommands();
    pressF3();
    deliver(ThreeMessages());
    deliver(u"/b  <9@m> \"Ada\" (friend)\n");
    deliver(u"/r  1\r\n\r\nbody one");
    sentCommands();
    MessengerMailbox* mailbox = g_messengerWindow;
    if (!mailbox || mailbox->list->rows.empty()) return nullptr;
    clickCentre(mailbox->list->rows[0]);
    return mailbox;
  }
  // A press on the line of the first message of the selected sender: the message opens.
  ReadMessageWindow* readFirst(MessengerMailbox* mailbox) {
    if (!mailbox) return nullptr;
    for (Gump* row : mailbox->list->rows) {
      auto* line = static_cast<MessengerListRow*>(row);
      if (line->kind == MessengerListRow::kMessage && line->index == 0) {
        clickCentre(line);
        break;
      }
    }
    return g_readMessageWindow;
  }
  // The recipient chosen as the player chooses: a press on the recipient line, on Ada's line of the
  // address list that opens, and on its OK.
  void pickAda(HtmlTextControl* recipientLine) {
    ASSERT_NE(recipientLine, nullptr);
    clickCentre(recipientLine);
    auto* picker = static_cast<AddressPickerWindow*>(g_openAddressPicker.get());
    ASSERT_NE(picker, nullptr) << "the recipient line opened no address list";
    ASSERT_FALSE(picker->list->rows.empty());
    clickCentre(picker->list->rows.back());
    pressFrameButton(picker, 3, "the address list's OK");
    EXPECT_EQ(g_openAddressPicker, nullptr);
  }
  // A press on a window's body, then the words typed.
  void write(FramedWindow* window, const std::string& text) {
    ASSERT_TRUE(KZ_IS_VALID(window));
    clickCentre(window->bodyControl);
    type(text);
  }
  // The question the press brought answered with its OK, pressed where the screen shows it.
  void confirm(const char* expected) {
    HtmlMessageBox* box = question();
    ASSERT_NE(box, nullptr) << "no question";
    EXPECT_EQ(Narrow(box->message), expected);
    pressFrameButton(box, 3, "the question's OK");
  }

  static constexpr uint32_t kVkF3 = 114;
  // The fields write their words in near black.
  static constexpr uint16_t kFieldInk = 1;
  testsupport::TempDir dir;
  int mouse[2] = {0, 0};
};

TEST_F(MailboxHandTest, F3OpensTheMailboxAndItsCloseButtonOrARightClickClosesIt) {
  using platform::Msg;
  enum Where { kList, kCloseButton, kTitleBand, kMessageRow };
  struct Case {
    const char* name;
    Where where;
    bool right;
  };
  // In this order: each close is followed by the next one, as the player's clicks follow.
  const Case cases[] = {
      {"a press and release on its close button, the first thing done to it", kCloseButton, false},
      {"a right click on its list", kList, true},
      {"then a press and release on its close button", kCloseButton, false},
      {"a right click on its title band", kTitleBand, true},
      {"a right click on its close button", kCloseButton, true},
      {"a right click on a line of mail", kMessageRow, true},
      {"the close button once more", kCloseButton, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pressF3();
    MessengerMailbox* mailbox = g_messengerWindow;
    ASSERT_NE(mailbox, nullptr);
    EXPECT_EQ(sentCommands(), Commands{u"/s \r\n"});
    deliver(ThreeMessages());
    const int left = mailbox->x, top = mailbox->y, width = mailbox->width, height = mailbox->height;
    ASSERT_GT(shown(left, top, width, height), width * height / 2) << "the mailbox is on the screen";
    const Gump* under = c.where == kCloseButton ? static_cast<Gump*>(mailbox->frameButtons[2])
                        : c.where == kMessageRow ? (mailbox->list->rows.empty() ? nullptr : mailbox->list->rows[0])
                        : c.where == kList       ? static_cast<Gump*>(mailbox->list)
                                                 : mailbox;
    ASSERT_NE(under, nullptr);
    int x = 0, y = 0;
    GetGumpAbsolutePosition(under, x, y);
    // The title band's middle lies left of the frame buttons; the others are hit in their middle.
    x += c.where == kTitleBand ? width / 4 : under->width / 2;
    y += c.where == kTitleBand ? 10 : under->height / 2;
    send(c.right ? Msg::RButtonDown : Msg::LButtonDown, 0, x, y);
    send(c.right ? Msg::RButtonUp : Msg::LButtonUp, 0, x, y);
    FreeDeadGumps();

    EXPECT_EQ(shown(left, top, width, height), 0) << "the mailbox is gone";
    EXPECT_EQ(sentCommands(), Commands{u"/y \r\n"});
  }
}

// The buttons along the bottom of the messenger's compose, read and form windows stand in front of
// the fields laid out above them: each shows whole where it stands and takes the player's press
// there, and the press does what the button says.
TEST_F(MailboxHandTest, TheMessengerWindowsButtonsShowWholeAndAnswerWherePressed) {
  std::strcpy(g_accountName, "sample");
  std::strcpy(g_characterName, "Loopling");
  g_selectedCharacterSlot = -1;
  g_chosenShardName.clear();
  const auto compose = [] { return static_cast<ComposeWindow*>(g_openComposeWindow.get()); };
  const auto newMessage = [&]() -> FramedWindow* {
    MessengerMailbox* mailbox = mailboxWithMail();
    if (!mailbox) return nullptr;
    pressFrameButton(mailbox, 12, "the mailbox's New");
    return compose();
  };
  const auto reply = [&]() -> FramedWindow* {
    MessengerMailbox* mailbox = mailboxWithMail();
    if (!mailbox) return nullptr;
    pressFrameButton(mailbox, 7, "the mailbox's Reply");
    sentCommands();
    return compose();
  };
  const auto read = [&]() -> FramedWindow* {
    ReadMessageWindow* window = readFirst(mailboxWithMail());
    sentCommands();
    return window;
  };
  const auto card = [&](bool pick) {
    return [this, pick]() -> FramedWindow* {
      if (!mailboxWithMail()) return nullptr;
      ComposeMessengerMail(pick, u"7@m", u"Desk", true, false, u"Help", true, u"", u"Help Email", nullptr);
      return static_cast<ComposeWindow*>(g_openComposeWindow.get());
    };
  };
  const auto closedUnsent = [&](FramedWindow*) {
    confirm("You have not sent this message. Are you sure you want to discard it?");
    EXPECT_EQ(g_openComposeWindow, nullptr) << "the window stayed";
    EXPECT_EQ(sentCommands(), Commands{});
  };
  const auto sent = [&](const std::u16string& mail) {
    return [this, mail](FramedWindow*) {
      EXPECT_EQ(sentCommands(), Commands{mail});
      EXPECT_EQ(g_openComposeWindow, nullptr) << "the window stayed";
    };
  };
  const auto composing = [&](const char* title) {
    return [compose, title](FramedWindow*) {
      ASSERT_NE(compose(), nullptr) << "no compose window";
      EXPECT_EQ(Narrow(compose()->title), title);
    };
  };
  struct Case {
    const char* name;
    std::function<FramedWindow*()> open;
    std::function<void(FramedWindow*)> ready;  // what the player does before the press
    int kind;
    std::function<void(FramedWindow*)> expect;
  };
  const Case cases[] = {
      {"Send Message's Cancel", newMessage, nullptr, 4, closedUnsent},
      {"Send Message's Send", newMessage,
       [&](FramedWindow* w) {
         pickAda(static_cast<ComposeWindow*>(w)->recipientControl);
         write(w, "Yo");
       },
       6, sent(u"/x\r\nTo: <9@m> \"Ada\" (friend)\r\nFrom: <-1@messenger.kz> \"Loopling of Nowhere\"\r\n"
               u"Subject: \r\n\r\nYo\r\n")},
      {"Reply To Message's Cancel", reply, nullptr, 4, closedUnsent},
      {"Reply To Message's Include Original Message, then Send", reply, [&](FramedWindow* w) { write(w, "Hi"); }, 14,
       [&](FramedWindow* w) {
         pressFrameButton(w, 6, "Send");
         sent(u"/x\r\nTo: <9@m> \"Ada\" (friend)\r\nFrom: <-1@messenger.kz> \"Loopling of Nowhere\"\r\n"
              u"Subject: Re: one\r\n\r\nHi\r\n")(w);
       }},
      {"Read Message's Reply", read, nullptr, 7, composing("Reply To Message")},
      {"Read Message's Fwd", read, nullptr, 10, composing("Forward Message")},
      {"Read Message's Delete", read, nullptr, 8,
       [&](FramedWindow*) {
         confirm("Are you sure you want to delete this message?");
         EXPECT_EQ(sentCommands(), Commands{u"/o 1\r\n"});
         EXPECT_EQ(g_readMessageWindow, nullptr) << "the window stayed";
       }},
      {"Read Message's Del card", read, nullptr, 9,
       [&](FramedWindow*) {
         confirm("This will permanently delete the greeting card you gave Ada. Are you sure you want to do this?");
         EXPECT_EQ(sentCommands(), (Commands{u"/v <9@m> \"Ada\" (friend)\r\n", u"/s \r\n"}));
         EXPECT_EQ(g_readMessageWindow, nullptr) << "the window stayed";
       }},
      {"the form's Cancel", card(false), nullptr, 4, closedUnsent},
      {"the form's Send", card(false), [&](FramedWindow* w) { write(w, "Lost"); }, 6,
       sent(u"/x\r\nTo: <7@m> \"Desk\" (dummy)\r\nFrom: <-1@messenger.kz> \"sample\"\r\nSubject: Help\r\n\r\nLost\r\n")},
      {"the form's Send to a recipient picked", card(true),
       [&](FramedWindow* w) {
         pickAda(static_cast<ComposeWindow*>(w)->recipientControl);
         write(w, "Hey");
       },
       6, sent(u"/x\r\nTo: <9@m> \"Ada\" (friend)\r\nFrom: <-1@messenger.kz> \"sample\"\r\nSubject: Help\r\n\r\nHey\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramedWindow* window = c.open();
    ASSERT_NE(window, nullptr) << "the window did not open";
    if (c.ready) c.ready(window);
    sentCommands();
    pressFrameButton(window, c.kind, c.name);
    c.expect(window);
  }
}

// The recipient line of a new message and of a form that asks for one shows its words whole, as the
// subject line of the same size below it does.
TEST_F(MailboxHandTest, TheRecipientLineShowsItsWordsWhole) {
  struct Case {
    const char* name;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"a new message", [&] { pressFrameButton(mailboxWithMail(), 12, "the mailbox's New"); }},
      {"a form that asks for its recipient",
       [&] {
         mailboxWithMail();
         ComposeMessengerMail(true, u"", u"", false, true, u"", true, u"", u"", nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    auto* window = static_cast<ComposeWindow*>(g_openComposeWindow.get());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->toField, nullptr);
    ASSERT_NE(window->subjectField, nullptr);
    ASSERT_EQ(window->toField->height, window->subjectField->height);
    const std::string to = inkRows(window->toField), subject = inkRows(window->subjectField);
    EXPECT_NE(subject.find("####"), std::string::npos) << "the subject's words: " << subject;
    EXPECT_EQ(to, subject) << "the recipient's words against the subject's, row by row";
  }
}

// Each header line a compose window shows (TO, FROM, SUBJECT) shows its value beside its label: the
// rows whose label's ink stands left of the values' column carry ink right of it too.
TEST_F(MailboxHandTest, EachHeaderLabelShowsItsValueBesideIt) {
  std::strcpy(g_characterName, "Loopling");
  g_selectedCharacterSlot = -1;
  g_chosenShardName.clear();
  struct Case {
    const char* name;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"a new message", [&] { pressFrameButton(mailboxWithMail(), 12, "the mailbox's New"); }},
      {"a reply", [&] { pressFrameButton(mailboxWithMail(), 7, "the mailbox's Reply"); }},
      {"a form to a fixed recipient",
       [&] {
         mailboxWithMail();
         ComposeMessengerMail(false, u"7@m", u"Desk", false, true, u"", true, u"", u"", nullptr);
       }},
  };
  // The labels end at x 120, where the values begin.
  constexpr int kValues = 120;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    auto* window = static_cast<ComposeWindow*>(g_openComposeWindow.get());
    ASSERT_NE(window, nullptr);
    presentWindows();
    const auto inkIn = [&](int left, int right, int y) {
      for (int x = window->x + left; x < window->x + right; ++x)
        if ((shownPixel(x, y) & 0x7FFF) == kFieldInk) return true;
      return false;
    };
    // The header's rows: from below the title band down to the body.
    const int top = window->y + 24, bottom = window->bodyControl->y + window->y;
    int labels = 0;
    for (int y = top; y < bottom;) {
      if (!inkIn(20, kValues - 4, y)) {
        ++y;
        continue;
      }
      const int first = y;
      bool value = false;
      for (; y < bottom && inkIn(20, kValues - 4, y); ++y) value = value || inkIn(kValues + 2, window->width - 30, y);
      ++labels;
      EXPECT_TRUE(value) << "the label on the rows from " << first - window->y << " to " << y - window->y
                         << " stands alone";
    }
    EXPECT_EQ(labels, 3) << "TO, FROM and SUBJECT";
    g_openComposeWindow->destroy();
    FreeDeadGumps();
  }
}

// The sender's line of a new message stands clear of the recipient's field above it: in the data
// set's letters, whose capitals reach high on the line, the screen shows the sender's name whole in
// the values' column, every pixel of it as the same words drawn alone, none of its upper rows hidden
// under the field.
TEST_F(MailboxHandTest, TheSenderLineOfANewMessageShowsItsWordsWhole) {
  const testsupport::SampleUnicodeFonts letters(testsupport::SampleUnicodeFonts::Glyphs::DataSet);
  std::strcpy(g_characterName, "Loopling");
  g_selectedCharacterSlot = -1;
  g_chosenShardName.clear();
  pressFrameButton(mailboxWithMail(), 12, "the mailbox's New");
  auto* window = static_cast<ComposeWindow*>(g_openComposeWindow.get());
  ASSERT_NE(window, nullptr);
  const std::u16string sender = window->fromText;
  ASSERT_FALSE(sender.empty());
  presentWindows();

  // The name alone in the header's font, cut to its ink.
  const testsupport::TextPicture alone = testsupport::UnicodeTextPicture(0, sender, kFieldInk);
  const auto glyph = [&](int x, int y) { return alone.pixels[static_cast<size_t>(y * alone.width + x)] == kFieldInk; };
  int inkLeft = alone.width, inkTop = alone.height, inkRight = 0, inkBottom = 0, glyphPixels = 0;
  for (int y = 0; y < alone.height; ++y)
    for (int x = 0; x < alone.width; ++x)
      if (glyph(x, y)) {
        inkLeft = std::min(inkLeft, x), inkTop = std::min(inkTop, y);
        inkRight = std::max(inkRight, x + 1), inkBottom = std::max(inkBottom, y + 1);
        ++glyphPixels;
      }
  ASSERT_GT(glyphPixels, 0);
  const int w = inkRight - inkLeft, h = inkBottom - inkTop;

  // Every row of the header, from the window's top down to the body, tried as the top of the name's
  // ink, and every column near the values' column as its left edge.
  constexpr int kValues = 120, kNear = 16;
  const int bottom = window->y + window->bodyControl->y;
  int whole = 0, best = 0;
  for (int top = window->y; top + h <= bottom; ++top)
    for (int left = window->x + kValues - kNear; left <= window->x + kValues + kNear; ++left) {
      int shown = 0;
      bool exact = true;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const bool mark = glyph(inkLeft + x, inkTop + y);
          const bool ink = (shownPixel(left + x, top + y) & 0x7FFF) == kFieldInk;
          shown += mark && ink;
          exact = exact && mark == ink;
        }
      whole += exact;
      best = std::max(best, shown);
    }
  EXPECT_EQ(whole, 1) << "the sender's name (" << Narrow(sender) << ") shows at most " << best << " of its "
                      << glyphPixels << " pixels";
}

}  // namespace
