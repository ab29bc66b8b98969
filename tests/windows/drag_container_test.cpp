// The carried item and the container window: the picture that hangs at the pointer after a lift,
// drops onto piles, mobiles and into a container window, seen as the requests the server gets and
// the sounds played.
#include <map>
#include <string>
#include <vector>

#include "datagen/art.h"
#include "datagen/hues.h"
#include "datagen/scene_graphics.h"
#include "graphics/art_cache.h"
#include "graphics/hues.h"
#include "gump/gump_manager.h"
#include "settings/features.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "windows/container_gump.h"
#include "windows/drag_gump.h"
#include "world/object_gumps.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/pools.h"
#include "world/world_fixture.h"
#include "world/world_hooks.h"
#include "support/client_requests.h"
#include "support/gump_rects.h"
#include "text/kept_texts.h"
#include "support/held_keys.h"

namespace {

using G = datagen::SceneGraphics;
using testsupport::Bytes;
using testsupport::Drop;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

std::vector<int> g_sounds;
int RecordSound(int sound, int, int, int, int, int) {
  g_sounds.push_back(sound);
  return 0;
}

// Item art: a square whose side tells the graphic apart (3821: 10, 3822: 12, 3823: 14, others 16).
int SideOf(uint32_t graphic) {
  switch (graphic) {
    case 3821: return 10;
    case 3822: return 12;
    case 3823: return 14;
    default: return 16;
  }
}

class DragContainerTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    sent.clear();
    g_sounds.clear();
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file != ArtFile::Art || entry < kStaticArtBase) return nullptr;
      std::vector<uint8_t>& art = m_arts[SideOf(entry - kStaticArtBase)];
      if (art.empty()) {
        datagen::AsciiArt square;
        square.legend = {{'#', 0x7C00}};
        const int side = SideOf(entry - kStaticArtBase);
        for (int y = 0; y < side; ++y) square.rows.push_back(std::string(side, '#'));
        art = datagen::EncodeRleArt(square);
      }
      length = static_cast<uint32_t>(art.size());
      extra = 0;
      return art.data();
    });
    GetArtCache().clear();
    m_savedHooks = g_worldHooks;
    g_worldHooks.createDragGump = []() -> Gump* { return new DragGump(); };
    g_worldHooks.destroyGump = [](Gump* g) {
      if (KZ_IS_VALID(g)) DestroyGump(g);
    };
    g_worldHooks.playSoundEffect = RecordSound;
    testsupport::HoldModifiers({.shift = true});  // a whole stack is lifted without the amount window
  }
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    g_worldHooks = m_savedHooks;
    LoadHuesFrom({});
    SetArtRecordSource(nullptr);
    GetArtCache().clear();
    testsupport::ReleaseModifiers();
    WorldTest::TearDown();
  }
  DragGump* lift(Item* item) {
    PickUpItem(item, 0);
    sent.clear();
    return static_cast<DragGump*>(g_liftedItem.dragGump.get());
  }
  // The window of a backpack (art 60) beside the player, 200 x 200 with no art served.
  ContainerGump* openPack(uint32_t serial) {
    Item* pack = groundItem(serial, G::kContainer);
    auto* window = new ContainerGump(0, 0, nullptr, pack, 1, 200, 200, 60);
    AddGump(window, nullptr);
    return window;
  }

  std::map<int, std::vector<uint8_t>> m_arts;
  WorldHooks m_savedHooks;
};

TEST_F(DragContainerTest, TheCarriedPictureShowsTheAmountAndThePile) {
  struct Case {
    uint16_t graphic;
    uint16_t amount;
    int width;  // of the picture hanging at the pointer
  };
  const Case cases[] = {
      {3821, 1, 10},          // one coin
      {3821, 3, 12},          // a few: the next art
      {3821, 6, 14},          // many: the one after
      {G::kPile, 1, 16},      // one reagent
      {G::kPile, 2, 16 + 5},  // a pile: two copies 5 pixels apart
  };
  uint32_t serial = 0x40000100;
  for (const Case& c : cases) {
    Item* item = groundItem(++serial, c.graphic, 1, 0, c.amount);
    DragGump* drag = lift(item);
    ASSERT_NE(drag, nullptr) << c.graphic << " x" << c.amount;
    EXPECT_EQ(drag->width, c.width) << c.graphic << " x" << c.amount;
    EXPECT_EQ(g_mouseCaptureGump, drag);
    // The pile's second copy covers the corner the first leaves empty.
    Bitmap16* picture = drag->currentBitmap();
    EXPECT_EQ(picture->pixels[(picture->height - 1) * picture->width + picture->width - 1] != 0, true);
    DestroyDragGump(g_liftedItem.dragGump);
    EXPECT_EQ(g_itemHeld, 0);
  }
}

TEST_F(DragContainerTest, DroppingOntoObjects) {
  Item* pile = groundItem(0x40000200, G::kPile, 1, 1, 5);
  Item* otherHue = groundItem(0x40000201, G::kPile, 1, 1, 5);
  otherHue->hue = 33;
  Item* far = groundItem(0x40000202, G::kPile, 5, 0, 5);
  Mobile* mobile = groundMobile(0x300);
  struct Case {
    const char* name;
    WorldObject* target;
    std::vector<Bytes> expected;
    std::vector<int> sounds;
  };
  const Case cases[] = {
      {"a pile of the same kind takes it on top", pile, {Drop(0x40000210, kPlayerX + 1, kPlayerY + 1, 0, 0x40000200)}, {}},
      {"a pile of another hue refuses", otherHue, {}, {kDropRefusedSound}},
      {"out of reach refuses", far, {}, {kDropRefusedSound}},
      {"a mobile takes it", mobile, {Drop(0x40000210, 0xFFFF, 0xFFFF, 0, 0x300)}, {}},
  };
  for (const Case& c : cases) {
    g_sounds.clear();
    DragGump* drag = lift(groundItem(0x40000210, G::kPile, 0, 1, 3));
    ASSERT_NE(drag, nullptr) << c.name;
    EXPECT_TRUE(drag->dropOnObject(c.target)) << c.name;
    EXPECT_EQ(sent, c.expected) << c.name;
    EXPECT_EQ(g_sounds, c.sounds) << c.name;
    // A sent drop lets the picture go; a refused one keeps it at the pointer.
    EXPECT_EQ(KZ_IS_VALID(drag), c.expected.empty()) << c.name;
    DestroyDragGump(g_liftedItem.dragGump);
    FreeDeadGumps();
  }
}

TEST_F(DragContainerTest, AContainerWindowOpensAndClosesWithItsSounds) {
  ContainerGump* window = openPack(0x40000300);
  EXPECT_EQ(g_sounds, (std::vector<int>{72}));
  window->onRightMouseUp(5, 5);
  EXPECT_FALSE(KZ_IS_VALID(window));
  EXPECT_EQ(g_sounds, (std::vector<int>{72, 88}));
  EXPECT_EQ(ContainerOpenSound(62), 47);
  EXPECT_EQ(ContainerCloseSound(62), 46);
  EXPECT_EQ(ContainerOpenSound(9), 0);
}

TEST_F(DragContainerTest, DropsIntoTheWindowStayInsideTheItemArea) {
  ContainerGump* window = openPack(0x40000400);
  // The item area of art 60 runs from 44,65 to 186,159; the carried picture is 16 x 16.
  struct Case {
    const char* name;
    int x, y;
    uint16_t expectedX, expectedY;
  };
  const Case cases[] = {
      {"in the middle, centred on the pointer", 100, 100, 92, 92},
      {"at the far right, moved left to end at the edge", 199, 100, 170, 92},
      {"above the top-left, moved to the corner", 0, 0, 44, 65},
  };
  for (const Case& c : cases) {
    lift(groundItem(0x40000410, G::kPile, 0, 1, 1));
    EXPECT_TRUE(window->dropItem(c.x, c.y)) << c.name;
    EXPECT_EQ(sent, (std::vector<Bytes>{Drop(0x40000410, c.expectedX, c.expectedY, 0, 0x40000400)})) << c.name;
    EXPECT_EQ(g_liftedItem.dragGump, nullptr) << c.name;
  }
}

TEST_F(DragContainerTest, ItemsInTheWindowArePlacedDrawnAndHit) {
  // The highlight is a hue: with a table whose every hue is green.
  LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x03E0, "green"))));
  ContainerGump* window = openPack(0x40000500);
  auto* pack = static_cast<ContainerItem*>(FindObjectBySerial(0x40000500));
  AddItemToContainer(0x40000501, G::kPile, 0, 1, 0, 100, pack->serial, 0);
  Item* item = static_cast<Item*>(FindObjectBySerial(0x40000501));
  ASSERT_NE(item, nullptr);
  window->placeItem(item);
  EXPECT_EQ(item->x, 45);  // x 0 is left of the area (44)
  EXPECT_EQ(item->y, 100);
  EXPECT_EQ(window->itemAt(45, 100), item);
  EXPECT_EQ(window->itemAt(60, 115), item);
  EXPECT_EQ(window->itemAt(61, 100), nullptr);
  // Its pixels are in the picture, red; hovering it draws it in the highlight hue.
  Bitmap16* picture = window->currentBitmap();
  const uint16_t before = picture->pixels[100 * picture->width + 50];
  EXPECT_EQ(before, 0x7C00);
  window->onMouseOver(50, 105);
  EXPECT_EQ(window->pointedItem, item);
  EXPECT_NE(picture->pixels[100 * picture->width + 50], before);
  window->onMouseLeave();
  EXPECT_EQ(picture->pixels[100 * picture->width + 50], before);
}

TEST_F(DragContainerTest, ClicksInTheWindowLookUseAndLift) {
  ContainerGump* window = openPack(0x40000600);
  AddItemToContainer(0x40000601, G::kPile, 0, 1, 50, 100, 0x40000600, 0);
  window->redraw({0, 0, 200, 200});
  const uint32_t dc = GetDoubleClickTime();
  Bytes look = {0x09, 0x40, 0x00, 0x06, 0x01};
  Bytes use = {0x06, 0x40, 0x00, 0x06, 0x01};
  Bytes lift = {0x07, 0x40, 0x00, 0x06, 0x01, 0x00, 0x01};
  struct Case {
    const char* name;
    std::vector<char> steps;  // p press, r release, t tick past the double-click time, m move 4, M move 5
    Bytes expected;
  };
  const Case cases[] = {
      {"a click looks", {'p', 'r', 't'}, look},
      {"a double click uses", {'p', 'r', 'p', 'r'}, use},
      {"a hold lifts", {'p', 't'}, lift},
      {"a 5-pixel move lifts", {'p', 'M'}, lift},
  };
  for (const Case& c : cases) {
    sent.clear();
    for (char s : c.steps) {
      switch (s) {
        case 'p': window->onMouseDown(55, 105); break;
        case 'r': window->onMouseUp(55, 105); break;
        case 't': worldtest::g_now += dc + 1; window->onMouseTick(); break;
        case 'm': window->onMouseDrag(59, 105); break;
        case 'M': window->onMouseDrag(60, 105); break;
      }
    }
    ASSERT_FALSE(sent.empty()) << c.name;
    EXPECT_EQ(sent.back(), c.expected) << c.name;
    DestroyDragGump(g_liftedItem.dragGump);
    if (FindObjectBySerial(0x40000601) == nullptr) AddItemToContainer(0x40000601, G::kPile, 0, 1, 50, 100, 0x40000600, 0);
    worldtest::g_now += 10 * dc;
    window->onMouseTick();
  }
  // A 4-pixel move is still a click.
  sent.clear();
  window->onMouseDown(55, 105);
  window->onMouseDrag(59, 105);
  EXPECT_TRUE(sent.empty());
}

}  // namespace

namespace {

TEST_F(DragContainerTest, ClosingTheBankWindowForgetsTheBoxOnce) {
  struct Case {
    const char* name;
    bool byThePlayerUpdate;
  };
  for (const Case& c : {Case{"a right click", false}, Case{"the player's update", true}}) {
    Item* box = AllocItem(0x40000900, G::kContainer, 0);
    box->equipOn(g_player, 29);
    auto* window = new ContainerGump(0, 0, nullptr, box, 1, 200, 200, 60);
    AddGump(window, nullptr);
    EXPECT_EQ(g_bankGump, window) << c.name;
    g_sounds.clear();
    if (c.byThePlayerUpdate) {
      CloseBankGump();
    } else {
      window->onRightMouseUp(5, 5);
    }
    EXPECT_FALSE(KZ_IS_VALID(window)) << c.name;
    EXPECT_EQ(g_bankGump, nullptr) << c.name;
    EXPECT_EQ(g_player->layers[29], nullptr) << c.name;
    EXPECT_EQ(find(0x40000900), nullptr) << c.name;
    EXPECT_EQ(g_sounds, (std::vector<int>{88})) << c.name;
    FreeDeadGumps();
  }
}

}  // namespace

namespace {

TEST_F(DragContainerTest, AClickAsksForTheMenuWhenItsShiftStateMatchesTheOption) {
  ContainerGump* window = openPack(0x40000a00);
  AddItemToContainer(0x40000a01, G::kPile, 0, 1, 50, 100, 0x40000a00, 0);
  window->redraw({0, 0, 200, 200});
  const Bytes look = {0x09, 0x40, 0x00, 0x0a, 0x01};
  const Bytes menu = {0xBF, 0, 9, 0, 0x13, 0x40, 0x00, 0x0a, 0x01};
  struct Case {
    bool shift;
    uint8_t option;
    bool menusServed;
    std::vector<Bytes> expected;
  };
  const Case cases[] = {
      {true, 1, true, {menu, look}},
      {false, 1, true, {look}},
      {false, 0, true, {menu, look}},
      {true, 1, false, {look}},
  };
  const uint8_t savedOption = g_optShiftForContext;
  for (const Case& c : cases) {
    SetCharacterListFlags(c.menusServed ? 1u << 3 : 0);
    g_optShiftForContext = c.option;
    g_shiftAtLeftRelease = c.shift;
    sent.clear();
    window->onMouseDown(55, 105);
    window->onMouseUp(55, 105);
    worldtest::g_now += GetDoubleClickTime() + 1;
    window->onMouseTick();
    EXPECT_EQ(sent, c.expected) << "shift " << c.shift << " option " << int(c.option);
    worldtest::g_now += 10 * GetDoubleClickTime();
  }
  g_optShiftForContext = savedOption;
  g_shiftAtLeftRelease = false;
  SetCharacterListFlags(0);
}

}  // namespace

namespace {

// A step closes the windows of containers the player left behind: measured to the outermost
// container, 3 cells along x and y at most.
TEST_F(DragContainerTest, ContainerWindowsOutOfReachCloseWhenThePlayerMoves) {
  struct Case {
    const char* name;
    int dx, dy;
    bool inner;  // the window shows a bag inside the box
    bool stays;
  };
  const Case cases[] = {
      {"beside", 1, 0, false, true},
      {"3 cells east", 3, 0, false, true},
      {"3 cells diagonally", -3, 3, false, true},
      {"4 cells east", 4, 0, false, false},
      {"4 cells south", 0, 4, false, false},
      {"a bag in a box beside", 1, 0, true, true},
      {"a bag in a box 4 cells west", -4, 0, true, false},
  };
  g_worldHooks.closeContainerGumpsOutOfReach = CloseContainerGumpsOutOfReach;
  uint32_t serial = 0x40000b00;
  for (const Case& c : cases) {
    Item* box = groundItem(serial, G::kContainer, c.dx, c.dy);
    Item* shown = box;
    if (c.inner) {
      AddItemToContainer(serial + 1, G::kContainer, 0, 1, 20, 20, serial, 0);
      shown = find(serial + 1);
      ASSERT_NE(shown, nullptr) << c.name;
    }
    auto* window = new ContainerGump(0, 0, nullptr, shown, 1, 200, 200, 60);
    AddGump(window, nullptr);
    // A second window, of a box at the player's feet, stays in every case.
    auto* near = new ContainerGump(0, 0, nullptr, groundItem(serial + 2, G::kContainer, 0, 0), 1, 200, 200, 60);
    AddGump(near, nullptr);
    CloseGumpsOutOfReach();
    EXPECT_EQ(KZ_IS_VALID(window), c.stays) << c.name;
    EXPECT_TRUE(KZ_IS_VALID(near)) << c.name;
    DestroyAllGumps();
    FreeDeadGumps();
    serial += 0x10;
  }
}

// Texts over an item shown in a window stand in that window: a container's content window, or the
// paperdoll of the mobile wearing it; an item on the ground is shown in none.
TEST_F(DragContainerTest, AnItemIsShownInItsContainersWindowOrItsWearersPaperdoll) {
  ContainerGump* pack = openPack(0x40000c00);
  AddItemToContainer(0x40000c01, G::kPile, 0, 1, 50, 100, 0x40000c00, 0);
  Item* groundPile = groundItem(0x40000c02, G::kPile, 2, 0);
  Item* shirt = AllocItem(0x40000c03, G::kShirt, 0);
  shirt->equipOn(g_player, 5);
  EXPECT_EQ(FindGumpShowingObject(find(0x40000c01)), pack);
  EXPECT_EQ(FindGumpShowingObject(groundPile), nullptr);
  EXPECT_EQ(FindGumpShowingObject(shirt), nullptr) << "no paperdoll open";
  EXPECT_EQ(FindGumpShowingObject(find(0x40000c00)), nullptr) << "the pack itself lies on the ground";
}

}  // namespace

namespace {

// Content windows of a backpack (art 60, 200 x 170 red) whose minimized picture is art 80 (40 x 30
// green); no item art is served, so items are measured as points.
class BackpackWindowTest : public worldtest::WorldTest {
 protected:
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    g_worldHooks = m_savedHooks;
    WorldTest::TearDown();
  }
  ContainerGump* open(uint32_t serial) {
    Item* pack = groundItem(serial, G::kContainer);
    auto* window = new ContainerGump(10, 10, nullptr, pack, 1, 200, 170, 60);
    AddGump(window, nullptr);
    return window;
  }
  static uint16_t Shown(ContainerGump* window, int x, int y) {
    const Bitmap16* b = window->currentBitmap();
    return b != nullptr && x < b->width && y < b->height ? b->pixels[size_t(y) * b->width + size_t(x)] : 0;
  }
  WorldHooks m_savedHooks = g_worldHooks;
  testsupport::GumpRectArt arts{{{60, {200, 170, 0x7C00}}, {80, {40, 30, 0x03E0}}}};
};

TEST_F(BackpackWindowTest, TheHotSpotMinimizesToArt80AndADoubleClickRestores) {
  ContainerGump* window = open(0x40000d00);
  EXPECT_EQ(Shown(window, 150, 150), 0x7C00);
  Gump* spot = nullptr;
  for (Gump* child = window->lastChild; child != nullptr; child = child->prev) {
    if (child->isButtonGump() && child->x == 103 && child->y == 161) spot = child;
  }
  ASSERT_NE(spot, nullptr);
  spot->onMouseDown(2, 2);
  spot->onMouseUp(2, 2);
  EXPECT_TRUE(window->minimized);
  EXPECT_EQ(Shown(window, 20, 15), 0x03E0);
  EXPECT_FALSE(window->hitTest(150, 150)) << "only the small picture is hit";
  EXPECT_TRUE(window->hitTest(20, 15));
  for (int click = 0; click < 2; ++click) {
    window->onMouseDown(20, 15);
    window->onMouseUp(20, 15);
  }
  EXPECT_FALSE(window->minimized);
  EXPECT_EQ(Shown(window, 150, 150), 0x7C00);
  EXPECT_EQ((std::vector<int>{window->x, window->y}), (std::vector<int>{10, 10}));
}

// An item the server adds at the window's edge is kept inside the art's item area (art 60: x from
// 44, y from 65): at 0, 0 it stands at 45, 66; without a window the position stays as sent.
TEST_F(BackpackWindowTest, AnItemAddedAtTheEdgeIsKeptInsideTheItemArea) {
  g_worldHooks.placeContainerItem = [](Gump* window, Item* item) {
    if (window->isContainerGump()) static_cast<ContainerGump*>(window)->placeItem(item);
  };
  open(0x40000e00);
  AddItemToContainer(0x40000e01, G::kPile, 0, 1, 0, 0, 0x40000e00, 0);
  ASSERT_NE(find(0x40000e01), nullptr);
  EXPECT_EQ((std::vector<int>{find(0x40000e01)->x, find(0x40000e01)->y}), (std::vector<int>{45, 66}));
  groundItem(0x40000e10, G::kContainer, 2, 0);
  AddItemToContainer(0x40000e11, G::kPile, 0, 1, 0, 0, 0x40000e10, 0);
  EXPECT_EQ((std::vector<int>{find(0x40000e11)->x, find(0x40000e11)->y}), (std::vector<int>{0, 0}));
}

}  // namespace

namespace {

// Closing a container's window forgets what it holds (the server sends it again on the next open);
// the container itself stays in the world.
TEST_F(BackpackWindowTest, ClosingTheWindowForgetsTheContents) {
  ContainerGump* window = open(0x40000f00);
  AddItemToContainer(0x40000f01, G::kPile, 0, 1, 50, 80, 0x40000f00, 0);
  AddItemToContainer(0x40000f02, G::kPile, 0, 1, 60, 90, 0x40000f00, 0);
  window->onRightMouseUp(5, 5);
  FreeDeadGumps();
  EXPECT_EQ(find(0x40000f01), nullptr);
  EXPECT_EQ(find(0x40000f02), nullptr);
  EXPECT_NE(find(0x40000f00), nullptr);
}

}  // namespace

namespace {

// A text over an item in the window stands in the window, at the item; it closes with the window.
TEST_F(BackpackWindowTest, TextsOverItemsInTheWindowStandThereAndCloseWithIt) {
  InstallOverheadTextHooks();
  ContainerGump* window = open(0x40001000);
  AddItemToContainer(0x40001001, G::kPile, 0, 1, 60, 90, 0x40001000, 0);
  find(0x40001001)->addOverheadText("a pile", 0, 3);
  auto texts = [] {
    std::vector<Gump*> found;
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) {
      if (g->isBarkGump()) found.push_back(g);
    }
    return found;
  };
  ASSERT_EQ(texts().size(), 1u);
  EXPECT_EQ(texts()[0]->anchorGump(), window);
  window->onRightMouseUp(5, 5);
  FreeDeadGumps();
  EXPECT_TRUE(texts().empty());
}

}  // namespace
