/*
 * Opens a real window through SDL, takes it to full screen and back, and compares its place and
 * size with the bounds of display 0. The steps share one application window, so their order
 * matters: create, place, enter, leave, destroy.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/named_object.h"
#include "platform/window.h"
#include "platform/window_handle.h"
#include "support/marker_folder.h"
#include "support/temp_dir.h"

namespace {

// Full screen covers the display and gives the window back where and as it was.
TEST(AppWindow, FullScreenCoversTheDisplayAndEndsWhereTheWindowWas) {
  testsupport::TempDir dir;
  platform::SetMarkerDirectory(dir.path());
  ASSERT_TRUE(platform::CreateAppWindow("FullScreenTest", "full screen test", 640, 480, true));
  // A place away from the display's corner, so that coming back to it cannot be mistaken for
  // staying at the full screen position.
  platform::SetAppWindowPosition(100, 50);
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);

  ASSERT_TRUE(platform::SetAppWindowFullScreen(true));
  EXPECT_TRUE(platform::IsAppWindowFullScreen());
  int x = -1, y = -1, width = 0, height = 0;
  platform::GetAppWindowPosition(x, y);
  SDL_GetWindowSize(platform::AppSdlWindow(), &width, &height);
  EXPECT_EQ(x, display.x);
  EXPECT_EQ(y, display.y);
  EXPECT_EQ(width, display.w);
  EXPECT_EQ(height, display.h);
  EXPECT_TRUE(platform::SetAppWindowFullScreen(true));  // already: nothing changes

  ASSERT_TRUE(platform::SetAppWindowFullScreen(false));
  EXPECT_FALSE(platform::IsAppWindowFullScreen());
  platform::GetAppWindowPosition(x, y);
  SDL_GetWindowSize(platform::AppSdlWindow(), &width, &height);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  // Right bounds are not enough: the window must have its frame again too.
  EXPECT_EQ(SDL_GetWindowFlags(platform::AppSdlWindow()) & SDL_WINDOW_BORDERLESS, 0u);

  platform::DestroyAppWindow();
  EXPECT_FALSE(platform::SetAppWindowFullScreen(true));  // no window
  // The marker directory is global and still names this test's folder, so it is pointed back
  // before dir goes out of scope.
  platform::SetMarkerDirectory(testsupport::ProcessMarkerFolder());
}

}  // namespace
