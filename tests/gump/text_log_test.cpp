#include <gtest/gtest.h>

#include "gump/control_fixture.h"
#include "gump/text_log.h"
#include "view/cursor.h"
#include "settings/options.h"
#include "graphics/unicode_text.h"

namespace gumptest {
namespace {

using Log = std::vector<std::string>;

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

class LogWindow : public PanelGump {
 public:
  LogWindow() : PanelGump(nullptr) { resizeBitmap(300, 200); }
  void onScrollExtent(int position, int range, int source) override {
    extents.push_back({position, range});
    (void)source;
  }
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
  const int range = log->scrollRange;
  add(log, u"last");
  EXPECT_EQ(log->entries().size(), 2048u);
  EXPECT_EQ(log->entries().back().text, u"last");
  EXPECT_EQ(log->scrollRange, range);
}

TEST_F(TextLogTest, ADollarEndsTheLineAsEnterDoes) {
  TextLogControl* log = makeLog();
  add(log, u"");
  log->refreshLastLine();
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
  EXPECT_EQ(log->scrollRange, 44);
  log->removeLine(u"gone");
  EXPECT_EQ(log->scrollRange, 26);
  EXPECT_EQ(log->scrollPosition, 26);
  log->removeLine(u"absent");
  EXPECT_EQ(log->entries().size(), 7u);
  log->clear();
  EXPECT_EQ(log->scrollRange, -100);
  EXPECT_EQ(log->scrollPosition, 0);
  EXPECT_EQ(window->extents.back(), (std::pair<int, int>{0, -100}));
}

}  // namespace
}  // namespace gumptest
