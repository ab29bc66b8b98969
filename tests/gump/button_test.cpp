/*
 * Drives button gumps with simulated presses, releases and mouse ticks, and checks when their
 * callback runs, what state they keep and which picture is drawn. The fixture opens one window,
 * and button() puts a button in it whose callback records the parent it was given, so the size of
 * calls is the number of reports. Blinking runs on s_now, which the test moves by hand before each
 * update().
 */
#include <gtest/gtest.h>

#include "datagen/control_arts.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/button_gump.h"
#include "gump/control_fixture.h"

namespace gumptest {
namespace {

using datagen::ControlArtColour;
using Log = std::vector<std::string>;

// The window at (100, 100) with a button at (10, 10): the button covers (110, 110)-(149, 129).
class ButtonTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    window = new ParentGump(100, 100, 200, 150);
  }
  ButtonGump* button(int kind, int state = 0) {
    // 1150 is the picture at rest and 1152 the pressed one. The callback captures the fixture, so
    // the button must not outlive the test.
    auto* b = new ButtonGump(10, 10, 0, kind, state, [this](Gump& parent) { calls.push_back(&parent); }, 1150, 1152, 0);
    AddGump(b, window);
    return b;
  }
  ParentGump* window = nullptr;
  std::vector<Gump*> calls;
};

TEST_F(ButtonTest, ReleasedAnywhereAPushButtonCallsItsParentWithItsValue) {
  ButtonGump* b = button(kPushButton);
  b->value = 7;
  // With this set the release also leaves value, here 7, in the window's clickedButtonValue.
  b->reportsValue = 1;
  press(120, 120);
  EXPECT_EQ(b->state(), 1);
  EXPECT_TRUE(calls.empty());
  release(400, 400);  // far outside: the button holds the capture
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], window);
  EXPECT_EQ(window->clickedButtonValue, 7);
  EXPECT_EQ(b->state(), 0);
  EXPECT_EQ(g_mouseCaptureGump, nullptr);
}

TEST_F(ButtonTest, ADisabledButtonNeverCallsYetRaisesItsWindow) {
  for (int kind : {kPushButton, kToggleButton, kAutoRepeatButton}) {
    SCOPED_TRACE(kind);
    calls.clear();
    ButtonGump* b = button(kind);
    b->disabled = 1;
    // A newer window goes to the head of the list, so finding the first window there again after
    // the press proves that it was raised.
    auto* front = new ParentGump(0, 0, 60, 60);
    ASSERT_EQ(g_gumpListHead, front);
    press(120, 120);
    EXPECT_EQ(g_gumpListHead, window);
    // Eight ticks are more than the six an auto-repeat button waits for, so the silence covers the
    // repeat as well as the press.
    for (int i = 0; i < 8; ++i) tickAt(120, 120);
    release(120, 120);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(b->state(), 0);
    front->destroy();
    // The next kind is placed on the same spot of the same window, so this one has to go first.
    b->destroy();
  }
}

TEST_F(ButtonTest, AToggleFlipsOnReleaseAndReportsBothWays) {
  ButtonGump* b = button(kToggleButton, 1);
  press(120, 120);
  EXPECT_EQ(b->state(), 1);
  release(120, 120);
  EXPECT_EQ(b->state(), 0);
  click(120, 120);
  EXPECT_EQ(b->state(), 1);
  EXPECT_EQ(calls.size(), 2u);
  // One entry for each flip, 1 to 0 and then 0 to 1: switching off is reported like switching on.
  EXPECT_EQ(g_log, (Log{"changed", "changed"}));
}

TEST_F(ButtonTest, AnAutoRepeatButtonCallsAtThePressAndFromTheSixthTick) {
  ButtonGump* b = button(kAutoRepeatButton);
  press(120, 120);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(b->state(), 1);
  // Off the button the held button gets one tick per mouse tick (as the captured gump).
  std::vector<size_t> after;
  for (int i = 0; i < 10; ++i) {
    tickAt(300, 300);
    after.push_back(calls.size());
  }
  // The press made the first call, five ticks add nothing, the sixth makes the second, and from
  // there each tick adds one: 6 after ten ticks.
  EXPECT_EQ(after, (std::vector<size_t>{1, 1, 1, 1, 1, 2, 3, 4, 5, 6}));
  release(300, 300);
  tickAt(300, 300);
  EXPECT_EQ(calls.size(), 6u);
  EXPECT_EQ(b->state(), 0);
}

TEST_F(ButtonTest, ACallbackThatClosesTheWindowEndsTheRelease) {
  for (int kind : {kPushButton, kToggleButton, kAutoRepeatButton}) {
    SCOPED_TRACE(kind);
    // The callback destroys the window while the button is still handling the mouse, so nothing
    // may be reported to the parent after it returns. For the auto-repeat kind this happens at the
    // press already, and the release then finds no window.
    auto* b = new ButtonGump(10, 10, 0, kind, 0, [](Gump& parent) { parent.destroy(); }, 1150, 1152, 0);
    AddGump(b, window);
    g_log.clear();
    click(120, 120);
    EXPECT_FALSE(IsValidObject(window, __FILE__, __LINE__));
    EXPECT_EQ(g_log, Log{});  // no onChildChanged on a window that is gone
    window = new ParentGump(100, 100, 200, 150);
  }
}

TEST_F(ButtonTest, TheRectangleFormIsMadeEvenAndTakesClicksEverywhere) {
  auto* b = new ButtonGump(10, 10, 20, 15, 0, kPushButton, 0, [this](Gump& p) { calls.push_back(&p); }, 0);
  AddGump(b, window);
  // The numbers are corners, not sizes: 10 to 20 counted with both ends is 11, made even as 12,
  // while 10 to 15 is 6 and stays.
  EXPECT_EQ(b->width, 12);
  EXPECT_EQ(b->height, 6);
  click(110, 110);
  // The last pixel of the widened button: 110 + 12 - 1 and 110 + 6 - 1.
  click(121, 115);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ButtonTest, ArtButtonsHitOnlyOnTheirPictureAndRightClicksReachTheWindow) {
  button(kPushButton);
  click(110, 110);  // the see-through corner of the art: the window's own area
  EXPECT_TRUE(calls.empty());
  send(platform::Msg::RButtonDown, 0, 0, 115, 112);
  send(platform::Msg::RButtonUp, 0, 0, 115, 112);
  // The offsets count from the button, 115 - 110 and 112 - 110, not from the window, which would
  // give 15,12.
  EXPECT_EQ(g_log, (Log{"rdown 5,2", "rup 5,2"}));
}

TEST_F(ButtonTest, CaptionsAreCentredButNeverPlacedBeforeTheEdge) {
  SetUnicodeFont(2);
  auto* wide = new TextButtonGump(0, 0, 0, kPushButton, 0, nullptr, 1150, 1152, 0);
  AddGump(wide, window);
  wide->setCaption(u"a caption far wider than forty pixels");
  EXPECT_EQ(wide->captionX, 0);
  EXPECT_EQ(wide->captionY, 1);  // (20 - 16) / 2 - 1
  auto* small = new TextButtonGump(0, 0, 0, kPushButton, 0, nullptr, 250, 251, 0);  // 16 high
  AddGump(small, window);
  small->setCaption(u"a");
  SetUnicodeFont(1);
  const int w = MeasureUnicodeText(u"a");
  // The caption was set while font 2 was chosen, yet its place follows from the width in font 1:
  // the setter does not measure in the caller's font.
  EXPECT_EQ(small->captionX, (15 - w) / 2);
  // (16 - 16) / 2 - 1 would be -1, so it is held at 0.
  EXPECT_EQ(small->captionY, 0);
  EXPECT_EQ(GetUnicodeFont(), 1);
  SetUnicodeFont(2);
  redraw();
  EXPECT_EQ(GetUnicodeFont(), 2);  // drawing puts the chosen font back
}

TEST_F(ButtonTest, DisabledArtIsTintedButTheBlinkArtIsNot) {
  ButtonGump* b = button(kPushButton);
  b->blinkArt = 1151;
  redraw();
  EXPECT_EQ(pixel(120, 120), ControlArtColour(1150));
  b->disabled = 1;
  redraw();
  const uint16_t tinted = pixel(120, 120);
  EXPECT_NE(tinted, ControlArtColour(1150));
  EXPECT_NE(tinted, 0);
  // 10 dark ticks of the blink's time, then two lit ones; a tick's update a few milliseconds early
  // or late counts as its own.
  const int jitter[] = {0, 3, -4, 7, 0, -2, 5, 0, -6, 1, 0};
  for (int i = 0; i < 11; ++i) {
    s_now = 1000 + static_cast<uint32_t>(i * static_cast<int>(kBlinkTickMs) + jitter[i]);
    b->update();
    EXPECT_EQ(b->blinkLit, i == 10 ? 1 : 0) << i;
  }
  redraw();
  // The button is still disabled, so an exact match shows that the blink picture skips the tint.
  EXPECT_EQ(pixel(120, 120), ControlArtColour(1151));
  s_now = 1000 + 11 * kBlinkTickMs;
  b->update();
  EXPECT_EQ(b->blinkLit, 1);
  // The second lit tick ends the round of 12: the counter is back at 0 while the light is still
  // on, and the next tick is dark.
  EXPECT_EQ(b->blinkCounter, 0);
  s_now += kBlinkTickMs;
  b->update();
  EXPECT_EQ(b->blinkLit, 0);
  // Updates that did not come (the loop slept through steps in which nothing changed) leave the
  // blink where its time puts it: 10 more dark ticks, then lit.
  s_now += 9 * kBlinkTickMs;
  // One update stands for nine ticks. Tick 12 began the dark run, so this is tick 21, its tenth
  // and last, and tick 22 is lit.
  b->update();
  EXPECT_EQ(b->blinkLit, 0);
  s_now += kBlinkTickMs;
  b->update();
  EXPECT_EQ(b->blinkLit, 1);
}

TEST_F(ButtonTest, PressedAndHoverPictures) {
  ButtonGump* b = button(kPushButton);
  b->hoverArt = 1151;
  tickAt(120, 120);
  EXPECT_EQ(g_hoverGump, b);
  EXPECT_EQ(b->hover, 1);
  redraw();
  EXPECT_EQ(pixel(120, 120), ControlArtColour(1151));
  press(120, 120);
  redraw();
  // The mouse is still over the button, so the pressed picture goes before the hover one.
  EXPECT_EQ(pixel(120, 120), ControlArtColour(1152));
  release(120, 120);
  tickAt(300, 300);
  redraw();
  EXPECT_EQ(pixel(120, 120), ControlArtColour(1150));
}

TEST_F(ButtonTest, ButtonsOfTheOtherFormAreNeitherDrawnNorHit) {
  ButtonGump* b = button(kPushButton);
  window->minimized = 1;
  redraw();
  EXPECT_NE(pixel(120, 120), ControlArtColour(1150));
  click(120, 120);
  EXPECT_TRUE(calls.empty());
  // The button now belongs to the minimized form, which is the one the window has, so the same
  // click reaches it.
  b->minimizedView = 1;
  click(120, 120);
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace gumptest
