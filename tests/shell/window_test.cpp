#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "graphics/app_window.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/presentation.h"
#include "login/login_road.h"
#include "platform/named_object.h"
#include "platform/window.h"
#include "platform/window_handle.h"
#include "settings/client_core.h"
#include "settings/display_settings.h"
#include "settings/options.h"
#include "shell/main_window.h"
#include "shell/routing_fixture.h"
#include "shell/startup.h"
#include "support/temp_dir.h"
#include "support/marker_folder.h"
#include "support/window_pixels.h"
#include "view/cursor.h"
#include "view/targeting.h"

namespace routing_test {
namespace {

using platform::Msg;

class WindowTest : public RoutingTest {
 protected:
  void size(int w, int h) { send(Msg::Size, 0, 0, w, h); }
};

TEST_F(WindowTest, SizesBecomeTheBackBufferSize) {
  struct Case {
    const char* name;
    bool resizable;
    int gameW, gameH;
    int w, h;
    int wantW, wantH;
  } cases[] = {
      {"rounded up to multiples of 4", true, 640, 480, 1001, 703, 1004, 704},
      {"never below the game window", true, 640, 480, 300, 200, 640, 480},
      {"never below the larger game window", true, 800, 600, 700, 900, 800, 900},
      {"not resizable: the game window size", false, 640, 480, 1001, 703, 640, 480},
      {"minimised: unchanged", true, 640, 480, 0, 0, 720, 560},
      {"zero width alone: unchanged", true, 640, 480, 0, 900, 720, 560},
  };
  for (const Case& c : cases) {
    SetUp();
    g_backBufferSize = {720, 560};
    g_optAllowWindowResize = c.resizable ? 1 : 0;
    SetGameWindowSize(c.gameW, c.gameH);
    size(c.w, c.h);
    EXPECT_EQ(g_backBufferSize.width, c.wantW) << c.name;
    EXPECT_EQ(g_backBufferSize.height, c.wantH) << c.name;
    TearDown();
  }
}

// The corner the view draws with is the one the window's sizes and mode switches keep.
TEST_F(WindowTest, TheGameAreaCornerStaysInside) {
  g_gameAreaPosition = {-8, 12};
  size(800, 600);
  EXPECT_EQ(g_gameAreaPosition.x, 0);
  EXPECT_EQ(g_gameAreaPosition.y, 12);
  g_optAllowWindowResize = 0;
  g_gameAreaPosition = {16, 12};
  size(800, 600);
  EXPECT_EQ(g_gameAreaPosition.x, 0);
  EXPECT_EQ(g_gameAreaPosition.y, 0);
}

TEST_F(WindowTest, FullScreenKeepsTheModeSizeWhenTheWindowCoversTheDisplay) {
  send(Msg::Command, kCmdToggleFullScreen);
  ASSERT_TRUE(g_fullScreenActive);
  // Desktop full screen stretches the window over the whole display; the frame stays at the mode.
  size(1920, 1080);
  EXPECT_EQ(g_backBufferSize.width, 640);
  EXPECT_EQ(g_backBufferSize.height, 480);
  send(Msg::Command, kCmdToggleFullScreen);
  ASSERT_FALSE(g_fullScreenActive);
  size(800, 600);
  EXPECT_EQ(g_backBufferSize.width, 800);
  EXPECT_EQ(g_backBufferSize.height, 600);
}

TEST_F(WindowTest, CloseInTheWorldRunsTheQuitSequenceInsteadOfDestroyingTheWindow) {
  static int exitCode;
  exitCode = -1;
  SetProcessExitForTests([](int code) { exitCode = code; });
  g_inWorld = true;
  g_mainWindow = 1;
  EXPECT_EQ(send(Msg::Close), 0);
  SetProcessExitForTests(nullptr);
  g_inWorld = false;
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(g_mainWindow, 1u);
  EXPECT_EQ(platform::QueuedWindowMessageCount(), 0u);
}

TEST_F(WindowTest, CloseOutsideTheWorldDestroysTheWindowAndPostsQuit) {
  g_mainWindow = 1;
  send(Msg::Command, kCmdClose);
  EXPECT_EQ(g_mainWindow, 0u);
  platform::WindowMessage m;
  ASSERT_TRUE(platform::PeekWindowMessage(m));
  EXPECT_EQ(m.kind, Msg::Quit);
  EXPECT_EQ(m.wParam, 0u);
}

TEST_F(WindowTest, DestroyDuringAScreenModeSwitchDoesNotQuit) {
  g_screenModeSwitching = true;
  send(Msg::Destroy);
  g_screenModeSwitching = false;
  EXPECT_EQ(platform::QueuedWindowMessageCount(), 0u);
}

// A real window (hidden under the dummy video driver), made as start-up makes it: nothing has
// installed a presenter yet.
class RealWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::SetMarkerDirectory(dir.path());
    SetPresenter(nullptr);
  }
  void TearDown() override {
    StopCursorTimer();
    DestroyMainWindow();
    platform::DestroyAppWindow();
    platform::SetAppWindowDestroyHook(nullptr);
    WindowTest::TearDown();
    platform::SetMarkerDirectory(testsupport::ProcessMarkerFolder());
  }
  testsupport::TempDir dir;
};

TEST_F(RealWindowTest, FullScreenOnAtStartIsFullScreenFromCreation) {
  g_fullScreen = 1;
  ASSERT_TRUE(CreateMainWindow("", 1));
  EXPECT_TRUE(g_fullScreenActive);
  EXPECT_TRUE(platform::IsAppWindowFullScreen());
  EXPECT_EQ(g_fullScreen, 1);
  g_fullScreen = 0;
}

TEST_F(RealWindowTest, WindowedAtStartStaysWindowed) {
  ASSERT_TRUE(CreateMainWindow("", 1));
  EXPECT_FALSE(g_fullScreenActive);
  EXPECT_FALSE(platform::IsAppWindowFullScreen());
  EXPECT_NE(GetPresenter(), nullptr);
}

// What the Destroy handler reads of the window (the desktop file keeps its place) must still be
// there: the quit it posts is already queued when the window itself goes.
bool g_quitQueuedAtWindowEnd = false;

TEST_F(RealWindowTest, DestroyIsHandledWhileTheWindowStillExists) {
  SetPresenter(std::make_unique<platform::CapturePresenter>());  // leaves the destroy hook to the test
  ASSERT_TRUE(CreateMainWindow("", 1));
  platform::ClearWindowMessages();
  g_quitQueuedAtWindowEnd = false;
  platform::SetAppWindowDestroyHook([] { g_quitQueuedAtWindowEnd = platform::QueuedWindowMessageCount() > 0; });
  DestroyMainWindow();
  EXPECT_TRUE(g_quitQueuedAtWindowEnd);
  EXPECT_FALSE(platform::AppWindowExists());
  EXPECT_EQ(g_mainWindow, 0u);
}

// Frames into the window through the real presenter; what the window shows is read back from its
// surface.
class ShownFrameTest : public RealWindowTest {
 protected:
  void SetUp() override {
    RealWindowTest::SetUp();
    // Nothing left of the windows of earlier tests (their sizes) reaches this one.
    platform::WindowMessage earlier;
    while (platform::PeekWindowMessage(earlier)) {
    }
    ASSERT_TRUE(CreateMainWindow("", 1));
    // What the window's making queued (its sizes) is handled first: a size makes a new back buffer.
    ASSERT_EQ(DispatchWindowMessages(), std::nullopt);
    ASSERT_NE(g_backBuffer, nullptr);
    ASSERT_EQ(g_backBufferSize.width, kW);
    ASSERT_EQ(g_backBufferSize.height, kH);
    frame.assign(static_cast<size_t>(kW) * kH, 0);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) set(x, y, static_cast<uint16_t>((x * 7 + y * 13) & 0x7FFF));
    }
  }
  // The pixel at x, y of the next frame, written where the presentation takes it from.
  void set(int x, int y, uint16_t color) {
    frame[static_cast<size_t>(y) * kW + x] = color;
    g_backBuffer[(WindowRingIndex() + static_cast<int64_t>(y) * kW + x) % RingSize()] = color;
  }
  // The first pixel where the window differs from the frame, or "" when it shows the frame.
  std::string difference() const {
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const uint16_t shown = testsupport::WindowPixel555(x, y);
        if (shown != frame[static_cast<size_t>(y) * kW + x]) {
          return std::to_string(x) + "," + std::to_string(y) + " shows " + std::to_string(shown);
        }
      }
    }
    return "";
  }
  static constexpr int kW = 640, kH = 480;
  std::vector<uint16_t> frame;
};

TEST_F(ShownFrameTest, WhatChangesIsShownAndAnUnchangedFrameLeavesTheWindowAlone) {
  PresentFrame();
  ASSERT_EQ(difference(), "");
  struct Case {
    const char* name;
    int x, y, width, height;
  } cases[] = {
      {"the top row", 0, 0, kW, 1},
      {"the bottom row", 0, kH - 1, kW, 1},
      {"the last pixel", kW - 1, kH - 1, 1, 1},
      {"a band in the middle", 100, 200, 30, 45},
      {"two places far apart", 3, 5, 1, 1},
  };
  uint16_t color = 0x1F;
  for (const Case& c : cases) {
    color = static_cast<uint16_t>(color * 3 + 0x421) & 0x7FFF;
    for (int y = c.y; y < c.y + c.height; ++y) {
      for (int x = c.x; x < c.x + c.width; ++x) set(x, y, color);
    }
    if (c.x == 3) set(kW - 9, kH - 2, color);
    PresentFrame();
    EXPECT_EQ(difference(), "") << c.name;
  }
  // The window keeps what it shows: the same frame again is not shown again over a spoilt window.
  testsupport::SpoilWindowPixels(0x000000);
  PresentFrame();
  EXPECT_EQ(testsupport::WindowPixel555(kW / 2, kH / 2), 0);
  // A small change is drawn alone: the rest of the window is left as it stands.
  set(kW / 2, 40, 0x03E0);
  PresentFrame();
  EXPECT_EQ(testsupport::WindowPixel555(kW / 2, 40), 0x03E0);
  EXPECT_EQ(testsupport::WindowPixel555(kW / 2, kH / 2), 0);
  EXPECT_EQ(testsupport::WindowPixel555(kW / 2, 41), 0);
}

// The world scrolls the back buffer as a ring: the window then unrolls it in up to four pieces, each
// compared with what the window shows. Every frame after a scroll, and every change within the scrolled
// frame (at the pieces' seams too), is shown whole.
TEST_F(ShownFrameTest, WithTheRingScrolledEveryChangeIsShown) {
  PresentFrame();
  ASSERT_EQ(difference(), "");
  const int64_t starts[] = {int64_t{kW} * 123 + 45, 7, int64_t{kW} * 5, int64_t{kW} * kH - 1};
  uint16_t color = 0x155;
  for (const int64_t start : starts) {
    SCOPED_TRACE("ring start " + std::to_string(start));
    // The scroll moves the whole picture: the frame is what the buffer now holds at the window.
    SetRingStart(start);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        frame[static_cast<size_t>(y) * kW + x] =
            g_backBuffer[(WindowRingIndex() + static_cast<int64_t>(y) * kW + x) % RingSize()];
      }
    }
    PresentFrame();
    ASSERT_EQ(difference(), "") << "after the scroll";
    // Single pixels at the buffer's own first and last index (where the pieces meet) and at the
    // window's corners.
    const int32_t d = WindowRingIndex(), size = RingSize();
    const int32_t seamAt = (size - d) % size;  // window position of buffer index 0
    const int points[][2] = {{seamAt % kW, seamAt / kW},
                             {(seamAt + size - 1) % size % kW, (seamAt + size - 1) % size / kW},
                             {0, 0},
                             {kW - 1, kH - 1}};
    for (const auto& point : points) {
      color = static_cast<uint16_t>(color * 5 + 0x2A1) & 0x7FFF;
      set(point[0], point[1], color);
      PresentFrame();
      ASSERT_EQ(difference(), "") << "a pixel at " << point[0] << "," << point[1];
    }
  }
}

TEST_F(ShownFrameTest, AnUncoveredWindowShowsItsFrameAgain) {
  PresentFrame();
  ASSERT_EQ(difference(), "");
  for (Uint8 event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED}) {
    testsupport::SpoilWindowPixels(0xFFFFFF);
    SDL_Event uncovered{};
    uncovered.type = SDL_WINDOWEVENT;
    uncovered.window.event = event;
    uncovered.window.windowID = SDL_GetWindowID(platform::AppSdlWindow());
    SDL_PushEvent(&uncovered);
    EXPECT_EQ(DispatchWindowMessages(), std::nullopt);
    EXPECT_EQ(difference(), "") << static_cast<int>(event);
  }
  // The frames after it are shown as before.
  set(10, 10, 0x7C00);
  PresentFrame();
  EXPECT_EQ(difference(), "");
}

TEST_F(WindowTest, ActivationRestoresThePointerWhileTargeting) {
  g_inWorld = true;  // outside the world every kind is the pointer anyway
  BeginTargeting();
  send(Msg::Activate, 1);
  EXPECT_EQ(GetCursorKind(), 17);
  g_targeting = false;
  SetCursorKind(0);
  send(Msg::Activate, 1);
  EXPECT_EQ(GetCursorKind(), 0);
}

TEST_F(WindowTest, TitleNamesTheAccount) {
  SetMainWindowTitle(nullptr);
  EXPECT_EQ(GetMainWindowTitle(), "Virelune");
  SetMainWindowTitle("anna smith");
  EXPECT_EQ(GetMainWindowTitle(), "Virelune - anna smith");
  SetMainWindowTitle(std::string(600, 'x').c_str());
  EXPECT_EQ(GetMainWindowTitle().size(), 500u);
}

}  // namespace
}  // namespace routing_test
