// The controller's panel beside the board and the text pane inside it, as the player sees and uses
// them: where the panel shows, what its buttons, seat picks and options send, how it closes the
// board, and which journal lines the pane shows as it is scrolled.
#include "mahjong/board_fixture.h"

#include <gtest/gtest.h>

#include "gump/button_gump.h"
#include "gump/thumb_gump.h"
#include "mahjong/mahjong_panel_gumps.h"
#include "settings/client_core.h"
#include "text/journal.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/unicode_text.h"
#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/hues.h"
#include "view/cursor.h"

namespace {

using namespace boardtest;
using testsupport::Bytes;
using testsupport::Cat;

class PanelTest : public BoardPictureTest {
 public:
  void TearDown() override {
    FreeJournal();
    g_targeting = false;
    g_targetCallback = nullptr;
    g_targetType = 0;
    BoardPictureTest::TearDown();
  }
  MahjongControlPanelGump* panel() { return g_mahjongBoardGump->panel; }
  MahjongTextGump* pane() { return g_mahjongBoardGump->textPane; }
  // A pixel of the screen.
  uint16_t screen(int x, int y) const { return m_capture->pixel(x, y) & 0x7FFF; }
  void click(Gump* button) {
    button->onMouseDown(2, 2);
    button->onMouseUp(2, 2);
  }
  // The pointer over a point of the board, then the board's release (where a seat pick is answered).
  void releaseOverBoard(int bx, int by) {
    UpdateCursorPosition(g_mahjongBoardGump->x + bx, g_mahjongBoardGump->y + by);
    g_mahjongBoardGump->onMouseDown(bx, by);
    g_mahjongBoardGump->onMouseUp(bx, by);
  }
};

TEST_F(PanelTest, OnlyTheTableControllerSeesThePanelGluedToTheBoardsRightEdge) {
  const uint16_t panelColour = datagen::MahjongArtColour(kPanelArt);
  seatPlayer(2);
  redraw();
  EXPECT_EQ(screen(kLeft + 670 + 100, kTop + 300), 0);
  EXPECT_EQ(GumpUnderPoint(kLeft + 670 + 100, kTop + 300, nullptr, true), nullptr);
  seatPlayer(1);  // the server raises the seat
  redraw();
  EXPECT_EQ(screen(kLeft + 670, kTop), kMark);
  EXPECT_EQ(screen(kLeft + 670 + 100, kTop + 300), panelColour);
  EXPECT_EQ(GumpUnderPoint(kLeft + 670 + 100, kTop + 300, nullptr, true), panel());
  // Dragging the panel drags the board; the panel follows it on the next frame.
  panel()->onMouseDown(100, 300);
  panel()->onMouseDrag(100 + 40, 300 + 25);
  panel()->onMouseUp(140, 325);
  EXPECT_EQ(g_mahjongBoardGump->x, kLeft + 40);
  EXPECT_EQ(g_mahjongBoardGump->y, kTop + 25);
  redraw();
  EXPECT_EQ(screen(kLeft + 40 + 670, kTop + 25), kMark);
  EXPECT_EQ(screen(kLeft + 40, kTop + 25), kMark);  // the cloth's own corner
}

TEST_F(PanelTest, TheButtonsAndSeatPicksSendTheirRequestsOnlyForTheController) {
  struct Case {
    const char* what;
    uint8_t state;
    int button;
    int pickX, pickY;  // where the pointer picks a seat on the board (-1: no pick)
    std::vector<Bytes> expected;
  } cases[] = {
      {"action 1", 1, 0, -1, -1, {Header(9, 12)}},
      {"action 2", 1, 1, -1, -1, {Header(9, 13)}},
      {"seat pick 1 on the left seat", 1, 2, 160, 300, {Cat({Header(10, 15), {0x00}})}},
      {"seat pick 1 on the top seat", 1, 2, 300, 60, {Cat({Header(10, 15), {0x03}})}},
      {"seat pick 2 on the right seat", 1, 3, 500, 300, {Cat({Header(10, 16), {0x02}})}},
      {"seat pick on the own side", 1, 2, 300, 500, {}},
      {"seat pick on the centre", 1, 3, 335, 335, {}},
      {"a seated player's action", 2, 0, -1, -1, {}},
      {"a seated player's seat pick", 2, 2, 160, 300, {}},
  };
  for (const Case& c : cases) {
    seatPlayer(c.state);
    sent.clear();
    click(panel()->buttons[c.button]);
    if (c.pickX >= 0) {
      EXPECT_EQ(g_targeting, c.state == 1) << c.what;
      releaseOverBoard(c.pickX, c.pickY);
      EXPECT_FALSE(g_targeting) << c.what;  // the pick always ends the cursor
    }
    EXPECT_EQ(sent, c.expected) << c.what;
  }
}

TEST_F(PanelTest, AServerTargetCursorSurvivesTheBoardsClose) {
  g_targeting = true;
  g_targetType = 1;
  CloseMahjongBoard();
  EXPECT_TRUE(g_targeting);
  OpenMahjongBoard(kBoard);
  seatPlayer(1);
  click(panel()->buttons[2]);
  ASSERT_TRUE(g_targeting);
  CloseMahjongBoard();
  EXPECT_FALSE(g_targeting);  // the board's own pick goes with it
}

TEST_F(PanelTest, TheFirstOptionShowsEveryScoreFromTheNextPicture) {
  seatPlayer(1);
  seat(0x222, 2, 3, "Wu", 987654);
  const int cw = datagen::kMahjongChipSize;
  const int topStrip = 670 - 4 * cw - 413;
  auto topScorePixels = [&] { return count(topStrip + 89, 152, 88, 40, 0x7BDE); };
  redraw();
  const int hidden = topScorePixels();
  sent.clear();
  click(panel()->showScores);
  EXPECT_EQ(sent, std::vector<Bytes>{Cat({Header(13, 17), {0, 0, 0, 0x01}})});
  EXPECT_EQ(board().optionBits(), 1u);
  click(panel()->secondOption);
  EXPECT_EQ(sent.back(), Cat({Header(13, 17), {0, 0, 0, 0x03}}));
  redraw();
  EXPECT_EQ(topScorePixels(), hidden);  // not before the board's picture is redrawn
  UpdateMahjongStatus();
  redraw();
  EXPECT_NE(topScorePixels(), hidden);
  // The toggles show the server's options.
  board().setOptionBits(2);
  UpdateMahjongStatus();
  EXPECT_EQ(panel()->showScores->on, 0);
  EXPECT_EQ(panel()->secondOption->on, 1);
}

TEST_F(PanelTest, ClosingThePanelLeavesTheTableAndARightClickOnItAsksFirst) {
  seatPlayer(1);
  redraw();
  panel()->onRightMouseUp(10, 10);
  EXPECT_NE(g_mahjongBoardGump->leaveBox, nullptr);
  EXPECT_TRUE(sent.empty());
  MahjongBoardGump* window = g_mahjongBoardGump;
  panel()->destroy();
  EXPECT_FALSE(IsValidObject(window, __FILE__, __LINE__));
  EXPECT_EQ(g_mahjongBoardGump, nullptr);
  EXPECT_EQ(sent, std::vector<Bytes>{Header(9, 6)});
  FreeDeadGumps();
  redraw();
  EXPECT_EQ(screen(kLeft + 670 + 100, kTop + 300), 0);
}

// ---- the text pane ----

class TextPaneTest : public PanelTest {
 public:
  // The lines in a red ramp: ink of a colour of its own, on the pane's picture and on the cloth's
  // bed where the picture ends.
  void SetUp() override {
    PanelTest::SetUp();
    LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7C00, "red"))));
  }
  void TearDown() override {
    LoadHuesFrom({});
    PanelTest::TearDown();
  }
  void post(int n) {
    for (int i = 0; i < n; ++i) {
      PostJournalTextUnicode(u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)), g_speechHue);
    }
  }
  // The rows of the text area (15 to 315) holding a pixel of text (one of another colour than the
  // pane's picture there), left of the tiles piled at the centre.
  std::vector<int> inkRows() {
    redraw();
    std::vector<int> rows;
    for (int y = 15; y <= 315; ++y) {
      bool text = false;
      for (int x = 15 + datagen::kMahjongMarkSize; x < 140 && !text; ++x) {
        const uint16_t pane = GetGumpPixel(2080, x, y) & 0x7FFF;
        text = pane != 0 && screen(kLeft + 170 + x, kTop + 170 + y) != pane;
      }
      if (text) rows.push_back(y);
    }
    return rows;
  }
  int textRows() { return static_cast<int>(inkRows().size()); }
};

TEST_F(TextPaneTest, NewLinesScrollThePaneToTheNewestOnlyWhileItsButtonIsNotLit) {
  EXPECT_EQ(textRows(), 0);
  post(40);
  const int full = textRows();
  EXPECT_GT(full, 0);
  // 40 one-line entries of 18 pixels, laid out as the journal window does: the newest ends near the
  // foot of the 300-row area, with the 15 whole lines above it that fit.
  EXPECT_EQ(pane()->firstEntry, 40u - 16);
  EXPECT_EQ(pane()->thumb->y, pane()->thumb->trackEndY);
  // Scrolled away (the button lit): a new line leaves the view where it is.
  pane()->pageClick(336 - 30, 20);
  EXPECT_TRUE(pane()->newestLit());
  const uint64_t first = pane()->firstEntry;
  const int shownRows = textRows();
  post(1);
  EXPECT_EQ(pane()->firstEntry, first);
  EXPECT_EQ(textRows(), shownRows);
  // The button goes back to the newest line.
  click(pane()->newestButton);
  EXPECT_FALSE(pane()->newestLit());
  EXPECT_EQ(pane()->firstEntry, 41u - 16);
  post(1);
  EXPECT_EQ(pane()->firstEntry, 42u - 16);
}

TEST_F(TextPaneTest, ItsLinesAreLaidOutAsTheJournalWindowLaysThemFromTheNewest) {
  post(1);
  ASSERT_FALSE(inkRows().empty());
  const int firstLineTop = inkRows().front();
  post(39);
  const std::vector<int> ink = inkRows();
  ASSERT_FALSE(ink.empty());
  // The top edge cuts no line: the line there stands whole, its ink from the row a lone line's starts.
  EXPECT_EQ(ink.front(), firstLineTop);
  // The newest line ends at the foot, less than a line (and the area's last 4 rows) above its bottom.
  EXPECT_GT(ink.back(), 315 - 4 - kUnicodeLineHeight);
  EXPECT_LE(ink.back(), 315);
}

TEST_F(TextPaneTest, TrackClicksAndTheThumbPlaceTheView) {
  post(100);
  ThumbGump* thumb = pane()->thumb;
  const int start = thumb->trackStartY, end = thumb->trackEndY;
  struct Case {
    const char* what;
    int x, y;  // a click in the pane
    int entry;  // counted from the oldest; one-line entries start at their top
  } cases[] = {
      {"above the thumb at the track's start: the oldest line", 336 - 30, 15, 0},
      {"beside the track: nothing moves", 336 - 60, 15, 0},
      {"below the thumb at the end: the newest entry's last line", 336 - 30, 314, 99},
      {"in the middle: the line that far into the journal", 336 - 30, (start + end) / 2,
       ((start + end) / 2 - start) * 100 / (end - start)},
  };
  const uint64_t oldest = JournalFirstNumber();
  for (const Case& c : cases) {
    pane()->pageClick(c.x, c.y);
    EXPECT_EQ(pane()->firstEntry, oldest + static_cast<uint64_t>(c.entry)) << c.what;
    EXPECT_EQ(pane()->offset, 0) << c.what;
  }
  // The thumb dragged to the start, the middle and the end.
  for (int offset : {1, (end - start) / 2, end - start}) {
    pane()->onThumbMove(offset, end - start, thumb);
    const int entry = offset <= 1 ? 0 : offset == end - start ? 99 : offset * 100 / (end - start);
    EXPECT_EQ(pane()->firstEntry, oldest + static_cast<uint64_t>(entry)) << offset;
    EXPECT_EQ(pane()->offset, 0) << offset;
  }
  // Held on the track, every second tick pages again.
  thumb->y = end;
  pane()->onMouseDown(336 - 30, 15);
  EXPECT_EQ(pane()->firstEntry, oldest);
  pane()->onThumbMove((end - start) / 2, end - start, thumb);
  const uint64_t moved = pane()->firstEntry;
  pane()->onMouseTick();
  EXPECT_EQ(pane()->firstEntry, moved);
  pane()->onMouseTick();
  EXPECT_EQ(pane()->firstEntry, oldest);
  pane()->onMouseUp(336 - 30, 15);
  pane()->onThumbMove((end - start) / 2, end - start, thumb);
  pane()->onMouseTick();
  pane()->onMouseTick();
  EXPECT_EQ(pane()->firstEntry, moved);  // released: no more paging
}

TEST_F(TextPaneTest, AJournalLineInTheAsciiFontShowsInThePane) {
  std::vector<std::optional<datagen::AsciiFontRecord>> fonts;
  for (int number = 0; number < 10; ++number) fonts.push_back(datagen::SampleAsciiFont(0x6318));
  LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  const uint16_t paneColour = datagen::MahjongArtColour(kTextPaneArt);
  redraw();
  const int empty = count(170 + 20, 170 + 15, 120, 40, paneColour);
  PostJournalText("Someone: hello", 0);
  redraw();
  EXPECT_LT(count(170 + 20, 170 + 15, 120, 40, paneColour), empty);
  FreeFonts();
}

TEST_F(TextPaneTest, AHeldViewKeepsShowingTheSameLinesWhileTheJournalDropsItsOldest) {
  post(kJournalCapacity);
  ThumbGump* thumb = pane()->thumb;
  const int track = thumb->trackEndY - thumb->trackStartY;
  pane()->pageClick(336 - 30, 15);  // scrolled away: the button lit
  ASSERT_TRUE(pane()->newestLit());
  pane()->onThumbMove(track / 2, track, thumb);
  const int rows = textRows();
  const uint64_t shown = pane()->firstEntry;
  // Each new line drops the oldest; the lines shown stay the same journal lines.
  post(3);
  EXPECT_EQ(pane()->firstEntry, shown);
  EXPECT_EQ(textRows(), rows);
  // At the oldest line there is nothing older to keep: the view starts at the oldest kept one.
  pane()->onThumbMove(1, track, thumb);
  post(2);
  EXPECT_EQ(pane()->firstEntry, JournalFirstNumber());
  EXPECT_EQ(pane()->offset, 0);
}

TEST_F(TextPaneTest, AnEmptyJournalIgnoresTrackClicksAndThePaneLiesBehindThePieces) {
  pane()->pageClick(336 - 30, 20);
  EXPECT_FALSE(pane()->newestLit());
  // A tile put over the pane is drawn in front of it.
  board().updateTile(9, 0, 300, 300, 0, 1, 0);
  board().sortTiles();
  redraw();
  EXPECT_EQ(at(300, 300), kMark);
  EXPECT_EQ(at(200, 200), datagen::MahjongArtColour(kTextPaneArt));
  // A right click on the pane asks to leave the table.
  pane()->onRightMouseUp(5, 5);
  EXPECT_NE(g_mahjongBoardGump->leaveBox, nullptr);
}

}  // namespace
