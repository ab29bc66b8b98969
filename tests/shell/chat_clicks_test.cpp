// The chat window over the world takes the clicks on every part of it, its black text areas and its
// frame between the two menus too: a click or a double click there, on a pile or a character the
// world would act on, sends nothing for the world and leaves the chat in front.
#include <functional>

#include "gump/button_gump.h"
#include "gump/text_log.h"
#include "shell/world_pointer_fixture.h"
#include "support/chat_messages.h"
#include "text/chat_window.h"

namespace pointer_test {
namespace {

class ChatClicksTest : public WorldPointerTest {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    g_inWorld = true;
  }
  void TearDown() override {
    g_inWorld = false;
    WorldPointerTest::TearDown();
  }
  static Point middleOf(const Gump* part) { return {part->x + part->width / 2, part->y + part->height / 2}; }
};

TEST_F(ChatClicksTest, ClicksOnTheChatStayWithTheChat) {
  struct Case {
    const char* part;
    std::function<Point(const ChatWindow&)> at;  // in the window
  };
  const Case cases[] = {
      {"the log", [](const ChatWindow& c) { return middleOf(c.log); }},
      {"the entry line", [](const ChatWindow& c) { return middleOf(c.entryLine); }},
      {"the user list", [](const ChatWindow& c) { return middleOf(c.userList); }},
      // Between the conference title and the command menu button, where the column boundary meets
      // the title row.
      {"the frame between the menus",
       [](const ChatWindow& c) { return Point{c.columnBoundary() + 2, c.commandButton->y + c.commandButton->height / 2}; }},
  };
  const struct {
    const char* under;
    int x, y;
  } targets[] = {{"the pile", kPileX, kPileY}, {"the character", mobileX, mobileY}};
  // Without the chat, a click there asks the thing's name.
  for (const auto& target : targets) {
    SCOPED_TRACE(target.under);
    sent.clear();
    click(target.x, target.y);
    tick(kDoubleClickMs + 1);
    EXPECT_EQ(sentWithId(0x09).size(), 1u);
  }
  for (const Case& c : cases) {
    for (const auto& target : targets) {
      for (int clicks : {1, 2}) {
        SCOPED_TRACE(std::string(c.part) + " over " + target.under + (clicks == 2 ? ", a double click" : ""));
        handle(testsupport::ChatEventMessage(1005, u"Me", u""));
        ChatWindow* chat = g_chatWindow;
        ASSERT_NE(chat, nullptr);
        // The window stands so that the part is where the world shows the thing.
        const Point at = c.at(*chat);
        chat->x = target.x - at.x;
        chat->y = target.y - at.y;
        sent.clear();
        for (int i = 0; i < clicks; ++i) click(target.x, target.y);
        tick(kDoubleClickMs + 1);  // a single click on the world would be resolved by now
        tick(kDoubleClickMs + 1);
        EXPECT_EQ(sentWithId(0x09), std::vector<Bytes>{});
        EXPECT_EQ(sentWithId(0x06), std::vector<Bytes>{});
        EXPECT_EQ(g_gumpListHead, chat) << "the chat stays in front";
        chat->destroy();
        FreeDeadGumps();
      }
    }
  }
}

}  // namespace
}  // namespace pointer_test
