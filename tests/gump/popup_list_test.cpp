/*
 * Opens popup lists on a chat window and checks their size, scrolling, picking and closing. A list
 * holds a text log and a scroll bar between strips; the bar scrolls the log, and a pick or a close
 * goes back to the chat window through onChildEvent and forgetChild. Both append to g_log, where
 * the tests read what happened.
 */
#include <gtest/gtest.h>

#include "datagen/control_arts.h"
#include "gump/button_gump.h"
#include "gump/control_fixture.h"
#include "gump/popup_list.h"
#include "gump/text_log.h"
#include "text/chat_window.h"

namespace gumptest {
namespace {

using Log = std::vector<std::string>;

class TestChat : public ChatWindow {
 public:
  TestChat() : ChatWindow(0, 0, 400, 400, u"") {}
  void onChildEvent(const std::u16string& value, Gump* child) override {
    g_log.push_back("picked " + std::string(value.begin(), value.end()) + (child == list ? " from the list" : ""));
  }
  void forgetChild(Gump* child) override {
    // Clears the pointer when the list closes, so that it does not dangle.
    if (child == list) list = nullptr;
    g_log.push_back("forgot");
  }
  Gump* list = nullptr;
};

std::vector<std::u16string> Entries(int n) {
  std::vector<std::u16string> out;
  for (int i = 0; i < n; ++i) out.push_back(u"Entry " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
  return out;
}

class PopupListTest : public ControlTest {};

TEST_F(PopupListTest, TwentyEntriesShowElevenRowsAndAScrollBar) {
  auto* chat = new TestChat();
  auto* list = new PopupList(chat, Entries(20), 0x0421);
  chat->list = list;
  EXPECT_EQ(list->parent, chat);
  // Eleven rows of 18 are 198, written as 2 * 9 * 11, plus the strips at top and bottom.
  EXPECT_EQ(list->height, 2 * (9 * 11 + datagen::kStripThickness));
  EXPECT_EQ(list->log->height / 18, 11);
  EXPECT_EQ(list->log->entries().size(), 20u);
  EXPECT_EQ(list->log->scrollPosition, 0);  // the first entries show
  // The bar steps the log by a line.
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(list->scrollBar->parts.down, ax, ay);
  click(ax + 2, ay + 2);
  // One step is one row of 18, so the top row now holds the second entry, B.
  EXPECT_EQ(list->log->scrollPosition, 18);
  // Picking the entry at the top row reports it to the chat window.
  int lx = 0, ly = 0;
  GetGumpAbsolutePosition(list->log, lx, ly);
  click(lx + 5, ly + 5);
  EXPECT_EQ(g_log, Log{"picked Entry B from the list"});
}

TEST_F(PopupListTest, AShortListIsTallEnoughForTheBar) {
  auto* chat = new TestChat();
  auto* three = new PopupList(chat, Entries(3), 0);
  EXPECT_EQ(three->height, 2 * (27 + datagen::kStripThickness));
  auto* one = new PopupList(chat, Entries(1), 0);
  // One row of 18 is lower than a thumb and two arrows together, so the bar sets the height. Three
  // rows, 54 in all, are enough for it.
  EXPECT_EQ(one->height,
            datagen::kScrollThumbHeight + 2 * datagen::kScrollArrowHeight + 2 * datagen::kStripThickness);
}

TEST_F(PopupListTest, ARightClickOnTheListOrItsStripClosesIt) {
  auto* chat = new TestChat();
  for (bool onStrip : {false, true}) {
    auto* list = new PopupList(chat, Entries(5), 0);
    chat->list = list;
    g_log.clear();
    int ax = 0, ay = 0;
    // The cast gives both arms of the conditional one pointer type.
    GetGumpAbsolutePosition(onStrip ? static_cast<Gump*>(list->top) : list->log, ax, ay);
    send(platform::Msg::RButtonDown, 0, 0, ax + 8, ay + 2);
    send(platform::Msg::RButtonUp, 0, 0, ax + 8, ay + 2);
    EXPECT_FALSE(IsValidObject(list, __FILE__, __LINE__));
    EXPECT_EQ(chat->list, nullptr);
    EXPECT_EQ(g_log, Log{"forgot"});
  }
}

TEST_F(PopupListTest, TheListShrinksToItsWindow) {
  auto* chat = new TestChat();
  auto* list = new PopupList(chat, Entries(20), 0);
  // Saved first, because relayout overwrites the list's width.
  const int width = list->width;
  chat->resizeBitmap(width - 10, 80);
  list->relayout();
  EXPECT_EQ(list->height, 80 - datagen::kStripThickness - datagen::kScrollArrowHeight);
  EXPECT_EQ(list->width, width - 10);
  EXPECT_EQ(list->log->height, list->height - 2 * datagen::kStripThickness);
}

}  // namespace
}  // namespace gumptest
