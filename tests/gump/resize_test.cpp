// Resizing a window by its grip: the outline follows the pointer within its opener's limits (widths
// even), and on release the window is told its new size; each opener's limits on a 640 x 480 screen.
#include <gtest/gtest.h>

#include "gump/gump_fixture.h"
#include "gump/resize_gump.h"

namespace {

// Records what resize was given. The -1 in gotArgument tells an untouched window from the
// arguments 0 and 1 that the openers pass.
class Resizable : public Gump {
 public:
  Resizable(int x, int y, int w, int h) : Gump(x, y, 0, nullptr, 0, w, h) {}
  void resize(int w, int h, int argument) override {
    got = true;
    gotWidth = w, gotHeight = h, gotArgument = argument;
  }
  bool got = false;
  int gotWidth = 0, gotHeight = 0, gotArgument = -1;
};

class ResizeTest : public gumptest::GumpTest {
 protected:
  Resizable* window(int x, int y, int w, int h) {
    auto* g = new Resizable(x, y, w, h);
    AddGump(g, nullptr);
    return g;
  }
};

TEST_F(ResizeTest, TheOutlineFollowsThePointerWithinItsLimitsWithEvenWidths) {
  auto* target = window(0, 0, 200, 200);
  auto* outline = new ResizeGump(0, 0, 200, 200, 100, 120, 300, 320, target, 0);
  AddGump(outline, nullptr);
  struct Case {
    int x, y, width, height;
  };
  // An odd width goes up to the next even number (151 gives 152), while heights may stay odd.
  // Values beyond a limit stop at it, negative ones included: -40 gives 100.
  const Case cases[] = {
      {151, 201, 152, 201}, {150, 200, 150, 200}, {10, 10, 100, 120}, {999, 999, 300, 320}, {-40, 121, 100, 121},
  };
  for (const Case& c : cases) {
    outline->setSize(c.x, c.y);
    EXPECT_EQ(outline->width, c.width) << c.x;
    EXPECT_EQ(outline->height, c.height) << c.y;
  }
  // The start size is clamped, and an odd width limit is made even.
  auto* odd = new ResizeGump(0, 0, 10, 999, 31, 50, 101, 200, target, 0);
  AddGump(odd, nullptr);
  // The width 10 is raised to the minimum of 31, which counts as 32; the maximum of 101 likewise
  // counts as 102.
  EXPECT_EQ(odd->width, 32);
  EXPECT_EQ(odd->height, 200);
  odd->setSize(500, 0);
  EXPECT_EQ(odd->width, 102);
}

TEST_F(ResizeTest, EachOpenerGivesItsOwnLimits) {
  struct Case {
    const char* opener;
    void (*open)(Gump&);
    int x, y;
    int minWidth, minHeight, maxWidth, maxHeight, argument;
  };
  // The maximum is the room from the window's corner to the screen's edge: free at (40, 60) gets
  // 640 - 40 = 600 by 480 - 60 = 420, and the standard and tall openers keep 20 more clear at the
  // bottom. Those two have equal width limits, so just the height can change. At y 400 the
  // standard room is 480 - 400 - 20 = 60, below the minimum of 220.
  const Case cases[] = {
      {"standard", OpenResizeGump, 40, 60, 200, 220, 200, 480 - 60 - 20, 0},
      {"tall", OpenResizeGumpTall, 40, 60, 200, 260, 200, 480 - 60 - 20, 0},
      {"free", OpenResizeGumpFree, 40, 60, 94, 98, 600, 420, 0},
      // A window low on the screen: the room below is less than the minimum, which wins.
      {"standard, low", OpenResizeGump, 40, 400, 200, 220, 200, 220, 0},
      {"free, off the edge", OpenResizeGumpFree, 620, 470, 94, 98, 94, 98, 0},
  };
  for (const Case& c : cases) {
    auto* w = window(c.x, c.y, 200, 250);
    // The opener is called without a real press, so the press point is set by hand.
    w->pressX = 0, w->pressY = 0;
    c.open(*w);
    ResizeGump* outline = ActiveResizeGump();
    ASSERT_NE(outline, nullptr) << c.opener;
    EXPECT_EQ(outline->minWidth, c.minWidth) << c.opener;
    EXPECT_EQ(outline->minHeight, c.minHeight) << c.opener;
    EXPECT_EQ(outline->maxWidth, c.maxWidth) << c.opener;
    EXPECT_EQ(outline->maxHeight, c.maxHeight) << c.opener;
    EXPECT_EQ(outline->x, c.x);
    EXPECT_EQ(g_mouseCaptureGump, outline) << c.opener;
    outline->onMouseUp(0, 0);
    EXPECT_EQ(ActiveResizeGump(), nullptr);
    EXPECT_TRUE(w->got) << c.opener;
    EXPECT_EQ(w->gotArgument, c.argument);
    w->destroy();
  }
  auto* w = window(0, 0, 300, 300);
  OpenResizeGumpChatPane(*w, 100, 150);
  ResizeGump* pane = ActiveResizeGump();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->minWidth, 40);  // 39 made even
  EXPECT_EQ(pane->minHeight, 80);
  EXPECT_EQ(pane->maxWidth, 240);
  EXPECT_EQ(pane->maxHeight, 292);
  pane->onMouseUp(0, 0);
  // The chat pane passes 1 where the other openers pass 0, which lets a window tell the two kinds
  // of resize apart.
  EXPECT_EQ(w->gotArgument, 1);
}

TEST_F(ResizeTest, APressOnTheGripDragsTheOutlineAndTheReleaseResizesTheWindow) {
  auto* w = window(100, 50, 200, 250);
  auto* grip = new ResizeGripButton(100, 240, [](Gump& g) { OpenResizeGump(g); }, 0, 0);
  grip->width = 20, grip->height = 10;
  AddGump(grip, w);
  // The grip holds the capture as after a real press; the outline must take it over, or the drag
  // would not reach it.
  SetCapturedGump(grip);
  grip->onMouseDown(5, 5);
  ResizeGump* outline = ActiveResizeGump();
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(g_mouseCaptureGump, outline);
  EXPECT_EQ(outline->height, 245);  // set once from the press point inside the window
  EXPECT_FALSE(w->got);
  // Column 500 is held at the fixed width of 200, and row 100 is raised to the minimum height of
  // 220. Row 333 in the next drag is under the maximum of 480 - 50 - 20 = 410 and is kept.
  outline->onMouseDrag(500, 100);
  EXPECT_EQ(outline->width, 200);
  EXPECT_EQ(outline->height, 220);
  outline->onMouseDrag(500, 333);
  outline->onMouseUp(500, 333);
  EXPECT_TRUE(w->got);
  EXPECT_EQ(w->gotWidth, 200);
  EXPECT_EQ(w->gotHeight, 333);
  EXPECT_EQ(g_mouseCaptureGump, nullptr);
}

}  // namespace
