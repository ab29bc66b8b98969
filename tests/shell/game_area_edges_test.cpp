// The bars around the game area in a window larger than it: what they show on the screen, how a
// drag on one moves the game area (never out of the back buffer) and where they stand after the
// game window's size changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/back_buffer.h"
#include "graphics/presentation.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "platform/mouse.h"
#include "platform/presenter.h"
#include "settings/options.h"
#include "shell/client_step.h"
#include "shell/frame.h"
#include "shell/main_window.h"
#include "shell/routing_fixture.h"
#include "support/gump_rects.h"
#include "windows/game_area_edges.h"
#include "windows/world_view_gump.h"

namespace routing_test {
namespace {

using platform::Msg;

constexpr uint16_t kWorld = 0x1234, kBarInk = 0x7C00, kSideInk = 0x03E0;

// Strips of 30 x 6 and 6 x 30 with a transparent hole each: columns 10-12 of rows 2-3 across, rows
// 10-12 of columns 2-3 down.
class GameAreaEdgesTest : public RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    g_backBufferSize = {800, 600};
    SetGameWindowSize(640, 480);
    g_gameAreaPosition = {40, 30};
  }
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    g_worldViewGump = nullptr;
    RoutingTest::TearDown();
  }
  // The gump layer drawn over a world of one colour and presented.
  static void frame() {
    std::fill(g_backBuffer, g_backBufferEnd, kWorld);
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true);
  }
  // The pixel the window shows at x, y.
  static uint16_t screen(int x, int y) { return static_cast<platform::CapturePresenter*>(GetPresenter())->pixel(x, y); }
  void pointerAt(int x, int y) {
    int xy[2] = {x, y};
    platform::OverrideMouseClientPosition(xy);
    UpdateHover();
  }
  // Presses at one point, moves through the others, releases at the last.
  void drag(std::initializer_list<std::pair<int, int>> path, bool left = true) {
    auto it = path.begin();
    pointerAt(it->first, it->second);
    press(left ? Msg::LButtonDown : Msg::RButtonDown, it->first, it->second);
    for (++it; it != path.end(); ++it) pointerAt(it->first, it->second);
    const auto& last = *(path.end() - 1);
    press(left ? Msg::LButtonUp : Msg::RButtonUp, last.first, last.second);
  }

  testsupport::GumpRectArt arts{{{2700, {30, 6, kBarInk, 10, 2, 13, 4}}, {2701, {6, 30, kSideInk, 2, 10, 4, 13}}}};
};

TEST_F(GameAreaEdgesTest, FourSolidBarsFrameTheGameAreaWhenTheWindowMayGrow) {
  for (bool resizable : {false, true}) {
    SCOPED_TRACE(resizable);
    DestroyAllGumps();
    FreeDeadGumps();
    g_optAllowWindowResize = resizable ? 1 : 0;
    CreateWorldViewGump();
    frame();
    if (!resizable) {
      // Nothing but the world around the area.
      for (auto [x, y] : {std::pair{40, 27}, {40, 512}, {37, 100}, {682, 100}}) EXPECT_EQ(screen(x, y), kWorld);
      continue;
    }
    // Top: 652 pixels from x 34 at y 24..29, its holes drawn black; the last tile cut after 22 columns.
    EXPECT_EQ(screen(34, 24), kBarInk);
    EXPECT_EQ(screen(34 + 10, 26), 0);
    EXPECT_EQ(screen(34 + 30 + 12, 27), 0);
    EXPECT_EQ(screen(34 + 21 * 30 + 12, 27), 0);
    EXPECT_EQ(screen(685, 29), kBarInk);
    EXPECT_EQ(screen(686, 29), kWorld);
    EXPECT_EQ(screen(34, 23), kWorld);
    // Bottom: right under the area.
    EXPECT_EQ(screen(34, 510), kBarInk);
    EXPECT_EQ(screen(34 + 11, 512), 0);
    EXPECT_EQ(screen(685, 515), kBarInk);
    EXPECT_EQ(screen(34, 516), kWorld);
    // Left and right: the area's height, holes every 30 rows, the last tile cut.
    EXPECT_EQ(screen(34, 30), kSideInk);
    EXPECT_EQ(screen(36, 30 + 10), 0);
    EXPECT_EQ(screen(37, 30 + 15 * 30 + 12), 0);
    EXPECT_EQ(screen(39, 509), kSideInk);
    EXPECT_EQ(screen(680, 30), kSideInk);
    EXPECT_EQ(screen(683, 30 + 41), 0);
    // The game area itself is left to the world.
    EXPECT_EQ(screen(40, 30), kWorld);
    EXPECT_EQ(screen(679, 509), kWorld);
  }
}

TEST_F(GameAreaEdgesTest, DraggingABarMovesTheGameAreaInsideTheBackBuffer) {
  CreateWorldViewGump();
  ASSERT_NE(g_edgeGumps[GameAreaEdgeGump::kTop], nullptr);
  // The area follows the pointer; a pointer at rest moves it no further.
  drag({{200, 27}, {215, 37}, {215, 37}, {210, 33}});
  EXPECT_EQ(g_gameAreaPosition.x, 50);
  EXPECT_EQ(g_gameAreaPosition.y, 36);
  frame();
  EXPECT_EQ(screen(44, 30), kBarInk) << "the top bar stands over the moved area";
  EXPECT_EQ(screen(44, 29), kWorld);
  // Past the buffer's edges the area stops at them, from any bar.
  drag({{300, 518}, {1, 1}});
  EXPECT_EQ(g_gameAreaPosition.x, 0);
  EXPECT_EQ(g_gameAreaPosition.y, 0);
  drag({{642, 100}, {2000, 2000}, {1900, 1900}});
  EXPECT_EQ(g_gameAreaPosition.x, 800 - 640);
  EXPECT_EQ(g_gameAreaPosition.y, 600 - 480);
  // After the release, and with the right button, the pointer moves nothing.
  pointerAt(10, 10);
  EXPECT_EQ(g_gameAreaPosition.x, 160);
  drag({{157, 300}, {100, 250}}, false);
  EXPECT_EQ(g_gameAreaPosition.x, 160);
  EXPECT_EQ(g_gameAreaPosition.y, 120);
  EXPECT_EQ(g_mouseCaptureGump, nullptr);
}

TEST_F(GameAreaEdgesTest, TheBarsFrameTheNewGameWindowAfterItsSizeChanges) {
  g_backBufferSize = {1024, 768};
  CreateWorldViewGump();
  SetGameWindowSize(800, 600);
  LayoutGameAreaEdges();
  frame();
  // Bottom under row 630, right beside column 840, both across the new size.
  EXPECT_EQ(screen(34, 630), kBarInk);
  EXPECT_EQ(screen(34 + 800 + 11, 630), kBarInk);
  EXPECT_EQ(screen(34 + 812, 630), kWorld);
  EXPECT_EQ(screen(840, 30), kSideInk);
  EXPECT_EQ(screen(840, 629), kSideInk);
  EXPECT_EQ(screen(840, 630 + 6), kWorld);
  EXPECT_EQ(screen(700, 510), kWorld) << "nothing left where the old bottom stood";
}

}  // namespace
}  // namespace routing_test
