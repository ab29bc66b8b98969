// Handing points to another seat as the player does it: a drag from the own chips opens the amount
// window, its OK or Enter gives a token of the chosen amount, the token dropped on a seat sends 10.
// And the own seat's flag toggle below the chips, which sends 22.
#include "mahjong/board_fixture.h"

#include <gtest/gtest.h>

#include "gump/button_gump.h"
#include "gump/gump_text.h"
#include "gump/thumb_gump.h"
#include "view/cursor.h"

namespace {

using namespace boardtest;
using testsupport::Bytes;
using testsupport::Cat;

// A point on the own seat's middle chip, in the board's coordinates.
constexpr int kChipX = 235 + datagen::kMahjongChipSize + 5;
// The own seat's three chips lie in a row whose bottom edge is 152 above the board's 670-pixel
// foot; the 5 steps inside the chip, clear of its edge.
constexpr int kChipY = 670 - datagen::kMahjongChipSize - 152 + 5;

// Walks only the top-level list and returns the first gump whose type name matches, or null. The
// cast is unchecked, so the name passed must be the one that T itself reports.
template <class T>
T* FindTopLevel(const char* type) {
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
    if (std::string(g->typeName()) == type) return static_cast<T*>(g);
  return nullptr;
}

MahjongScoreAmountGump* AmountWindow() { return FindTopLevel<MahjongScoreAmountGump>("stack gump"); }
MahjongScoreDragGump* Token() { return FindTopLevel<MahjongScoreDragGump>("mahjong score drag gump"); }

class ScoreTransferTest : public BoardPictureTest {
 public:
  // Presses on a board point and drags the pointer by (dx, dy), the screen pointer following.
  void pressAndDrag(int bx, int by, int dx, int dy) {
    // The board's corner is read once, before the press, so both pointer positions count from the
    // same origin even though a drag may move the board. No release is sent: the button is still
    // held when this returns, and the caller carries on from there.
    MahjongBoardGump* window = g_mahjongBoardGump;
    const int left = window->x, top = window->y;
    UpdateCursorPosition(left + bx, top + by);
    window->onMouseDown(bx, by);
    UpdateCursorPosition(left + bx + dx, top + by + dy);
    window->onMouseDrag(bx + dx, by + dy);
  }
};

TEST_F(ScoreTransferTest, OnlyADragOfMoreThanFourPixelsFromTheOwnChipsOpensTheAmountWindow) {
  // Each axis is measured on its own: (4, -4) adds up to 8 pixels yet opens nothing, while 5 along
  // one axis is enough.
  struct Case {
    const char* what;
    bool seated;
    int bx, by, dx, dy;
    bool opens;
    bool windowMoves;
  } cases[] = {
      {"a press without moving", true, kChipX, kChipY, 0, 0, false, false},
      {"four pixels each way", true, kChipX, kChipY, 4, -4, false, false},
      {"five pixels across", true, kChipX, kChipY, 5, 0, true, false},
      {"five pixels up", true, kChipX, kChipY, 0, -5, true, false},
      {"a player without a seat drags the window", false, kChipX, kChipY, 6, 0, false, true},
      {"a press beside the chips drags the window", true, 200, kChipY, 6, 0, false, true},
  };
  for (const Case& c : cases) {
    // Each case starts from a new board, since the one before may have left an amount window open
    // or dragged the board away from kLeft, which the windowMoves check compares against.
    CloseMahjongBoard();
    DestroyAllGumps();
    FreeDeadGumps();
    OpenMahjongBoard(kBoard);
    if (c.seated) seatPlayer(2);
    pressAndDrag(c.bx, c.by, c.dx, c.dy);
    MahjongScoreAmountGump* window = AmountWindow();
    EXPECT_EQ(window != nullptr, c.opens) << c.what;
    EXPECT_EQ(g_mahjongBoardGump->x != kLeft, c.windowMoves) << c.what;
    if (window == nullptr) continue;
    EXPECT_EQ(window->amount, 250) << c.what;  // the own seat's score offered
    // The press began on the board, so the window must take over the capture for the same held
    // drag to go on moving it.
    EXPECT_EQ(g_mouseCaptureGump, window) << c.what;
    // Its centre under the pointer, and it follows the pointer from there.
    EXPECT_EQ(window->x + window->width / 2, kLeft + c.bx + c.dx) << c.what;
    EXPECT_EQ(window->y + window->height / 2, kTop + c.by + c.dy) << c.what;
    // Drag coordinates are local to the window: 10 right of its centre moves it by 10 and puts the
    // centre back under the pointer.
    window->onMouseDrag(window->width / 2 + 10, window->height / 2);
    EXPECT_EQ(window->x + window->width / 2, kLeft + c.bx + c.dx + 10) << c.what;
  }
}

TEST_F(ScoreTransferTest, TheChosenAmountBecomesATokenThatPaysTheSeatItIsDroppedOn) {
  struct Case {
    const char* what;
    // 13 is Enter and 8 is Backspace. The first digit typed replaces the offered 250, so '4', '0'
    // gives 40 (0x28). With three nines the third would make 999, above 250, so 99 (0x63) stays.
    // Three Backspaces, as many as 250 has digits, leave the field empty.
    std::vector<int> keys;  // typed into the amount window; 0 stands for its OK button
    std::vector<Bytes> expected;
  } cases[] = {
      {"Enter takes the offered score", {13}, {Cat({Header(14, 10), {0x00, 0x00, 0x00, 0x00, 0xFA}})}},
      {"a typed amount and OK", {'4', '0', 0}, {Cat({Header(14, 10), {0x00, 0x00, 0x00, 0x00, 0x28}})}},
      {"more than the score is not taken", {'9', '9', '9', 13}, {Cat({Header(14, 10), {0x00, 0x00, 0x00, 0x00, 0x63}})}},
      {"nothing typed gives no token", {8, 8, 8, 13}, {}},
  };
  for (const Case& c : cases) {
    seatPlayer(2);
    pressAndDrag(kChipX, kChipY, 8, 0);
    MahjongScoreAmountGump* window = AmountWindow();
    ASSERT_NE(window, nullptr) << c.what;
    // Ends the drag that opened the window; it has to stay open to take the keys that follow.
    window->onMouseUp(0, 0);
    for (int key : c.keys) {
      if (key == 0)
        window->okButton->callback(*window);
      else
        window->onKey(key);
    }
    // Accepting closes the window even when no token comes of it. Once the dead gumps are freed,
    // the window pointer must not be used again.
    FreeDeadGumps();
    EXPECT_EQ(AmountWindow(), nullptr) << c.what;
    sent.clear();
    // With no token the drop is skipped and the sent list stays empty, as the last case expects.
    if (MahjongScoreDragGump* token = Token()) {
      EXPECT_EQ(g_mouseCaptureGump, token) << c.what;
      // The release point is local to the token, so its own position is subtracted from the screen
      // point.
      token->onMouseUp(kLeft + 160 - token->x, kTop + 300 - token->y);  // over the left seat
      FreeDeadGumps();
    }
    EXPECT_EQ(sent, c.expected) << c.what;
    EXPECT_EQ(Token(), nullptr) << c.what;
  }
}

TEST_F(ScoreTransferTest, AScoreBeyondTheWindowsRangeIsOfferedAsTheMostItHolds) {
  // 0xFFFFFFF0 would be -16 as a signed 32-bit number; the window offers 2147483647 instead.
  seat(testsupport::kTestPlayerSerial, 2, 1, "Me", 0xFFFFFFF0u);
  pressAndDrag(kChipX, kChipY, 8, 0);
  MahjongScoreAmountGump* window = AmountWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->amount, 0x7FFFFFFF);
  EXPECT_EQ(window->amountText, "2147483647");
}

TEST_F(ScoreTransferTest, TheAmountWindowOutlivesTheBoardAndThenGivesNoToken) {
  seatPlayer(2);
  pressAndDrag(kChipX, kChipY, 8, 0);
  MahjongScoreAmountGump* window = AmountWindow();
  ASSERT_NE(window, nullptr);
  CloseMahjongBoard();
  FreeDeadGumps();
  // Drops whatever closing the board sent, so the final check covers the Enter alone.
  sent.clear();
  window->onKey(13);
  FreeDeadGumps();
  EXPECT_EQ(AmountWindow(), nullptr);
  EXPECT_EQ(Token(), nullptr);
  EXPECT_TRUE(sent.empty());
}

TEST_F(ScoreTransferTest, TheChipsSayWhatADragFromThemDoes) {
  // Unlike the mouse handlers, the tooltip lookup takes screen coordinates, hence the added kLeft
  // and kTop.
  const std::u16string hint = g_mahjongBoardGump->getTooltipText(kLeft + kChipX, kTop + kChipY);
  EXPECT_FALSE(hint.empty());
  EXPECT_EQ(hint, std::u16string(GetGumpText(1062709)->c_str()));
  EXPECT_TRUE(g_mahjongBoardGump->getTooltipText(kLeft + 300, kTop + 300).empty());
  // The chips start at x 235, so 234 is the last column without the hint.
  EXPECT_TRUE(g_mahjongBoardGump->getTooltipText(kLeft + 234, kTop + kChipY).empty());
}

TEST_F(ScoreTransferTest, TheOwnSeatsToggleShowsItsFlagAndSendsTheNewOne) {
  const uint16_t off = datagen::MahjongArtColour(kOwnSeatToggleOffArt);
  const uint16_t on = datagen::MahjongArtColour(kOwnSeatToggleOnArt);
  struct Case {
    const char* what;
    bool seated;
    // Only the lowest bit belongs to the toggle. The others must come back unchanged: 0x10 is sent
    // as 0x11, and 0x11 as 0x10.
    uint32_t flags;
    uint16_t shown;
    std::vector<Bytes> clickSends;
  } cases[] = {
      {"flag clear, the click sets it", true, 0x10, off, {Cat({Header(13, 22), {0x00, 0x00, 0x00, 0x11}})}},
      {"flag set, the click clears it", true, 0x11, on, {Cat({Header(13, 22), {0x00, 0x00, 0x00, 0x10}})}},
      {"no seat: nothing sent", false, 0, off, {}},
  };
  for (const Case& c : cases) {
    CloseMahjongBoard();
    DestroyAllGumps();
    FreeDeadGumps();
    OpenMahjongBoard(kBoard);
    if (c.seated) {
      seat(testsupport::kTestPlayerSerial, 2, 1, "Me", 250);
      // The flags are set on a copy that then replaces the seat in the model; the toggle shows
      // them only after the status update.
      MahjongSeat own = *board().findOwnSeat();
      own.flags = c.flags;
      board().replaceSeat(own);
      UpdateMahjongStatus();
    }
    redraw();
    // Looked at before the click, so it tests the flag the seat was given and not the click's
    // effect.
    EXPECT_EQ(at(495 + 10, 643 + 10), c.shown) << c.what;
    sent.clear();
    ToggleControl* toggle = g_mahjongBoardGump->ownSeatToggle;
    toggle->onMouseDown(5, 5);
    toggle->onMouseUp(5, 5);
    EXPECT_EQ(sent, c.clickSends) << c.what;
  }
}

}  // namespace
