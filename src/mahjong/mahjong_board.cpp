/*
 * Keeps the state of the open mahjong table in the player's view frame and turns his gestures into
 * client requests. A tile move or turn is first checked against the board rules; then a copy of
 * its coordinates is turned to the server's frame and sent, while the model stores the view
 * values. Storing refreshes the attached views piece by piece, and sorting the tiles makes the
 * window restack them. Seat numbers take the same turn before they go out. The stored coordinates
 * make sense only together with the current view seat, so that seat has to be changed through the
 * method that turns the pieces.
 */
#include "mahjong/mahjong_board.h"

#include <algorithm>
#include <cstring>

#include "mahjong/board_geometry.h"
#include "net/connection.h"
#include "net/message_codec.h"
#include "world/world_objects.h"

namespace {

// One client 0xDA under construction: header, board serial and subcommand, then the fields.
class Request {
 public:
  // Serial and subcommand take six bytes and the longest request, the tile move, adds 15 bytes of
  // fields. These 21 bytes and the header must fit the 32-byte buffer, so count again before
  // adding a field.
  Request(uint32_t serial, uint16_t subcommand) {
    PacketBegin(m_buffer, 0xDA);
    PacketWriteU32(m_buffer, serial);
    PacketWriteU16(m_buffer, subcommand);
  }
  // Returns the request itself so that fields can be chained in wire order. The chain works on a
  // temporary that dies at the end of the statement, so send() has to close the same statement.
  Request& u8(uint32_t v) {
    PacketWriteU8(m_buffer, v & 0xFF);
    return *this;
  }
  Request& u16(uint32_t v) {
    PacketWriteU16(m_buffer, v & 0xFFFF);
    return *this;
  }
  Request& u32(uint32_t v) {
    PacketWriteU32(m_buffer, v);
    return *this;
  }
  void send() { SendGameMessage(m_buffer); }

 private:
  uint8_t m_buffer[32] = {};
};

constexpr uint16_t kLeave = 6, kScoreTransfer = 10, kDice = 11, kPanel1 = 12, kPanel2 = 13, kSeat1 = 15,
                   kSeat2 = 16, kOptions = 17, kWallBreakMove = 21, kOwnSeatFlag = 22, kTileMove = 23,
                   kDealerMove = 24;

}  // namespace

MahjongPiece::~MahjongPiece() {
  // The link is cut before the view is told, so a view that closes inside pieceGone finds no way
  // back to itself through this piece.
  MahjongPieceView* view = gump;
  gump = nullptr;
  if (view != nullptr) view->pieceGone();
}

MahjongBoard::MahjongBoard(uint32_t serial) : m_serial(serial) { buildTiles(); }

MahjongBoard::~MahjongBoard() = default;

// Lays out four groups of 34 tiles, each group two levels of 17, all at one starting point until
// positions arrive. Tile 60, for example, is in group 60 / 34 = 1 and gets orientation 1; 60 % 34
// = 26 and 26 / 17 = 1 put it on level 1.
void MahjongBoard::buildTiles() {
  static constexpr uint8_t kOrientationByQuarter[4] = {3, 1, 0, 2};
  m_tiles.clear();
  for (int number = 0; number < kMahjongTileCount; ++number) {
    auto tile = std::make_unique<MahjongTile>();
    tile->number = static_cast<uint8_t>(number);
    tile->x = 323;
    tile->y = 323;
    tile->level = static_cast<uint16_t>((number % 34) / 17);
    tile->orientation = kOrientationByQuarter[number / 34];
    m_tiles.push_back(std::move(tile));
  }
}

// Searches by number because sortTiles reorders the vector, so an index says nothing about the
// tile. The pointer itself survives sorting, since only the owning pointers change places.
MahjongTile* MahjongBoard::findTile(int number) const {
  for (const auto& tile : m_tiles)
    if (tile->number == number) return tile.get();
  return nullptr;
}

const MahjongSeat* MahjongBoard::findSeat(int viewSeat) const {
  for (const MahjongSeat& s : m_seats)
    if (s.occupied() && s.seat == viewSeat) return &s;
  return nullptr;
}

// Matches by the player's serial, so someone who is merely watching gets null, and callers use
// that as the test for being seated. The result points into m_seats and must not be kept across a
// change of the seats.
const MahjongSeat* MahjongBoard::findOwnSeat() const {
  if (g_player == nullptr) return nullptr;
  for (const MahjongSeat& s : m_seats)
    if (s.occupied() && s.serial == g_player->serial) return &s;
  return nullptr;
}

const MahjongSeat* MahjongBoard::findSeatBySerial(uint32_t serial) const {
  for (const MahjongSeat& s : m_seats)
    if (s.serial == serial) return &s;
  return nullptr;
}

void MahjongBoard::toViewCoords(int16_t* x, int16_t* y, uint8_t& orientation, int w, int h) const {
  TurnToView(m_viewSeat, x, y, orientation, w, h);
}

void MahjongBoard::toServerCoords(int16_t* x, int16_t* y, uint8_t& orientation, int w, int h) const {
  TurnToServer(m_viewSeat, x, y, orientation, w, h);
}

// Turns the stored positions in place, using the current view seat. Calling it twice in the same
// direction would turn the pieces twice.
void MahjongBoard::turnPieces(bool toServer) {
  auto turn = [&](int16_t& x, int16_t& y, uint8_t& o, int w, int h) {
    if (toServer)
      toServerCoords(&x, &y, o, w, h);
    else
      toViewCoords(&x, &y, o, w, h);
  };
  for (auto& tile : m_tiles) turn(tile->x, tile->y, tile->orientation, kTileWidth, kTileHeight);
  turn(m_dealer.x, m_dealer.y, m_dealer.orientation, kDealerWidth, kDealerHeight);
  // The wall-break piece stores no orientation, so a throwaway value takes the turn.
  uint8_t none = 0;
  turn(m_wallBreak.x, m_wallBreak.y, none, kWallBreakSize, kWallBreakSize);
  placeViews();
}

// Placing comes before refreshing because a tile's refresh starts a glide when picture and model
// disagree. After a change of view the pieces should jump, not slide across the board.
void MahjongBoard::placeViews() const {
  auto place = [](const MahjongPiece& piece) {
    if (piece.gump == nullptr) return;
    piece.gump->placeAt(piece.x, piece.y);
    piece.gump->refresh();
  };
  for (const auto& tile : m_tiles) place(*tile);
  place(m_dealer);
  place(m_wallBreak);
}

// The first turn must still use the old view seat and the second the new one, so the assignment
// has to stay between them. Seat numbers in m_seats are not touched here.
void MahjongBoard::setViewSeat(int serverSeat) {
  turnPieces(true);
  m_viewSeat = Quarter(serverSeat);
  turnPieces(false);
}

// Takes values already turned to the view frame and ignores an unknown tile number. The tiles are
// not sorted here, so after level changes the caller has to call sortTiles.
void MahjongBoard::updateTile(int number, uint8_t face, int16_t x, int16_t y, uint16_t level, uint8_t orientation,
                              uint8_t flags) {
  MahjongTile* tile = findTile(number);
  if (tile == nullptr) return;
  tile->face = face;
  tile->x = x;
  tile->y = y;
  tile->level = level;
  tile->orientation = Quarter(orientation);
  tile->flags = flags;
  tile->refresh();
}

// Works on a copy to bring the seat number into 0 to 3 and to end the name with a zero, because
// the window later reads it as a C string. Duplicates are not looked for; replaceSeat does that.
void MahjongBoard::addSeat(const MahjongSeat& seat) {
  MahjongSeat s = seat;
  s.seat = Quarter(s.seat);
  s.name[sizeof s.name - 1] = '\0';
  m_seats.push_back(s);
}

// Removes the first entry with the same seat number, occupied or not, and appends the new one. The
// order of m_seats therefore says nothing about seat numbers.
void MahjongBoard::replaceSeat(const MahjongSeat& seat) {
  const uint8_t number = Quarter(seat.seat);
  auto old = std::find_if(m_seats.begin(), m_seats.end(), [&](const MahjongSeat& s) { return s.seat == number; });
  if (old != m_seats.end()) m_seats.erase(old);
  addSeat(seat);
}

void MahjongBoard::setWind(uint8_t wind) {
  m_dealer.wind = Quarter(wind);
  m_dealer.refresh();
}

void MahjongBoard::setDealerPosition(int16_t x, int16_t y) {
  m_dealer.x = x;
  m_dealer.y = y;
  m_dealer.level = 0;
  m_dealer.refresh();
}

void MahjongBoard::setDealerOrientation(uint8_t orientation) {
  m_dealer.orientation = Quarter(orientation);
  m_dealer.refresh();
}

void MahjongBoard::setWallBreakPosition(int16_t x, int16_t y) {
  m_wallBreak.x = x;
  m_wallBreak.y = y;
  m_wallBreak.level = 0;
  m_wallBreak.refresh();
}

void MahjongBoard::sortTiles() {
  // Highest level first: levels 0, 2, 1 become 2, 1, 0. The stable sort keeps tiles of equal level
  // in their previous order, so they don't swap in front of one another on each call.
  std::stable_sort(m_tiles.begin(), m_tiles.end(), [](const auto& a, const auto& b) { return a->level > b->level; });
  if (view != nullptr) view->restack();
}

void MahjongBoard::sendLeave() { Request(m_serial, kLeave).send(); }

// With null coordinates the turn applies to the seat number alone. The amount is sent as given and
// no score in the model changes here.
void MahjongBoard::sendScoreTransfer(int viewSeat, uint32_t amount) {
  uint8_t seat = Quarter(viewSeat);
  toServerCoords(nullptr, nullptr, seat, 0, 0);
  Request(m_serial, kScoreTransfer).u8(seat).u32(amount).send();
}

void MahjongBoard::sendPanelAction1() { Request(m_serial, kPanel1).send(); }
void MahjongBoard::sendPanelAction2() { Request(m_serial, kPanel2).send(); }

void MahjongBoard::sendSeatAction1(int viewSeat) {
  uint8_t seat = Quarter(viewSeat);
  toServerCoords(nullptr, nullptr, seat, 0, 0);
  Request(m_serial, kSeat1).u8(seat).send();
}

void MahjongBoard::sendSeatAction2(int viewSeat) {
  uint8_t seat = Quarter(viewSeat);
  toServerCoords(nullptr, nullptr, seat, 0, 0);
  Request(m_serial, kSeat2).u8(seat).send();
}

// The request carries the whole option word, so the other bits are kept: with bits 2 stored,
// switching this option on stores and sends 3.
void MahjongBoard::setShowScoresOption(bool on) {
  m_optionBits = on ? (m_optionBits | 1u) : (m_optionBits & ~1u);
  Request(m_serial, kOptions).u32(m_optionBits).send();
}

void MahjongBoard::setSecondOption(bool on) {
  m_optionBits = on ? (m_optionBits | 2u) : (m_optionBits & ~2u);
  Request(m_serial, kOptions).u32(m_optionBits).send();
}

// Sends the own seat's flags with bit 0 set or cleared and the rest unchanged. The stored flags
// stay as they are until the seat itself is replaced.
void MahjongBoard::sendOwnSeatFlag(bool on) {
  const MahjongSeat* own = findOwnSeat();
  if (own == nullptr) return;
  Request(m_serial, kOwnSeatFlag).u32(on ? (own->flags | 1u) : (own->flags & ~1u)).send();
}

void MahjongBoard::requestTileMove(int number, int x, int y, int level) {
  MahjongTile* tile = findTile(number);
  if (tile == nullptr) return;
  BoardPoint from{tile->x, tile->y, tile->level};
  BoardPoint to{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(level)};
  if (!ValidateTileMove(kOwnArea, tile->orientation, from, tile->orientation, to, number)) {
    // The picture may already have been dragged away, so a refused move refreshes the tile to
    // bring it back to the model's position.
    tile->refresh();
    return;
  }
  sendTileMove(number, tile->orientation, tile->faceUp(), x, y, level);
}

void MahjongBoard::requestTileRotate(int number) {
  MahjongTile* tile = findTile(number);
  if (tile == nullptr) return;
  const uint8_t turned = Quarter(tile->orientation + 1);
  // A tile lying at (100, 100) is 30 by 20 with its centre at (115, 110). Upright it is 20 by 30,
  // so the corner must go to (105, 95) for the same centre.
  const int shift = (tile->orientation & 1) == 0 ? 5 : -5;  // keeps the tile's centre
  BoardPoint p{static_cast<int16_t>(tile->x + shift), static_cast<int16_t>(tile->y - shift), 0};
  if (!ResolveTileDrop(kOwnArea, turned, p, number)) {
    tile->refresh();
    return;
  }
  sendTileMove(number, turned, tile->faceUp(), p.x, p.y, p.level);
}

void MahjongBoard::requestTileFlip(int number) {
  MahjongTile* tile = findTile(number);
  if (tile == nullptr) return;
  sendTileMove(number, tile->orientation, !tile->faceUp(), tile->x, tile->y, tile->level);
}

// Sends the old and the new state together, so the packet has to be built before the model is
// overwritten. The turn works on copies because the tile keeps view coordinates.
void MahjongBoard::sendTileMove(int number, uint8_t orientation, bool faceUp, int x, int y, int level) {
  MahjongTile* tile = findTile(number);
  if (tile == nullptr) return;
  orientation = Quarter(orientation);
  int16_t oldX = tile->x, oldY = tile->y, newX = static_cast<int16_t>(x), newY = static_cast<int16_t>(y);
  uint8_t oldO = tile->orientation, newO = orientation;
  toServerCoords(&oldX, &oldY, oldO, kTileWidth, kTileHeight);
  toServerCoords(&newX, &newY, newO, kTileWidth, kTileHeight);
  Request(m_serial, kTileMove)
      .u8(tile->number)
      .u8(oldO)
      .u8(newO)
      .u8(tile->faceUp() ? 1 : 0)
      .u8(faceUp ? 1 : 0)
      .u16(static_cast<uint16_t>(oldX))
      .u16(static_cast<uint16_t>(oldY))
      .u8(tile->level)
      .u16(static_cast<uint16_t>(newX))
      .u16(static_cast<uint16_t>(newY))
      .u8(static_cast<uint32_t>(level))
      .send();

  tile->x = static_cast<int16_t>(x);
  tile->y = static_cast<int16_t>(y);
  tile->level = static_cast<uint16_t>(level);
  // Puts the picture in place before the first refresh, so the player's own move doesn't start a
  // glide.
  if (tile->gump != nullptr) tile->gump->placeAt(x, y);
  tile->refresh();
  tile->orientation = orientation;
  tile->refresh();
  // Turning face up adds one bit, while turning face down clears the whole flag byte.
  tile->flags = faceUp ? static_cast<uint8_t>(tile->flags | MahjongTileFaceUp) : 0;
  tile->refresh();
  sortTiles();
}

void MahjongBoard::requestDealerMove(int x, int y) {
  const bool upright = (m_dealer.orientation & 1) != 0;
  // The indicator is 40 by 20 when upright, so x ends at 630 and y at 650; lying across, the
  // limits change places. A drop at x = 660 while upright becomes 630, and negative values are
  // raised to 0 below.
  x = std::min(x, upright ? kBoardSize - kDealerWidth : kBoardSize - kDealerHeight);
  y = std::min(y, upright ? kBoardSize - kDealerHeight : kBoardSize - kDealerWidth);
  sendDealerMove(m_dealer.orientation, m_dealer.wind, std::max(x, 0), std::max(y, 0), 0);
}

void MahjongBoard::requestDealerRotate() {
  const uint8_t turned = Quarter(m_dealer.orientation + 1);
  // Upright at (100, 100) the centre is (120, 110). Turned to 20 by 40, the corner must be (110,
  // 90) to keep it, and the snap then adjusts the result to the board.
  const int shift = (m_dealer.orientation & 1) != 0 ? 10 : -10;  // keeps the indicator's centre
  BoardPoint p{static_cast<int16_t>(m_dealer.x + shift), static_cast<int16_t>(m_dealer.y - shift), 0};
  SnapBoardPoint(turned, kDealerWidth, kDealerHeight, 1, 1, p);
  sendDealerMove(turned, m_dealer.wind, p.x, p.y, 0);
}

void MahjongBoard::requestWindAdvance() {
  sendDealerMove(m_dealer.orientation, Quarter(m_dealer.wind + 1), m_dealer.x, m_dealer.y, 0);
}

// Position, orientation and wind travel in one request, so a change of one resends the others
// unchanged. The level is stored in the model but is not part of the packet.
void MahjongBoard::sendDealerMove(uint8_t orientation, uint8_t wind, int x, int y, int level) {
  orientation = Quarter(orientation);
  int16_t sx = static_cast<int16_t>(x), sy = static_cast<int16_t>(y);
  uint8_t so = orientation;
  toServerCoords(&sx, &sy, so, kDealerWidth, kDealerHeight);
  Request(m_serial, kDealerMove)
      .u8(so)
      .u8(wind)
      .u16(static_cast<uint16_t>(sx))
      .u16(static_cast<uint16_t>(sy))
      .send();
  m_dealer.x = static_cast<int16_t>(x);
  m_dealer.y = static_cast<int16_t>(y);
  m_dealer.level = static_cast<uint16_t>(level);
  m_dealer.refresh();
  m_dealer.orientation = orientation;
  m_dealer.refresh();
  m_dealer.wind = Quarter(wind);
  m_dealer.refresh();
  if (view != nullptr) view->updateStatus();
  sortTiles();
}

void MahjongBoard::sendWallBreakMove(int x, int y, int level) {
  int16_t sx = static_cast<int16_t>(x), sy = static_cast<int16_t>(y);
  uint8_t none = 0;
  toServerCoords(&sx, &sy, none, kWallBreakSize, kWallBreakSize);
  Request(m_serial, kWallBreakMove).u16(static_cast<uint16_t>(sx)).u16(static_cast<uint16_t>(sy)).send();
  m_wallBreak.x = static_cast<int16_t>(x);
  m_wallBreak.y = static_cast<int16_t>(y);
  m_wallBreak.level = static_cast<uint16_t>(level);
  m_wallBreak.refresh();
  sortTiles();
}

void SendDiceRequest() {
  MahjongBoard* board = GetMahjongBoard();
  if (board == nullptr || board->findOwnSeat() == nullptr) return;
  Request(board->serial(), kDice).send();
}
