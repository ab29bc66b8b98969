// A mobile's death as the server tells it (0xAF through the game socket) names the corpse the mobile
// leaves by its serial, and a serial may name any item. The frames that follow draw the falling figure
// in what it wears; an item that is not a corpse lends it nothing.
#include <memory>

#include "datagen/figures.h"
#include "platform/presenter.h"
#include "shell/frame.h"
#include "shell/world_pointer_fixture.h"
#include "support/world_messages.h"

namespace pointer_test {
namespace {

constexpr uint32_t kWornShirt = 0x40000950;

class DyingMobileTest : public WorldPointerTest {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    capture = CaptureFrames();
  }
  void TearDown() override {
    SetPresenter(nullptr);
    WorldPointerTest::TearDown();
  }
  // Pixels of a colour in the frame last shown.
  int shown(uint16_t colour) const {
    int n = 0;
    for (uint16_t p : capture->pixels()) n += (p & 0x7FFF) == colour;
    return n;
  }
  platform::CapturePresenter* capture = nullptr;
};

TEST_F(DyingMobileTest, ADeathWhoseCorpseIsAPlainItemFallsInWhatTheMobileWears) {
  handle(testsupport::EquipItemMessage(kWornShirt, G::kShirt, 0, 5, kMobile, 0));
  InvalidateScreen();
  RenderFrame();
  ASSERT_GT(shown(datagen::FigureColours::kShirt), 0) << "the shirt is drawn on the standing figure";
  // The corpse the server names is the pile of reagents on the ground.
  Bytes death = testsupport::HandlerForm(testsupport::Cat({{0xAF}, testsupport::B32(kMobile), testsupport::B32(kPile), testsupport::B32(0)}));
  socket->handleMessage(death.data());
  int framesWithShirt = 0;
  for (int frame = 0; frame < 8; ++frame) {
    tick(100);
    InvalidateScreen();
    RenderFrame();
    framesWithShirt += shown(datagen::FigureColours::kShirt) > 0;
  }
  EXPECT_EQ(framesWithShirt, 8) << "the falling figure wears its shirt in every frame";
}

}  // namespace
}  // namespace pointer_test
