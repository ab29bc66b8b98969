/*
 * Drives frame strips and scroll bars with simulated mouse messages and checks where windows move,
 * what is drawn and which reports reach the owner. The fixture's press, tickAt and release take
 * screen coordinates, and a drag takes effect on the tick between press and release. Owners append
 * their callbacks to the shared g_log, so a test compares the whole sequence at once. The expected
 * numbers follow from a bar's height, its 16-high arrows and the thumb's height.
 */
#include <gtest/gtest.h>

#include "base/strings.h"
#include "gump/control_fixture.h"
#include "datagen/control_arts.h"
#include "gump/button_gump.h"
#include "gump/gump_text.h"
#include "gump/panel_gump.h"
#include "gump/thumb_gump.h"
#include "windows/options_gump.h"

namespace gumptest {
namespace {

using datagen::ControlArtColour;
using Log = std::vector<std::string>;

// A panel window that is dragged by its presses, closes on a right click and logs its bars' reports.
class PanelWindow : public PanelGump {
 public:
  PanelWindow(int x_, int y_, int w, int h) : PanelGump(nullptr) {
    x = x_;
    y = y_;
    resizeBitmap(w, h);
  }
  void onMouseDown(int x_, int y_) override {
    pressX = x_;
    pressY = y_;
    dragging = true;
  }
  void onMouseUp(int, int) override {
    dragging = false;
    SetCapturedGump(nullptr);
  }
  // The offset is taken from the press point in the window's own coordinates, so a press at (50,
  // 1) and a tick at (70, 31) move the window by 20 and 30. The press point needs no update, since
  // the window moves along under the pointer.
  void onMouseDrag(int x_, int y_) override {
    if (dragging) MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 1);
  }
  void onRightMouseUp(int, int) override { destroy(); }
  void onScrollBarStep(int command, ScrollBarControl*) override { g_log.push_back("step " + std::to_string(command)); }
  void onScrollBarMoved(int offset, int length, ScrollBarControl*) override {
    g_log.push_back("moved " + std::to_string(offset) + "/" + std::to_string(length));
  }
  bool dragging = false;
};

// Looks at direct children, so a thumb left behind by an earlier setGeometry would make the count
// 2.
int ThumbCount(const Gump* bar) {
  int count = 0;
  for (Gump* child = bar->firstChild; child; child = child->next) count += child->isThumbGump() ? 1 : 0;
  return count;
}

class PanelTest : public ControlTest {};

TEST_F(PanelTest, AFrameStripsPressesDragsAndRightClicksActOnItsWindow) {
  auto* window = new PanelWindow(100, 100, 200, 150);
  auto* strip = new FrameStrip(window);
  strip->setArt(0, 2700, 0, 0, 200);
  EXPECT_EQ(strip->width, 200);
  EXPECT_EQ(strip->height, datagen::kStripThickness);
  press(150, 101);
  tickAt(170, 131);
  release(170, 131);
  EXPECT_EQ(window->x, 120);
  EXPECT_EQ(window->y, 130);
  send(platform::Msg::RButtonDown, 0, 0, 170, 131);
  send(platform::Msg::RButtonUp, 0, 0, 170, 131);
  EXPECT_FALSE(IsValidObject(window, __FILE__, __LINE__));
}

TEST_F(PanelTest, AVerticalStripCutsItsLastTile) {
  auto* window = new PanelWindow(0, 0, 50, 150);
  auto* strip = new FrameStrip(window);
  strip->setArt(1, 2701, 10, 5, 100);  // the art is 30 high: three whole tiles and 10 rows
  EXPECT_EQ(strip->width, datagen::kStripThickness);
  EXPECT_EQ(strip->height, 100);
  redraw();
  // Row 95 of the strip repeats art row 5 (95 % 30), and x 11 is art column 1 because the strip
  // starts at 10. The row at 105 is the first below the strip and stays blank.
  for (int row = 0; row < 100; ++row) ASSERT_EQ(pixel(11, 5 + row), GetGumpPixel(2701, 1, row % 30)) << row;
  EXPECT_EQ(pixel(11, 105), 0);
  auto* none = new FrameStrip(window);
  none->setArt(1, 9999, 0, 0, 100);  // a missing art: no thickness, nothing tiled
  EXPECT_EQ(none->width, 0);
}

// The strip's own text id wins over its parent's, and the art id serves a strip without a parent.
// An id the lookup does not know gives an empty text.
TEST_F(PanelTest, TooltipTextsFallBackToTheParentThenTheArt) {
  WideString close(u"Close"), scroll(u"Scroll"), art(u"Art");
  SetGumpStringLookup([&](const char*, int32_t index) -> const WideString* {
    return index == 10 ? &close : index == 11 ? &scroll : index == 12 ? &art : nullptr;
  });
  auto* window = new PanelWindow(0, 0, 100, 100);
  auto* strip = new FrameStrip(window);
  EXPECT_EQ(strip->getTooltipText(0, 0), u"");
  window->tooltipTextId = 10;
  EXPECT_EQ(strip->getTooltipText(0, 0), u"Close");
  strip->tooltipTextId = 11;
  EXPECT_EQ(strip->getTooltipText(0, 0), u"Scroll");
  auto* alone = new FrameStrip(nullptr);
  alone->artId = 12;
  EXPECT_EQ(alone->getTooltipText(0, 0), u"Art");
  alone->artId = 13;
  EXPECT_EQ(alone->getTooltipText(0, 0), u"");
}

TEST_F(PanelTest, APressOnTheTrackStepsAtOnceAndRepeatsWhileHeld) {
  auto* window = new PanelWindow(100, 100, 100, 200);
  auto* bar = new ScrollBarControl(window);
  bar->setGeometry(0, 0, 160);
  // Arrows 16 high: the thumb runs over 16 .. 144 and starts at the top.
  ThumbGump* thumb = bar->parts.thumb;
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->y, 16);
  EXPECT_EQ(bar->parts.down->y, 144);
  // Screen row 200 is bar row 100, between the thumb and the down arrow at 144. Step 1 means down,
  // and the first one comes with the press itself, before a tick.
  press(105, 200);  // below the thumb
  EXPECT_EQ(g_log, Log{"step 1"});
  // Off the bar the held track gets one tick per mouse tick (as the captured gump).
  for (int i = 0; i < 5; ++i) tickAt(300, 300);
  // The first five ticks after the press stay silent; the next two add a step each.
  EXPECT_EQ(g_log, Log{"step 1"});
  tickAt(300, 300);
  tickAt(300, 300);
  EXPECT_EQ(g_log, (Log{"step 1", "step 1", "step 1"}));
  // Over the bar it is ticked twice: as the hovered and as the captured gump.
  tickAt(105, 200);
  EXPECT_EQ(g_log.size(), 5u);
  release(105, 200);
  tickAt(105, 200);
  EXPECT_EQ(g_log.size(), 5u);
  g_log.clear();
  click(105, 105);  // the up arrow itself
  EXPECT_EQ(g_log, Log{"step 0"});
}

TEST_F(PanelTest, SettingTheGeometryTwiceLeavesOneThumb) {
  auto* window = new PanelWindow(0, 0, 100, 200);
  auto* bar = new ScrollBarControl(window);
  bar->setGeometry(0, 0, 160);
  bar->setGeometry(5, 0, 120);
  EXPECT_EQ(ThumbCount(bar), 1);
  EXPECT_EQ(bar->parts.thumb->trackEndY, 120 - 16 - datagen::kScrollThumbHeight);
  bar->setThumbPosition(0, 0);
  EXPECT_EQ(bar->parts.thumb->y, 16);
  // With a count of 0 a positive position goes to the end of the track, while position 0 goes to
  // its start.
  bar->setThumbPosition(3, 0);
  EXPECT_EQ(bar->parts.thumb->y, bar->parts.thumb->trackEndY);
  // Shorter than its arrows: the down arrow still sits at height - its height.
  bar->setGeometry(0, 0, 20);
  EXPECT_EQ(bar->parts.down->y, 4);
  EXPECT_EQ(ThumbCount(bar), 1);
}

TEST_F(PanelTest, DraggingTheThumbReportsToTheWindow) {
  auto* window = new PanelWindow(0, 0, 100, 200);
  auto* bar = new ScrollBarControl(window);
  bar->setGeometry(0, 0, 160);
  press(5, 20);
  tickAt(5, 30);
  release(5, 30);
  // The track is 113 long: 144 - 16 leaves 128 between the arrows, less a thumb 15 high. The thumb
  // moved by 10, and the release adds no second report.
  EXPECT_EQ(g_log, Log{"moved 10/113"});
}

class LoggingOptions : public OptionsGump {
 public:
  LoggingOptions() : OptionsGump(0, 0, 0, nullptr, 0, 400, 300) { AddGump(this, nullptr); }
  void scrollStep(int value, Gump*) override { g_log.push_back("step " + std::to_string(value)); }
  void scrollTo(int offset, int length, Gump*) override {
    g_log.push_back("to " + std::to_string(offset) + "/" + std::to_string(length));
  }
};

TEST_F(PanelTest, TheOptionsPaneStepsAndScrollsItsWindow) {
  auto* options = new LoggingOptions();
  auto* pane = new OptionsScrollPane(options);
  pane->setGeometry(380, 0, 200);
  pane->setGeometry(380, 10, 200);
  EXPECT_EQ(ThumbCount(pane), 1);
  EXPECT_EQ(pane->parts.down->y, 184);
  redraw();
  EXPECT_EQ(pixel(380, 10 + 200 - 1), ControlArtColour(252));
  click(385, 15);
  click(385, 205);
  press(385, 150);  // the track below the thumb
  release(385, 150);
  press(385, 30);  // the thumb
  tickAt(385, 40);
  release(385, 40);
  // The length 153 comes from the down arrow at 184, less 16 for the up arrow and 15 for the
  // thumb.
  EXPECT_EQ(g_log, (Log{"step 0", "step 1", "step 1", "to 10/153"}));
}

}  // namespace
}  // namespace gumptest
