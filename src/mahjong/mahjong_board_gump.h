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

class MahjongTileGump : public IconGump, public MahjongPieceView {
 public:
  explicit MahjongTileGump(MahjongTile* tile);
  void refresh() override;
  void placeAt(int x, int y) override;
  void pieceGone() override;
  void draw(const Rect& clip) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void activate(int x, int y) override;
  MahjongTile* tile() const { return m_tile; }

  // The glide toward the model's place: start time (0 for none), start and target.
  uint32_t glideStart = 0;
  int startX = 0, startY = 0, targetX = 0, targetY = 0, targetLevel = 0;

 protected:
  void onDestroy() override;

 private:
  bool gestureAllowed() const;
  void rebuild();
  MahjongTile* m_tile;
};

class MahjongDealerIndicatorGump : public IconGump, public MahjongPieceView {
 public:
  explicit MahjongDealerIndicatorGump(MahjongDealerIndicator* dealer);
  void refresh() override;
  void placeAt(int x, int y) override;
  void pieceGone() override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  std::u16string getTooltipText(int x, int y) override;
  void activate(int x, int y) override;

 protected:
  void onDestroy() override;

 private:
  MahjongDealerIndicator* m_dealer;
};

class MahjongWallBreakIndicatorGump : public IconGump, public MahjongPieceView {
 public:
  explicit MahjongWallBreakIndicatorGump(MahjongWallBreakIndicator* wallBreak);
  void refresh() override;
  void placeAt(int x, int y) override;
  void pieceGone() override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void activate(int x, int y) override;

 protected:
  void onDestroy() override;

 private:
  MahjongWallBreakIndicator* m_wallBreak;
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

class MahjongBoardGump : public Gump, public MahjongBoardView {
 public:
  explicit MahjongBoardGump(uint32_t serial);
  bool isMahjongBoardGump() const override { return true; }
  void restack() override;
  void updateStatus() override;
  // The window, then its control panel.
  void bringToFront(int keepFocus) override;
  void drawTable();

  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseTick() override;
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
  int32_t pressed = 0, hold = 0;
  int clickState = 0;
  uint32_t pressTime = 0;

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
