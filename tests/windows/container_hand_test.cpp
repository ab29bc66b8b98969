// Container and trade windows under the user's hand: presses, moves and releases go through the
// main window's mouse routing and the hover step on a driven clock, and what the server receives,
// the sounds played and the window in front are checked.
#include <algorithm>
#include <string>
#include <vector>

#include "base/random.h"
#include "datagen/scene_graphics.h"
#include "graphics/back_buffer.h"
#include "hand_fixture.h"
#include "support/gump_rects.h"
#include "windows/container_gump.h"
#include "windows/trade_gump.h"
#include "world/object_gumps.h"
#include "world/object_manager.h"

namespace {

using G = datagen::SceneGraphics;
using namespace handtest;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

// A backpack's window (art 60, 200 x 170 grey) at 100,100 holding two red 16-pixel items side by side: the
// first on screen at 150..165, 200..215, the second just right of it at 166..181.
class BackpackHandTest : public handtest::HandTest {
 protected:
  static constexpr uint32_t kPack = 0x40000700, kFirst = 0x40000701, kSecond = 0x40000702;
  void SetUp() override {
    HandTest::SetUp();
    Item* pack = groundItem(kPack, G::kContainer);
    auto* window = new ContainerGump(100, 100, nullptr, pack, 1, 200, 170, 60);
    AddGump(window, nullptr);
    AddItemToContainer(kFirst, G::kPile, 0, 1, 50, 100, kPack, 0);
    AddItemToContainer(kSecond, G::kPile, 0, 1, 66, 100, kPack, 0);
    window->redraw({0, 0, 200, 170});
    sent.clear();
  }
  testsupport::GumpRectArt arts{{{60, {200, 170, 0x4210}}}, 16};
};

// A container's window goes when the server removes the container (a corpse that decays, a chest
// taken away): it shows nothing that is there any more.
class ContainerWindowTest : public handtest::HandTest {
 protected:
  testsupport::GumpRectArt arts{{{60, {200, 170, 0x4210}}, {61, {160, 150, 0x4210}}}, 16};
};

TEST_F(ContainerWindowTest, ItGoesWithTheContainer) {
  struct Case {
    const char* name;
    uint16_t graphic, art;
  };
  const Case cases[] = {{"a corpse", G::kCorpse, 61}, {"a chest", G::kChest, 60}};
  for (const Case& c : cases) {
    constexpr uint32_t kBox = 0x40000710, kInside = 0x40000711;
    handle(testsupport::WorldItemMessage({kBox, c.graphic, {}, {}, kPlayerX + 1, kPlayerY, {}, 0, {}, {}}));
    handle(testsupport::ContainerContentMessage({{kInside, G::kPile, 0, 1, 50, 60, kBox, 0}}));
    handle({0x24, 0x40, 0x00, 0x07, 0x10, 0x00, static_cast<uint8_t>(c.art)});
    auto windows = [] {
      int n = 0;
      for (Gump* g = g_gumpListHead; g; g = g->next) n += g->isContainerGump() && g->active;
      return n;
    };
    ASSERT_EQ(windows(), 1) << c.name;
    handle(testsupport::DeleteObjectMessage(kBox));
    FreeDeadGumps();
    EXPECT_EQ(windows(), 0) << c.name;
    EXPECT_EQ(FindItemBySerial(kInside), nullptr) << c.name;
  }
}

// What a click or a hold acts on is the item under the press, wherever the pointer went since.
TEST_F(BackpackHandTest, AClickOrALiftActsOnTheItemUnderThePress) {
  struct Case {
    const char* name;
    bool held;         // the button stays down
    int moveX, moveY;  // where the pointer goes within the double-click time
    Bytes expected;
  };
  const Case cases[] = {
      {"a click, then the pointer onto the neighbour", false, 170, 205, Look(kFirst)},
      {"a click, then the pointer onto empty space", false, 155, 240, Look(kFirst)},
      {"a hold while the pointer slides 4 pixels onto the neighbour", true, 167, 205, Lift(kFirst)},
  };
  for (const Case& c : cases) {
    sent.clear();
    const int pressX = c.held ? 163 : 155;
    press(pressX, 205);
    if (!c.held) release(pressX, 205);
    moveTo(c.moveX, c.moveY);
    wait(kDoubleClickMs + 1);
    EXPECT_EQ(sent, std::vector<Bytes>{c.expected}) << c.name;
    if (c.held) release(c.moveX, c.moveY);
    DestroyDragGump(g_liftedItem.dragGump);
    FreeDeadGumps();
    if (find(kFirst) == nullptr) AddItemToContainer(kFirst, G::kPile, 0, 1, 50, 100, kPack, 0);
    wait(10 * kDoubleClickMs);
  }
}

// A mobile's figure in the window takes its hue without the high bits, and shows its own colours
// with bit 0x4000; a pile beside it in hue 0x21 shows what the hue makes of the art.
TEST_F(BackpackHandTest, AMobilesFigureTakesItsHueWithoutTheHighBits) {
  AddItemToContainer(0x40000710, G::kPile, 0, 1, 100, 130, kPack, 0x21);
  struct Case {
    uint16_t hue;
    bool ownColours;
  };
  for (const Case& c : {Case{0x8021, false}, Case{0x4021, true}}) {
    AddItemToContainer(0x00000705, 2, 0, 1, 130, 130, kPack, c.hue);  // body 2: a figurine
    ContainerGump* window = static_cast<ContainerGump*>(find(kPack)->containerGump.get());
    window->redraw({0, 0, 200, 170});
    const Bitmap16& shown = *window->currentBitmap();
    const uint16_t figure = shown.pixels[size_t(135) * shown.width + 135];
    const uint16_t pile = shown.pixels[size_t(135) * shown.width + 105];
    EXPECT_NE(pile, kRed);
    EXPECT_EQ(figure, c.ownColours ? kRed : pile) << std::hex << c.hue;
  }
}

// The trade window (art 2150, 300 x 200) with both offers, each holding one item at 20,20; the offer
// art 82 (110 x 70) has a transparent corner from 80,50.
class TradeHandTest : public handtest::HandTest {
 protected:
  static constexpr uint32_t kPartner = 0x00000F00, kOwnBox = 0x40000F01, kTheirBox = 0x40000F02;
  static constexpr uint32_t kOwnItem = 0x40000F11, kTheirItem = 0x40000F12;
  void SetUp() override {
    HandTest::SetUp();
    SetGameWindowSize(640, 480);
    g_gameAreaPosition = {0, 0};
    groundMobile(kPartner);
    groundItem(kOwnBox, G::kContainer, 2, 0);
    groundItem(kTheirBox, G::kContainer, 2, 1);
    Bytes open = Cat({{0x6F, 0, 0, 0}, B32(kPartner), B32(kOwnBox), B32(kTheirBox), {1}, testsupport::Text("Aldo", 30)});
    open[2] = uint8_t(open.size());
    handle(open);
    trade = FindTradeGump(kOwnBox);
    ASSERT_NE(trade, nullptr);
    AddItemToContainer(kOwnItem, G::kPile, 0, 1, 20, 20, kOwnBox, 0);
    AddItemToContainer(kTheirItem, G::kPile, 0, 1, 20, 20, kTheirBox, 0);
    for (ContainerGump* view : {trade->ownView(), trade->partnerView()}) view->redraw({0, 0, view->width, view->height});
    sent.clear();
  }
  // A screen point at an offset inside a view.
  static std::pair<int, int> In(const Gump* view, int dx, int dy) {
    int x = 0, y = 0;
    GetGumpAbsolutePosition(view, x, y);
    return {x + dx, y + dy};
  }
  Bytes cancel() const { return Cat({{0x6F, 0x00, 0x11, 0x01}, B32(kOwnBox), B32(0), B32(0), {0}}); }

  testsupport::GumpRectArt arts{{{2150, {300, 200, 0x4210}}, {82, {110, 70, kRed, 80, 50, 110, 70}}}, 16};
  TradeGump* trade = nullptr;
};

TEST_F(TradeHandTest, ARightClickOnAnOfferIsTheWindowsCancel) {
  for (ContainerGump* view : {trade->ownView(), trade->partnerView()}) {
    sent.clear();
    const auto [ix, iy] = In(view, 25, 25);  // on the offered item
    rightClick(ix, iy);
    const auto [ex, ey] = In(view, 90, 60);  // on the view's transparent art
    rightClick(ex, ey);
    FreeDeadGumps();
    EXPECT_EQ(sent, (std::vector<Bytes>{cancel(), cancel()}));
    ASSERT_EQ(FindTradeGump(kOwnBox), trade) << "the window waits for the server's close";
    EXPECT_NE(trade->ownView(), nullptr);
    EXPECT_NE(trade->partnerView(), nullptr);
  }
}

TEST_F(TradeHandTest, OnlyTheOwnOfferIsLiftedFrom) {
  struct Case {
    const char* name;
    bool own;
    std::vector<Bytes> expected;
  };
  const Case cases[] = {
      {"the partner's offer", false, {}},
      {"the own offer", true, {Lift(kOwnItem)}},
  };
  for (const Case& c : cases) {
    sent.clear();
    const auto [x, y] = In(c.own ? trade->ownView() : trade->partnerView(), 25, 25);
    press(x, y);
    wait(kDoubleClickMs + 1);
    const std::vector<Bytes> lifted(sent.begin(), sent.begin() + std::min<size_t>(sent.size(), 1));
    release(x, y);
    EXPECT_EQ(lifted, c.expected) << c.name;
    wait(10 * kDoubleClickMs);
  }
}

TEST_F(TradeHandTest, APressRaisesTheWindowAndADragOfEmptySpaceMovesIt) {
  auto* other = new ContainerGump(0, 0, nullptr, groundItem(0x40000F20, G::kContainer), 1, 50, 50, 2150);
  AddGump(other, nullptr);
  ASSERT_EQ(g_gumpListHead, other);
  const int startX = trade->x, startY = trade->y;
  const ContainerGump* view = trade->ownView();
  const int viewX = view->x, viewY = view->y;
  const auto [x, y] = In(view, 60, 40);  // the art, no item
  press(x, y);
  EXPECT_EQ(g_gumpListHead, trade);
  moveTo(x + 20, y + 10);
  release(x + 20, y + 10);
  EXPECT_EQ((std::vector<int>{trade->x, trade->y}), (std::vector<int>{startX + 20, startY + 10}));
  EXPECT_EQ((std::vector<int>{view->x, view->y}), (std::vector<int>{viewX, viewY})) << "the view stays in its place";
}

TEST_F(TradeHandTest, NothingIsDroppedIntoThePartnersOffer) {
  Item* carried = groundItem(0x40000F30, G::kPile, 1, 0);
  PickUpItem(carried, 0);
  sent.clear();
  const auto [x, y] = In(trade->partnerView(), 60, 40);
  moveTo(x, y);
  release(x, y);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(g_sounds, std::vector<int>{kDropRefusedSound});
  EXPECT_NE(g_liftedItem.dragGump, nullptr) << "the item stays at the pointer";
  // Into the own offer it goes.
  g_sounds.clear();
  const auto [ox, oy] = In(trade->ownView(), 60, 40);
  moveTo(ox, oy);
  release(ox, oy);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], 0x08);
  EXPECT_EQ(Bytes(sent[0].begin() + 10, sent[0].end()), B32(kOwnBox));
}

// A window of art 9 changes its picture at 45,30 to art 70 after 20 updates, back to art 69 after the
// generator's next 5 + (41 % 20) = 6 (seeded with 1), and so on.
using ContainerHandTest = handtest::HandTest;

TEST_F(ContainerHandTest, TheArt9WindowAnimatesOnTheSharedThreshold) {
  testsupport::GumpRectArt arts{{{9, {175, 200, 0x4210}}, {69, {10, 10, 0x03E0}}, {70, {10, 10, 0x001F}}}};
  g_containerAnimationThreshold = 20;
  KzSrand(1);
  auto* window = new ContainerGump(0, 0, nullptr, groundItem(0x40000F40, G::kContainer), 1, 175, 200, 9);
  AddGump(window, nullptr);
  const auto shown = [window] { return window->currentBitmap()->pixels[size_t(32) * window->width + 47]; };
  std::vector<uint16_t> seen;
  for (int update = 1; update <= 26; ++update) {
    UpdateGumps();
    if (update == 19 || update == 20 || update == 25 || update == 26) seen.push_back(shown());
  }
  EXPECT_EQ(seen, (std::vector<uint16_t>{0x4210, 0x001F, 0x001F, 0x03E0}));
}

}  // namespace
