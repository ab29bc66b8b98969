// kz-testserver's chain of dialogs played against the client's handlers and windows: each answer the
// player gives goes to the server's side, whose replies open the next window, and every step is
// logged as kz-testserver logs it.
#include <string>
#include <vector>

#include "graphics/back_buffer.h"
#include "gump/input_control.h"
#include "gump/thumb_gump.h"
#include "gump/unicode_input_control.h"
#include "support/quest_chain.h"
#include "support/world_messages.h"
#include "support/world_model.h"
#include "windows/book_fixture.h"
#include "windows/bulletin_board.h"
#include "windows/course_gump.h"
#include "windows/picker_gumps.h"
#include "windows/pointer_gump.h"
#include "windows/string_query_gump.h"

namespace booktest {
namespace {

using testsupport::QuestChain;
using S = testsupport::WorldScene;

class QuestChainTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    g_backBufferSize = {800, 600};
    // The player has to stand in the scene before the messages sent after entry are handled.
    testsupport::PlacePlayer(S::kX, S::kY, S::kZ);
    for (const testsupport::Bytes& m : chain.afterEntry()) handle(m);
    // Forgets what the client sent in reply to the entry messages, so that the first exchange
    // begins with the arrow's click.
    sent.clear();
  }
  // The client's messages go to the server's side and its replies come back, until both are quiet.
  void exchange() {
    // Ten rounds at most, so that two sides which keep answering each other cannot hang the test.
    for (int round = 0; round < 10 && !sent.empty(); ++round) {
      std::vector<testsupport::Bytes> out;
      // The swap empties sent before any reply is handled. Handling a reply may add new messages
      // to it, and those wait for the next round instead of changing the list being walked.
      out.swap(sent);
      for (const testsupport::Bytes& m : out) {
        for (const testsupport::Bytes& reply : chain.answer(m, log)) handle(reply);
      }
    }
  }
  template <typename T>
  static T* top() {
    // The first match from the head is returned, or null if there is none. A newly opened window
    // is met before an older one of the same type, which the compose window below relies on.
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) {
      if (auto* t = dynamic_cast<T*>(g)) return t;
    }
    return nullptr;
  }
  bool logged(const std::string& line) const { return log.find(line) != std::string::npos; }

  QuestChain chain;
  // Grows through the whole test, so logged() also finds lines of earlier steps.
  std::string log;
};

TEST_F(QuestChainTest, TheArrowsClickLeadsThroughEveryDialogToTheCourse) {
  ASSERT_NE(g_questPointerGump, nullptr);
  EXPECT_TRUE(g_questPointerGump->active);
  EXPECT_EQ(g_questPointerGump->targetX, QuestChain::kPoolX);
  g_questPointerGump->onMouseUp(4, 4);
  exchange();
  EXPECT_TRUE(logged("quest arrow clicked (button 0), name query sent")) << log;

  auto* query = top<StringQueryGump>();
  ASSERT_NE(query, nullptr);
  // The keys go to the input field, while Enter goes to the window around it.
  for (char c : std::string("Kim")) query->field->onKey(c);
  query->onEnter();
  exchange();
  EXPECT_TRUE(logged("name query answered 1: \"Kim\", text picker sent")) << log;

  auto* textPicker = top<StringPickerGump>();
  ASSERT_NE(textPicker, nullptr);
  // Marks the box by hand and then reports the change, as a click would. Index 1 is the second
  // box, which the log counts as entry 2.
  textPicker->boxes[1]->on = 1;
  textPicker->onChildChanged(textPicker->boxes[1]);
  textPicker->ok();
  exchange();
  EXPECT_TRUE(logged("text picker answered: entry 2, item picker sent")) << log;

  auto* itemPicker = top<ObjPickerGump>();
  ASSERT_NE(itemPicker, nullptr);
  doubleClickAt(itemPicker, 45, 60);
  exchange();
  EXPECT_TRUE(logged("item picker answered: entry 1")) << log;
  // This took a further round of the same exchange: the picker's answer brought the board, and the
  // board made the client ask for its summaries.
  EXPECT_TRUE(logged("board summary asked: 0x40000603")) << log;

  BulletinBoardGump* board = FindBulletinBoardGump(QuestChain::kBoard);
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->lines().size(), 4u);
  BBLineGump* thread = board->threadLine(QuestChain::kSecond);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(thread->threadState, 0) << "the reply hangs collapsed under its thread";
  // The click unfolds the thread, without which the reply's line would stay inactive.
  clickAt(thread, 4, 4);
  BBLineGump* reply = nullptr;
  for (BBLineGump* l : board->lines()) {
    if (l->messageSerial == QuestChain::kReply) reply = l;
  }
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->active);
  doubleClickAt(reply, 60, 5);
  exchange();
  EXPECT_TRUE(logged("board message asked: 0x40000603")) << log;

  auto* view = top<BBMsgGump>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->body.size(), 2u);
  view->reply();
  // The message being read is of the same type, so composing is what proves that the new window
  // was found.
  auto* compose = top<BBMsgGump>();
  ASSERT_TRUE(compose->composing);
  SetKeyboardFocus(compose);
  for (char16_t c : std::u16string(u"Still for sale?")) compose->onKey(c);
  compose->send();
  exchange();
  // The post goes under 0x40000602, the thread, and not under 0x40000603, the reply it answers.
  EXPECT_TRUE(logged("board post under 0x40000602: \"RE: RE: Horse for sale\", 1 lines, course map sent")) << log;

  // The cast checks nothing, so kMap must be the serial of a map item.
  MapItem* map = static_cast<MapItem*>(FindItemBySerial(QuestChain::kMap));
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->mapGump, nullptr);
  auto* course = static_cast<CourseGump*>(map->mapGump.get());
  EXPECT_TRUE(course->plotting);
  EXPECT_EQ(map->pinCount, 3);
  clickAt(course, 250, 200);
  exchange();
  // The pin is reported relative to the chart, 24 pixels less in x and 31 less in y than the click
  // in the window.
  EXPECT_TRUE(logged("pin edit: action 1 pin 0 at 226,169")) << log;
}

}  // namespace
}  // namespace booktest
