/*
 * Drives the wide-character input field and the scrolling list built from such fields with
 * simulated clicks and keys, then compares text, caret, focus and the log of what the window was
 * told. A field takes keys only once it has the focus, so tests click first through focus() or
 * clickLine(). Both helpers then move the clock on, so that the next click does not pair up as a
 * double click, and empty the log, so that it holds just what the keys under test caused. The list
 * tests walk the lines through their next links and check that positions, scroll index and focus
 * stay in step.
 */
#include <gtest/gtest.h>

#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/button_gump.h"
#include "gump/control_fixture.h"
#include "gump/unicode_edit_list.h"
#include "gump/unicode_input_control.h"
#include "gump/waiting_gump.h"
#include "platform/keys.h"

namespace gumptest {
namespace {

using platform::kVkDelete;
using platform::kVkEnd;
using platform::kVkHome;
using platform::kVkLeft;
using Log = std::vector<std::string>;

class UnicodeFieldTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    window = new ParentGump(100, 100, 300, 100);
  }
  // At (10, 10) of the window, 120 x 22: covers (110, 110)-(229, 131).
  UnicodeInputControl* field(int mode, int maximum, int width = 120) {
    auto* f = new UnicodeInputControl(UnicodeInputControl::Sized{}, 10, 10, 0, width, 22, mode, maximum, 1, 902, 1,
                                      0, 0);
    AddGump(f, window);
    return f;
  }
  // Clicks two pixels inside the right edge: a field 120 wide at x 10 is hit at x 228, its last
  // column being 229. The 115 lies within the field's rows, 110 to 131.
  void focus(UnicodeInputControl* f) {
    click(100 + f->x + f->width - 2, 115);
    s_now += 1000;
    g_log.clear();
  }
  void keys(const std::vector<Key>& list) {
    for (const Key& k : list) {
      // The flag, not the code, decides the route: navigation keys arrive as key presses,
      // everything else as typed characters.
      if (k.navigation) {
        keyDown(static_cast<uint32_t>(k.code));
      } else {
        type(k.code);
      }
    }
  }
  ParentGump* window = nullptr;
};

TEST_F(UnicodeFieldTest, TheKeysOfEachMode) {
  struct Case {
    const char* name;
    int mode;
    // In the text modes this limits the characters, in number mode the value. With 500, typing 1
    // after 50 would make 501 and is refused; ten nines exceed both 2000000000 and 32 bits, so the
    // tenth is refused.
    int maximum;
    std::vector<Key> keys;
    std::u16string text;
    // A number field starts at 1, behind its 0, and gains one with each digit taken, so 50 ends at
    // 3 and nine nines end at 10.
    int caret;
    Log log;
  } cases[] = {
      {"typing, a wide character included", kInputText, 30, {Ch('a'), Ch(0x65E5), Ch('c')}, u"a\u65E5c", 3,
       Log(3, "changed")},
      {"a character the font lacks is dropped", kInputText, 30, {Ch('a'), Ch(0x0416)}, u"a", 1, {"changed"}},
      {"backspace at the start removes nothing but notifies", kInputText, 30, {Ch('a'), Nav(kVkHome), Ch(8)}, u"a", 0,
       {"changed", "changed"}},
      {"delete at the end changes nothing", kInputText, 30, {Ch('a'), Nav(kVkDelete)}, u"a", 1, {"changed"}},
      {"insert inside", kInputText, 30, {Ch('a'), Ch('c'), Nav(kVkLeft), Ch('b'), Nav(kVkEnd)}, u"abc", 3,
       Log(3, "changed")},
      {"a full field takes nothing and says nothing", kInputText, 2, {Ch('a'), Ch('b'), Ch('c')}, u"ab", 2,
       Log(2, "changed")},
      {"tab, enter and escape go to the window", kInputText, 30, {Ch(9), Ch(13), Ch(27)}, u"", 0,
       {"tab", "enter", "escape"}},
      {"501 is over 500", kInputNumber, 500, {Ch('5'), Ch('0'), Ch('1')}, u"50", 3, Log(2, "changed")},
      {"backspace on 0 does nothing", kInputNumber, 500, {Ch(8)}, u"0", 1, {}},
      {"a large maximum is compared without wrapping", kInputNumber, 2000000000, std::vector<Key>(10, Ch('9')),
       u"999999999", 10, Log(9, "changed")},
      {"drop-down fields ignore home and arrows", kInputDropDown, 30, {Ch('a'), Ch('b'), Nav(kVkHome), Nav(kVkLeft)},
       u"ab", 2, Log(2, "changed")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnicodeInputControl* f = field(c.mode, c.maximum);
    focus(f);
    ASSERT_EQ(g_keyboardFocusGump, f);
    // The case expects 2 after two typed characters, so the count has to start from 0 whatever the
    // click did to the caret.
    if (c.mode == kInputDropDown) f->caret = 0;
    keys(c.keys);
    EXPECT_EQ(f->shownText(), c.text);
    EXPECT_EQ(f->caret, c.caret);
    EXPECT_EQ(g_log, c.log);
    f->destroy();
    g_log.clear();
  }
}

// A maximum above the buffer is lowered to kUnicodeInputCapacity. Typing and setText are tried
// separately because both can bring in too much text.
TEST_F(UnicodeFieldTest, TheTextNeverOutgrowsItsBuffer) {
  UnicodeInputControl* f = field(kInputText, 1023);
  EXPECT_EQ(f->maxLength(), kUnicodeInputCapacity);
  focus(f);
  for (int i = 0; i < 200; ++i) type('a');
  EXPECT_EQ(f->text().size(), static_cast<size_t>(kUnicodeInputCapacity));
  f->setText(std::u16string(1023, u'b'));
  EXPECT_EQ(f->text().size(), static_cast<size_t>(kUnicodeInputCapacity));
}

TEST_F(UnicodeFieldTest, AFixedWidthFieldTakesBackWhatDoesNotFit) {
  UnicodeInputControl* f = field(kInputText, 100, 40);
  f->fixedWidth = 1;
  focus(f);
  for (int i = 0; i < 12; ++i) type('M');
  const int saved = GetUnicodeFont();
  SetUnicodeFont(1);
  int w = 0, h = 0, e = 0;
  // The limit of 34 is the field's width of 40 less 6. The text with a trailing underscore must
  // stay below it, and one more M must reach it, which shows that typing stopped at the last
  // character that fits. The measuring uses the font in use, hence the switch to font 1 and back.
  MeasureUnicodeTextLine((f->text() + u"_").c_str(), &w, &h, &e);
  EXPECT_LT(w, 34);
  MeasureUnicodeTextLine((f->text() + u"M_").c_str(), &w, &h, &e);
  EXPECT_GE(w, 34);
  SetUnicodeFont(saved);
  // Rules out a field that simply refused every character.
  EXPECT_GT(f->text().size(), 0u);
}

TEST_F(UnicodeFieldTest, ANumberShowsItsDigitsInTheFieldsColour) {
  UnicodeInputControl* f = field(kInputNumber, 999);
  f->colour = 0x03E0;
  f->number = 808;
  // The number was assigned straight to the member, so the bitmap has to be drawn again before its
  // pixels are counted.
  f->redraw();
  const Bitmap16& b = *f->layers[0].bitmap;
  int own = 0, other = 0;
  for (uint16_t p : b.pixels) {
    // Zero pixels are the empty ground and count for neither side; any other value would mean a
    // digit drawn in a foreign colour.
    if (p == 0x03E0) ++own;
    else if (p != 0) ++other;
  }
  EXPECT_GT(own, 0);
  EXPECT_EQ(other, 0);
}

// The font is one global setting. A field that draws or measures in its own font must restore the
// caller's, here 2, or later text would come out in the wrong one.
TEST_F(UnicodeFieldTest, TheFontInUseIsPutBack) {
  SetUnicodeFont(2);
  UnicodeInputControl* f = field(kInputText, 30);
  focus(f);
  type('a');
  EXPECT_EQ(GetUnicodeFont(), 2);
  EXPECT_EQ(f->text(), u"a");
}

TEST_F(UnicodeFieldTest, AWrappedFieldTakesBackTheCharacterThatOverflowsIt) {
  UnicodeInputControl* f = field(kInputText, 180, 40);
  f->multiLine = 1;
  focus(f);
  for (int i = 0; i < 60; ++i) type('M');
  const int saved = GetUnicodeFont();
  SetUnicodeFont(1);
  int w = 0, h = 0, e = 0;
  // Here the height is the limit: lines wrap at 34 pixels, and the M that would bring the wrapped
  // text to the field's 22 pixels or more is taken back. Sixty keys stay below the maximum of 180.
  MeasureUnicodeTextWrapped((f->text() + u"_").c_str(), 34, &w, &h, &e);
  EXPECT_LT(h, f->height);
  MeasureUnicodeTextWrapped((f->text() + u"M_").c_str(), 34, &w, &h, &e);
  EXPECT_GE(h, f->height);
  SetUnicodeFont(saved);
}

TEST_F(UnicodeFieldTest, ClicksReachTheWindow) {
  UnicodeInputControl* f = field(kInputDropDown, 30);
  f->editable = 0;
  click(115, 115);
  click(115, 115);
  EXPECT_EQ(g_log, (Log{"pressed", "dropdown", "pressed", "dropdown", "double"}));
  g_log.clear();
  // Keeps the next press from joining the two clicks above.
  s_now += 1000;
  // A press held past the double-click time is a drag: its release is no click.
  press(115, 115);
  s_now += 600;
  tickAt(115, 115);
  release(115, 115);
  EXPECT_EQ(f->dragging, 0);
  EXPECT_EQ(f->clickCount, 0);
  // The drop-down report comes even for a held press, so it does not hang on a completed click.
  EXPECT_EQ(g_log, (Log{"pressed", "dropdown"}));
}

TEST_F(UnicodeFieldTest, ABoxOverTheFieldHidesItsCaretAndGivesItBack) {
  UnicodeInputControl* f = field(kInputText, 30);
  focus(f);
  type('a');
  // A copy, not a reference: the bitmap is drawn again when the focus goes and when it returns,
  // and the last check needs the old pixels.
  const std::vector<uint16_t> withCaret = f->layers[0].bitmap->pixels;
  auto* box = new WaitingGump(-1, -1, u"Wait", nullptr, 0, 0, 0, 1, 0);
  AddGump(box, nullptr);
  ASSERT_EQ(g_keyboardFocusGump, box);
  EXPECT_NE(f->layers[0].bitmap->pixels, withCaret);
  type(13);
  EXPECT_FALSE(IsValidObject(box, __FILE__, __LINE__));
  EXPECT_EQ(g_keyboardFocusGump, f);
  EXPECT_EQ(f->layers[0].bitmap->pixels, withCaret);
}

// The word list at (50, 50) of a window at (0, 0): 170 x 150, lines of 29 pixels from y 7, four shown.
class EditListTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    window = new ParentGump(0, 0, 400, 300);
    list = new UnicodeEditListGump(50, 50, 0, 0, 2431, 6, 20);
    AddGump(list, window);
  }
  // Numbers the lines from 1 and ends with the empty entry line, whose number is 0. Tests that
  // count lines must include it: five words make six lines.
  void words(std::initializer_list<const char16_t*> texts, bool entryLine = true) {
    int id = 1;
    for (const char16_t* t : texts) list->addLine(t, id++);
    if (entryLine) list->addLine(u"", 0);
  }
  // Gives null when the index is past the last line.
  UnicodeEditLine* line(int index) const {
    UnicodeEditLine* l = list->firstLine;
    for (int i = 0; i < index && l; ++i) l = l->next;
    return l;
  }
  std::vector<std::u16string> texts() const {
    std::vector<std::u16string> out;
    for (UnicodeEditLine* l = list->firstLine; l; l = l->next) out.push_back(l->control->text());
    return out;
  }
  void clickLine(int index) {
    click(60 + 100, 50 + 7 + 29 * (index - list->scrollIndex) + 10);
    s_now += 1000;
    g_log.clear();
  }
  ParentGump* window = nullptr;
  UnicodeEditListGump* list = nullptr;
};

TEST_F(EditListTest, TypingIntoTheEntryLineGrowsANewOne) {
  for (int pick = 0; pick < 2; ++pick) {
    SCOPED_TRACE(pick ? "pick mode" : "edit mode");
    list->destroy();
    list = new UnicodeEditListGump(50, 50, 0, 0, 2431, 6, 20);
    // Set before any line is added, so that all lines are made in the mode under test.
    list->pickMode = pick;
    AddGump(list, window);
    words({u"one"});
    clickLine(1);
    if (pick) {
      // Read-only lines: the typing arrives as the list's own change of the entry line.
      ASSERT_EQ(g_keyboardFocusGump, list);
      line(1)->control->setText(u"x");
      list->onChildChanged(line(1)->control);
    } else {
      ASSERT_EQ(g_keyboardFocusGump, line(1)->control);
      type('x');
    }
    // The entry line that was filled becomes an ordinary line and a new one follows it. In pick
    // mode the list labels the one it makes itself "(new)", while words() adds its own with empty
    // text.
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"one", u"x", pick ? u"(new)" : u""}));
    EXPECT_EQ(list->lineCount, 3);
    EXPECT_EQ(line(2)->control->y, 7 + 2 * 29);
    EXPECT_EQ(g_log, Log{"changed"});
    g_log.clear();
  }
}

TEST_F(EditListTest, EmptyingAMiddleLineRemovesItAndMovesTheFocusUp) {
  words({u"one", u"tw", u"three"});
  clickLine(1);
  ASSERT_EQ(g_keyboardFocusGump, line(1)->control);
  keyDown(kVkEnd);
  // Kept only to ask IsValidObject about it; the second backspace empties the line and destroys
  // this control.
  UnicodeInputControl* emptied = line(1)->control;
  type(8);
  type(8);
  EXPECT_FALSE(IsValidObject(emptied, __FILE__, __LINE__));
  EXPECT_EQ(texts(), (std::vector<std::u16string>{u"one", u"three", u""}));
  EXPECT_EQ(g_keyboardFocusGump, line(0)->control);
  // The caret lands behind "one", which is why the s typed below gives "ones".
  EXPECT_EQ(line(0)->control->caret, 3);
  // "three" moves up one row, from y 65 to y 36.
  EXPECT_EQ(line(1)->control->y, 7 + 29);
  EXPECT_EQ(list->lineCount, 3);
  EXPECT_EQ(g_log, (Log{"changed", "changed"}));
  // Typing goes on into the line above.
  type('s');
  EXPECT_EQ(line(0)->control->text(), u"ones");
}

// With no line above to take the focus, it goes to the line that becomes the first.
TEST_F(EditListTest, TheFirstLineEmptiedHandsTheFocusDown) {
  words({u"a", u"b"});
  clickLine(0);
  keyDown(kVkEnd);
  type(8);
  EXPECT_EQ(texts(), (std::vector<std::u16string>{u"b", u""}));
  EXPECT_EQ(g_keyboardFocusGump, line(0)->control);
}

TEST_F(EditListTest, AFullListGrowsNoEntryLine) {
  words({u"1", u"2", u"3", u"4", u"5"});
  ASSERT_EQ(list->lineCount, 6);
  list->addLine(u"7", 7);
  EXPECT_EQ(list->lineCount, 6);
  list->scrollDown();
  list->scrollDown();
  clickLine(5);
  type('x');
  EXPECT_EQ(list->lineCount, 6);
  EXPECT_EQ(line(5)->control->text(), u"x");
}

TEST_F(EditListTest, TabMovesTheFocusDownAndScrollsToIt) {
  words({u"1", u"2", u"3", u"4"});
  clickLine(2);
  type(9);
  EXPECT_EQ(g_keyboardFocusGump, line(3)->control);
  EXPECT_EQ(list->scrollIndex, 0);
  type(9);
  EXPECT_EQ(g_keyboardFocusGump, line(4)->control);
  EXPECT_EQ(list->scrollIndex, 1);
  EXPECT_TRUE(line(4)->control->active);
  EXPECT_FALSE(line(0)->control->active);
  type(9);  // the last line has none after it
  EXPECT_EQ(g_keyboardFocusGump, line(4)->control);
}

TEST_F(EditListTest, ArrowsScrollWithinTheLines) {
  words({u"1", u"2", u"3", u"4", u"5"});
  EXPECT_FALSE(list->upButton->active);
  EXPECT_TRUE(list->downButton->active);
  for (int i = 0; i < 10; ++i) list->scrollDown();
  // Ten calls stop at 5, the index of the last of six lines: the list scrolls until that line
  // stands alone at the top.
  EXPECT_EQ(list->scrollIndex, 5);
  EXPECT_FALSE(list->downButton->active);
  EXPECT_TRUE(list->upButton->active);
  EXPECT_EQ(list->topLine, line(5));
  EXPECT_EQ(line(5)->control->y, 7);
  for (int i = 0; i < 10; ++i) list->scrollUp();
  EXPECT_EQ(list->scrollIndex, 0);
  EXPECT_EQ(list->topLine, line(0));
  EXPECT_FALSE(list->upButton->active);
}

TEST_F(EditListTest, RemovingTheTopLineKeepsTheShownLinesInStep) {
  words({u"1", u"2", u"3", u"4", u"5"});
  list->scrollDown();
  list->scrollDown();
  list->removeLine(line(2));
  // Every line stands where the scroll says, and the first shown line is the one at the scroll.
  for (int i = 0; i < list->lineCount; ++i) {
    EXPECT_EQ(line(i)->control->y, (i - list->scrollIndex) * 29 + 7) << i;
  }
  EXPECT_EQ(list->topLine, line(list->scrollIndex));
  list->scrollUp();
  EXPECT_EQ(list->topLine, line(list->scrollIndex));
}

TEST_F(EditListTest, PickModeDeletesTheFocusedLineButNeverTheEntryLine) {
  list->pickMode = 1;
  words({u"one", u"two"});
  clickLine(0);
  ASSERT_EQ(g_keyboardFocusGump, list);
  // In pick mode the list itself holds the keyboard focus, and focusedLine tells which line Delete
  // acts on.
  EXPECT_EQ(list->focusedLine, line(0));
  keyDown(kVkDelete);
  EXPECT_EQ(texts(), (std::vector<std::u16string>{u"two", u""}));
  EXPECT_EQ(g_log, Log{"changed"});
  clickLine(1);
  keyDown(kVkDelete);
  type('z');
  EXPECT_EQ(texts(), (std::vector<std::u16string>{u"two", u""}));
}

TEST_F(EditListTest, AsciiLinesWidenAsSignedBytesAndAreCut) {
  struct Case {
    // Bytes from 0x80 up are negative as signed chars, so 0xE9 (-23) widens to 0xFFE9 and not to
    // 0x00E9.
    std::string bytes;
    std::u16string wide;
  } cases[] = {
      {"plain", u"plain"},
      {"caf\xE9", u"caf\xFFE9"},
      {std::string(1023, 'q'), std::u16string(kUnicodeInputCapacity, u'q')},
  };
  for (const Case& c : cases) {
    list->addLineAscii(c.bytes, 3);
    EXPECT_EQ(list->lastLine->control->text(), c.wide);
    EXPECT_EQ(list->lastLine->control->number, 3);
  }
}

TEST_F(EditListTest, DraggingTheListMovesItsWindow) {
  // The point lies below the four rows, which end at y 173, but inside the list, which ends at
  // 200. The press therefore meets the list and no field, and the window follows the pointer by 10
  // and 3.
  press(55, 200 - 5);
  tickAt(65, 200 - 5 + 3);
  EXPECT_EQ(window->x, 10);
  EXPECT_EQ(window->y, 3);
  EXPECT_EQ(list->dragging, 1);
  release(65, 198);
  EXPECT_EQ(list->dragging, 0);
}

}  // namespace
}  // namespace gumptest
