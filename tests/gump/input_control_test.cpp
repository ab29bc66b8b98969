/*
 * Drives InputControl as a user would, through presses, key events and a clock that the tests
 * advance by hand, and compares its text, its caret and the notifications in g_log. The tests
 * cover the text, number and drop-down modes, the limits on length, characters and width, password
 * display, focus art and the picking of a player by targeting. The shared s_now decides whether
 * two presses form a double click, so tests move it between clicks that must stay separate. A
 * field is clicked first to give it the focus, and only then typed into.
 */
#include <gtest/gtest.h>

#include "graphics/fonts.h"
#include "gump/control_fixture.h"
#include "gump/input_control.h"
#include "net/connection.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "view/targeting.h"

namespace gumptest {
namespace {

using platform::kVkDelete;
using platform::kVkEnd;
using platform::kVkHome;
using platform::kVkLeft;
using platform::kVkRight;
using platform::kVkUp;
using Log = std::vector<std::string>;

// The window at (100, 100); the field at (10, 10), 100 x 20, covers (110, 110)-(209, 129).
class InputControlTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    window = new ParentGump(100, 100, 300, 100);
  }
  InputControl* field(int mode, int maximum, int width = 100) {
    auto* f = new InputControl(InputControl::Sized{}, 10, 10, 0, width, 20, mode, maximum, 1, 0x7FFF, 1, 0, 0);
    AddGump(f, window);
    return f;
  }
  void focus(InputControl* f) {
    // The field's x is relative to the window at 100: the default field gives 10 + 100 + 100 - 2 =
    // 208, just inside its last column, 209.
    click(f->x + 100 + f->width - 2, 115);
    s_now += 1000;  // the next press is no double click
    // Drops the notes of the focusing press, so a test sees only what its own keys cause.
    g_log.clear();
  }
  void keys(const std::vector<Key>& list) {
    for (const Key& k : list) {
      // Navigation keys go in as key-down events, the others as typed characters.
      if (k.navigation) {
        keyDown(static_cast<uint32_t>(k.code));
      } else {
        type(k.code);
      }
    }
  }
  ParentGump* window = nullptr;
};

TEST_F(InputControlTest, TheKeysOfEachMode) {
  // Each row gets a new, focused field. The log must match exactly, so a refused key shows by its
  // missing entry. In the row with the large maximum a tenth 9 would make 9999999999, which wraps
  // in 32 bits to 1410065407 and would pass the limit of 2000000000; it has to be refused.
  struct Case {
    const char* name;
    int mode;
    int maximum;
    std::vector<Key> keys;
    std::string text;  // the shown text afterwards
    // For numbers the expected caret is one past the digits shown once something was typed: 50
    // gives 3 and 999999999 gives 10, while an untouched 0 gives 1.
    int caret;
    Log log;
  } cases[] = {
      {"typing", kInputText, 30, {Ch('a'), Ch('b'), Ch('c')}, "abc", 3, {"changed", "changed", "changed"}},
      {"backspace at the start removes nothing but notifies", kInputText, 30,
       {Ch('a'), Ch('b'), Nav(kVkHome), Ch(8)}, "ab", 0, {"changed", "changed", "changed"}},
      {"delete at the end changes nothing", kInputText, 30, {Ch('a'), Nav(kVkDelete)}, "a", 1, {"changed"}},
      {"delete before the end", kInputText, 30, {Ch('a'), Ch('b'), Nav(kVkLeft), Nav(kVkLeft), Nav(kVkDelete)}, "b", 0,
       {"changed", "changed", "changed"}},
      {"insert inside", kInputText, 30, {Ch('a'), Ch('c'), Nav(kVkLeft), Ch('b'), Nav(kVkEnd)}, "abc", 3,
       {"changed", "changed", "changed"}},
      {"a full field takes nothing and says nothing", kInputText, 2, {Ch('a'), Ch('b'), Ch('c')}, "ab", 2,
       {"changed", "changed"}},
      {"tab, enter and escape go to the window", kInputText, 30, {Ch(9), Ch(13), Ch(27)}, "", 0,
       {"tab", "enter", "escape"}},
      {"up does nothing", kInputText, 30, {Ch('a'), Nav(kVkUp)}, "a", 1, {"changed"}},
      {"501 is over 500", kInputNumber, 500, {Ch('5'), Ch('0'), Ch('1')}, "50", 3, {"changed", "changed"}},
      {"backspace on 0 does nothing", kInputNumber, 500, {Ch(8)}, "0", 1, {}},
      {"backspace divides", kInputNumber, 500, {Ch('4'), Ch('2'), Ch(8)}, "4", 2, {"changed", "changed", "changed"}},
      {"letters and arrows do nothing to a number", kInputNumber, 500, {Ch('4'), Ch('x'), Nav(kVkHome), Nav(kVkLeft)},
       "4", 2, {"changed"}},
      {"a large maximum is compared without wrapping", kInputNumber, 2000000000,
       {Ch('9'), Ch('9'), Ch('9'), Ch('9'), Ch('9'), Ch('9'), Ch('9'), Ch('9'), Ch('9'), Ch('9')}, "999999999", 10,
       Log(9, "changed")},
      {"drop-down fields ignore home and arrows", kInputDropDown, 30,
       {Ch('a'), Ch('b'), Nav(kVkHome), Nav(kVkLeft), Nav(kVkRight)}, "ab", 2, {"changed", "changed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputControl* f = field(c.mode, c.maximum);
    focus(f);
    ASSERT_EQ(g_keyboardFocusGump, f);
    // The caret left by the click is overwritten, so the expected 2 comes from the two typed
    // characters alone.
    if (c.mode == kInputDropDown) f->caret = 0;
    keys(c.keys);
    EXPECT_EQ(f->shownText(), c.text);
    EXPECT_EQ(f->caret, c.caret);
    EXPECT_EQ(g_log, c.log);
    // Fields of all rows share one rectangle, so the old one goes before the next is clicked.
    f->destroy();
    g_log.clear();
  }
}

// The capacity holds on each route: the maximum given at creation or set later, typing, and
// setText. A negative maximum becomes 0.
TEST_F(InputControlTest, TheTextNeverOutgrowsItsBuffer) {
  InputControl* f = field(kInputText, 500);
  EXPECT_EQ(f->maxLength(), kInputTextCapacity);
  f->setMaxLength(-4);
  EXPECT_EQ(f->maxLength(), 0);
  f->setMaxLength(1000);
  focus(f);
  for (int i = 0; i < 200; ++i) type('a');
  EXPECT_EQ(f->text().size(), static_cast<size_t>(kInputTextCapacity));
  f->setText(std::string(400, 'b'));
  EXPECT_EQ(f->text().size(), static_cast<size_t>(kInputTextCapacity));
}

TEST_F(InputControlTest, FiltersOfNamesAndAlphanumerics) {
  InputControl* name = field(kInputText, 30);
  name->nameCharsOnly = 1;
  focus(name);
  // The exclamation mark and the underscore are dropped; space, apostrophe, hyphen, full stop and
  // digit stay.
  typeText("A b'-.9!_");
  EXPECT_EQ(name->text(), "A b'-.9");
  name->destroy();
  InputControl* plain = field(kInputText, 30);
  plain->alphanumericOnly = 1;
  focus(plain);
  // This stricter filter drops the space and the apostrophe too.
  typeText("A b'9");
  EXPECT_EQ(plain->text(), "Ab9");
}

TEST_F(InputControlTest, AFixedWidthFieldTakesBackWhatDoesNotFit) {
  InputControl* f = field(kInputText, 100, 30);
  f->fixedWidth = 1;
  focus(f);
  typeText("MMMMMMMMMM");
  int w = 0, h = 0, b = 0;
  // The two measurements pin the cut-off from both sides: the text with a trailing underscore
  // stays under 24, and one more M would reach it. The field is 30 wide, so 6 of that is not
  // usable.
  MeasureAsciiText(1, (f->text() + "_").c_str(), &w, &h, &b);
  EXPECT_LT(w, 24);
  MeasureAsciiText(1, (f->text() + "M_").c_str(), &w, &h, &b);
  EXPECT_GE(w, 24);
  EXPECT_EQ(f->scroll, 0);
}

TEST_F(InputControlTest, ClicksPlaceTheCaretByWhatIsShown) {
  const int star = AsciiGlyphWidth(1, '*');
  const int wide = AsciiGlyphWidth(1, 'M');
  // Needed for the two passes to differ: with M at least a pixel wider than a star, (2 * star + 1)
  // / wide stays below 2, while the stars give 2.
  ASSERT_GT(wide, star);
  for (int password : {0, 1}) {
    SCOPED_TRACE(password);
    InputControl* f = field(kInputText, 30);
    f->setText("MMMMM");
    f->password = password;
    // Local x = 1 + two stars and a pixel: two characters of stars, fewer of M.
    click(110 + 1 + 2 * star + 1, 115);
    EXPECT_EQ(f->caret, password ? 2 : (2 * star + 1) / wide);
    f->destroy();
    s_now += 1000;
  }
}

TEST_F(InputControlTest, DoubleClicksAndDragsByTheClock) {
  InputControl* f = field(kInputText, 30);
  press(120, 115);
  release(120, 115);
  // A second press 300 after the first still makes a double click, which is logged after the press
  // itself.
  s_now += 300;
  press(120, 115);
  release(120, 115);
  EXPECT_EQ(g_log, (Log{"pressed", "pressed", "double"}));
  g_log.clear();
  s_now += 1000;
  press(120, 115);
  // Held for 501, the press has become a drag by the next tick; the release ends it and clears the
  // click count.
  s_now += 501;
  tickAt(120, 115);
  EXPECT_EQ(f->dragging, 1);
  release(120, 115);
  EXPECT_EQ(f->dragging, 0);
  EXPECT_EQ(f->clickCount, 0);
  // A second press after the double-click time starts a new click.
  press(120, 115);
  release(120, 115);
  EXPECT_EQ(g_log, (Log{"pressed", "pressed"}));
}

TEST_F(InputControlTest, LosingTheFocusRedrawsWithoutTheCaretAndSwitchesTheFocusArt) {
  auto* f = new InputControl(10, 10, 0, 2444, 2443, kInputText, 30, 1, 0x7FFF, 1, 0, 0);
  AddGump(f, window);
  EXPECT_EQ(f->width, 120);
  EXPECT_EQ(f->height, 21);
  focus(f);
  redraw();
  // A copy, to compare with the picture drawn once the focus is gone.
  const std::vector<uint16_t> focused = m_capture->pixels();
  ReleaseKeyboardFocus();
  EXPECT_EQ(f->artId, 2443);
  redraw();
  EXPECT_NE(m_capture->pixels(), focused);
}

TEST_F(InputControlTest, PickingAPlayerSendsANameRequest) {
  std::vector<std::vector<uint8_t>> sent;
  SetGameMessageSink([&](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  InputControl* f = field(kInputText, 30);
  f->pickPlayer = 1;
  click(120, 115);
  s_now += 100;
  // Only 100 after the first click, so this is a double click, and with pickPlayer set it starts
  // targeting.
  click(120, 115);
  EXPECT_EQ(g_pickPlayerControl, f);
  EXPECT_TRUE(g_targeting);
  EXPECT_EQ(g_targetType, 2);
  ASSERT_NE(g_targetResponse, nullptr);
  TestObject item(0x40000005, false);
  // An object that is no mobile ends the targeting but changes no text and sends nothing.
  g_targetResponse(&item);
  EXPECT_EQ(f->text(), "");
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(g_targeting);
  g_log.clear();
  // Each answer ends targeting, so it is begun again; g_targetResponse still holds the control's
  // handler.
  BeginTargeting();
  TestObject mobile(0x00001234, true);
  g_targetResponse(&mobile);
  EXPECT_EQ(f->text(), "(mobile)");
  EXPECT_EQ(f->number, 0x1234);
  EXPECT_EQ(g_log, Log{"changed"});
  ASSERT_EQ(sent.size(), 1u);
  // 0x98, the total length 7 in two bytes, then 0x00001234 in four.
  EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x98, 0x00, 0x07, 0x00, 0x00, 0x12, 0x34}));
  EXPECT_FALSE(g_targeting);
  // A control that went meanwhile is never written to.
  f->destroy();
  EXPECT_EQ(g_pickPlayerControl, nullptr);
  BeginTargeting();
  g_targetResponse(&mobile);
  EXPECT_EQ(sent.size(), 1u);
  // The sink refers to the local sent, so it has to go before the test returns.
  SetGameMessageSink(nullptr);
  CancelTargeting();
  g_targetResponse = nullptr;
}

}  // namespace
}  // namespace gumptest
