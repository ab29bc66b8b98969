/*
 * Exercises the draggable thumb and the toggle inside a parent window whose callbacks go to g_log.
 * A thumb turns mouse ticks into an offset and a track length; a toggle flips on release and takes
 * its picture from its on, disabled and hover states. A parent may close itself from within the
 * callback, so a toggle has to stop after reporting.
 */
#include <gtest/gtest.h>

#include "gump/control_fixture.h"
#include "datagen/control_arts.h"
#include "gump/thumb_gump.h"
#include "graphics/fonts.h"

namespace gumptest {
namespace {

using datagen::ControlArtColour;
using Log = std::vector<std::string>;

class ThumbToggleTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    window = new ParentGump(100, 100, 200, 200);
  }
  // A vertical thumb (art 254, 15 x 15) on a track from 20 to 135: its y runs 20 .. 120.
  ThumbGump* thumb() {
    auto* t = new ThumbGump(5, 20, 1, 135, window, 254);
    AddGump(t, window);
    return t;
  }
  ParentGump* window = nullptr;
};

TEST_F(ThumbToggleTest, SettingAThumbFromAValue) {
  ThumbGump* t = thumb();
  EXPECT_EQ(t->trackEndY, 120);
  // The thumb goes to 20 + 100 * value / count, so 5 of 10 gives 70. Values outside 0 .. count
  // stop at the ends, and a count of 0 puts the thumb at the start instead of dividing.
  struct Case {
    int value, count, y;
  } cases[] = {{5, 10, 70}, {0, 0, 20}, {7, 0, 20}, {20, 10, 120}, {-3, 10, 20}, {10, 10, 120}};
  for (const Case& c : cases) {
    SetThumbPosition(t, c.value, c.count);
    EXPECT_EQ(t->y, c.y) << c.value << "/" << c.count;
    EXPECT_EQ(t->x, 5);
  }
}

TEST_F(ThumbToggleTest, DraggingFollowsTheTrackOnlyAndReportsEveryTick) {
  ThumbGump* t = thumb();
  press(110, 125);  // on the thumb at (105, 120)
  ASSERT_EQ(g_mouseCaptureGump, t);
  tickAt(150, 135);  // 40 sideways, 10 down
  EXPECT_EQ(t->x, 5);
  EXPECT_EQ(t->y, 30);
  tickAt(150, 400);  // far past the end
  EXPECT_EQ(t->y, 120);
  // The pointer has not moved, yet this tick is reported again; the release adds its own report.
  tickAt(150, 400);
  release(150, 400);
  EXPECT_EQ(g_log, (Log{"move 10/100", "move 100/100", "move 100/100", "release 100/100"}));
  EXPECT_EQ(g_mouseCaptureGump, nullptr);
  redraw();
  EXPECT_EQ(pixel(105, 220), ControlArtColour(254));
}

TEST_F(ThumbToggleTest, ATogglesWidthIsArtLabelAndGapMadeEven) {
  int lw = 0, lh = 0, lb = 0;
  MeasureAsciiText(1, "Label", &lw, &lh, &lb);
  auto* toggle = new ToggleControl(0, 0, 0, 250, 251, 1, 0x7FFF, "Label", 0, 252, 253);
  AddGump(toggle, window);
  // Adding 1 and clearing the lowest bit rounds up to even: 19 becomes 20, and 20 stays 20.
  EXPECT_EQ(toggle->width, (15 + lw + 4 + 1) & ~1);
  EXPECT_EQ(toggle->width % 2, 0);
  EXPECT_EQ(toggle->height, 16);
  auto* bare = new ToggleControl(0, 40, 0, 250, 251, 1, 0x7FFF, "", 0, 252, 253);
  AddGump(bare, window);
  EXPECT_EQ(bare->width, 20);  // 15 + 0 + 4, raised to even
}

TEST_F(ThumbToggleTest, TogglesFlipOnReleaseUnlessDisabled) {
  auto* toggle = new ToggleControl(10, 10, 0, 250, 251, 1, 0x7FFF, "On", 0, 252, 253);
  AddGump(toggle, window);
  toggle->hoverOffArt = 1150;
  toggle->hoverOnArt = 1151;
  auto* front = new ParentGump(0, 0, 50, 50);
  press(112, 112);
  EXPECT_EQ(g_gumpListHead, window);
  release(400, 400);  // wherever the release is
  EXPECT_EQ(toggle->on, 1);
  EXPECT_EQ(g_log, Log{"changed"});
  // Moves the pointer off the toggle, or the hover picture 1151 would be drawn instead of 251.
  tickAt(300, 300);
  redraw();
  EXPECT_EQ(pixel(112, 112), ControlArtColour(251));
  toggle->disabled = 1;
  // Setting the field draws nothing by itself, so the toggle is redrawn before the screen.
  toggle->redraw();
  redraw();
  EXPECT_EQ(pixel(112, 112), ControlArtColour(253));
  click(112, 112);
  EXPECT_EQ(toggle->on, 1);
  EXPECT_EQ(g_log, Log{"changed"});
  // A disabled toggle still shows its hover picture.
  tickAt(112, 112);
  redraw();
  EXPECT_EQ(pixel(112, 112), ControlArtColour(1151));
  front->destroy();
}

TEST_F(ThumbToggleTest, AToggleWhoseParentClosesOnTheChangeStopsThere) {
  struct Closing : ParentGump {
    using ParentGump::ParentGump;
    // Destroys the parent, and the toggle with it, while the toggle is still handling its release.
    void onChildChanged(Gump*) override { destroy(); }
  };
  auto* closing = new Closing(300, 300, 100, 100);
  auto* toggle = new ToggleControl(0, 0, 0, 250, 251, 1, 0x7FFF, "", 0, 252, 253);
  AddGump(toggle, closing);
  click(302, 302);
  EXPECT_FALSE(IsValidObject(closing, __FILE__, __LINE__));
  EXPECT_FALSE(IsValidObject(toggle, __FILE__, __LINE__));
}

}  // namespace
}  // namespace gumptest
