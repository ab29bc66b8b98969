// A container's window open while the server fills it, empties it and moves its items, and while the
// pointer passes over them and the player's hand lifts one and drops it: after each change the frame
// shows exactly what the windows drawn whole once show. Each change arrives as a player meets it (a server message through its handler, the
// pointer through the hover step); the windows open as the server opens them (0x24).
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "datagen/gump_art.h"
#include "datagen/hues.h"
#include "graphics/back_buffer.h"
#include "graphics/hues.h"
#include "graphics/presentation.h"
#include "platform/presenter.h"
#include "shell/frame.h"
#include "shell/world_pointer_fixture.h"
#include "support/world_messages.h"
#include "windows/container_gump.h"
#include "world/world_objects.h"

namespace pointer_test {
namespace {

using testsupport::Cat;
using testsupport::ContainedItem;

constexpr uint32_t kBag = 0x40000a00;
constexpr uint32_t kStock = 0x40000a01;  // a vendor's stock box, which keeps its items sorted by x
constexpr uint32_t kFirstItem = 0x40000a10;
constexpr int kFilled = 30;

// 0x24: a container's window in an art.
Bytes OpenMessage(uint32_t serial, uint16_t art) { return Cat({{0x24}, testsupport::B32(serial), testsupport::B16(art)}); }

class ContainerFillTest : public WorldPointerTest {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    capture = CaptureFrames();
    // Each hue a colour of its own, so that items over each other show which lies on top, and the
    // highlight of the item under the pointer shows where it is drawn.
    std::vector<datagen::HueRecord> hues;
    for (int i = 0; i < 3000; ++i) hues.push_back(datagen::RampHue(static_cast<uint16_t>(0x0421 + (i * 0x0BD3) % 0x7BDE), "h"));
    LoadHuesFrom(datagen::EncodeHues(hues));
    setGumpArtSize(60, 200, 170);   // the chest's: item area 44, 65 to 186, 159
    setGumpArtSize(61, 160, 150);   // the bag's: item area 29, 34 to 137, 128
    setGumpArtSize(71, 170, 150);   // the vendor stock box's: item area 16, 10 to 148, 138
    setGumpArtSize(2330, 282, 230); // the game board's: item area 0, 0 to 282, 230, under a band of 20
  }
  void TearDown() override {
    LoadHuesFrom({});
    SetPresenter(nullptr);
    WorldPointerTest::TearDown();
  }
  // A window the server opens on a container, placed where the test looks at it.
  ContainerGump* open(uint32_t serial, uint16_t art, int x, int y) {
    handle(OpenMessage(serial, art));
    Gump* window = FindObjectBySerial(serial)->containerGump;
    EXPECT_NE(window, nullptr);
    if (window == nullptr || !window->isContainerGump()) return nullptr;
    window->x = x;
    window->y = y;
    return static_cast<ContainerGump*>(window);
  }
  // A game board's piece: gump art `graphic` less the boards' offset, a solid w x h square, or one
  // with holes that the pieces below show through.
  void ownPieceArt(uint16_t graphic, int w, int h, bool holes) {
    datagen::AsciiArt piece;
    piece.legend = {{'#', 0x7C00}, {'.', 0}};
    for (int y = 0; y < h; ++y) {
      std::string row;
      for (int x = 0; x < w; ++x) row += holes && (x + y) % 5 == 0 ? '.' : '#';
      piece.rows.push_back(row);
    }
    m_ownGumpArts[graphic - kBoardArtOffset] =
        OwnArt{datagen::EncodeGumpArt(piece), datagen::GumpSizeExtra(uint32_t(w), uint32_t(h))};
    GetArtCache().clear();
  }
  // The screen with every open container window drawn whole again from what its container holds.
  std::vector<uint16_t> drawnWhole() {
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) {
      if (g->isContainerGump()) static_cast<ContainerGump*>(g)->redraw({0, 0, g->width, g->height});
    }
    PresentFrame();
    RenderFrame();
    return capture->pixels();
  }
  // Changes made one by one: each shows on screen, and the screen after it is what the windows drawn
  // whole show.
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  template <size_t N>
  void showsEachAsDrawnWhole(const Change (&changes)[N]) {
    std::vector<uint16_t> before = capture->pixels();
    for (const Change& change : changes) {
      change.make();
      if (HasFatalFailure()) return;
      tick(33);
      RenderFrame();
      const std::vector<uint16_t> shown = capture->pixels();
      EXPECT_GT(DifferingPixels(shown, before), 0u) << change.what << ": seen on screen";
      ASSERT_EQ(DifferingPixels(shown, drawnWhole()), 0u) << change.what;
      before = shown;
    }
  }
  platform::CapturePresenter* capture = nullptr;
};

// The chest's first filling: thirty items over each other, one in three a pile (drawn twice, the
// second copy 5 pixels right and down), each in a hue of its own; and a pile alone at 150, 125.
std::vector<ContainedItem> Filling() {
  std::vector<ContainedItem> items;
  for (int i = 0; i < kFilled; ++i) {
    items.push_back({kFirstItem + uint32_t(i), G::kPile, 0, uint16_t(i % 3 == 0 ? 5 : 1), uint16_t(50 + (i * 13) % 70),
                     uint16_t(70 + (i * 7) % 50), kChest, uint16_t(2 + i * 37)});
  }
  items.push_back({kFirstItem + kFilled, G::kPile, 0, 7, 150, 125, kChest, 900});
  return items;
}

// The same on a back buffer of 555 pixels and of 565, where the window's picture holds the item
// art repacked.
class ContainerFillOnScreenTest : public ContainerFillTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ContainerFillTest::SetUp();
    g_greenShift = GetParam();
  }
  void TearDown() override {
    g_greenShift = 5;
    ContainerFillTest::TearDown();
  }
};
INSTANTIATE_TEST_SUITE_P(GreenShifts, ContainerFillOnScreenTest, ::testing::Values(5, 6));

TEST_P(ContainerFillOnScreenTest, EveryChangeShowsAsTheWindowDrawnWholeShowsIt) {
  groundItem(kChest, G::kContainer);
  groundItem(kStock, G::kVendorStock, 0, 1);
  ContainerGump* chest = open(kChest, 60, 200, 40);
  ASSERT_NE(chest, nullptr);
  RenderFrame();
  const int loneX = chest->x + 152, loneY = chest->y + 127;  // on the lone pile's first copy
  ContainerGump* bag = nullptr;

  const Change changes[] = {
      {"0x3C: the chest filled", [&] { handle(testsupport::ContainerContentMessage(Filling())); }},
      {"0x25: an item put over others", [&] {
         handle(testsupport::ContainerItemMessage({kFirstItem + 100, G::kPile, 0, 1, 60, 80, kChest, 500}));
       }},
      {"0x25: the bottom item moved elsewhere in the chest", [&] {
         handle(testsupport::ContainerItemMessage({kFirstItem, G::kPile, 0, 5, 90, 100, kChest, 2}));
       }},
      {"0x25: a pile from under others made larger", [&] {
         handle(testsupport::ContainerItemMessage({kFirstItem + 1, G::kPile, 0, 9, 63, 77, kChest, 39}));
       }},
      {"0x1D: a pile partly under another removed", [&] { handle(testsupport::DeleteObjectMessage(kFirstItem + 27)); }},
      {"0x25: an item put over the lone pile's second copy alone", [&] {
         handle(testsupport::ContainerItemMessage({kFirstItem + 101, G::kPile, 0, 1, 168, 132, kChest, 700}));
       }},
      {"0x1D: that item removed (what it covered of the second copy shows again)", [&] {
         handle(testsupport::DeleteObjectMessage(kFirstItem + 101));
       }},
      {"0x1A: an item taken out onto the ground", [&] {
         handle(testsupport::WorldItemMessage({kFirstItem + 6, G::kPile, {}, {}, uint16_t(worldtest::kPlayerX + 2),
                                               uint16_t(worldtest::kPlayerY), {}, 0, {}, {}}));
       }},
      {"0x2E: an item of the chest worn by the other character", [&] {
         handle(testsupport::EquipItemMessage(kFirstItem + 9, G::kShirt, 0, 5, kMobile, 0));
       }},
      {"the pointer onto the lone pile", [&] {
         pointAt(loneX, loneY);
         tick(33);
       }},
      {"the pointer off it", [&] {
         pointAt(chest->x + 190, chest->y + 5);
         tick(33);
       }},
      {"the player's hand lifts the lone pile whole (Shift held, a press, then a move of 8 pixels)", [&] {
         typeKeys("S");
         button(Msg::LButtonDown, loneX, loneY);
         pointAt(loneX + 8, loneY);
         tick(33);
         typeKeys("s");
         ASSERT_EQ(sentWithId(0x07).size(), 1u) << "the lift asked for";
       }},
      {"the pile dropped among the others, and the server puts it there (0x25)", [&] {
         button(Msg::LButtonUp, chest->x + 85, chest->y + 95);
         const std::vector<Bytes> drops = sentWithId(0x08);
         ASSERT_EQ(drops.size(), 1u) << "the drop asked for";
         const auto x = uint16_t(drops[0][5] << 8 | drops[0][6]), y = uint16_t(drops[0][7] << 8 | drops[0][8]);
         handle(testsupport::ContainerItemMessage({kFirstItem + kFilled, G::kPile, 0, 7, x, y, kChest, 900}));
         handle({0x29});
       }},
      {"0x3C: the chest filled anew", [&] {
         std::vector<ContainedItem> anew;
         for (int i = 0; i < 10; ++i) {
           anew.push_back({kFirstItem + 200 + uint32_t(i), G::kPile, 0, uint16_t(1 + i % 2 * 4), uint16_t(60 + i * 9),
                           uint16_t(80 + i * 5), kChest, uint16_t(1000 + i)});
         }
         anew.push_back({kBag, G::kContainer, 0, 1, 150, 70, kChest, 0});
         handle(testsupport::ContainerContentMessage(anew));
       }},
      {"0x24: the bag in the chest opened", [&] {
         bag = open(kBag, 61, 20, 230);
         ASSERT_NE(bag, nullptr);
       }},
      {"0x24: a vendor's stock box opened", [&] { ASSERT_NE(open(kStock, 71, 420, 250), nullptr); }},
      {"0x3C: the stock box filled (kept sorted by x: the leftmost lies on top)", [&] {
         handle(testsupport::ContainerContentMessage({{kFirstItem + 400, G::kPile, 0, 1, 60, 40, kStock, 30},
                                                      {kFirstItem + 401, G::kPile, 0, 5, 40, 40, kStock, 31},
                                                      {kFirstItem + 402, G::kPile, 0, 1, 80, 45, kStock, 32}}));
       }},
      {"0x25: an item into the stock box, under the one left of it and over the one right of it", [&] {
         handle(testsupport::ContainerItemMessage({kFirstItem + 403, G::kPile, 0, 1, 50, 42, kStock, 33}));
       }},
      {"0x3C: items for the bag and for the chest, both windows open", [&] {
         handle(testsupport::ContainerContentMessage({{kFirstItem + 300, G::kPile, 0, 1, 40, 40, kBag, 20},
                                                      {kFirstItem + 301, G::kPile, 0, 5, 100, 120, kChest, 21},
                                                      {kFirstItem + 302, G::kPile, 0, 5, 60, 50, kBag, 22}}));
       }},
  };
  showsEachAsDrawnWhole(changes);
}

// A game board full of pieces over each other (two pictures of different sizes, each piece in a hue
// of its own): the pointer passing over them, a press, a move that lifts one, its drop and the
// server's moves show on screen exactly what the board drawn whole once shows.
TEST_P(ContainerFillOnScreenTest, EveryChangeOnAGameBoardShowsAsTheBoardDrawnWholeShowsIt) {
  constexpr uint32_t kBoard = 0x40000c00, kFirstPiece = 0x40000c10;
  constexpr uint16_t kSquare = 13700, kTall = 13701;  // gump arts 13700 and 13701 less 11369
  ownPieceArt(kSquare, 20, 20, true);
  ownPieceArt(kTall, 12, 30, true);
  auto* board = new ContainerItem(kBoard, 4006, 0, 1);
  board->enterWorld(worldtest::kPlayerX + 1, worldtest::kPlayerY, 0);
  ContainerGump* window = open(kBoard, 2330, 150, 60);
  ASSERT_NE(window, nullptr);
  RenderFrame();
  std::vector<ContainedItem> pieces;
  for (int i = 0; i < 60; ++i) {
    pieces.push_back({kFirstPiece + uint32_t(i), i % 3 == 0 ? kTall : kSquare, 0, 1, uint16_t(20 + (i * 37) % 200),
                      uint16_t(20 + (i * 53) % 160), kBoard, uint16_t(3 + i * 41)});
  }
  // A point on a piece: the pixel right of its top left corner, which no hole takes.
  auto on = [&](int i) { return std::pair{window->x + pieces[size_t(i)].x + 1, window->y + 20 + pieces[size_t(i)].y}; };
  const int pieceX = on(59).first, pieceY = on(59).second;
  const Change changes[] = {
      {"0x3C: the board filled", [&] { handle(testsupport::ContainerContentMessage(pieces)); }},
      {"the pointer onto a piece", [&] {
         pointAt(pieceX, pieceY);
         tick(33);
       }},
      {"the pointer onto another piece", [&] {
         const auto [x, y] = on(31);
         pointAt(x, y);
         tick(33);
       }},
      {"0x25: a piece put among the others", [&] {
         handle(testsupport::ContainerItemMessage({kFirstPiece + 100, kSquare, 0, 1, 110, 90, kBoard, 777}));
       }},
      {"a press on a piece, then a move of 8 pixels that lifts it", [&] {
         button(Msg::LButtonDown, pieceX, pieceY);
         pointAt(pieceX + 8, pieceY);
         tick(33);
         ASSERT_EQ(sentWithId(0x07).size(), 1u) << "the lift asked for";
       }},
      {"the piece dropped on the board, and the server puts it there (0x25)", [&] {
         button(Msg::LButtonUp, window->x + 60, window->y + 150);
         const std::vector<Bytes> drops = sentWithId(0x08);
         ASSERT_EQ(drops.size(), 1u) << "the drop asked for";
         const auto x = uint16_t(drops[0][5] << 8 | drops[0][6]), y = uint16_t(drops[0][7] << 8 | drops[0][8]);
         handle(testsupport::ContainerItemMessage({kFirstPiece + 59, kTall, 0, 1, x, y, kBoard, 1200}));
         handle({0x29});
       }},
      {"0x25: a piece moved across the board", [&] {
         handle(testsupport::ContainerItemMessage({kFirstPiece + 4, kSquare, 0, 1, 200, 30, kBoard, 1300}));
       }},
      {"0x1D: a piece under others taken off", [&] { handle(testsupport::DeleteObjectMessage(kFirstPiece + 10)); }},
      {"the pointer onto a piece again", [&] {
         const auto [x, y] = on(40);
         pointAt(x, y);
         tick(33);
       }},
      {"the pointer off the pieces", [&] {
         pointAt(window->x + 2, window->y + 2);
         tick(33);
       }},
  };
  showsEachAsDrawnWhole(changes);
}

// The vendor stock box and the game board sort what they hold, and keep what the server puts in
// them inside their item area as every other container does: an item at 0, 0 stands one pixel in
// from the area's top left corner, one far outside it ends one pixel in from the bottom right.
TEST_F(ContainerFillTest, AnItemPutInAnyBoxStandsInsideItsItemArea) {
  constexpr uint32_t kBox = 0x40000b00;
  constexpr uint16_t kPiece = 13700;  // a board's piece: gump art 13700 - 11369
  ownPieceArt(kPiece, 20, 20, false);
  struct Case {
    const char* name;
    uint16_t box, art, item;
    int band, side;  // the top band over the art; the item's picture's side
    uint16_t sentX, sentY;
    int x, y;        // where the item's picture starts in the art
  };
  const Case cases[] = {
      {"a backpack, at 0, 0", G::kContainer, 60, G::kPile, 0, 16, 0, 0, 45, 66},
      {"a backpack, far out", G::kContainer, 60, G::kPile, 0, 16, 900, 900, 169, 142},
      {"the vendor stock box, at 0, 0", G::kVendorStock, 71, G::kPile, 0, 16, 0, 0, 17, 11},
      {"the vendor stock box, far out", G::kVendorStock, 71, G::kPile, 0, 16, 900, 900, 131, 121},
      {"the game board, at 0, 0", 4006, 2330, kPiece, 20, 20, 0, 0, 1, 1},
      {"the game board, far out", 4006, 2330, kPiece, 20, 20, 900, 900, 261, 209},
  };
  for (const Case& c : cases) {
    // The board's kind is its class (tile data gives it none here): it stands as the server made it.
    auto* box = new ContainerItem(kBox, c.box, 0, 1);
    box->enterWorld(worldtest::kPlayerX + 1, worldtest::kPlayerY, 0);
    ContainerGump* window = open(kBox, c.art, 150, 60);
    ASSERT_NE(window, nullptr) << c.name;
    handle(testsupport::ContainerItemMessage({kBox + 1, c.item, 0, 1, c.sentX, c.sentY, kBox, 0}));
    tick(33);
    RenderFrame();
    const int left = window->x + c.x, top = window->y + c.band + c.y;
    const uint16_t art = capture->pixel(window->x + window->width - 2, window->y + c.band + 1);
    auto item = [&](int x, int y) { return capture->pixel(x, y) != art; };
    EXPECT_TRUE(item(left, top) && item(left + c.side - 1, top + c.side - 1)) << c.name << ": the item's corners";
    EXPECT_FALSE(item(left - 1, top) || item(left, top - 1)) << c.name << ": nothing left of it or above";
    EXPECT_FALSE(item(left + c.side, top + c.side - 1) || item(left + c.side - 1, top + c.side)) << c.name
                                                                                               << ": nothing right of it or below";
    handle(testsupport::DeleteObjectMessage(kBox));
    FreeDeadGumps();
    RenderFrame();
  }
}

// A game board shows its pieces stacked by where they lie on it, whatever order they came in: a board
// of 150 pieces filled out of order by a 0x3C and by 0x25s, some taken off and some moved, shows what
// the same pieces sent at once in one 0x3C show. A piece sent below the board's bottom lies where the
// window keeps it, in its last row, and stacks by where it was sent: below every piece, so over them.
TEST_F(ContainerFillTest, AGameBoardStacksItsPiecesByTheirPlaceWhateverOrderTheyCameIn) {
  constexpr uint32_t kBoard = 0x40000d00, kFirstPiece = 0x40000d10;
  constexpr uint16_t kSquare = 13700, kTall = 13701;
  constexpr int kPieces = 150;
  ownPieceArt(kSquare, 20, 20, false);
  ownPieceArt(kTall, 12, 30, false);
  auto piece = [&](int i, uint16_t x, uint16_t y, uint16_t graphic) {
    return ContainedItem{kFirstPiece + uint32_t(i), graphic, 0, 1, x, y, kBoard, uint16_t(3 + i * 17)};
  };
  // Every piece at a row of its own (the board's key), overlapping its neighbours.
  std::vector<ContainedItem> pieces;
  for (int i = 0; i < kPieces; ++i) pieces.push_back(piece(i, uint16_t((i * 37) % 240), uint16_t(1 + (i * 53) % 199), kSquare));
  auto openBoard = [&] {
    auto* board = new ContainerItem(kBoard, 4006, 0, 1);
    board->enterWorld(worldtest::kPlayerX + 1, worldtest::kPlayerY, 0);
    return open(kBoard, 2330, 150, 60);
  };

  ASSERT_NE(openBoard(), nullptr);
  std::vector<ContainedItem> arrival;
  for (int k = 0; k < kPieces; ++k) arrival.push_back(pieces[size_t((k * 71) % kPieces)]);
  handle(testsupport::ContainerContentMessage({arrival.begin(), arrival.begin() + 60}));
  for (int k = 60; k < kPieces; ++k) handle(testsupport::ContainerItemMessage(arrival[size_t(k)]));
  // Ten taken off, ten others moved.
  auto taken = [](int i) { return i % 13 == 0 && i < 130; };
  auto moved = [](int i) { return i % 13 == 5 && i < 130; };
  for (int i = 0; i < kPieces; ++i) {
    if (taken(i)) handle(testsupport::DeleteObjectMessage(kFirstPiece + uint32_t(i)));
  }
  for (int i = 0; i < kPieces; ++i) {
    if (!moved(i)) continue;
    ContainedItem& shifted = pieces[size_t(i)];
    shifted.x = uint16_t((shifted.x + 100) % 240);
    shifted.y = uint16_t(200 - shifted.y);
    handle(testsupport::ContainerItemMessage(shifted));
  }
  // A piece low on the board, then a taller one sent far below it, which the window keeps at 199 but
  // which stacks as sent: over the first.
  handle(testsupport::ContainerItemMessage(piece(kPieces, 100, 205, kSquare)));
  handle(testsupport::ContainerItemMessage(piece(kPieces + 1, 100, 5000, kTall)));
  tick(33);
  RenderFrame();
  // The board's picture: the world beside it goes on with the game's clock.
  auto shownBoard = [&](const ContainerGump& window) {
    std::vector<uint16_t> shown;
    for (int y = window.y; y < window.y + window.height; ++y)
      for (int x = window.x; x < window.x + window.width; ++x) shown.push_back(capture->pixel(x, y));
    return shown;
  };
  auto* window = static_cast<ContainerGump*>(FindObjectBySerial(kBoard)->containerGump.get());
  const std::vector<uint16_t> filled = shownBoard(*window);

  handle(testsupport::DeleteObjectMessage(kBoard));
  FreeDeadGumps();
  window = openBoard();
  ASSERT_NE(window, nullptr);
  std::vector<ContainedItem> atOnce;
  // The moved ones came last: each lies over a piece of its row that came before it.
  for (int i = 0; i < kPieces; ++i) {
    if (!taken(i) && !moved(i)) atOnce.push_back(pieces[size_t(i)]);
  }
  for (int i = 0; i < kPieces; ++i) {
    if (moved(i)) atOnce.push_back(pieces[size_t(i)]);
  }
  atOnce.push_back(piece(kPieces, 100, 205, kSquare));
  atOnce.push_back(piece(kPieces + 1, 100, 5000, kTall));
  handle(testsupport::ContainerContentMessage(atOnce));
  tick(33);
  RenderFrame();
  EXPECT_EQ(DifferingPixels(shownBoard(*window), filled), 0u);
}

// Many changes in one read, the frame only after the last: a chest and a game board, each full, lose
// items (0x1D), have items moved within them and put over the others (0x25) and taken out (0x2E). The
// frame after them shows what the windows drawn whole show.
TEST_P(ContainerFillOnScreenTest, ManyChangesInOneReadShowAsTheWindowsDrawnWholeShowThem) {
  constexpr uint32_t kBoard = 0x40000e00, kFirstPiece = 0x40000e10, kFirstHeld = 0x40001000;
  constexpr uint16_t kSquare = 13700, kTall = 13701;
  ownPieceArt(kSquare, 20, 20, true);
  ownPieceArt(kTall, 12, 30, true);
  groundItem(kChest, G::kContainer);
  auto* board = new ContainerItem(kBoard, 4006, 0, 1);
  board->enterWorld(worldtest::kPlayerX + 1, worldtest::kPlayerY, 0);
  ContainerGump* chest = open(kChest, 60, 200, 40);
  ContainerGump* boardWindow = open(kBoard, 2330, 420, 40);
  ASSERT_TRUE(chest != nullptr && boardWindow != nullptr);
  std::vector<ContainedItem> held, pieces;
  for (int i = 0; i < 150; ++i) {
    held.push_back({kFirstHeld + uint32_t(i), G::kPile, 0, uint16_t(i % 4 == 0 ? 5 : 1), uint16_t(45 + (i * 37) % 125),
                    uint16_t(66 + (i * 23) % 78), kChest, uint16_t(2 + i * 19)});
    pieces.push_back({kFirstPiece + uint32_t(i), i % 3 == 0 ? kTall : kSquare, 0, 1, uint16_t((i * 37) % 270),
                      uint16_t((i * 53) % 220), kBoard, uint16_t(3 + i * 17)});
  }
  handle(testsupport::ContainerContentMessage(held));
  handle(testsupport::ContainerContentMessage(pieces));
  tick(33);
  RenderFrame();
  const std::vector<uint16_t> before = capture->pixels();

  for (int i = 0; i < 150; i += 3) handle(testsupport::DeleteObjectMessage(kFirstHeld + uint32_t(i)));
  for (int i = 1; i < 150; i += 10) {
    ContainedItem moved = held[size_t(i)];
    moved.x = uint16_t(45 + (moved.x * 7) % 125);
    moved.y = uint16_t(66 + (moved.y * 3) % 78);
    handle(testsupport::ContainerItemMessage(moved));
  }
  for (int i = 0; i < 5; ++i)
    handle(testsupport::ContainerItemMessage({kFirstHeld + 500 + uint32_t(i), G::kPile, 0, 5, uint16_t(60 + i * 20), 90, kChest, uint16_t(2900 - i)}));
  handle(testsupport::EquipItemMessage(kFirstHeld + 2, G::kShirt, 0, 5, kMobile, 0));
  for (int i = 0; i < 150; i += 4) handle(testsupport::DeleteObjectMessage(kFirstPiece + uint32_t(i)));
  for (int i = 2; i < 150; i += 12) {
    ContainedItem moved = pieces[size_t(i)];
    moved.y = uint16_t((moved.y + 90) % 220);
    handle(testsupport::ContainerItemMessage(moved));
  }
  tick(33);
  RenderFrame();
  const std::vector<uint16_t> shown = capture->pixels();
  EXPECT_GT(DifferingPixels(shown, before), 0u) << "the changes are seen on screen";
  EXPECT_EQ(DifferingPixels(shown, drawnWhole()), 0u);
}

// A worn list that takes thousands of items out of an open chest (here 7,000 of 10,341) costs what
// the items cost, not what the chest's window holds for each of them: within the message budget
// (each item taken drew the window again where it stood, walking all the chest holds). The frame
// after it shows the chest drawn whole.
TEST_F(ContainerFillTest, AWornListTakingThousandsOfItemsOutOfAnOpenChestKeepsWithinTheBudget) {
  constexpr uint32_t kFirstHeld = 0x40100000;
  constexpr int kMostRecords = (0xFFFF - 5) / 19;  // 3,447
  groundItem(kChest, G::kContainer);
  ASSERT_NE(open(kChest, 60, 200, 40), nullptr);
  for (int k = 0; k < 3; ++k) {
    std::vector<ContainedItem> held;
    for (int i = 0; i < kMostRecords; ++i) {
      const int n = k * kMostRecords + i;
      held.push_back({kFirstHeld + uint32_t(n), G::kPile, 0, 1, uint16_t(45 + (n * 37) % 125), uint16_t(66 + (n * 23) % 78),
                      kChest, uint16_t(2 + n % 2000)});
    }
    // A 0x3C whose first record is for the chest empties it first: the later ones start with a record
    // for what holds nothing (the pile on the ground), which adds nothing.
    if (k > 0) held[0].container = kPile;
    handle(testsupport::ContainerContentMessage(held));
  }
  tick(33);
  RenderFrame();
  std::vector<testsupport::WornItem> worn;
  for (int i = 0; i < 7000; ++i) worn.push_back({kFirstHeld + uint32_t(i * 10341 / 7000), G::kPile, uint8_t(1 + i % 24), {}});
  handle(testsupport::MobileIncomingMessage({kMobile, 0x190, uint16_t(worldtest::kPlayerX + 3), uint16_t(worldtest::kPlayerY - 3), 0, 2, 0, 0, 1}, worn));
  Mobile* wearer = static_cast<Mobile*>(FindObjectBySerial(kMobile));
  ASSERT_NE(wearer, nullptr);
  EXPECT_EQ(wearer->layers[1], FindObjectBySerial(worn[6984].serial));
  tick(33);
  RenderFrame();
  const std::vector<uint16_t> shown = capture->pixels();
  EXPECT_EQ(DifferingPixels(shown, drawnWhole()), 0u);
}

// An item removed leaves its place in the chest's window empty before the frame shows it: a press
// there and a move, where the window now shows nothing (no art under the item), do not take hold of
// the window (a press on the window where no item lies drags it).
TEST_F(ContainerFillTest, APressWhereARemovedItemStoodFindsTheWindowAsItIsNow) {
  // The chest's art covers its left 120 columns; the rest of the window is what its items show.
  datagen::AsciiArt art;
  art.legend = {{'#', kWindowInk}, {'.', 0}};
  art.rows.assign(170, std::string(120, '#') + std::string(80, '.'));
  m_ownGumpArts[60] = OwnArt{datagen::EncodeGumpArt(art), datagen::GumpSizeExtra(200, 170)};
  GetArtCache().clear();
  groundItem(kChest, G::kContainer);
  ContainerGump* chest = open(kChest, 60, 200, 40);
  ASSERT_NE(chest, nullptr);
  handle(testsupport::ContainerContentMessage({{kFirstItem, G::kPile, 0, 1, 150, 125, kChest, 900}}));
  tick(33);
  RenderFrame();
  const int x = chest->x + 157, y = chest->y + 132;
  handle(testsupport::DeleteObjectMessage(kFirstItem));
  button(Msg::LButtonDown, x, y);
  pointAt(x + 10, y + 10);
  tick(33);
  button(Msg::LButtonUp, x + 10, y + 10);
  EXPECT_EQ(chest->x, 200);
  EXPECT_EQ(chest->y, 40);
}

// A vendor's stock box and a game board keep their items in order of a key (the stock by x, the
// board by y, lowest last), each new item put before the first item whose key is not below the key of
// the place it was sent to; the window then keeps it inside its item area, which may move it beyond
// others. Random adds (0x25, 0x3C), moves and deletes (0x1D), many sent outside the item area, against
// that walk from the first item: the windows stack the items as the walk orders them.
TEST_F(ContainerFillTest, ABoxThatKeepsItsItemsInOrderPutsEachWhereAWalkFromItsFirstItemPutsIt) {
  constexpr uint16_t kSquare = 13700, kTall = 13701;
  ownPieceArt(kSquare, 20, 20, false);
  ownPieceArt(kTall, 12, 30, false);
  groundItem(kChest, G::kContainer);  // where each contents message's first record goes
  struct Box {
    const char* name;
    uint16_t graphic, art;
    Rect area;
  };
  const Box boxes[] = {{"the vendor's stock box", G::kVendorStock, 71, {16, 10, 148, 138}},
                       {"the game board", 4006, 2330, {0, 0, 282, 230}}};
  std::mt19937 random(6);
  for (const Box& b : boxes) {
    const uint32_t box = 0x40000f00, first = 0x40001000;
    auto* container = new ContainerItem(box, b.graphic, 0, 1);
    container->enterWorld(worldtest::kPlayerX + 1, worldtest::kPlayerY, 0);
    ASSERT_NE(open(box, b.art, 150, 60), nullptr) << b.name;
    const bool board = b.graphic == 4006;
    // The walk: each item's serial and the key of where it stands.
    std::vector<std::pair<uint32_t, int32_t>> walk;
    auto keyOf = [&](int x, int y) { return board ? -y : x; };
    auto coordinate = [&] { return random() % 5 == 0 ? uint16_t(65536 - 1 - random() % 100) : uint16_t(random() % 400); };
    auto item = [&](uint32_t serial) {
      const uint16_t graphic = board ? (random() % 2 ? kTall : kSquare) : G::kPile;
      return ContainedItem{serial, graphic, 0, 1, coordinate(), coordinate(), box, uint16_t(random() % 2000)};
    };
    auto gone = [&](uint32_t serial) { std::erase_if(walk, [serial](const auto& w) { return w.first == serial; }); };
    auto added = [&](const ContainedItem& it) {
      gone(it.serial);
      int x = int16_t(it.x), y = int16_t(it.y);
      const int sent = keyOf(x, y);
      const int w = board ? (it.graphic == kTall ? 12 : 20) : 16, h = board ? (it.graphic == kTall ? 30 : 20) : 16;
      if (b.area.left >= x) x = b.area.left + 1;
      if (x + w >= b.area.right) x = b.area.right - w - 1;
      if (b.area.top >= y) y = b.area.top + 1;
      if (y + h >= b.area.bottom) y = b.area.bottom - h - 1;
      auto at = std::find_if(walk.begin(), walk.end(), [sent](const auto& w) { return w.second >= sent; });
      walk.insert(at, {it.serial, keyOf(x, y)});
    };
    std::vector<ContainedItem> filling;
    for (uint32_t i = 0; i < 100; ++i) filling.push_back(item(first + i));
    handle(testsupport::ContainerContentMessage(filling));
    for (const ContainedItem& it : filling) added(it);
    for (int step = 0; step < 600; ++step) {
      const int what = int(random() % 10);
      if (what < 6) {
        const ContainedItem it = item(first + random() % 300);
        handle(testsupport::ContainerItemMessage(it));
        added(it);
      } else if (what < 9) {
        const uint32_t serial = first + random() % 300;
        handle(testsupport::DeleteObjectMessage(serial));
        gone(serial);
      } else {
        std::vector<ContainedItem> more = {{first + 999, G::kPile, 0, 1, 30, 30, kChest, 0}};
        for (int i = 0; i < 12; ++i) more.push_back(item(first + random() % 300));
        handle(testsupport::ContainerContentMessage(more));
        for (size_t i = 1; i < more.size(); ++i) added(more[i]);
      }
      std::vector<uint32_t> held, walked;
      for (const Item* i = container->contents; i != nullptr; i = static_cast<const Item*>(i->worldNext)) held.push_back(i->serial);
      for (const auto& w : walk) walked.push_back(w.first);
      ASSERT_EQ(held, walked) << b.name << ", step " << step;
    }
    handle(testsupport::DeleteObjectMessage(box));
    FreeDeadGumps();
  }
}

// Two pieces the board keeps at one place (both sent above its first row, which stacks them after
// every piece): the first that came lies on top, as it is first in the board's order, and a press that
// lifts takes it.
TEST_F(ContainerFillTest, TwoPiecesKeptAtOnePlaceShowTheFirstThatCameOnTopAndGiveItToThePlayer) {
  constexpr uint32_t kBoard = 0x40000f00, kFirst = 0x40000f10, kSecond = 0x40000f11;
  constexpr uint16_t kSquare = 13700;
  ownPieceArt(kSquare, 20, 20, false);
  auto* board = new ContainerItem(kBoard, 4006, 0, 1);
  board->enterWorld(worldtest::kPlayerX + 1, worldtest::kPlayerY, 0);
  ContainerGump* window = open(kBoard, 2330, 150, 60);
  ASSERT_NE(window, nullptr);
  // Kept at 100, 1, under the board's band of 20.
  const int x = window->x + 110, y = window->y + 20 + 11;
  handle(testsupport::ContainerItemMessage({kFirst, kSquare, 0, 1, 100, uint16_t(-500), kBoard, 1000}));
  tick(33);
  RenderFrame();
  const uint16_t firstShown = capture->pixel(x, y);
  handle(testsupport::ContainerItemMessage({kSecond, kSquare, 0, 1, 100, uint16_t(-300), kBoard, 2000}));
  tick(33);
  RenderFrame();
  EXPECT_EQ(capture->pixel(x, y), firstShown) << "the second lies under the first";
  button(Msg::LButtonDown, x, y);
  pointAt(x + 8, y);
  tick(33);
  const std::vector<Bytes> lifts = sentWithId(0x07);
  ASSERT_EQ(lifts.size(), 1u);
  EXPECT_EQ(lifts[0], Cat({{0x07}, testsupport::B32(kFirst), testsupport::B16(1)}));
}

}  // namespace
}  // namespace pointer_test
