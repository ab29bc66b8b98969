#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/tick.h"
#include "base/validity.h"
#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "text/speech_line.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "platform/presenter.h"
#include "shell/frame.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "platform/window.h"
#include "gump/icon_gump.h"
#include "gump/gump_layer.h"
#include "platform/mouse.h"
#include "platform/keys.h"
#include "text/bark_gump.h"
#include "view/view_fixture.h"
#include "windows/world_view_gump.h"

namespace {

class FrameTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    // As the client's start-up does: a window closed in a test is then known gone by the registry,
    // not by reading the memory it left, which the allocator may have given to another object.
    CreateLiveObjectRegistry();
    viewtest::ViewTest::SetUp();
    auto presenter = std::make_unique<platform::CapturePresenter>();
    capture = presenter.get();
    SetPresenter(std::move(presenter));
    CreateWorldViewGump();
    CreateGameConnection();
    SetGameMessageSink([this](std::span<const uint8_t> message) { sent.emplace_back(message.begin(), message.end()); });
  }
  void TearDown() override {
    SetGameMessageSink(nullptr);
    ShutdownConnections();
    DestroyBarkGumps();
    // The gump tree owns the texts and the world view: free them all.
    DestroyAllGumps();
    SetPresenter(nullptr);
    viewtest::ViewTest::TearDown();
  }
  platform::CapturePresenter* capture = nullptr;
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(FrameTest, CreatingTheWorldViewMakesTheBufferAndAnInactiveGump) {
  ASSERT_NE(g_worldViewGump, nullptr);
  EXPECT_EQ(g_worldViewGump->active, 0);
  EXPECT_NE(g_backBuffer, nullptr);
  EXPECT_FALSE(g_gumpLayerSuspended);
  EXPECT_TRUE(g_fullRedrawPending);
}

TEST_F(FrameTest, EachFrameRedrawsAndPresentsWhatChanged) {
  uint32_t frames = g_frameCount;
  Rect r{0, 0, 10, 10};
  AddDirtyRect(&r);
  RenderFrame();
  EXPECT_EQ(g_frameCount, frames + 1);
  EXPECT_EQ(capture->frames(), 1);
  EXPECT_EQ(g_dirtyRectCount, 0);
  EXPECT_FALSE(g_fullRedrawPending);
  // Nothing changed: the window keeps the frame it shows.
  RenderFrame();
  EXPECT_EQ(g_frameCount, frames + 2);
  EXPECT_EQ(capture->frames(), 1);
  AddDirtyRect(&r);
  RenderFrame();
  EXPECT_EQ(capture->frames(), 2);
  EXPECT_EQ(g_dirtyRectCount, 0);
}

// Each kind of change, made the way a player or the server makes it, shows in a frame that draws
// only what changed exactly as a frame drawn whole shows the same state: the capture after the frame
// against the capture of the whole layer drawn again (what a frame presented by another path asks).
TEST_F(FrameTest, FramesOfWhatChangedShowWhatAWholeFrameShows) {
  auto paint = [](Bitmap16& b, uint16_t base) {
    for (int y = 0; y < b.height; ++y) {
      for (int x = 0; x < b.width; ++x) b.pixels[size_t(y) * b.width + x] = (x + y) % 7 ? uint16_t(base + x) : 0;
    }
  };
  auto* back = new IconGump(40, 30, 200, 120);
  AddGump(back, nullptr);
  paint(back->resizePicture(200, 120), 0x0400);
  auto* front = new IconGump(150, 90, 96, 64);
  AddGump(front, nullptr);
  paint(front->resizePicture(96, 64), 0x2000);
  viewtest::PaintGameWindow([](int x, int y) { return static_cast<uint16_t>((x * 3 + y * 5) & 0x7FFF); });
  platform::KeyModifiers none{false, false, false};
  platform::OverrideKeyModifiers(&none);
  int pointer[2] = {0, 0};
  auto mouse = [&](platform::Msg kind, int x, int y) {
    pointer[0] = x;
    pointer[1] = y;
    platform::OverrideMouseClientPosition(pointer);
    MainWndProc(platform::WindowMessage{kind, 0, 0, x, y});
    UpdateHover();  // the mouse tick: a press held and moved drags
  };
  RenderFrame();
  // Alt+Enter as the keyboard gives it: the key-down with Alt held goes through the main loop's
  // accelerators, then the key-up.
  auto altEnter = [&] {
    platform::KeyModifiers alt{false, false, true};
    platform::OverrideKeyModifiers(&alt);
    platform::PostWindowMessage({platform::Msg::SysKeyDown, platform::kVkReturn, 1 | platform::kKeyDataAltBit});
    platform::PostWindowMessage({platform::Msg::SysKeyUp, platform::kVkReturn, 1 | platform::kKeyDataAltBit});
    EXPECT_FALSE(DispatchWindowMessages().has_value());
    platform::OverrideKeyModifiers(&none);
  };
  struct Change {
    const char* what;
    std::function<void()> make;
    // A change of the whole screen: the frame draws it all.
    bool whole = false;
  } changes[] = {
      {"nothing", [] {}},
      {"a window dragged", [&] {
         mouse(platform::Msg::LButtonDown, 160, 100);
         mouse(platform::Msg::MouseMove, 185, 131);
         mouse(platform::Msg::LButtonUp, 185, 131);
       }},
      {"a window's picture drawn again", [&] { paint(*back->layers[0].bitmap, 0x0800); }},
      {"the world drawn again under the windows (a figure's step)", [&] {
         // The cell the figure left and the one it entered, listed as its move lists them.
         const Rect cell{120, 80, 164, 140};
         AddDirtyRect(&cell);
       }},
      {"the window expose", [&] { MainWndProc(platform::WindowMessage{platform::Msg::Paint, 0, 0, 0, 0}); }},
      {"full screen switched on (Alt+Enter)", [&] {
         altEnter();
         EXPECT_TRUE(g_fullScreenActive);
       }, true},
      {"full screen switched off (Alt+Enter)", [&] {
         altEnter();
         EXPECT_FALSE(g_fullScreenActive);
       }, true},
      // Last: the check after the table looks the closed window up while its memory is still its own.
      {"a window closed over the world", [&] {
         mouse(platform::Msg::RButtonDown, 190, 140);
         mouse(platform::Msg::RButtonUp, 190, 140);
       }},
  };
  for (const Change& change : changes) {
    change.make();
    const uint64_t drawn = g_gumpLayerCounts.pixelsDrawn;
    RenderFrame();
    const std::vector<uint16_t> shown = capture->pixels();
    if (!change.whole) {
      EXPECT_LT(g_gumpLayerCounts.pixelsDrawn - drawn, uint64_t{640 * 480} / 4) << change.what << ": only what changed";
    }
    // The frames after it keep the picture, drawing nothing.
    const uint64_t settled = g_gumpLayerCounts.pixelsDrawn;
    RenderFrame();
    ASSERT_EQ(shown, capture->pixels()) << change.what << ": the frame after";
    EXPECT_EQ(g_gumpLayerCounts.pixelsDrawn, settled) << change.what << ": the frame after draws nothing";
    PresentFrame();  // the window's picture taken by another path: the next frame draws it whole
    RenderFrame();
    ASSERT_EQ(shown, capture->pixels()) << change.what;
  }
  if (g_fullScreenActive) ShutdownDirectDraw();
  EXPECT_FALSE(KZ_IS_VALID(front)) << "the right click closed the front window";
  platform::OverrideMouseClientPosition(nullptr);
  platform::OverrideKeyModifiers(nullptr);
}

TEST_F(FrameTest, NoFrameWithoutAGameConnection) {
  ShutdownConnections();
  uint32_t frames = g_frameCount;
  RenderFrame();
  EXPECT_EQ(g_frameCount, frames + 1);
  EXPECT_EQ(capture->frames(), 0);
}

// The speech line's picture against the text drawn on its own in the speech hue and font.
::testing::AssertionResult SpeechLineShows(const std::string& expected) {
  const SpeechLineGump* g = g_speechLine ? g_speechLine->gump() : nullptr;
  if (g == nullptr) return ::testing::AssertionFailure() << "no line shown";
  int w = 0, h = 0, baseline = 0;
  MeasureAsciiText(3, expected.c_str(), &w, &h, &baseline);
  std::vector<uint16_t> pixels(static_cast<size_t>(w) * h, 0);
  DrawAsciiText(0, baseline, 3, g_speechHue, expected.c_str(), pixels.data(), w, Rect{0, 0, w, h});
  if (g->width != w || g->height != h || g->layers[0].bitmap->pixels != pixels)
    return ::testing::AssertionFailure() << "not \"" << expected << "\"";
  return ::testing::AssertionSuccess();
}

uint32_t s_frameTick = 0;

TEST_F(FrameTest, WithTheFrameCounterEachFrameSetsTheSpeechLinesFpsPrefix) {
  std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
  LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7C00, "red"))));
  g_getTickCount = [] { return s_frameTick; };
  g_speechHue = 0x0034;
  g_optFrameCounter = 1;
  s_frameTick = 10000;
  CreateSpeechLine();
  EnableSpeechLine(true);
  g_speechLine->handleChar('h');
  g_speechLine->handleChar('i');
  s_frameTick = 10020;
  RenderFrame();
  EXPECT_TRUE(SpeechLineShows(" 50 fps hi_"));
  s_frameTick = 10060;
  RenderFrame();
  EXPECT_TRUE(SpeechLineShows(" 25 fps hi_"));
  // Without the setting the frames leave the line as it was.
  g_optFrameCounter = 0;
  s_frameTick = 10070;
  RenderFrame();
  EXPECT_TRUE(SpeechLineShows(" 25 fps hi_"));
  EnableSpeechLine(false);
  DestroySpeechLine();
  FreeFonts();
  LoadHuesFrom({});
  InitTickSource();
}

TEST(DarkenRow, StepsEveryFieldDownIn555And565) {
  struct Case {
    uint8_t use565;
    uint16_t before, after;
  } cases[] = {
      {0, 0x7FFF, 0x7BDE}, {0, 0x0000, 0x0000}, {0, 0x0421, 0x0000}, {0, 0x7C00, 0x7800}, {0, 0x0022, 0x0001},
      {1, 0xFFFF, 0xF79E}, {1, 0x0020, 0x0000}, {1, 0x0840, 0x0000}, {1, 0xF800, 0xF000}, {1, 0x001F, 0x001E},
  };
  for (const Case& c : cases) {
    g_use565 = c.use565;
    uint16_t pixel = c.before;
    DarkenRow(&pixel, 1);
    EXPECT_EQ(pixel, c.after) << std::hex << c.before << " 565 " << int(c.use565);
  }
  g_use565 = 0;
  uint16_t white = 0x7FFF;
  for (int i = 0; i < 31; ++i) DarkenRow(&white, 1);
  EXPECT_EQ(white, 0);
}

TEST_F(FrameTest, TheDeathFadeDarkensShowsTheTextAndSendsTheChoice) {
  RenderFrame();  // the start-up full redraw
  SetRingStart(640 * 480 - 100);  // rows cross the end of the buffer
  viewtest::PaintGameWindow([](int, int) { return uint16_t{0x7FFF}; });
  g_deathFadeStep = 1;
  RenderFrame();
  EXPECT_EQ(g_deathFadeStep, 2);
  EXPECT_EQ(viewtest::GamePixel(0, 0), 0x7BDE);
  EXPECT_EQ(viewtest::GamePixel(639, 479), 0x7BDE);
  EXPECT_EQ(capture->pixel(5, 5), 0x7BDE);
  Rect r{0, 0, 10, 10};
  AddDirtyRect(&r);
  EXPECT_EQ(g_dirtyRectCount, 0);

  for (int step = 2; step < 16; ++step) {
    EXPECT_TRUE(ShownBarkGumps().empty()) << step;
    RenderFrame();
  }
  ASSERT_EQ(ShownBarkGumps().size(), 1u);
  const BarkGump& text = *ShownBarkGumps()[0];
  EXPECT_EQ(text.text(), "You are dead.");
  EXPECT_EQ(text.x, 320 - text.width / 2);
  EXPECT_EQ(text.y, 240 - text.height / 2);

  while (g_deathFadeStep != 31) RenderFrame();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(viewtest::GamePixel(7, 7), 0x0421);  // 30 steps down from 31
  RenderFrame();
  EXPECT_EQ(g_deathFadeStep, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x2C, 2}));
  EXPECT_EQ(viewtest::ListedRects(), (std::vector<Rect>{{0, 0, 640, 480}}));
  EXPECT_EQ(ShownBarkGumps().size(), 1u);
}

TEST_F(FrameTest, TheFadeDarkens565Pixels) {
  g_use565 = 1;
  viewtest::PaintGameWindow([](int, int) { return uint16_t{0xFFFF}; });
  g_deathFadeStep = 1;
  RenderFrame();
  EXPECT_EQ(viewtest::GamePixel(100, 100), 0xF79E);
  EXPECT_EQ(capture->pixel(100, 100), 0xF79E);
}

}  // namespace
