// The messenger's lists as the player sees them: the state line, the groups with their headers, the
// expanded group's messages in italics while unread, selections by click and Shift-click, the read
// command of a second click, scrolling, and the address list's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "graphics/back_buffer.h"
#include "gump/gump_layer.h"
#include "gump/html_document.h"
#include "gump/html_text_control.h"
#include "platform/keys.h"
#include "support/messaging_server.h"
#include "support/wide_text.h"
#include "text/mailbox.h"
#include "text/messenger.h"
#include "text/messenger_lists.h"
#include "text/text_fixture.h"

namespace {

using testsupport::Narrow;

// The mailbox window as the list meets it: a panel that records its commands.
class TestWindow : public PanelGump {
 public:
  TestWindow() : PanelGump(nullptr) { resizeBitmap(400, 300); }
  void onCommand(int code) override { commands.push_back(code); }
  std::vector<int> commands;
};

MailMessage Mail(int id, const std::string& to, const std::string& from, const std::string& subject, int read) {
  MailMessage m;
  m.id = id;
  m.recipientName.assign(to.begin(), to.end());
  m.senderName.assign(from.begin(), from.end());
  m.subject.assign(subject.begin(), subject.end());
  m.date = u"3/7/05";
  m.read = read;
  return m;
}

class MessengerListsTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    DestroyMessengerSocket();
    CreateMessengerSocket();
    FreeMailbox();
    FreeAddressBook();
    window = new TestWindow();
  }
  void TearDown() override {
    platform::OverrideKeyModifiers(nullptr);
    DestroyMessengerSocket();
    FreeMailbox();
    FreeAddressBook();
    g_messengerState = 0;
    TextTest::TearDown();
  }
  void connect() {
    const int handle = server.connectClient();
    ASSERT_GE(handle, 0);
    g_vurSocket->adoptConnectedHandle(handle);
  }
  MessagesGump* messages() {
    auto* list = new MessagesGump(window);
    list->setBounds(0, 0, 400, 300, -1, -1, -1);
    return list;
  }
  // The rows' first texts, "*" before italic ones and "!" before selected ones.
  static std::vector<std::string> lines(const std::vector<Gump*>& rows) {
    std::vector<std::pair<int, std::string>> out;
    for (Gump* g : rows) {
      if (!KZ_IS_VALID(g)) continue;
      auto* row = static_cast<MessengerListRow*>(g);
      std::string text;
      for (const HtmlRun& run : row->controls[0]->document()->runs) text += Narrow(run.text);
      const bool italic = (row->controls[0]->flags & kHtmlAllItalic) != 0;
      out.emplace_back(row->y, std::string(row->selected ? "!" : "") + (italic ? "*" : "") + text);
    }
    std::sort(out.begin(), out.end());
    std::vector<std::string> texts;
    for (auto& [y, text] : out) texts.push_back(text);
    return texts;
  }
  static int inkOf(const Bitmap16& b, uint16_t colour, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom && y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) n += b.pixels[static_cast<size_t>(y) * b.width + x] == colour ? 1 : 0;
    return n;
  }

  testsupport::MessagingServer server;
  TestWindow* window = nullptr;
};

TEST_F(MessengerListsTest, WithoutAConnectionTheListSaysSo) {
  g_messengerState = 2;
  g_mailbox.push_back(Mail(1, "Zed", "Ada", "hi", 0));
  MessagesGump* list = messages();
  EXPECT_EQ(g_messengerState, 0);
  EXPECT_GT(inkOf(*list->layers[0].bitmap, 0x3C00, list->top, list->top + 18), 0);
  EXPECT_TRUE(list->rows.empty());
}

TEST_F(MessengerListsTest, StateLinesAndAnEmptyMailbox) {
  connect();
  g_messengerState = 1;
  MessagesGump* list = messages();
  EXPECT_GT(inkOf(*list->layers[0].bitmap, 0x3DEF, list->top, list->top + 18), 0);
  g_messengerState = 2;
  list->redraw();
  EXPECT_GT(inkOf(*list->layers[0].bitmap, 0x0001, list->top, list->top + 18), 0);
  EXPECT_TRUE(list->rows.empty());
  EXPECT_EQ(list->scrollExtent, 1);
}

TEST_F(MessengerListsTest, GroupsShowTheirHeadersAndTheExpandedGroupItsMessages) {
  connect();
  g_messengerState = 2;
  g_mailbox = {Mail(1, "", "Ada", "a1", 1), Mail(2, "", "Bram", "b1", 1), Mail(3, "Zed", "Ada", "z1", 1),
               Mail(4, "Zed", "Cy", "z2", 0)};
  MessagesGump* list = messages();
  EXPECT_EQ(lines(list->rows), (std::vector<std::string>{"1 Message from Ada", "1 Message from Bram",
                                                         "*2 Messages for Zed"}));
  // A click on a header expands its group with its first message selected.
  MessengerListRow* zed = nullptr;
  for (Gump* g : list->rows)
    if (static_cast<MessengerListRow*>(g)->index == 2) zed = static_cast<MessengerListRow*>(g);
  ASSERT_NE(zed, nullptr);
  zed->onMouseDown(1, 1);
  EXPECT_EQ(list->selectionStart, 2);
  EXPECT_EQ(lines(list->rows), (std::vector<std::string>{"1 Message from Ada", "1 Message from Bram",
                                                         "*2 Messages for Zed", "!Ada", "*Cy"}));
  // A second click on the only selected message reads it; a click on another selects that one.
  auto row = [&](int index, MessengerListRow::Kind kind) -> MessengerListRow* {
    for (Gump* g : list->rows) {
      auto* r = static_cast<MessengerListRow*>(g);
      if (KZ_IS_VALID(g) && r->index == index && r->kind == kind) return r;
    }
    return nullptr;
  };
  row(2, MessengerListRow::kMessage)->onMouseDown(40, 2);
  EXPECT_EQ(window->commands, std::vector<int>{49});
  row(3, MessengerListRow::kMessage)->onMouseDown(40, 2);
  EXPECT_EQ(list->selectionStart, 3);
  EXPECT_EQ(list->selectionEnd, 3);
  // Shift-click above the start makes it the new start.
  const platform::KeyModifiers shift{false, true, false};
  platform::OverrideKeyModifiers(&shift);
  row(2, MessengerListRow::kMessage)->onMouseDown(40, 2);
  EXPECT_EQ(list->selectionStart, 2);
  EXPECT_EQ(list->selectionEnd, 3);
  EXPECT_EQ(lines(list->rows), (std::vector<std::string>{"1 Message from Ada", "1 Message from Bram",
                                                         "*2 Messages for Zed", "!Ada", "!*Cy"}));
  platform::OverrideKeyModifiers(nullptr);
  // The expanded header's click collapses everything.
  row(2, MessengerListRow::kHeader)->onMouseDown(1, 1);
  EXPECT_EQ(list->selectionStart, -1);
  EXPECT_EQ(list->rows.size(), 3u);
}

TEST_F(MessengerListsTest, AShiftClickWithoutASelectionDoesNothing) {
  connect();
  g_messengerState = 2;
  g_mailbox = {Mail(1, "Zed", "Ada", "a", 1), Mail(2, "Zed", "Bo", "b", 1)};
  MessagesGump* list = messages();
  list->select(0, 0);
  list->redraw();
  list->select(-1, -1);
  auto* message = static_cast<MessengerListRow*>(list->rows.back());
  const platform::KeyModifiers shift{false, true, false};
  platform::OverrideKeyModifiers(&shift);
  message->onMouseDown(40, 2);
  EXPECT_EQ(list->selectionStart, -1);
}

TEST_F(MessengerListsTest, ManyMessagesScrollByLines) {
  connect();
  g_messengerState = 2;
  for (int i = 0; i < 40; ++i) g_mailbox.push_back(Mail(i + 1, "Zed", "Ada", "m", 1));
  MessagesGump* list = messages();
  list->select(0, 0);
  list->redraw();
  // 41 lines and the heading over the text area.
  const int f = 41 * 18 + 18 - (list->bottom - list->top);
  EXPECT_EQ(list->scrollExtent, (f + 17) / 18 * 18);
  const size_t shown = list->rows.size();
  EXPECT_LT(shown, 41u);
  list->onScrollBarStep(1, list->bar);
  EXPECT_EQ(list->scrollPosition, 18);
  list->onScrollBarStep(0, list->bar);
  list->onScrollBarStep(0, list->bar);
  EXPECT_EQ(list->scrollPosition, 0);
  list->onScrollBarMoved(50, 100, list->bar);
  EXPECT_EQ(list->scrollPosition, list->scrollExtent / 2 / 18 * 18);
  // The header scrolled away still takes its line: the first row shown is a message.
  EXPECT_EQ(static_cast<MessengerListRow*>(list->rows.front())->kind, MessengerListRow::kMessage);
}

TEST_F(MessengerListsTest, TheSelectionFollowsItsMessagesAcrossANewList) {
  connect();
  g_messengerState = 2;
  g_mailbox = {Mail(1, "Amy", "Ada", "a", 1), Mail(2, "Zed", "Bo", "b", 1), Mail(3, "Zed", "Cy", "c", 1)};
  MessagesGump* list = messages();
  list->select(1, 2);
  list->redraw();
  // The list arrives again with a new message before them: the same two stay selected.
  g_mailbox = {Mail(9, "Abe", "Dan", "new", 0), Mail(1, "Amy", "Ada", "a", 1), Mail(2, "Zed", "Bo", "b", 1),
               Mail(3, "Zed", "Cy", "c", 1)};
  RedrawMailboxList();
  EXPECT_EQ(list->selectionStart, 2);
  EXPECT_EQ(list->selectionEnd, 3);
  // The last one went: the selection shrinks to the first.
  g_mailbox.pop_back();
  RedrawMailboxList();
  EXPECT_EQ(list->selectionStart, 2);
  EXPECT_EQ(list->selectionEnd, 2);
  // The first one went too: nothing is selected, nothing expanded.
  g_mailbox.pop_back();
  RedrawMailboxList();
  EXPECT_EQ(list->selectionStart, -1);
  EXPECT_EQ(lines(list->rows), (std::vector<std::string>{"*1 Message for Abe", "1 Message for Amy"}));
}

TEST_F(MessengerListsTest, TheAddressListShowsNotesOfUnmarkedEntries) {
  ParseAddressBook(u"<1> \"Ann\" (\x03)\n<2> \"Bo\" (friend)\n<3> \"Cy\" ()\n");
  auto* list = new AddressBookGump(window);
  list->setBounds(0, 0, 300, 200);
  EXPECT_EQ(lines(list->rows), (std::vector<std::string>{"Ann", "Bo (friend)", "Cy"}));
  static_cast<MessengerListRow*>(list->rows[1])->onMouseDown(3, 3);
  EXPECT_EQ(list->selected, 1);
  EXPECT_EQ(lines(list->rows), (std::vector<std::string>{"Ann", "!Bo (friend)", "Cy"}));
  EXPECT_EQ(list->scrollExtent, 1);
  // A new book redraws the open list and keeps the same entry selected.
  ParseAddressBook(u"<4> \"Abe\" (x)\n");
  EXPECT_EQ(lines(list->rows), (std::vector<std::string>{"Ann", "Abe (x)", "!Bo (friend)", "Cy"}));
  EXPECT_EQ(list->selected, 2);
  // A book without it selects nothing.
  ResetAddressBook();
  ParseAddressBook(u"<1> \"Ann\" (\x03)\n");
  EXPECT_EQ(list->selected, -1);
  EXPECT_EQ(lines(list->rows), std::vector<std::string>{"Ann"});
}


// Whatever the mailbox holds, the list makes and draws the lines in view alone: scrolled one line
// down (the group's header out of view), 50,000 messages of one group show in the text area the
// pixels the first 40 of them show alone, with one row per line in view.
TEST_F(MessengerListsTest, AHugeMailboxShowsTheLinesInViewAsASmallOneDoes) {
  connect();
  g_messengerState = 2;
  struct Shown {
    std::vector<uint16_t> pixels;
    size_t rows = 0;
    size_t linesInView = 0;
    size_t width = 0;
  };
  auto show = [&](int count) {
    FreeMailbox();
    for (int i = 0; i < count; ++i) g_mailbox.push_back(Mail(i + 1, "Zed", "Ada", "subject " + std::to_string(i), i % 2));
    MessagesGump* list = messages();
    // Selected, the lines are drawn inverted: the text shows on the screen as dark on light.
    list->select(0, 39);
    list->redraw();
    list->onScrollBarStep(1, list->bar);
    std::fill(g_backBuffer, g_backBufferEnd, uint16_t{0x0001});
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
    int ax = 0, ay = 0;
    GetGumpAbsolutePosition(list, ax, ay);
    Shown shown;
    for (int y = ay + list->top + 18; y < ay + list->bottom; ++y)
      for (int x = ax + list->left; x < ax + list->right; ++x)
        shown.pixels.push_back(g_backBuffer[static_cast<size_t>(y) * g_backBufferSize.width + x]);
    shown.rows = list->rows.size();
    shown.width = static_cast<size_t>(list->right - list->left);
    shown.linesInView = static_cast<size_t>((list->bottom - list->top - 18) / 18);
    DestroyGump(list);
    FreeDeadGumps();
    return shown;
  };
  const Shown few = show(40);
  const Shown many = show(50000);
  EXPECT_EQ(many.rows, many.linesInView);
  EXPECT_EQ(many.rows, few.rows);
  // The lines in view carry text: more colours than the background and the selection.
  // Every line in view carries text over its own background (the colour most of its band has).
  const size_t width = few.width;
  for (size_t line = 0; line < few.linesInView; ++line) {
    std::map<uint16_t, size_t> colours;
    for (size_t i = line * 18 * width; i < (line + 1) * 18 * width; ++i) ++colours[few.pixels[i]];
    EXPECT_GE(colours.size(), 2u) << "line " << line;
  }
  EXPECT_TRUE(many.pixels == few.pixels);
}

}  // namespace
