#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datagen/control_arts.h"
#include "datagen/reading_glyphs.h"
#include "graphics/back_buffer.h"
#include "gump/button_gump.h"
#include "gump/control_fixture.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump/waiting_gump.h"
#include "login/log_out.h"
#include "login/main_menu.h"
#include "settings/client_core.h"

namespace gumptest {
namespace {

using datagen::ControlArtColour;

class WaitingGumpTest : public ControlTest {
 protected:
  void TearDown() override {
    g_inWorld = false;
    ControlTest::TearDown();
  }
  static ButtonGump* okButton(WaitingGump* box) { return static_cast<ButtonGump*>(box->firstChild); }
};

TEST_F(WaitingGumpTest, BoxesAreCentredOnTheScreenOrOnTheGameWindow) {
  // The frame's corners (kBoxCorner on each side) around the text area, 115 x 33 or 320 x 200.
  constexpr int c2 = 2 * datagen::kBoxCorner;
  struct Case {
    bool inWorld;
    bool large;
    int x, y, w, h;
  } cases[] = {
      {false, false, 320 - (c2 + 115) / 2, 240 - (c2 + 33) / 2, c2 + 115, c2 + 33},
      {false, true, 320 - (c2 + 320) / 2, 240 - (c2 + 200) / 2, c2 + 320, c2 + 200},
      {true, false, 400 - (c2 + 115) / 2, 300 - (c2 + 33) / 2, c2 + 115, c2 + 33},
      {true, true, 400 - (c2 + 320) / 2, 300 - (c2 + 200) / 2, c2 + 320, c2 + 200},
  };
  g_gameWindowSize = {800, 600};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.inWorld) + std::to_string(c.large));
    g_inWorld = c.inWorld;
    auto* box = ShowMessageBox(u"Hello", nullptr, c.large, false, false, false);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(g_modalGump, box);
    EXPECT_EQ(g_gumpListHead, box);
    EXPECT_EQ(box->x, c.x);
    EXPECT_EQ(box->y, c.y);
    EXPECT_EQ(box->width, c.w);
    EXPECT_EQ(box->height, c.h);
    EXPECT_TRUE(box->isRelativeToGameArea());
    // The OK button centred one button height above the bottom.
    ButtonGump* ok = okButton(box);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->x, (c.w - datagen::kOkButtonWidth) / 2);
    EXPECT_EQ(ok->y, c.h - 2 * datagen::kOkButtonHeight);
    box->destroy();
    EXPECT_EQ(g_modalGump, nullptr);
  }
}

TEST_F(WaitingGumpTest, EnterDismissesTheBoxAndGivesTheFocusBack) {
  auto* window = new ParentGump(0, 0, 300, 100);
  auto* field = new InputControl(InputControl::Sized{}, 10, 10, 0, 100, 20, kInputText, 30, 1, 0x7FFF, 1, 0, 0);
  AddGump(field, window);
  click(20, 15);
  ASSERT_EQ(g_keyboardFocusGump, field);
  WaitingGump* box = ShowMessageBox(u"Something went wrong.", nullptr, true, false, true, false);
  EXPECT_EQ(g_keyboardFocusGump, box);
  type('x');  // keys go to the box, not the field
  EXPECT_EQ(field->text(), "");
  click(20, 15);  // the large box takes every click
  EXPECT_EQ(g_keyboardFocusGump, box);
  type(13);
  EXPECT_FALSE(IsValidObject(box, __FILE__, __LINE__));
  EXPECT_EQ(g_modalGump, nullptr);
  EXPECT_EQ(g_keyboardFocusGump, field);
  EXPECT_TRUE(LiveMessageBoxes().empty());
  type('y');
  EXPECT_EQ(field->text(), "y");
}

TEST_F(WaitingGumpTest, WithoutAPreviousFocusTheFocusIsReleased) {
  auto* focused = new ParentGump(0, 0, 10, 10);
  SetKeyboardFocus(focused);
  WaitingGump* box = ShowMessageBox(u"A", nullptr, true, false, true, false);
  focused->destroy();  // the stored link goes stale while the box is up
  type(13);
  EXPECT_FALSE(IsValidObject(box, __FILE__, __LINE__));
  EXPECT_EQ(g_keyboardFocusGump, nullptr);
}

TEST_F(WaitingGumpTest, TheOkButtonDismissesAndReactivatesTheOpener) {
  auto* opener = new ParentGump(0, 0, 640, 480);
  opener->active = false;
  auto* box = ShowMessageBox(u"Hi", opener, false, false, false, false);
  ButtonGump* ok = okButton(box);
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(ok, ax, ay);
  click(ax + 20, ay + 10);
  EXPECT_FALSE(IsValidObject(box, __FILE__, __LINE__));
  EXPECT_TRUE(opener->active);
}

// Dismissing a box leaves the screen it stood over usable: active and holding the keyboard focus,
// in the field that had it before the box when that field is the opener's, else the opener itself.
TEST_F(WaitingGumpTest, DismissingGivesTheOpenerTheKeyboardFocus) {
  enum class Before { FieldInOpener, OtherWindow, Nothing };
  for (Before before : {Before::FieldInOpener, Before::OtherWindow, Before::Nothing}) {
    SCOPED_TRACE(static_cast<int>(before));
    auto* other = new ParentGump(400, 0, 100, 100);
    auto* opener = new ParentGump(0, 0, 300, 100);
    auto* field = new InputControl(InputControl::Sized{}, 10, 10, 0, 100, 20, kInputText, 30, 1, 0x7FFF, 1, 0, 0);
    AddGump(field, opener);
    if (before == Before::FieldInOpener) SetKeyboardFocus(field);
    if (before == Before::OtherWindow) SetKeyboardFocus(other);
    if (before == Before::Nothing) ReleaseKeyboardFocus();
    opener->active = false;  // the screen waits behind the box
    WaitingGump* box = ShowMessageBox(u"Refused.", opener, true, false, true, false);
    type(13);
    EXPECT_FALSE(IsValidObject(box, __FILE__, __LINE__));
    EXPECT_TRUE(opener->active);
    EXPECT_EQ(g_keyboardFocusGump, before == Before::FieldInOpener ? static_cast<Gump*>(field) : opener);
    if (before == Before::FieldInOpener) {
      type('z');  // what the user types now lands in the visible field
      EXPECT_EQ(field->text(), "z");
    }
    opener->destroy();
    other->destroy();
  }
}

TEST_F(WaitingGumpTest, ABoxThatLogsOutClosesEverythingFromItsOwnButton) {
  new ParentGump(0, 0, 50, 50);
  const uint32_t before = g_logOutToMainMenuCount;
  WaitingGump* box = ShowMessageBox(u"Logging out", nullptr, true, true, true, false);
  ButtonGump* ok = okButton(box);
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(ok, ax, ay);
  press(ax + 20, ay + 10);
  release(ax + 20, ay + 10);  // the release runs on the button the log-out destroys
  EXPECT_EQ(g_logOutToMainMenuCount, before + 1);
  EXPECT_FALSE(IsValidObject(box, __FILE__, __LINE__));
  EXPECT_FALSE(IsValidObject(ok, __FILE__, __LINE__));
  // Every window went; only the new main menu the log-out opens is left.
  ASSERT_NE(g_mainMenuGump, nullptr);
  EXPECT_EQ(g_gumpListHead, g_mainMenuGump);
  EXPECT_EQ(g_gumpListHead->next, nullptr);
  EXPECT_EQ(g_mouseCaptureGump, nullptr);
}

TEST_F(WaitingGumpTest, LargeBoxesAreHitEverywhereAndNeverDragged) {
  auto* behind = new ParentGump(0, 0, 640, 480);
  (void)behind;
  auto* large = ShowMessageBox(u"L", nullptr, true, false, false, false);
  const int x0 = large->x, y0 = large->y;
  EXPECT_EQ(GumpUnderPoint(2, 2, nullptr, true), large);
  press(x0 + 30, y0 + 5);
  tickAt(x0 + 80, y0 + 45);
  release(x0 + 80, y0 + 45);
  EXPECT_EQ(large->x, x0);
  EXPECT_EQ(large->y, y0);
  large->destroy();
  auto* small = ShowMessageBox(u"S", nullptr, false, false, false, false);
  const int sx = small->x, sy = small->y;
  EXPECT_EQ(GumpUnderPoint(2, 2, nullptr, true), nullptr);  // modal: nothing else answers
  press(sx + 30, sy + 5);
  tickAt(sx + 80, sy + 45);
  release(sx + 80, sy + 45);
  EXPECT_EQ(small->x, sx + 50);
  EXPECT_EQ(small->y, sy + 40);
}

TEST_F(WaitingGumpTest, TheFrameAndTheButtonAreDrawn) {
  auto* box = ShowMessageBox(u"Hi", nullptr, false, false, false, true);
  redraw();
  EXPECT_EQ(pixel(box->x + 1, box->y + 1), ControlArtColour(2600));
  EXPECT_EQ(pixel(box->x + box->width - 1, box->y + box->height - 1), ControlArtColour(2608));
  ButtonGump* ok = okButton(box);
  // The button's face, clear of the word "OK" it carries.
  EXPECT_EQ(pixel(box->x + ok->x + 4, box->y + ok->y + 4), ControlArtColour(1153));
  // The framed background's centre sits inside the frame: the large frame's light centre, under the
  // box's words (dark, or light in their dark ring).
  EXPECT_EQ(pixel(box->x + datagen::kBoxCorner - 2, box->y + datagen::kBoxCorner - 2),
            datagen::kLargeFrameFieldColour);
}

// The OK button carries its word: the pixels of its face that are not the face's colour spell "OK"
// in the data set's glyphs, centred, in an ink whose lightness stands at least 7 of 31 levels from
// the face's.
TEST_F(WaitingGumpTest, TheOkButtonShowsItsWordReadably) {
  auto* box = ShowMessageBox(u"Hi", nullptr, false, false, false, true);
  redraw();
  ButtonGump* ok = okButton(box);
  const int w = datagen::kOkButtonWidth, h = datagen::kOkButtonHeight;
  const int left = box->x + ok->x, top = box->y + ok->y;
  const uint16_t face = pixel(left + 4, top + 4);
  std::vector<std::string> expected(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
  datagen::PrintReadingText(expected, (w - datagen::ReadingTextWidth("OK")) / 2,
                            (h - (datagen::kReadingGlyphRows - datagen::kReadingGlyphDescent)) / 2, "OK", '*');
  std::vector<std::string> shown = expected;
  uint16_t ink = face;
  // Inside the button's frame.
  for (int y = 1; y < h - 1; ++y) {
    for (int x = 1; x < w - 1; ++x) {
      const uint16_t p = pixel(left + x, top + y);
      shown[static_cast<size_t>(y)][static_cast<size_t>(x)] = p == face ? '.' : '*';
      if (p != face) ink = p;
    }
  }
  for (int y = 1; y < h - 1; ++y)
    EXPECT_EQ(shown[static_cast<size_t>(y)].substr(1, static_cast<size_t>(w - 2)),
              expected[static_cast<size_t>(y)].substr(1, static_cast<size_t>(w - 2)))
        << "row " << y;
  const auto lightness = [](uint16_t c) { return 0.3 * (c >> 10 & 31) + 0.59 * (c >> 5 & 31) + 0.11 * (c & 31); };
  EXPECT_GE(std::abs(lightness(ink) - lightness(face)), 7.0) << std::hex << "ink 0x" << ink << " on 0x" << face;
}

TEST_F(WaitingGumpTest, LongTextsAreCutAtTheBuffer) {
  WaitingGump* wide = ShowMessageBox(std::u16string(2000, u'a'), nullptr, true, false, true, false);
  EXPECT_EQ(wide->text().size(), kWaitingTextUnits);
  auto* bytes = ShowMessageBox(std::u16string(2000, u'b'), nullptr, true, false, false, false);
  EXPECT_EQ(bytes->text().size(), kWaitingTextBytes);
}

TEST_F(WaitingGumpTest, ADumbGumpIsNeverHit) {
  auto* under = new ParentGump(0, 0, 100, 100);
  auto* dumb = new DumbGump(0, 0, 0, 50, 50, 0, nullptr, 1150);
  AddGump(dumb, nullptr);
  EXPECT_EQ(g_gumpListHead, dumb);
  EXPECT_EQ(GumpUnderPoint(10, 10, nullptr, true), under);
  redraw();
  EXPECT_EQ(pixel(10, 10), ControlArtColour(1150));
  EXPECT_FALSE(dumb->isDisposable());
}

TEST_F(WaitingGumpTest, CommonButtonCallbacks) {
  auto* window = new ParentGump(0, 0, 100, 100);
  auto* forward = new ButtonGump(0, 0, 0, kPushButton, 0, ForwardButtonClick, 1150, 1152, 0);
  forward->value = 42;
  forward->reportsValue = 1;
  AddGump(forward, window);
  auto* close = new ButtonGump(50, 50, 0, kPushButton, 0, CloseGumpCallback, 1150, 1152, 0);
  AddGump(close, window);
  click(10, 10);
  EXPECT_EQ(g_log, std::vector<std::string>{"command 42"});
  click(60, 60);
  EXPECT_FALSE(IsValidObject(window, __FILE__, __LINE__));
}

}  // namespace
}  // namespace gumptest
