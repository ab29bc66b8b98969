// A carried item let go over the world with the game area moved away from the window's corner: the
// release goes through the main window's routing, and the drop request sent or the refusal sound
// played is checked.
#include <vector>

#include "datagen/scene_graphics.h"
#include "graphics/back_buffer.h"
#include "hand_fixture.h"
#include "support/client_requests.h"
#include "support/gump_rects.h"
#include "windows/world_view_gump.h"
#include "world/object_gumps.h"
#include "world/object_manager.h"
#include "world/terrain.h"

namespace {

using G = datagen::SceneGraphics;
using namespace handtest;
using testsupport::Drop;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

constexpr uint32_t kCarried = 0x40000A01, kPile = 0x40000A02, kFountain = 0x40000A03;
// The game area stands at 40,30 in the window.
constexpr int kAreaX = 40, kAreaY = 30;

class WorldDropTest : public HandTest {
 protected:
  void SetUp() override {
    HandTest::SetUp();
    g_viewOffset = {0, 0};
    SetGameWindowSize(640, 480);
    g_gameAreaPosition = {kAreaX, kAreaY};
    view = new WorldViewGump();
    AddGump(view, nullptr);
    g_worldViewGump = view;
    static const platform::KeyModifiers shift{false, true, false};
    platform::OverrideKeyModifiers(&shift);  // a whole stack is lifted without the amount window
  }
  void TearDown() override {
    g_gameAreaPosition = {0, 0};
    HandTest::TearDown();
  }
  // A world item whose 16-pixel picture covers game-area pixels left..left+15, top..top+15.
  Item* placed(uint32_t serial, uint16_t graphic, int dx, int dy, int left, int top) {
    Item* item = groundItem(serial, graphic, dx, dy, 1);
    item->screenRect = {left, top, left + 16, top + 16};
    return item;
  }
  // Lifts an item standing beside the player, its picture out of the way.
  void lift() {
    PickUpItem(placed(kCarried, G::kPile, 0, 1, 500, 400), 0);
    sent.clear();
    g_sounds.clear();
  }
  // Lets go at a game-area point.
  void releaseAt(int x, int y) {
    moveTo(kAreaX + x, kAreaY + y);
    release(kAreaX + x, kAreaY + y);
  }

  testsupport::GumpRectArt arts{{}, 16};
  WorldViewGump* view = nullptr;
};

// A pile of the carried kind two cells away takes it on top, unless a fountain stands between.
TEST_F(WorldDropTest, APileInReachAndInSightTakesTheCarriedItem) {
  struct Case {
    const char* name;
    bool fountainBetween;
    std::vector<Bytes> expected;
    std::vector<int> sounds;
  };
  const Case cases[] = {
      {"in reach and in sight", false, {Drop(kCarried, kPlayerX + 2, kPlayerY, 0, kPile)}, {}},
      {"in reach behind a fountain", true, {}, {kDropRefusedSound}},
  };
  for (const Case& c : cases) {
    placed(kPile, G::kPile, 2, 0, 100, 100);
    if (c.fountainBetween) placed(kFountain, G::kAnimated, 1, 0, 300, 300);
    lift();
    releaseAt(108, 108);
    EXPECT_EQ(sent, c.expected) << c.name;
    EXPECT_EQ(g_sounds, c.sounds) << c.name;
    DestroyDragGump(g_liftedItem.dragGump);
    FreeDeadGumps();
  }
}

// After the server refused the lift, a release lets the picture go where something lies under the
// middle of its lowest tile: 14 pixels right of and 14 above the pointer for a 16-pixel picture.
TEST_F(WorldDropTest, AfterARefusedLiftTheReleaseLooksUnderThePicturesLowestTile) {
  placed(kPile, G::kPile, 2, 0, 100, 100);
  lift();
  g_liftedItem.serial = 0xFFFFFFFF;
  releaseAt(120, 120);  // the pile is under the pointer, nothing under the moved point
  EXPECT_NE(g_liftedItem.dragGump, nullptr);
  releaseAt(90, 120);  // the moved point, 104,106, is on the pile
  EXPECT_EQ(g_liftedItem.dragGump, nullptr);
  EXPECT_TRUE(sent.empty());
}

// The server refuses a drop after the drag has ended (the picture went with the release): its
// refusal puts the item back where it was lifted, once; a drop the server took stays taken.
TEST_F(WorldDropTest, ARefusalOfADropPutsTheItemBackWhereItWasLifted) {
  struct Case {
    const char* name;
    std::vector<Bytes> answers;
    bool back;
  };
  const Case cases[] = {
      {"refused", {{0x27, 6}}, true},
      {"refused with a line of the client's", {{0x27, 1}}, true},
      {"refused twice", {{0x27, 6}, {0x27, 6}}, true},
      {"taken, then a stray refusal", {{0x29}, {0x27, 6}}, false},
      {"refused with nothing to restore", {{0x27, 5}}, false},
  };
  for (const Case& c : cases) {
    placed(kPile, G::kPile, 2, 0, 100, 100);
    lift();
    releaseAt(108, 108);
    ASSERT_EQ(sent, std::vector<Bytes>{Drop(kCarried, kPlayerX + 2, kPlayerY, 0, kPile)}) << c.name;
    ASSERT_EQ(g_liftedItem.dragGump, nullptr) << c.name;
    const int objects = g_serverObjectList.count;
    for (const Bytes& answer : c.answers) handle(answer);
    Item* back = find(kCarried);
    EXPECT_EQ(back != nullptr, c.back) << c.name;
    if (back != nullptr) {
      EXPECT_EQ(back->x, kPlayerX) << c.name;
      EXPECT_EQ(back->y, kPlayerY + 1) << c.name;
      EXPECT_EQ(g_serverObjectList.count, objects + 1) << c.name << ": the item back once";
      back->release();
    }
    find(kPile)->release();
    FreeDeadGumps();
  }
}

}  // namespace
