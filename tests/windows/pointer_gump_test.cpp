// The quest pointer as the player and the server see it: hidden or shown by 0xBA, turned from the
// player towards its place, pinned to the game area's edge when the place is off screen, flashing,
// and a click answered with 0xBF 7 while the arrow stays.
#include <vector>

#include "graphics/back_buffer.h"
#include "gump/gump_manager.h"
#include "gump/missile_gump.h"
#include "support/bytes.h"
#include "windows/book_fixture.h"
#include "windows/desktop.h"
#include "windows/pointer_gump.h"
#include "windows/world_view_gump.h"
#include "world/terrain.h"

namespace booktest {
namespace {

using testsupport::Bytes;

// Packs a 0xBA message: the show flag, then x and y with the high byte first, so x 1010 (0x03F2)
// becomes 0x03, 0xF2.
Bytes Arrow(uint8_t show, uint16_t x, uint16_t y) {
  return Bytes{0xBA, show, uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y)};
}

// Gives each of the eight arts a colour of its own, 0x0410 for 4500 up to 0x2010 for 4507, so one
// pixel tells which arrow is drawn.
uint16_t ArrowColour(int art) { return uint16_t(0x0400 * (art - 4500 + 1) + 0x10); }

class PointerTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    for (int art = 4500; art < 4508; ++art) arts[uint32_t(art)] = Block(16, 16, ArrowColour(art));
    serveArts();
  }
  void TearDown() override {
    // One test points this global at a window of its own; clearing it keeps that pointer out of
    // the next test.
    g_worldViewGump = nullptr;
    BookTest::TearDown();
  }
  // Reads column 8 of row 8 in the 16 pixel wide art, index 136. The gump must exist and have
  // drawn its layer.
  uint16_t shownColour() const { return g_questPointerGump->layers[0].bitmap->pixels[8 * 16 + 8]; }
};

TEST_F(PointerTest, AHiddenArrowIsMadeInactiveAndTheSecondMovesIt) {
  handle(Arrow(0, 1010, 1000));
  ASSERT_NE(g_questPointerGump, nullptr);
  EXPECT_FALSE(g_questPointerGump->active);
  EXPECT_FALSE(g_questPointerGump->hitTest(8, 8)) << "a hidden arrow takes no click";
  // The flag is 200 here, so a value other than 1 shows the arrow too.
  handle(Arrow(200, 1020, 1000));
  EXPECT_TRUE(g_questPointerGump->active);
  EXPECT_TRUE(g_questPointerGump->hitTest(8, 8));
  // The second message has to reuse the gump of the first, so the list may hold just one pointer.
  int pointers = 0;
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) pointers += g->isPointerGump();
  EXPECT_EQ(pointers, 1);
  // Any art set shows the arrows from 4500.
  EXPECT_EQ(shownColour(), ArrowColour(4500));
}

TEST_F(PointerTest, TheArrowTurnsFromThePlayerTowardsItsPlace) {
  struct Row {
    int dx, dy;
  };
  for (const Row& r : std::vector<Row>{{0, -20}, {20, -20}, {20, 0}, {20, 20}, {0, 20}, {-20, 20}, {-20, 0}, {-20, -20}}) {
    handle(Arrow(1, uint16_t(worldtest::kPlayerX + r.dx), uint16_t(worldtest::kPlayerY + r.dy)));
    // Starting the flash count over makes this update draw the plain colour; a lit arrow would
    // match none of the art colours.
    g_questPointerGump->flashCounter = 0;
    g_questPointerGump->update();
    // Dividing by 32 reduces the finer direction to eight steps. Steps 0 to 6 use arts 4501 to
    // 4507 and step 7 wraps round to 4500.
    const int d = DirectionBetweenPoints(worldtest::kPlayerX, worldtest::kPlayerY, worldtest::kPlayerX + r.dx,
                                         worldtest::kPlayerY + r.dy) / 32;
    const int art = d < 7 ? 4500 + d + 1 : 4500;
    EXPECT_EQ(shownColour(), ArrowColour(art)) << r.dx << "," << r.dy;
  }
}

TEST_F(PointerTest, AFarPlaceIsPinnedToTheGameAreasEdgeAndTheArrowFlashes) {
  auto* view = new WorldViewGump();
  view->x = 30;
  view->y = 20;
  AddGump(view, nullptr);
  g_worldViewGump = view;
  // The view centred on the player.
  int px = 0, py = 0;
  TileToScreen(worldtest::kPlayerX, worldtest::kPlayerY, px, py);
  // Moving the offset by the difference puts the player at (320, 240) in the view.
  g_viewOffset.x += px - 320;
  g_viewOffset.y += py - 240;
  // Equal steps of +200 in x and -200 in y cancel out vertically on the slanted map, so the place
  // lies straight to the right, far off screen.
  handle(Arrow(1, uint16_t(worldtest::kPlayerX + 200), uint16_t(worldtest::kPlayerY - 200)));
  PointerGump* p = g_questPointerGump;
  p->flashCounter = 0;
  p->update();
  // The view's left edge plus the game area's width, less the arrow's own 16 pixels.
  EXPECT_EQ(p->x, 30 + GetGameWindowWidth() - 16);
  EXPECT_EQ(p->y, 20 + 240) << "level with the player: only x is pinned";
  const uint16_t plain = shownColour();
  // The update above was pass 1 and these nine are passes 2 to 10, so the next one is the 11th.
  for (int i = 0; i < 9; ++i) p->update();
  EXPECT_EQ(shownColour(), plain);
  p->update();
  EXPECT_NE(shownColour(), plain) << "the 11th pass draws the arrow lit";
  p->update();
  EXPECT_EQ(shownColour(), plain);
}

TEST_F(PointerTest, ClicksTellTheServerWhichButtonAndTheArrowStays) {
  handle(Arrow(1, 1010, 1000));
  g_questPointerGump->onMouseUp(8, 8);
  g_questPointerGump->onRightMouseUp(8, 8);
  // The last byte is the button: 0 for the left, 1 for the right.
  EXPECT_EQ(sent, (std::vector<Bytes>{{0xBF, 0x00, 0x06, 0x00, 0x07, 0x00}, {0xBF, 0x00, 0x06, 0x00, 0x07, 0x01}}));
  ASSERT_NE(g_questPointerGump, nullptr);
  CloseTransientGumps();
  EXPECT_NE(g_questPointerGump, nullptr) << "closing all windows leaves it";
}

}  // namespace
}  // namespace booktest
