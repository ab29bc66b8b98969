#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/named_object.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "support/temp_dir.h"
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
  platform::SetMarkerDirectory(".");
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
  platform::SetMarkerDirectory(".");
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
