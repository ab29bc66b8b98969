/*
 * Checks how a redraw pass paints the gumps over the world in the back buffer, hands the frame to
 * a presenter and puts the world back. The buffer is a ring, so a scrolled world has a seam at
 * which drawing must be cut into pieces. Most tests paint a 16 x 8 world of distinct pixels, run a
 * pass and compare both the captured frame, which shows the gumps, and the buffer, which must hold
 * the world again. The menu bar, tooltips, closing all gumps and whole rendered frames are tested
 * on the same fixture.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/presentation.h"
#include "gump/gump_fixture.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/gump_text.h"
#include "gump/tooltip.h"
#include "net/connection.h"
#include "platform/presenter.h"
#include "settings/options.h"
#include "shell/frame.h"
#include "view/cursor.h"
#include "windows/menu_bar.h"

namespace gumptest {
namespace {

constexpr int W = 16, H = 8;

// Each pixel gets its own value, so a row or column restored to the wrong place shows up: (5, 3)
// is 0x4000 | 53 = 0x4035. The 0x4000 bit keeps the world apart from zero and from the colours the
// gumps use here.
uint16_t World(int x, int y) { return static_cast<uint16_t>(0x4000 | (y * W + x)); }

// A gump whose drawing logs the clip it was asked for, and where the pass's tooltip stands.
class ProbeGump : public Gump {
 public:
  ProbeGump(int x, int y, int w, int h) : Gump(x, y, 0, nullptr, 0, w, h) { AddGump(this, nullptr); }
  void draw(const Rect& clip) override {
    clips.push_back(clip);
    // The tooltip exists only during the pass, so its place has to be noted while the probe draws.
    if (g_tooltipGump) tips.push_back(Rect{g_tooltipGump->x, g_tooltipGump->y, g_tooltipGump->width, 0});
    Gump::draw(clip);
  }
  std::vector<Rect> clips;
  std::vector<Rect> tips;
};

class GumpLayerTest : public GumpTest {
 protected:
  void SetUp() override {
    GumpTest::SetUp();
    auto presenter = std::make_unique<platform::CapturePresenter>();
    // The presenter is about to be moved away, so the tests keep a plain pointer to it; it is not
    // owned here and is used only until TearDown replaces the presenter.
    capture = presenter.get();
    SetPresenter(std::move(presenter));
  }
  // A tiny buffer whose ring starts at `ring`, painted with World().
  void tinyBuffer(int32_t ring) {
    g_gameWindowSize = {W, H};
    g_backBufferSize = {W, H};
    FreeBackBuffer();
    RecreateBackBuffer();
    // The ring start must be set before painting, because RingIndexOfGamePixel maps screen
    // positions through it.
    SetRingStart(ring);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) g_backBuffer[RingIndexOfGamePixel(x, y)] = World(x, y);
    }
  }
  void expectWorldInBuffer() {
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) ASSERT_EQ(g_backBuffer[RingIndexOfGamePixel(x, y)], World(x, y)) << x << "," << y;
    }
  }
  // The presented frame: `colour` inside the rectangles, the world elsewhere.
  void expectFrame(const std::vector<Rect>& gumps, uint16_t colour) {
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        bool inside = false;
        // Right and bottom edges are exclusive: a gump at 2 that is 4 wide covers columns 2 to 5
        // and is given as right = 6.
        for (const Rect& r : gumps) inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        ASSERT_EQ(capture->pixel(x, y), inside ? colour : World(x, y)) << x << "," << y;
      }
    }
  }
  platform::CapturePresenter* capture = nullptr;
};

TEST_F(GumpLayerTest, OnePieceDrawsPresentsOnceAndRestoresTheWorld) {
  tinyBuffer(0);
  PictureGump(2, 1, 4, 3, 0x7C00);
  PictureGump(12, 6, 10, 10, 0x7C00);  // hangs over the buffer's corner
  RedrawGumpLayer(Rect{0, 0, W, H}, true);
  EXPECT_EQ(capture->frames(), 1);
  expectFrame({Rect{2, 1, 6, 4}, Rect{12, 6, 16, 8}}, 0x7C00);
  expectWorldInBuffer();
  EXPECT_EQ(GumpSaveRecordCount(), 0u);
}

TEST_F(GumpLayerTest, ASeamMidRowCutsFourPiecesAndPresentsOnce) {
  // The seam falls at screen index 3 * W + 5: column 5 of row 3.
  tinyBuffer(W * H - (3 * W + 5));
  auto* probe = new ProbeGump(0, 0, W, H);
  PictureGump(3, 2, 6, 3, 0x03E0);  // across the seam
  RedrawGumpLayer(Rect{0, 0, W, H}, true);
  // The ring starts at 128 - 53 = 75, so screen index 53 wraps to buffer index 0. Columns 0 to 4
  // still belong to the old stretch in row 3 and are cut below it, at 4; columns 5 to 15 have
  // already wrapped there and are cut above it, at 3. The order of the pieces is part of what is
  // checked.
  EXPECT_EQ(probe->clips, (std::vector<Rect>{{0, 0, 5, 4}, {5, 0, W, 3}, {5, 3, W, H}, {0, 4, 5, H}}));
  EXPECT_EQ(capture->frames(), 1);
  expectFrame({Rect{3, 2, 9, 5}}, 0x03E0);
  expectWorldInBuffer();
}

TEST_F(GumpLayerTest, SeamsAtTheRectanglesEdgesCutTwoPieces) {
  // The rectangle spans columns 4 to 11, so a seam column outside it leaves no vertical cut. With
  // the seam at column 2 the whole of row 3 has wrapped and the cut lies above it, at 3; with the
  // seam at column 14 none of the rectangle's row 3 has wrapped and the cut lies below, at 4.
  struct Case {
    int seamColumn;
    Rect rect;
    std::vector<Rect> pieces;
  } cases[] = {{2, {4, 0, 12, H}, {{4, 0, 12, 3}, {4, 3, 12, H}}}, {14, {4, 0, 12, H}, {{4, 0, 12, 4}, {4, 4, 12, H}}}};
  for (const Case& c : cases) {
    tinyBuffer(W * H - (3 * W + c.seamColumn));
    auto* probe = new ProbeGump(0, 0, W, H);
    RedrawGumpLayer(c.rect, true);
    EXPECT_EQ(probe->clips, c.pieces) << c.seamColumn;
    // Without this the first case's probe would stay in the tree under the second one.
    probe->destroy();
  }
}

TEST_F(GumpLayerTest, AnEmptyRectangleStillPresentsAndRestores) {
  tinyBuffer(0);
  PictureGump(0, 0, 4, 4, 0x001F);
  // A pass without presenting leaves the gumps painted in the buffer and the saved world waiting.
  // The next pass has a rectangle of zero width, so it draws nothing new, yet it must show that
  // picture and then restore the world.
  RedrawGumpLayer(Rect{0, 0, W, H}, false);
  EXPECT_EQ(capture->frames(), 0);
  EXPECT_EQ(g_backBuffer[0], 0x001F);
  RedrawGumpLayer(Rect{5, 5, 5, 9}, true);
  EXPECT_EQ(capture->frames(), 1);
  EXPECT_EQ(capture->pixel(0, 0), 0x001F);
  expectWorldInBuffer();
}

TEST_F(GumpLayerTest, EverySavedRowIsRestoredHoweverManyGumpsThereAre) {
  tinyBuffer(0);
  // The gumps cycle over the 128 pixels, so over 250 of them share each one, and the buffer must
  // still end with the world's value rather than a lower gump's colour. The count is also above
  // 32767, the most a signed 16-bit counter holds.
  for (int i = 0; i < 33000; ++i) PictureGump(i % W, (i / W) % H, 1, 1, 0x0001);
  RedrawGumpLayer(Rect{0, 0, W, H}, true);
  expectWorldInBuffer();
}

TEST_F(GumpLayerTest, NothingIsPresentedWhileTheLayerIsSuspended) {
  tinyBuffer(0);
  g_gumpLayerSuspended = true;
  PictureGump(0, 0, 4, 4, 0x001F);
  RedrawGumpLayer(Rect{0, 0, W, H}, true);
  EXPECT_EQ(capture->frames(), 0);
  expectWorldInBuffer();
}

TEST_F(GumpLayerTest, TheMenuBarStaysInFrontUntilItIsDisabled) {
  g_optDisableMenubar = 0;
  RedrawGumpLayer(Rect{0, 0, 640, 480}, true);
  ASSERT_NE(g_menuBar, nullptr);
  EXPECT_EQ(g_gumpListHead, g_menuBar);
  EXPECT_STREQ(g_menuBar->typeName(), "menubar");
  // A new gump enters at the front of the list, ahead of the bar, so the next pass has to move the
  // bar forward again.
  new ScriptGump("front", 0, 0, 10, 10);
  RedrawGumpLayer(Rect{0, 0, 640, 480}, true);
  EXPECT_EQ(g_gumpListHead, g_menuBar);
  g_optDisableMenubar = 1;
  RedrawGumpLayer(Rect{0, 0, 640, 480}, true);
  EXPECT_EQ(g_menuBar, nullptr);
  for (Gump* g = g_gumpListHead; g; g = g->next) EXPECT_STRNE(g->typeName(), "menubar");
  CloseAllGumps();
  g_optDisableMenubar = 0;
  RedrawGumpLayer(Rect{0, 0, 640, 480}, true);
  EXPECT_EQ(g_gumpListHead, g_menuBar) << "a closed menu bar comes back";
}

// Closing every window starts the picture afresh even while a full redraw is already pending: the
// whole window is listed again from an unscrolled, black buffer, so nothing of the old picture stays.
TEST_F(GumpLayerTest, ClosingAllGumpsClearsTheScreenEvenWithARedrawPending) {
  for (bool pending : {false, true}) {
    SCOPED_TRACE(pending);
    // Starting at ring position 5 gives the closing a scroll to undo as well as pixels to blacken.
    tinyBuffer(5);
    g_dirtyRectCount = 0;
    g_fullRedrawPending = pending;
    new ScriptGump("W", 2, 2, 4, 4);
    CloseAllGumps();
    EXPECT_EQ(g_backBufferScroll, 0);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) ASSERT_EQ(g_backBuffer[RingIndexOfGamePixel(x, y)], 0) << x << "," << y;
    }
    ASSERT_EQ(g_dirtyRectCount, 1);
    EXPECT_EQ(g_dirtyRects[0], (Rect{0, 0, W, H}));
    EXPECT_TRUE(g_fullRedrawPending);
  }
}

TEST_F(GumpLayerTest, TooltipsWaitForTheirDelayAndStayOnTheScreen) {
  g_optUseToolTips = 1;
  g_optToolTipPreDelay = 1000;
  WideString text(u"Backpack");
  SetGumpStringLookup([&](const char* file, int32_t index) -> const WideString* {
    return std::string(file) == "gt_0000" && index < 3 ? &text : nullptr;
  });
  auto* probe = new ProbeGump(0, 0, 640, 480);
  probe->tooltipTextId = 1;
  auto* sample = new TooltipGump(0, 0, u"Backpack");
  const int tipWidth = sample->width, tipHeight = sample->height;
  // The sample is built only to learn the size of a tooltip with this text; it must go before the
  // passes, or it would be drawn with them.
  sample->destroy();
  SetCursorPictureSize(20, 30);
  // The first pass starts the delay. At exactly 1000 ticks nothing shows yet; one tick later the
  // tip appears, and moving the cursor over the same text does not start the wait again. The tip
  // stands right of the 20-pixel cursor at x = 100 and 300 but ends at the cursor's x at 401 and
  // 630; it is level with the cursor at y = 10 and 100 and ends at its y at 300 and 470.
  struct Step {
    uint32_t advance;
    int cursorX, cursorY;
    bool shown;
    int x, y;
  } steps[] = {
      {0, 400, 300, false, 0, 0},    {1000, 400, 300, false, 0, 0},  {1, 401, 300, true, 401 - tipWidth, 300 - tipHeight},
      {0, 100, 100, true, 120, 100}, {0, 630, 10, true, 630 - tipWidth, 10}, {0, 300, 470, true, 320, 470 - tipHeight},
  };
  for (const Step& s : steps) {
    s_now += s.advance;
    UpdateCursorPosition(s.cursorX, s.cursorY);
    probe->tips.clear();
    RedrawGumpLayer(Rect{0, 0, 640, 480}, true);
    ASSERT_EQ(probe->tips.size(), s.shown ? 1u : 0u) << s.cursorX;
    if (s.shown) {
      EXPECT_EQ(probe->tips[0].left, s.x) << s.cursorX;
      EXPECT_EQ(probe->tips[0].top, s.y) << s.cursorX;
    }
    EXPECT_EQ(g_tooltipGump, nullptr) << "the tooltip lives for one pass";
  }
  // Another text under the cursor starts the delay again.
  probe->tooltipTextId = 2;
  // The lookup hands out the address of this same object, so the new text arrives behind an
  // unchanged pointer. The wait runs from the first pass after the change: 500 ticks is too early,
  // 500 + 600 = 1100 is past the 1000.
  text = WideString(u"Pack");
  probe->tips.clear();
  RedrawGumpLayer(Rect{0, 0, 640, 480}, true);
  s_now += 500;
  RedrawGumpLayer(Rect{0, 0, 640, 480}, true);
  EXPECT_TRUE(probe->tips.empty());
  s_now += 600;
  RedrawGumpLayer(Rect{0, 0, 640, 480}, true);
  EXPECT_EQ(probe->tips.size(), 1u);
}

TEST_F(GumpLayerTest, EachRenderedFrameShowsTheGumps) {
  CreateGameConnection();
  CreateWorldViewGump();
  // Set again after the world view is created, so gump positions and frame pixels coincide.
  g_gameAreaPosition = {0, 0};
  PictureGump(100, 50, 40, 30, 0x7C1F);
  RenderFrame();
  EXPECT_EQ(capture->frames(), 1);
  EXPECT_EQ(capture->pixel(100, 50), 0x7C1F);
  // The last covered pixel is 100 + 40 - 1, 50 + 30 - 1; column 140 is the first one outside and
  // must show the world.
  EXPECT_EQ(capture->pixel(139, 79), 0x7C1F);
  EXPECT_EQ(capture->pixel(140, 50), g_backBuffer[RingIndexOfGamePixel(140, 50)]);
  EXPECT_NE(g_backBuffer[RingIndexOfGamePixel(100, 50)], 0x7C1F) << "the world is put back";
  ShutdownConnections();
}

// Gump pictures are read row by row at their bitmap's own width, whatever the gump's width: a
// picture 9 pixels wide (not a multiple of 8) is not sheared, and a gump 5 pixels wide over rows
// padded to 8 shows its first 5 columns of each row and none of the padding.
TEST_F(GumpLayerTest, GumpPicturesAreReadAtTheirBitmapsRowLength) {
  CreateGameConnection();
  CreateWorldViewGump();
  g_gameAreaPosition = {0, 0};
  // Column and row sit in separate bits, so a sheared row cannot match by chance: (8, 3) gives
  // 0x0468.
  auto pattern = [](int x, int y) { return static_cast<uint16_t>(0x0400 | (y << 5) | x); };
  constexpr uint16_t kPadding = 0x7FFF;
  Gump* odd = PictureGump(10, 10, 9, 4, 0);
  Gump* padded = PictureGump(40, 10, 5, 4, 0);
  // The bitmap is replaced by a wider one while the gump stays 5 wide, which makes row length and
  // visible width differ.
  padded->layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{8}, uint16_t{4});
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 9; ++x) odd->layers[0].bitmap->pixels[size_t(y * 9 + x)] = pattern(x, y);
    for (int x = 0; x < 8; ++x) padded->layers[0].bitmap->pixels[size_t(y * 8 + x)] = x < 5 ? pattern(x, y) : kPadding;
  }
  RenderFrame();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 9; ++x) ASSERT_EQ(capture->pixel(10 + x, 10 + y), pattern(x, y)) << x << "," << y;
    for (int x = 0; x < 5; ++x) ASSERT_EQ(capture->pixel(40 + x, 10 + y), pattern(x, y)) << x << "," << y;
    for (int x = 5; x < 8; ++x) ASSERT_NE(capture->pixel(40 + x, 10 + y), kPadding) << x << "," << y;
  }
  ShutdownConnections();
}

}  // namespace
}  // namespace gumptest
