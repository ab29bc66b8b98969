/*
 * Feeds lines, keys and clicks to a text log and checks its scroll position, its text and what it
 * tells its window. Rows are 18 high, and the scroll range is the height of the lines less the
 * height of the log, so it is negative while the lines do not fill it. A position equal to the
 * range puts the newest line on the bottom edge. LogWindow keeps the reported extents and logs
 * entered and picked lines. The tests call refreshLastLine before typing, which puts the caret at
 * the end of the newest line.
 */
#include <gtest/gtest.h>

#include "graphics/unicode_text.h"
#include "gump/control_fixture.h"
#include "gump/text_log.h"
#include "settings/options.h"
#include "support/wide_text.h"
#include "view/cursor.h"

namespace gumptest {
namespace {

using Log = std::vector<std::string>;

using testsupport::Narrow;

class LogWindow : public PanelGump {
 public:
  LogWindow() : PanelGump(nullptr) { resizeBitmap(300, 200); }
  void onScrollExtent(int position, int range, int source) override {
    extents.push_back({position, range});
    (void)source;
  }
  // The result decides what becomes of an entered line: with 1 the log starts a new empty line,
  // with 0 the text stays where it is.
  int onTextEntered(const std::u16string& text, Gump*) override {
    g_log.push_back("entered " + Narrow(text));
    return accept;
  }
  void onChildEvent(const std::u16string& value, Gump*) override { g_log.push_back("picked " + Narrow(value)); }
  std::vector<std::pair<int, int>> extents;
  int accept = 1;
};

class TextLogTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    window = new LogWindow();
    window->x = 50;
    window->y = 50;
  }
  // Places the log at (10, 10) in a window at (50, 50), so log point (0, 0) is screen point (60,
  // 60).
  TextLogControl* makeLog(int capacity = 100, int pick = 0) {
    auto* log = new TextLogControl(window, 0, pick, capacity, 4, 0x0421);
    log->setGeometry(10, 10, 200, 100);
    return log;
  }
  static void add(TextLogControl* log, const std::u16string& text) { log->addLine(text, 0x7FFF, 0, -1, -1, nullptr); }
  LogWindow* window = nullptr;
};

TEST_F(TextLogTest, ThreeLinesInAHundredPixelsLeaveARangeOfMinus46) {
  TextLogControl* log = makeLog();
  add(log, u"one");
  add(log, u"two");
  add(log, u"three");
  EXPECT_EQ(log->scrollRange, -46);
  EXPECT_EQ(log->scrollPosition, -46);
  EXPECT_EQ(window->extents.back(), (std::pair<int, int>{-46, -46}));
  // The newest line is drawn with its bottom on the log's bottom edge: its top at 82.
  UpdateCursorPosition(60 + 20, 60 + 90);
  int top = 0;
  const TextLogEntry* under = log->entryUnderCursor(&top);
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->text, u"three");
  EXPECT_EQ(top, 82);
  log->scrollByLine(1);  // the entries do not fill the log: the position stays at the range
  EXPECT_EQ(log->scrollPosition, -46);
  log->scrollByLine(0);
  EXPECT_EQ(log->scrollPosition, -46);
}

TEST_F(TextLogTest, AddingWhileScrolledUpKeepsTheView) {
  TextLogControl* log = makeLog();
  for (int i = 0; i < 10; ++i) add(log, u"line");
  EXPECT_EQ(log->scrollRange, 80);
  EXPECT_EQ(log->scrollPosition, 80);
  log->scrollByLine(0);
  // One line up from 80 is 62. The next line raises the range to 98 but not the position, so the
  // reader's view does not jump; from the very end the position follows, 98 + 18 = 116.
  EXPECT_EQ(log->scrollPosition, 62);
  add(log, u"new");
  EXPECT_EQ(log->scrollPosition, 62);
  EXPECT_EQ(log->scrollRange, 98);
  log->scrollTo(log->scrollRange);
  add(log, u"newer");
  EXPECT_EQ(log->scrollPosition, 116);
}

TEST_F(TextLogTest, AtCapacityTheOldestLineGoes) {
  TextLogControl* log = makeLog(2048);
  for (int i = 0; i < 2048; ++i) add(log, u"x");
  // At capacity one line leaves for the one that comes, so the total height stays the same, and
  // the range with it.
  const int range = log->scrollRange;
  add(log, u"last");
  EXPECT_EQ(log->entries().size(), 2048u);
  EXPECT_EQ(log->entries().back().text, u"last");
  EXPECT_EQ(log->scrollRange, range);
}

// However full the log, a view at the bottom shows the newest line on the log's bottom edge: the
// rows of the capture holding the newest line's colour lie in its last 18 rows.
TEST_F(TextLogTest, AFullLogShowsItsNewestLineOnItsBottomEdge) {
  struct Case {
    const char* name;
    int capacity, height, lines;
  };
  const Case cases[] = {
      {"a one-line log 18 high", 1, 18, 2},
      {"a one-line log 16 high", 1, 16, 3},
      {"a one-line log 40 high", 1, 40, 3},
      {"three lines that leave a hundred pixels unfilled", 3, 100, 5},
      {"four lines that overflow 40 pixels", 4, 40, 9},
      {"a log not yet full", 10, 100, 4},
  };
  constexpr uint16_t kNewest = 0x03E0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* log = new TextLogControl(window, 0, 0, c.capacity, 4, 0x0421);
    log->setGeometry(10, 10, 200, c.height);
    for (int i = 0; i < c.lines; ++i) {
      // Just the last line gets the searched colour, so an older line cannot give a hit.
      log->addLine(u"Lobby " + std::u16string(1, char16_t(u'0' + i)), i + 1 == c.lines ? kNewest : 0x7FFF, 0, -1, -1,
                   nullptr);
    }
    redraw();
    int top = -1, bottom = -1;  // the log's rows showing the newest line
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (pixel(60 + x, 60 + y) != kNewest) continue;
        if (top < 0) top = y;
        bottom = y;
        break;
      }
    }
    // If the colour is nowhere, top is still -1 and this fails. The floor of 0 serves the log 16
    // high, where 16 - 18 would be negative.
    EXPECT_GE(top, std::max(c.height - 18, 0)) << "the newest line shows from row " << top;
    EXPECT_GE(bottom, top);
    EXPECT_LT(bottom, c.height);
    // The cases share one place in one window, so each log has to go before the next is drawn.
    log->destroy();
    FreeDeadGumps();
  }
}

TEST_F(TextLogTest, ADollarEndsTheLineAsEnterDoes) {
  TextLogControl* log = makeLog();
  add(log, u"");
  log->refreshLastLine();
  // The $ is cut off and ends the line: hello is reported, accepted and kept, and an empty line
  // follows with the caret at 0.
  log->setLastLineText(u"hello$");
  EXPECT_EQ(g_log, Log{"entered hello"});
  ASSERT_EQ(log->entries().size(), 2u);
  EXPECT_EQ(log->entries().front().text, u"hello");
  EXPECT_EQ(log->lastLineText(), u"");
  EXPECT_EQ(log->caret, 0);
  window->accept = 0;
  log->appendToLastLine(u"no$");
  EXPECT_EQ(log->entries().size(), 2u);
  EXPECT_EQ(log->lastLineText(), u"no");
}

TEST_F(TextLogTest, TheCaretStaysInsideANewestTextThatShrank) {
  TextLogControl* log = makeLog();
  add(log, u"hello");
  log->refreshLastLine();
  EXPECT_EQ(log->caret, 5);
  // A caret left at 5 would lie past the end of a text of two characters. It is pulled back to 2,
  // where the x then goes in.
  log->setLastLineText(u"hi");
  EXPECT_EQ(log->caret, 2);
  log->onKey('x');
  EXPECT_EQ(log->lastLineText(), u"hix");
  // A full log reuses its oldest entry for the newest line: the caret follows the new text.
  TextLogControl* one = makeLog(1);
  add(one, u"a long line");
  one->refreshLastLine();
  add(one, u"ab");
  EXPECT_EQ(one->caret, 2);
  one->onKey(8);
  EXPECT_EQ(one->lastLineText(), u"a");
}

TEST_F(TextLogTest, KeysEditTheNewestLine) {
  TextLogControl* log = makeLog();
  add(log, u"ac");
  log->refreshLastLine();
  // The steps build on one another, starting with the caret at 2. 0xE025 moves it one left, so b
  // goes in at 1; 0xE024 jumps to the start, 0xE023 to the end, and 0xE02E deletes the character
  // at the caret. Deleting backwards at 0 and 0xE027 at the end change nothing.
  struct Step {
    int key;
    const char16_t* text;
    int caret;
  } steps[] = {{0xE025, u"ac", 1}, {'b', u"abc", 2}, {0xE024, u"abc", 0}, {0xE02E, u"bc", 0}, {8, u"bc", 0},
               {0xE023, u"bc", 2}, {8, u"b", 1},     {0xE027, u"b", 1},   {9, u"b", 1}};
  for (const Step& s : steps) {
    log->onKey(s.key);
    EXPECT_EQ(log->lastLineText(), s.text) << s.key;
    EXPECT_EQ(log->caret, s.caret) << s.key;
  }
  log->setLastLineText(std::u16string(kTextLogLineLimit, u'a'));
  log->onKey(0xE023);
  log->onKey('a');
  EXPECT_EQ(log->lastLineText().size(), kTextLogLineLimit);
  log->onFocusLost();
  log->onKey('a');  // no caret: keys are ignored
  EXPECT_EQ(log->lastLineText().size(), kTextLogLineLimit);
}

TEST_F(TextLogTest, InPickModeAClickReportsTheLineUnderTheMouse) {
  TextLogControl* log = makeLog(100, 1);
  add(log, u"first");
  add(log, u"second");
  // Lines at 64..81 and 82..99 of the log, which starts at (60, 60).
  click(70, 60 + 70);
  click(70, 60 + 90);
  click(70, 60 + 20);  // above the lines: nothing
  EXPECT_EQ(g_log, (Log{"picked first", "picked second"}));
}

TEST_F(TextLogTest, RemovingAndClearing) {
  TextLogControl* log = makeLog();
  for (int i = 0; i < 8; ++i) add(log, i == 3 ? u"gone" : u"kept");
  // 8 * 18 - 100 = 44, and one line fewer gives 26. The position sat at the end and moves with the
  // range.
  EXPECT_EQ(log->scrollRange, 44);
  log->removeLine(u"gone");
  EXPECT_EQ(log->scrollRange, 26);
  EXPECT_EQ(log->scrollPosition, 26);
  log->removeLine(u"absent");
  EXPECT_EQ(log->entries().size(), 7u);
  log->clear();
  EXPECT_EQ(log->scrollRange, -100);
  // Clearing resets the position to 0, not to the range of -100.
  EXPECT_EQ(log->scrollPosition, 0);
  EXPECT_EQ(window->extents.back(), (std::pair<int, int>{0, -100}));
}

}  // namespace
}  // namespace gumptest
