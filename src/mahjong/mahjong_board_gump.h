// The open table's window: the 670x670 cloth with the seats' chips, scores and names drawn into it,
// and one small gump per piece on top (136 tiles, the dealer and wall-break indicators, the dice).
// The player's gestures on the pieces become the model's requests; pieces glide to where the
// server finally puts them.
#pragma once

#include "base/validity.h"

#include <cstdint>
#include <vector>

#include "gump/icon_gump.h"
#include "gump/slider_gump.h"
#include "mahjong/mahjong_board.h"

class HtmlMessageBox;
class MahjongControlPanelGump;
class MahjongTextGump;
struct BoardPoint;
class ToggleControl;

constexpr int kBoardArt = 11264;
constexpr int kChipArt = 11321;
constexpr int kTileBackArt = 11340;
constexpr int kDealerArt = 11300;
constexpr int kWallBreakArt = 11320;
constexpr int kDieArt = 11279;
constexpr uint32_t kGlideMs = 1000;
constexpr int kOwnSeatToggleOffArt = 11400;
constexpr int kOwnSeatToggleOnArt = 11410;

// A piece's picture on the board. It and its piece point at each other until either goes; it goes
// when the piece goes.
template <class Piece>
class MahjongPieceGump : public IconGump, public MahjongPieceView {
 public:
  void placeAt(int x_, int y_) override {
    x = x_;
    y = y_;
  }
  void pieceGone() override {
    m_piece = nullptr;
    destroy();
  }

 protected:
  explicit MahjongPieceGump(Piece* piece) : IconGump(piece->x, piece->y, 0, 0), m_piece(piece) { piece->gump = this; }
  void onDestroy() override {
    if (m_piece != nullptr) m_piece->gump = nullptr;
    m_piece = nullptr;
  }
  Piece* m_piece;
};

// An indicator the table controller drags about: it snaps to the board's grid while it follows the
// pointer, and a drop elsewhere than its place asks the server to move it there.
template <class Piece>
class MahjongIndicatorGump : public MahjongPieceGump<Piece> {
 public:
  void onMouseDrag(int x, int y) override;
  void onMouseUp(int x, int y) override;

 protected:
  using MahjongPieceGump<Piece>::MahjongPieceGump;
  virtual void snap(BoardPoint& p) const = 0;
  virtual void requestMove(int x, int y) = 0;
};

class MahjongTileGump : public MahjongPieceGump<MahjongTile> {
 public:
  explicit MahjongTileGump(MahjongTile* tile);
  void refresh() override;
  void draw(const Rect& clip) override;
  // A gliding tile moves with the clock as it is drawn.
  bool looksFromOwnState() const override { return glideStart == 0; }
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void activate(int x, int y) override;
  MahjongTile* tile() const { return m_piece; }

  // The glide toward the model's place: start time (0 for none), start and target.
  uint32_t glideStart = 0;
  int startX = 0, startY = 0, targetX = 0, targetY = 0, targetLevel = 0;

 private:
  bool gestureAllowed() const;
  void rebuild();
};

class MahjongDealerIndicatorGump : public MahjongIndicatorGump<MahjongDealerIndicator> {
 public:
  explicit MahjongDealerIndicatorGump(MahjongDealerIndicator* dealer);
  void refresh() override;
  void onMouseDown(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  std::u16string getTooltipText(int x, int y) override;
  void activate(int x, int y) override;

 protected:
  void snap(BoardPoint& p) const override;
  void requestMove(int x, int y) override;
};

class MahjongWallBreakIndicatorGump : public MahjongIndicatorGump<MahjongWallBreakIndicator> {
 public:
  explicit MahjongWallBreakIndicatorGump(MahjongWallBreakIndicator* wallBreak);
  void refresh() override;
  void onRightMouseUp(int x, int y) override;
  void activate(int x, int y) override;

 protected:
  void snap(BoardPoint& p) const override;
  void requestMove(int x, int y) override;
};

class DiceGump : public IconGump {
 public:
  using Callback = void (*)(DiceGump&);
  DiceGump(int x, int y, int count);
  void setDie(int index, int face, bool redraw);
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void activate(int x, int y) override;
  static void rollDice(DiceGump& dice);
  Callback callback = &DiceGump::rollDice;
  std::vector<int> faces;

 private:
  void redraw();
};

// The points being handed to another seat, following the pointer. It holds no model: the board may
// close or open anew while it is held, so it asks for the open board when dropped and when it goes.
class MahjongScoreDragGump : public IconGump {
 public:
  MahjongScoreDragGump(int x, int y, uint32_t amount);
  // The token follows the pointer from the amount window's OK until a release puts it down.
  bool keepsMouseUnpressed() const override { return true; }
  void onMouseUp(int x, int y) override;
  uint32_t amount;

 protected:
  void onDestroy() override;
};

// How many of his points the player hands over: the stack window without an item, offering the own
// seat's score. OK or Enter starts the token of the chosen amount.
class MahjongScoreAmountGump : public StackGump {
 public:
  MahjongScoreAmountGump(int x, int y, uint32_t score);
  void onKey(int key) override;
  void confirm();
};

// The board window and its control panel: a press brings the board with its panel to the front and
// counts toward a double click; a press held past the double-click time is a hold, not a click.
class MahjongWindowGump : public Gump {
 public:
  using Gump::Gump;
  void onMouseDown(int x, int y) override;
  void onMouseTick() override;
  int32_t pressed = 0, hold = 0;
  int clickState = 0;
  uint32_t pressTime = 0;

 protected:
  // The button was let go: a hold or a double click is over.
  void endPress();
};

class MahjongBoardGump : public MahjongWindowGump, public MahjongBoardView {
 public:
  explicit MahjongBoardGump(uint32_t serial);
  bool isMahjongBoardGump() const override { return true; }
  void restack() override;
  void updateStatus() override;
  // The window, then its control panel.
  void bringToFront(int keepFocus) override;
  void drawTable();

  void onMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  bool onDialogResult(int, int, int) override;
  std::u16string getTooltipText(int screenX, int screenY) override;
  void onChildChanged(Gump* child) override;
  void askLeave();
  // Opens the amount window at the pointer, dragged from its centre (only with an occupied own seat).
  void beginScoreTransfer();
  // Starts dragging a token of the amount from the pointer (nothing for 0).
  void beginScoreDrag(uint32_t amount);

  // The model, owned; null once a server close took it.
  MahjongBoard* model = nullptr;
  DiceGump* dice = nullptr;
  MahjongDealerIndicatorGump* dealerGump = nullptr;
  MahjongWallBreakIndicatorGump* wallBreakGump = nullptr;
  HtmlMessageBox* leaveBox = nullptr;
  ToggleControl* ownSeatToggle = nullptr;
  MahjongTextGump* textPane = nullptr;
  MahjongControlPanelGump* panel = nullptr;

 protected:
  void onDestroy() override;

 private:
  void createPieces();
  // Whether a board point lies on the own seat's chips.
  bool onOwnChips(int x, int y) const;
};

extern LiveRef<MahjongBoardGump> g_mahjongBoardGump;

// Whether a seat pick's target cursor is up (the board's own targeting kind).
constexpr int kSeatPickTargetType = 3;
