#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/named_object.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "platform/window_handle.h"
#include "support/display_run.h"
#include "support/temp_dir.h"
#include "support/marker_folder.h"
#include "support/window_pixels.h"

namespace {

using platform::FrameRect;
using platform::FrameSurface;
using platform::PixelLayout;

// The window's frame stays readable after it is shown, so the cursor can be composed over it.
TEST(WindowPresenterLastFrame, KeepsTheShownPixelsAndShowsThemAgain) {
  testsupport::TempDir dir;
  platform::SetMarkerDirectory(dir.path());
  std::unique_ptr<platform::Presenter> presenter = platform::CreateWindowPresenter();
  FrameSurface last;
  PixelLayout layout = PixelLayout::Rgb555;
  ASSERT_TRUE(platform::CreateAppWindow("LastFrameTest", "last frame test", 64, 48, false));
  EXPECT_FALSE(presenter->lastFrame(last, layout));  // nothing shown yet
  FrameSurface surface;
  ASSERT_TRUE(presenter->beginFrame(64, 48, PixelLayout::Rgb565, surface));
  for (int y = 0; y < 48; ++y) std::fill_n(surface.pixels + y * surface.pitch, 64, static_cast<uint16_t>(y + 1));
  EXPECT_FALSE(presenter->lastFrame(last, layout));  // not while a frame is open
  presenter->endFrame();
  ASSERT_TRUE(presenter->lastFrame(last, layout));
  EXPECT_EQ(layout, PixelLayout::Rgb565);
  EXPECT_EQ(last.width, 64);
  EXPECT_EQ(last.height, 48);
  EXPECT_EQ(last.pixels[5 * last.pitch + 7], 6);
  last.pixels[5 * last.pitch + 7] = 0x1234;
  const FrameRect rects[] = {{7, 5, 1, 1}, {60, 40, 10, 10}, {-1, 0, 4, 4}};  // the last two are refused
  presenter->reshowFrame(rects, 3);
  ASSERT_TRUE(presenter->lastFrame(last, layout));
  EXPECT_EQ(last.pixels[5 * last.pitch + 7], 0x1234);
  // However many areas come back at once, each is shown in the window.
  FrameRect many[9];
  for (int i = 0; i < 9; ++i) {
    many[i] = FrameRect{i * 7, i * 5, 1, 1};
    last.pixels[i * 5 * last.pitch + i * 7] = 0x001F;  // blue in either layout
  }
  presenter->reshowFrame(many, 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(testsupport::WindowPixel555(i * 7, i * 5), 0x001F) << i;
  platform::DestroyAppWindow();
  EXPECT_FALSE(presenter->lastFrame(last, layout));
  presenter->reshowFrame(rects, 1);  // nothing to show on: ignored
  presenter.reset();
  platform::SetMarkerDirectory(testsupport::ProcessMarkerFolder());
}

// A frame written over the one shown sends the display only the areas its writer changed: two small
// changes far apart in the corners show, and nothing between them is sent again (the window's own
// pixels there, spoiled as a covering window would leave them, stay as they are).
TEST(WindowPresenterChangedAreas, OnlyTheChangedAreasGoToTheWindow) {
  testsupport::TempDir dir;
  platform::SetMarkerDirectory(dir.path());
  std::unique_ptr<platform::Presenter> presenter = platform::CreateWindowPresenter();
  constexpr int kW = 200, kH = 150;
  ASSERT_TRUE(platform::CreateAppWindow("ChangedAreasTest", "changed areas test", kW, kH, false));
  FrameSurface surface;
  ASSERT_TRUE(presenter->beginFrame(kW, kH, PixelLayout::Rgb555, surface));
  for (int y = 0; y < kH; ++y) std::fill_n(surface.pixels + y * surface.pitch, kW, uint16_t{0x03E0});  // green
  presenter->endFrame();
  ASSERT_EQ(testsupport::WindowPixel555(100, 75), 0x03E0);
  testsupport::SpoilWindowPixels(0xFF0000);  // red
  ASSERT_TRUE(presenter->holdsShownFrame(kW, kH, PixelLayout::Rgb555));
  ASSERT_TRUE(presenter->beginFrame(kW, kH, PixelLayout::Rgb555, surface));
  ASSERT_NE(surface.changed, nullptr);
  // A 3x2 patch near the top left corner and a row of 5 near the bottom right one, in blue.
  for (int y = 4; y < 6; ++y) {
    std::fill_n(surface.pixels + y * surface.pitch + 6, 3, uint16_t{0x001F});
    surface.changed->add(y, 6, 9);
  }
  std::fill_n(surface.pixels + 140 * surface.pitch + 190, 5, uint16_t{0x001F});
  surface.changed->add(140, 190, 195);
  presenter->endFrame();
  for (const auto& [x, y] : {std::pair{6, 4}, {8, 5}, {190, 140}, {194, 140}}) {
    EXPECT_EQ(testsupport::WindowPixel555(x, y), 0x001F) << x << ", " << y;
  }
  // Beside the changes, in their rows and between them: as the window held them.
  for (const auto& [x, y] : {std::pair{5, 4}, {9, 5}, {100, 4}, {100, 75}, {6, 140}, {189, 140}, {195, 140}}) {
    EXPECT_EQ(testsupport::WindowPixel555(x, y), 0x7C00) << x << ", " << y;
  }
  platform::DestroyAppWindow();
  presenter.reset();
  platform::SetMarkerDirectory(testsupport::ProcessMarkerFolder());
}

// A window of the presenter's own for one test, with its markers in a folder of the test's.
class PresenterWindow {
 public:
  PresenterWindow(const char* name, int width, int height) {
    platform::SetMarkerDirectory(dir.path());
    presenter = platform::CreateWindowPresenter();
    made = platform::CreateAppWindow(name, name, width, height, false);
  }
  ~PresenterWindow() {
    platform::DestroyAppWindow();
    platform::ClearWindowMessages();
    presenter.reset();
    platform::SetMarkerDirectory(testsupport::ProcessMarkerFolder());
  }
  testsupport::TempDir dir;
  std::unique_ptr<platform::Presenter> presenter;
  bool made = false;
};

// Each pixel of the test frames its own colour, which comes back from the window as it was.
uint16_t Pattern(int x, int y) { return static_cast<uint16_t>((x * 7 + y * 131) & 0x7FFF); }

// The pixels of the window that do not show what the frame holds there: the frame's top left corner
// is the window's picture.
int PixelsAmiss(const FrameSurface& frame, int& width, int& height) {
  const std::vector<uint16_t> shown = testsupport::WindowPixels555(width, height);
  int amiss = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint16_t want = x < frame.width && y < frame.height ? frame.pixels[y * frame.pitch + x] : 0;
      if (shown[static_cast<size_t>(y) * width + x] != want) ++amiss;
    }
  }
  return amiss;
}

// The window shrinks while the frame of the larger one is the one shown (a log-out makes the window
// 640 x 480 before the next frame is drawn for it), and areas of that frame, some of them beyond the
// smaller window, are shown after it: the cursor's places shown again at the pass's end, or a frame
// being written. The window then shows the frame's top left corner whole, and nothing reaches past
// the window: on an X display an area beyond the window's surface is refused, and Xlib's own
// handler of the refusal ends the program. The terminal stays quiet.
TEST(WindowPresenterResize, AWindowShrunkBeforeItsFrameIsShownShowsTheFrameWhole) {
  constexpr int kW = 320, kH = 240, kSmallW = 160, kSmallH = 120;
  struct Case {
    const char* what;
    bool shrinksWhileWritten;
  } cases[] = {
      {"the cursor's places shown again after the window shrank", false},
      {"a frame written while the window shrank", true},
  };
  // The cursor at the button pressed before the shrink, and at one inside the smaller window.
  const FrameRect places[] = {{250, 200, 12, 18}, {20, 10, 12, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PresenterWindow window("ResizeTest", kW, kH);
    ASSERT_TRUE(window.made);
    FrameSurface surface;
    ASSERT_TRUE(window.presenter->beginFrame(kW, kH, PixelLayout::Rgb555, surface));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) surface.pixels[y * surface.pitch + x] = Pattern(x, y);
    window.presenter->endFrame();

    ::testing::internal::CaptureStderr();
    FrameSurface frame;
    PixelLayout layout = PixelLayout::Rgb555;
    if (c.shrinksWhileWritten) {
      ASSERT_TRUE(window.presenter->beginFrame(kW, kH, PixelLayout::Rgb555, frame));
      ASSERT_NE(frame.changed, nullptr);
      platform::SetAppWindowClientSize(kSmallW, kSmallH);
    } else {
      platform::SetAppWindowClientSize(kSmallW, kSmallH);
      ASSERT_TRUE(window.presenter->lastFrame(frame, layout));
    }
    for (const FrameRect& r : places) {
      for (int y = r.y; y < r.y + r.height; ++y) {
        std::fill_n(frame.pixels + y * frame.pitch + r.x, r.width, uint16_t{0x001F});
        if (frame.changed) frame.changed->add(y, r.x, r.x + r.width);
      }
    }
    if (c.shrinksWhileWritten) {
      window.presenter->endFrame();
    } else {
      window.presenter->reshowFrame(places, 2);
    }
    ASSERT_TRUE(window.presenter->lastFrame(frame, layout));
    int width = 0, height = 0;
    EXPECT_EQ(PixelsAmiss(frame, width, height), 0);
    EXPECT_EQ(width, kSmallW);
    EXPECT_EQ(height, kSmallH);
    EXPECT_EQ(testsupport::WindowPixel555(25, 15), 0x001F);  // the cursor inside the smaller window

    // The frame after it is still of the larger size (the frame follows the window's size when the
    // window's message about it is handled) and changes areas on both sides of the window's edge.
    ASSERT_TRUE(window.presenter->beginFrame(kW, kH, PixelLayout::Rgb555, frame));
    for (const FrameRect& r : places) {
      for (int y = r.y; y < r.y + r.height; ++y) {
        std::fill_n(frame.pixels + y * frame.pitch + r.x - 8, r.width, uint16_t{0x7C00});
        if (frame.changed) frame.changed->add(y, r.x - 8, r.x - 8 + r.width);
      }
    }
    window.presenter->endFrame();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(window.presenter->lastFrame(frame, layout));
    EXPECT_EQ(PixelsAmiss(frame, width, height), 0);
    EXPECT_EQ(testsupport::WindowPixel555(15, 15), 0x7C00);
  }
}

// An error the display reports does not end the program. Here SDL sends the X display an area that
// starts past the window's surface (its own clipping lets that through), which the display refuses.
// The terminal tells of it once, however many follow, and the frame after each is shown whole, since
// the refused area may have left the window's picture incomplete (spoiled here as a covering window
// would leave it).
TEST(WindowPresenterDisplayError, IsToldOnceAndTheNextFrameIsShownWhole) {
  if (!testsupport::RunHasDisplay()) GTEST_SKIP() << "no display in this run (the Xvfb run of these tests has one)";
  constexpr int kW = 200, kH = 150;
  PresenterWindow window("DisplayErrorTest", kW, kH);
  ASSERT_TRUE(window.made);
  FrameSurface surface;
  ASSERT_TRUE(window.presenter->beginFrame(kW, kH, PixelLayout::Rgb555, surface));
  for (int y = 0; y < kH; ++y) std::fill_n(surface.pixels + y * surface.pitch, kW, uint16_t{0x03E0});
  window.presenter->endFrame();

  ::testing::internal::CaptureStderr();
  for (int error = 0; error < 2; ++error) {
    SCOPED_TRACE(error);
    const SDL_Rect past{kW + 100, 10, 8, 8};
    SDL_UpdateWindowSurfaceRects(platform::AppSdlWindow(), &past, 1);
    testsupport::SpoilWindowPixels(0xFF0000);
    // A frame that changes a 3 x 2 patch.
    ASSERT_TRUE(window.presenter->beginFrame(kW, kH, PixelLayout::Rgb555, surface));
    for (int y = 4; y < 6; ++y) {
      std::fill_n(surface.pixels + y * surface.pitch + 6 + error, 3, uint16_t{0x001F});
      if (surface.changed) surface.changed->add(y, 6 + error, 9 + error);
    }
    window.presenter->endFrame();
    FrameSurface frame;
    PixelLayout layout = PixelLayout::Rgb555;
    ASSERT_TRUE(window.presenter->lastFrame(frame, layout));
    int width = 0, height = 0;
    EXPECT_EQ(PixelsAmiss(frame, width, height), 0);
    EXPECT_EQ(testsupport::WindowPixel555(100, 100), 0x03E0);
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (size_t at = said.find("display refused"); at != std::string::npos; at = said.find("display refused", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << said;
}

TEST(CapturePresenterLastFrame, IsTheCapturedFrame) {
  platform::CapturePresenter capture;
  FrameSurface last;
  PixelLayout layout = PixelLayout::Rgb555;
  EXPECT_FALSE(capture.lastFrame(last, layout));
  FrameSurface surface;
  ASSERT_TRUE(capture.beginFrame(8, 4, PixelLayout::Rgb555, surface));
  surface.pixels[9] = 77;
  capture.endFrame();
  ASSERT_TRUE(capture.lastFrame(last, layout));
  EXPECT_EQ(last.pixels[9], 77);
  last.pixels[9] = 78;
  capture.reshowFrame(nullptr, 0);
  EXPECT_EQ(capture.pixel(1, 1), 78);
  EXPECT_EQ(capture.reshows(), 1);
}

}  // namespace
