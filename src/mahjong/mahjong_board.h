// The open mahjong table: the model the server keeps up to date with its 0xDA messages (seats,
// tiles, indicators, dice, options), held in the player's view frame, and the requests the player's
// gestures turn into client 0xDA messages. Every request is applied to the model at once; the
// server's next state overwrites it. One table is open at a time; its board window owns the model.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Gump;

constexpr uint8_t MahjongTileFaceUp = 0x10;
constexpr int kMahjongTileCount = 136;

// What the board window shows of a piece: the model tells it when the piece changed or moved, and
// cuts the link when the piece goes (the view then goes too).
class MahjongPieceView {
 public:
  virtual ~MahjongPieceView() = default;
  virtual void refresh() = 0;
  // Puts the picture at the piece's place at once (the view was turned).
  virtual void placeAt(int x, int y) = 0;
  // The piece is gone: forget it and close.
  virtual void pieceGone() = 0;
};

// What the board window does for the model as a whole.
class MahjongBoardView {
 public:
  virtual ~MahjongBoardView() = default;
  // Restacks the pieces after the model sorted its tiles (highest level in front).
  virtual void restack() = 0;
  virtual void updateStatus() = 0;
};

struct MahjongPiece {
  MahjongPiece() = default;
  MahjongPiece(const MahjongPiece&) = delete;
  MahjongPiece& operator=(const MahjongPiece&) = delete;
  ~MahjongPiece();
  void refresh() const {
    if (gump != nullptr) gump->refresh();
  }
  MahjongPieceView* gump = nullptr;
  int16_t x = 0, y = 0;
  uint16_t level = 0;
};

struct MahjongTile : MahjongPiece {
  bool faceUp() const { return (flags & MahjongTileFaceUp) != 0; }
  uint8_t number = 0;
  uint8_t face = 0;
  uint8_t orientation = 0;
  uint8_t flags = 0;
};

struct MahjongDealerIndicator : MahjongPiece {
  uint8_t wind = 0;
  uint8_t orientation = 0;
};

struct MahjongWallBreakIndicator : MahjongPiece {};

enum MahjongSeatState : uint8_t { kSeatedController = 1, kSeated = 2 };

struct MahjongSeat {
  bool occupied() const { return state == kSeatedController || state == kSeated; }
  bool isTableController() const { return state == kSeatedController; }
  uint32_t serial = 0;
  uint8_t state = 0;
  uint8_t seat = 0;  // view numbering: the own seat is 1
  uint32_t score = 0;
  uint32_t flags = 0;
  char name[30] = {};
  uint8_t mark = 0;
};

class MahjongBoard {
 public:
  explicit MahjongBoard(uint32_t serial);
  virtual ~MahjongBoard();
  MahjongBoard(const MahjongBoard&) = delete;
  MahjongBoard& operator=(const MahjongBoard&) = delete;

  uint32_t serial() const { return m_serial; }
  const std::vector<std::unique_ptr<MahjongTile>>& tiles() const { return m_tiles; }
  const std::vector<MahjongSeat>& seats() const { return m_seats; }
  MahjongTile* findTile(int number) const;
  // Occupied seats only (states 1 and 2), except by serial.
  const MahjongSeat* findSeat(int viewSeat) const;
  const MahjongSeat* findOwnSeat() const;
  const MahjongSeat* findSeatBySerial(uint32_t serial) const;

  // The server's state, fields as they come (seat numbers, positions and orientations still in the
  // server's frame where the handler has not turned them).
  void setViewSeat(int serverSeat);
  uint8_t viewSeat() const { return m_viewSeat; }
  void toViewCoords(int16_t* x, int16_t* y, uint8_t& orientation, int w, int h) const;
  void toServerCoords(int16_t* x, int16_t* y, uint8_t& orientation, int w, int h) const;
  void updateTile(int number, uint8_t face, int16_t x, int16_t y, uint16_t level, uint8_t orientation, uint8_t flags);
  void clearSeats() { m_seats.clear(); }
  void addSeat(const MahjongSeat& seat);
  void replaceSeat(const MahjongSeat& seat);
  void setOptionBits(uint32_t bits) { m_optionBits = bits & 0xFF; }
  uint32_t optionBits() const { return m_optionBits; }
  void setDice(uint8_t a, uint8_t b) {
    m_dice[0] = a;
    m_dice[1] = b;
  }
  uint8_t die(int i) const { return m_dice[i & 1]; }
  void setWind(uint8_t wind);
  void setDealerPosition(int16_t x, int16_t y);
  void setDealerOrientation(uint8_t orientation);
  void setWallBreakPosition(int16_t x, int16_t y);
  void sortTiles();
  const MahjongDealerIndicator& dealer() const { return m_dealer; }
  const MahjongWallBreakIndicator& wallBreak() const { return m_wallBreak; }
  MahjongDealerIndicator& dealer() { return m_dealer; }
  MahjongWallBreakIndicator& wallBreak() { return m_wallBreak; }

  // Requests (client 0xDA).
  void sendLeave();
  void sendScoreTransfer(int viewSeat, uint32_t amount);
  void sendPanelAction1();
  void sendPanelAction2();
  void sendSeatAction1(int viewSeat);
  void sendSeatAction2(int viewSeat);
  void setShowScoresOption(bool on);
  void setSecondOption(bool on);
  void sendOwnSeatFlag(bool on);
  void requestTileMove(int number, int x, int y, int level);
  void requestTileRotate(int number);
  void requestTileFlip(int number);
  void sendTileMove(int number, uint8_t orientation, bool faceUp, int x, int y, int level);
  void requestDealerMove(int x, int y);
  void requestDealerRotate();
  void requestWindAdvance();
  void sendDealerMove(uint8_t orientation, uint8_t wind, int x, int y, int level);
  void sendWallBreakMove(int x, int y, int level);

  // The board window showing the model (null while none does).
  MahjongBoardView* view = nullptr;
  // The score token being dragged, or null; the token sets and clears it.
  Gump* scoreDragToken = nullptr;

 private:
  void buildTiles();
  void turnPieces(bool toServer);
  void placeViews() const;

  uint32_t m_serial;
  uint32_t m_optionBits = 0;
  uint8_t m_dice[2] = {1, 1};
  uint8_t m_viewSeat = 1;
  MahjongDealerIndicator m_dealer;
  MahjongWallBreakIndicator m_wallBreak;
  std::vector<std::unique_ptr<MahjongTile>> m_tiles;
  std::vector<MahjongSeat> m_seats;
};

// The model of the open board window, or null.
MahjongBoard* GetMahjongBoard();
// Opens the board of a table when none is open.
void OpenMahjongBoard(uint32_t boardSerial);
// A server close: the model goes first, so the window's close sends nothing.
void CloseMahjongBoard();
// The table item left the world: its open board's window goes as the player's close does (leaving).
void MahjongTableLeftWorld(uint32_t serial);
// Redraws the open board's picture, dice and toggles from the model.
void UpdateMahjongStatus();
// Asks the server to roll (a seated player only).
void SendDiceRequest();

// Clears the board's reference to the HTML message box it opened, when that box goes.
void ForgetMahjongMessageBox(Gump* board, Gump* box);
