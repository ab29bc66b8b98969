// The board window as the player sees and handles it: the picture drawn into the back buffer from
// the data set's marked arts, the gestures on the pieces as the 0xDA messages they send, the glide
// on a driven clock and the order the pieces are stacked in.
#include "mahjong/board_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "datagen/contrast.h"

namespace {

using namespace boardtest;
using testsupport::Bytes;
using testsupport::Cat;

TEST_F(BoardPictureTest, TheClothAndEachSeatsChipsTurnedTowardTheirSeat) {
  redraw();
  const struct {
    int w, h;
  } chip{datagen::kMahjongChipSize, datagen::kMahjongChipSize};
  const int last = chip.w - 1;
  const uint16_t chipColour = datagen::MahjongArtColour(kChipArt);
  EXPECT_EQ(at(0, 0), kMark);  // the cloth's own mark, upright
  EXPECT_EQ(at(40, 40), datagen::kMahjongClothColour);
  EXPECT_EQ(at(669, 669), datagen::kMahjongClothColour);
  struct Case {
    const char* seat;
    int x, y;          // the first chip's corner
    int markX, markY;  // where its mark lands
  } cases[] = {
      {"own (bottom), upright", 235, 670 - chip.h - 152, 0, 0},
      {"top, half a turn", 670 - 3 * chip.w - 236, 152, last, last},
      {"left, three quarters", 152, 235, last, 0},
      {"right, a quarter", 670 - chip.h - 153, 670 - 3 * chip.w - 236, 0, last},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(at(c.x + c.markX, c.y + c.markY), kMark) << c.seat;
    EXPECT_EQ(at(c.x + last - c.markX, c.y + last - c.markY), chipColour) << c.seat;
    EXPECT_EQ(at(c.x + chip.w / 2, c.y + chip.h / 2), chipColour) << c.seat;
  }
}

TEST_F(BoardPictureTest, ScoresShowOnlyWhereTheyMayAndTheControllersNameIsLit) {
  // The own seat's strip lies upright below the own chips; the top seat's turned half a turn.
  const int cw = datagen::kMahjongChipSize;
  auto ownStrip = [&](uint16_t colour) { return count(4 * cw + 234, 670 - 40 - 152, 177, 40, colour); };
  auto topHalf = [&](int x0, uint16_t colour) { return count(x0, 152, 88, 40, colour); };
  const int topStrip = 670 - 4 * cw - 413;  // the strip turned: its score at the right, its name at the left
  redraw();
  const int emptyScore = topHalf(topStrip + 89, 0x7BDE);
  const int emptyName = topHalf(topStrip, 0x7BDE);
  EXPECT_GT(emptyScore, 0);  // "----"
  EXPECT_GT(emptyName, 0);   // "[---]"
  EXPECT_EQ(ownStrip(0x7FE0), 0);

  struct Case {
    const char* what;
    uint8_t ownState;
    uint32_t options;
    bool topScoreShown;
    bool ownNameLit;
  } cases[] = {
      {"a seated player sees only his own score", 2, 0, false, false},
      {"the controller's name in its colour", 1, 0, false, true},
      {"every score shown by the table's option", 2, 1, true, false},
  };
  for (const Case& c : cases) {
    seatPlayer(c.ownState);
    seat(0x222, 2, 3, "Wu", 987654);
    board().setOptionBits(c.options);
    UpdateMahjongStatus();
    redraw();
    EXPECT_EQ(topHalf(topStrip + 89, 0x7BDE) != emptyScore, c.topScoreShown) << c.what;
    EXPECT_NE(topHalf(topStrip, 0x7BDE), emptyName) << c.what;  // the name, no longer "[---]"
    EXPECT_EQ(ownStrip(0x7FE0) > 0, c.ownNameLit) << c.what;
  }
}

// Every seat's name and score reads on the cloth: each pixel of their light inks (the controller's
// yellow among them) stands at 4.5:1 or more against every pixel beside it of another colour.
TEST_F(BoardPictureTest, TheSeatsNamesAndScoresReadOnTheCloth) {
  seatPlayer(1);
  seat(0x222, 2, 0, "Wu", 987654);
  seat(0x333, 2, 2, "Li", 12);
  seat(0x444, 2, 3, "Zhao", 3456);
  board().setOptionBits(1);
  UpdateMahjongStatus();
  redraw();
  const auto ink = [](uint16_t c) { return c == 0x7BDE || c == 0x7FE0; };
  int inked = 0;
  double least = 21;
  for (int y = 0; y < 670; ++y)
    for (int x = 0; x < 670; ++x) {
      const uint16_t c = at(x, y);
      if (!ink(c)) continue;
      ++inked;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (!ink(at(x + dx, y + dy))) least = std::min(least, datagen::Contrast555(c, at(x + dx, y + dy)));
    }
  EXPECT_GT(inked, 100) << "the four seats' names and scores";
  EXPECT_GE(least, 4.5);
}

TEST_F(BoardPictureTest, ATilesPictureIsTurnedByItsOrientationAndShowsItsFaceWhenUp) {
  const uint16_t back = datagen::kMahjongTileBackColour;
  struct Case {
    uint8_t orientation;
    int w, h;
    int markX, markY;
    uint8_t flags;
    uint16_t colour;
  } cases[] = {
      {1, 20, 30, 0, 0, 0, back},
      {2, 30, 20, 0, 19, 0, back},
      {3, 20, 30, 19, 29, 0, back},
      {0, 30, 20, 29, 0, 0, back},
      {1, 20, 30, 0, 0, MahjongTileFaceUp, datagen::MahjongArtColour(kTileBackArt + 9)},
  };
  for (const Case& c : cases) {
    place(40, 400, 100, 0, c.orientation, 9, c.flags);
    redraw();
    EXPECT_EQ(at(400 + c.markX, 100 + c.markY), kMark) << int(c.orientation);
    EXPECT_EQ(at(400 + c.w - 1 - c.markX, 100 + c.h - 1 - c.markY), c.colour) << int(c.orientation);
    EXPECT_EQ(at(400 + c.w, 100 + c.h / 2), datagen::kMahjongClothColour) << int(c.orientation);
    EXPECT_EQ(at(400 + c.w / 2, 100 + c.h), datagen::kMahjongClothColour) << int(c.orientation);
  }
}

TEST_F(BoardPictureTest, ATileGlidesToWhereTheServerPutsItAndTurnsWhenMovedAgain) {
  MahjongTileGump* gump = tileGump(7);
  place(7, 323 - 200, 323 + 100, 0);
  struct Step {
    uint32_t after;
    int x, y;
  } steps[] = {{0, 323, 323}, {500, 223, 373}, {999, 123 + 1, 423 - 1}, {1000, 123, 423}, {3000, 123, 423}};
  const uint32_t start = s_now;
  for (const Step& s : steps) {
    s_now = start + s.after;
    gump->draw(Rect{0, 0, 670, 670});
    EXPECT_EQ(gump->x, s.x) << s.after;
    EXPECT_EQ(gump->y, s.y) << s.after;
  }
  // Moved again halfway: the glide starts over from where the tile is shown, toward the new place.
  place(7, 400, 100, 0);
  const uint32_t second = s_now;
  s_now = second + 250;
  gump->draw(Rect{0, 0, 670, 670});
  place(7, 600, 200, 0);
  s_now = second + 250 + 500;
  gump->draw(Rect{0, 0, 670, 670});
  const int fromX = 123 + (400 - 123) / 4, fromY = 423 + (100 - 423) / 4;
  EXPECT_EQ(gump->x, fromX + (600 - fromX) / 2);
  EXPECT_EQ(gump->y, fromY + (200 - fromY) / 2);
}

TEST_F(BoardPictureTest, TheHighestTilesLieInFrontAndTheWallBreakAboveThem) {
  place(1, 300, 300, 0);
  place(2, 305, 305, 1);
  place(3, 310, 310, 2);
  board().setWallBreakPosition(312, 320);
  board().sortTiles();
  redraw();
  // Tile 3's mark over tile 2, tile 2's over tile 1; the wall break's mark over tile 3.
  EXPECT_EQ(at(305, 305), kMark);
  EXPECT_EQ(at(309, 309), datagen::kMahjongTileBackColour);
  EXPECT_EQ(at(310, 310), kMark);
  EXPECT_EQ(at(314, 314), datagen::kMahjongTileBackColour);
  EXPECT_EQ(at(312, 320), kMark);
  EXPECT_EQ(at(316, 324), datagen::MahjongArtColour(kWallBreakArt));
  // Levels turned around: the lowest lies behind the others, whichever was refreshed last.
  place(3, 310, 310, 0);
  place(1, 300, 300, 2);
  board().sortTiles();
  redraw();
  EXPECT_EQ(at(300, 300), kMark);
  EXPECT_EQ(at(305, 305), datagen::kMahjongTileBackColour);
  EXPECT_EQ(at(310, 310), datagen::kMahjongTileBackColour);
}

// The gestures, each from a fresh board with the player seated at his own side (the view seat's
// frame is the server's, so positions go out as they are). Tile 6 lies on tile 5 at (200, 300).
TEST_F(BoardPictureTest, EachGestureSendsItsRequestOrNothing) {
  struct Case {
    const char* gesture;
    uint8_t state;
    std::function<void(BoardPictureTest&)> act;
    std::vector<Bytes> expected;
  } cases[] = {
      {"a drag snaps to the grid and the release moves the tile", 2,
       [](BoardPictureTest& t) {
         MahjongTileGump* g = t.tileGump(6);
         g->onMouseDown(3, 3);
         g->onMouseDrag(3 + 37, 3 + 12);
         EXPECT_EQ(g->x, 235);  // 237, 312 on the 5-pixel grid
         EXPECT_EQ(g->y, 310);
         g->onMouseUp(3 + 37, 3 + 12);
       },
       {Cat({Header(24, 23), {6, 1, 1, 0, 0, 0x00, 0xC8, 0x01, 0x2C, 1, 0x00, 0xEB, 0x01, 0x36, 0}})}},
      {"a click where the tile lies sends nothing", 2,
       [](BoardPictureTest& t) {
         MahjongTileGump* g = t.tileGump(6);
         g->onMouseDown(3, 3);
         g->onMouseUp(3, 3);
       },
       {}},
      {"the right button turns the tile", 2, [](BoardPictureTest& t) { t.tileGump(6)->onRightMouseUp(3, 3); },
       {Cat({Header(24, 23), {6, 1, 2, 0, 0, 0x00, 0xC8, 0x01, 0x2C, 1, 0x00, 0xC3, 0x01, 0x31, 1}})}},
      {"a double click flips the tile", 2,
       [](BoardPictureTest& t) {
         MahjongTileGump* g = t.tileGump(6);
         g->onMouseDown(3, 3);
         g->onMouseUp(3, 3);
         g->onMouseDown(3, 3);
         g->onMouseUp(3, 3);
       },
       {Cat({Header(24, 23), {6, 1, 1, 0, 1, 0x00, 0xC8, 0x01, 0x2C, 1, 0x00, 0xC8, 0x01, 0x2C, 1}})}},
      {"a covered tile stays put", 2,
       [](BoardPictureTest& t) {
         MahjongTileGump* g = t.tileGump(5);
         g->onMouseDown(3, 3);
         g->onMouseDrag(60, 60);
         g->onMouseUp(60, 60);
         g->onRightMouseUp(3, 3);
         g->activate(3, 3);
         EXPECT_EQ(g->x, 200);
       },
       {}},
      {"the dealer indicator answers a seated player nothing", 2,
       [](BoardPictureTest&) {
         g_mahjongBoardGump->dealerGump->activate(1, 1);
         g_mahjongBoardGump->dealerGump->onRightMouseUp(1, 1);
       },
       {}},
      {"the controller advances the wind", 1,
       [](BoardPictureTest&) { g_mahjongBoardGump->dealerGump->activate(1, 1); },
       {Cat({Header(15, 24), {0x00, 0x01, 0x00, 0x00, 0x00, 0x00}})}},
      {"the dice ask the server to roll", 2, [](BoardPictureTest&) { g_mahjongBoardGump->dice->activate(1, 1); },
       {Header(9, 11)}},
      {"the leave box's OK leaves", 2,
       [](BoardPictureTest&) {
         g_mahjongBoardGump->onRightMouseUp(600, 600);
         HtmlMessageBox* box = g_mahjongBoardGump->leaveBox;
         ASSERT_NE(box, nullptr);
         box->onCommand(3);  // the box's OK
         EXPECT_EQ(g_mahjongBoardGump, nullptr);
         FreeDeadGumps();
         EXPECT_FALSE(IsValidObject(box, __FILE__, __LINE__));  // the box went with the board
       },
       {Header(9, 6)}},
  };
  for (const Case& c : cases) {
    CloseMahjongBoard();
    FreeDeadGumps();
    OpenMahjongBoard(kBoard);
    seatPlayer(c.state);
    place(5, 200, 300, 0);
    place(6, 200, 300, 1);
    redraw();
    sent.clear();
    c.act(*this);
    EXPECT_EQ(sent, c.expected) << c.gesture;
  }
}

TEST_F(BoardPictureTest, TheTableLeavingTheWorldClosesTheBoardAsTheCloseDoes) {
  Item* table = CreateItemByClassRule(kBoard, 0x0FAA, 0, false);
  Item* other = CreateItemByClassRule(0x40000099, 0x0FAA, 0, false);
  other->leaveWorld();
  EXPECT_NE(g_mahjongBoardGump, nullptr);
  EXPECT_TRUE(sent.empty());
  table->leaveWorld();
  EXPECT_EQ(g_mahjongBoardGump, nullptr);
  EXPECT_EQ(GetMahjongBoard(), nullptr);
  EXPECT_EQ(sent, std::vector<Bytes>{Header(9, 6)});
}

}  // namespace

namespace {

MahjongScoreDragGump* FindToken() {
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
    if (std::string(g->typeName()) == "mahjong score drag gump")
      return static_cast<MahjongScoreDragGump*>(g);
  return nullptr;
}

// Drops the held token with the pointer over a point of the board.
void DropAt(MahjongScoreDragGump* token, int bx, int by) {
  token->onMouseUp(kLeft + bx - token->x, kTop + by - token->y);
}

TEST_F(BoardPictureTest, PointsDroppedOnAnotherSeatGoToItAndNowhereElse) {
  struct Case {
    const char* where;
    int x, y;
    std::vector<Bytes> expected;
  } cases[] = {
      {"left seat's inner strip", 160, 300, {Cat({Header(14, 10), {0x00, 0x00, 0x00, 0x00, 0x64}})}},
      {"left seat's side", 60, 300, {Cat({Header(14, 10), {0x00, 0x00, 0x00, 0x00, 0x64}})}},
      {"right seat", 500, 300, {Cat({Header(14, 10), {0x02, 0x00, 0x00, 0x00, 0x64}})}},
      {"top seat", 300, 160, {Cat({Header(14, 10), {0x03, 0x00, 0x00, 0x00, 0x64}})}},
      {"own side", 300, 500, {}},
      {"centre", 300, 300, {}},
      {"left seat's edge strip", 20, 300, {}},
  };
  seatPlayer(2);
  for (const Case& c : cases) {
    sent.clear();
    g_mahjongBoardGump->beginScoreDrag(100);
    MahjongScoreDragGump* token = FindToken();
    ASSERT_NE(token, nullptr) << c.where;
    EXPECT_EQ(board().scoreDragToken, token);
    DropAt(token, c.x, c.y);
    EXPECT_EQ(sent, c.expected) << c.where;
    EXPECT_EQ(FindToken(), nullptr) << c.where;
    EXPECT_EQ(board().scoreDragToken, nullptr);
    FreeDeadGumps();
  }
  g_mahjongBoardGump->beginScoreDrag(0);
  EXPECT_EQ(FindToken(), nullptr);
}

// The token outlives the board it was taken from: a server close, a new open, the player's leave.
TEST_F(BoardPictureTest, ATokenHeldWhileTheBoardGoesOnlyGoesItself) {
  const Bytes toLeft = Cat({Header(14, 10), {0x00, 0x00, 0x00, 0x00, 0x28}});
  struct Case {
    const char* end;
    std::function<void()> act;
    std::vector<Bytes> dropSends;  // the drop answered by whatever board is open then
  } cases[] = {
      {"server close", [] { CloseMahjongBoard(); }, {}},
      {"a new open",
       [] {
         CloseMahjongBoard();
         FreeDeadGumps();
         OpenMahjongBoard(kBoard);
       },
       {toLeft}},
      {"the player's leave", [] { g_mahjongBoardGump->destroy(); }, {}},
  };
  for (const Case& c : cases) {
    if (g_mahjongBoardGump == nullptr) OpenMahjongBoard(kBoard);
    seatPlayer(2);
    g_mahjongBoardGump->beginScoreDrag(40);
    MahjongScoreDragGump* token = FindToken();
    ASSERT_NE(token, nullptr) << c.end;
    c.act();
    FreeDeadGumps();
    sent.clear();
    DropAt(token, 160, 300);  // over the left seat's inner strip
    FreeDeadGumps();
    EXPECT_EQ(FindToken(), nullptr) << c.end;
    EXPECT_EQ(sent, c.dropSends) << c.end;
    if (GetMahjongBoard() != nullptr) {
      EXPECT_EQ(GetMahjongBoard()->scoreDragToken, nullptr) << c.end;
    }
  }
}

}  // namespace
