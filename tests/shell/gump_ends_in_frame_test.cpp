// Texts over the world that end as a frame draws them (a damage number whose time is up, a name
// plate whose object has left the view) while a window stands in front of them: the window is in
// every frame the player sees, that one included. Seen in the frames a capture presenter keeps.
#include <memory>
#include <string>

#include "settings/options.h"
#include "shell/world_pointer_fixture.h"
#include "support/screen_text.h"
#include "windows/name_plate_gump.h"

namespace pointer_test {
namespace {

// Where the window stands: clear of the menubar, the figure and the pile.
constexpr int kFrontWindowX = 100, kFrontWindowY = 300;
constexpr int kWindowInkPixels = 20 * 20;

class GumpEndsInFrameTest : public WorldPointerTest {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    g_inWorld = true;
    screen = std::make_unique<testsupport::PresentedScreen>();
  }
  void TearDown() override {
    screen.reset();
    ShowNamePlates(false);
    g_inWorld = false;
    WorldPointerTest::TearDown();
  }
  // A window the server opens now, in front of every text made before it.
  void openWindow() {
    Gump* window = openContainer(2, 2);
    ASSERT_NE(window, nullptr);
    MoveGumpTo(window, kFrontWindowX, kFrontWindowY, 1, 0);
  }
  int windowInkShown() {
    screen->take();
    return screen->count(Rect{kFrontWindowX, kFrontWindowY, kFrontWindowX + 20, kFrontWindowY + 20}, kWindowInk);
  }
  void hitFigure() { handle({0x0B, 0, 0, uint8_t(kMobile >> 8), uint8_t(kMobile), 0, 7}); }

  std::unique_ptr<testsupport::PresentedScreen> screen;
};

// Numbers live a second and a half: the frames go on past the end of the last one.
TEST_F(GumpEndsInFrameTest, AWindowStaysInTheFramesInWhichDamageNumbersBehindItEnd) {
  for (int numbers : {1, 3}) {
    SCOPED_TRACE(std::to_string(numbers) + " numbers");
    if (numbers != 1) {
      TearDown();
      SetUp();
    }
    for (int i = 0; i < numbers; ++i) {
      hitFigure();
      tick(40);  // each ends in a frame of its own
    }
    openWindow();
    for (uint32_t elapsed = 0; elapsed < 1700; elapsed += 33) {
      tick(33);
      ASSERT_EQ(windowInkShown(), kWindowInkPixels) << "the frame " << elapsed << " ms on";
    }
  }
}

// The view scrolls away from the figure whose plate stands behind the window: the plate ends as the
// next frame draws it.
TEST_F(GumpEndsInFrameTest, AWindowStaysInTheFrameInWhichANamePlateBehindItEnds) {
  typeKeys("CS");
  tick(33);
  ASSERT_NE(FindNamePlate(kMobile), nullptr);
  openWindow();
  ASSERT_EQ(windowInkShown(), kWindowInkPixels);
  g_viewOffset.x += 4000;
  EXPECT_EQ(windowInkShown(), kWindowInkPixels);
  EXPECT_EQ(FindNamePlate(kMobile), nullptr) << "the plate ended as the frame drew it";
  typeKeys("cs");
}

}  // namespace
}  // namespace pointer_test
