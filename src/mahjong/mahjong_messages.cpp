/*
 * Decodes the table message into calls on the open board's model. HandleMahjong reads the serial
 * and the kind of message first; opening works without a board, while the other kinds need an open
 * board with the same serial. The readers take the fields in wire order and turn places and
 * orientations into the player's view, so the own seat has to be known to the board before seats
 * are turned. Seat and board state changes then refresh the status and sort the tiles, while tile
 * changes just sort.
 */
#include "mahjong/mahjong_messages.h"

#include <cstring>
#include <vector>

#include "mahjong/board_geometry.h"
#include "mahjong/mahjong_board.h"
#include "mahjong/mahjong_board_gump.h"
#include "net/message_codec.h"
#include "world/world_objects.h"

namespace {

constexpr uint16_t kOneSeat = 1, kAllSeats = 2, kOneTile = 3, kTileList = 4, kBoardState = 5, kOpen = 25,
                   kClose = 26;
// These sizes must match what the readers consume. A seat has 15 bytes of numbers plus 30 of name,
// so the name array has to stay 30 bytes long; a tile is 1+1+2+2+1+1+1 = 9.
constexpr uint32_t kSeatRecordSize = 45, kTileRecordSize = 9, kBoardStateSize = 16;

bool IsOwnSerial(uint32_t serial) { return g_player != nullptr && serial == g_player->serial; }

// A seat record as it comes (server numbering); the caller has checked that it is whole.
MahjongSeat ReadSeat(MessageFieldReader& f) {
  MahjongSeat s;
  s.serial = f.u32();
  s.state = f.u8();
  s.seat = Quarter(f.u8());
  s.score = f.u32();
  s.flags = f.u32();
  for (char& c : s.name) c = static_cast<char>(f.u8());
  // A name that fills the whole field has no terminator of its own, so its last byte is given up
  // for one.
  s.name[sizeof s.name - 1] = '\0';
  s.mark = f.u8();
  return s;
}

void TurnSeatToView(const MahjongBoard& board, MahjongSeat& s) {
  // A seat has no position, hence the null pointers; its number is turned in place.
  board.toViewCoords(nullptr, nullptr, s.seat, kTileWidth, kTileHeight);
}

// A tile record turned into the view and stored; the caller has checked that it is whole.
void ReadTile(MahjongBoard& board, MessageFieldReader& f) {
  // Each field goes into its own local because the order in which call arguments are evaluated is
  // not fixed, and the reads must follow the wire.
  const uint8_t number = f.u8();
  const uint8_t face = f.u8();
  int16_t x = static_cast<int16_t>(f.u16());
  int16_t y = static_cast<int16_t>(f.u16());
  const uint8_t level = f.u8();
  uint8_t orientation = Quarter(f.u8());
  const uint8_t flags = f.u8();
  board.toViewCoords(&x, &y, orientation, kTileWidth, kTileHeight);
  board.updateTile(number, face, x, y, level, orientation, flags);
}

void ReadBoardState(MahjongBoard& board, MessageFieldReader& f) {
  const uint32_t options = f.u32();
  const uint8_t die1 = f.u8();
  const uint8_t die2 = f.u8();
  const uint8_t wind = f.u8();
  int16_t dealerX = static_cast<int16_t>(f.u16());
  int16_t dealerY = static_cast<int16_t>(f.u16());
  uint8_t dealerOrientation = Quarter(f.u8());
  int16_t breakX = static_cast<int16_t>(f.u16());
  int16_t breakY = static_cast<int16_t>(f.u16());
  board.toViewCoords(&dealerX, &dealerY, dealerOrientation, kDealerWidth, kDealerHeight);
  // The wall break has no orientation, so a throwaway takes the turned value.
  uint8_t none = 0;
  board.toViewCoords(&breakX, &breakY, none, kWallBreakSize, kWallBreakSize);
  board.setOptionBits(options);
  board.setDice(die1, die2);
  board.setWind(wind);
  board.setDealerPosition(dealerX, dealerY);
  board.setDealerOrientation(dealerOrientation);
  board.setWallBreakPosition(breakX, breakY);
}

void StatusChanged(MahjongBoard& board) {
  UpdateMahjongStatus();
  board.sortTiles();
}

}  // namespace

// Every record is checked whole before anything changes: a body cut short leaves the table as it was.
void HandleMahjong(const uint8_t* message) {
  MessageFieldReader f{message};
  const uint32_t serial = f.u32();
  const uint16_t sub = f.u16();
  if (!f.complete) return;
  if (sub == kOpen) {
    if (g_mahjongBoardGump != nullptr) g_mahjongBoardGump->destroy();  // leaves the table it showed
    OpenMahjongBoard(serial);
    return;
  }
  MahjongBoard* board = GetMahjongBoard();
  if (board == nullptr || board->serial() != serial) return;
  switch (sub) {
    case kClose:
      CloseMahjongBoard();
      return;
    case kOneSeat: {
      if (!f.has(kSeatRecordSize)) return;
      MahjongSeat s = ReadSeat(f);
      // The view seat must be set before the turn, or the own seat would be turned by the previous
      // view.
      if (IsOwnSerial(s.serial)) board->setViewSeat(s.seat);
      TurnSeatToView(*board, s);
      board->replaceSeat(s);
      StatusChanged(*board);
      return;
    }
    case kAllSeats: {
      const uint16_t count = f.u16();
      // Checked before clearSeats, so a short list keeps the old seats.
      if (!f.complete || !f.has(count * kSeatRecordSize)) return;
      std::vector<MahjongSeat> seats;
      seats.reserve(count);
      board->clearSeats();
      // Two passes, because the own seat may stand anywhere in the list: if it is third, the first
      // two records can't be turned until it has been read.
      for (uint16_t i = 0; i < count; ++i) {
        seats.push_back(ReadSeat(f));
        if (IsOwnSerial(seats.back().serial)) board->setViewSeat(seats.back().seat);
      }
      for (MahjongSeat& s : seats) {
        TurnSeatToView(*board, s);
        board->addSeat(s);
      }
      StatusChanged(*board);
      return;
    }
    case kOneTile:
      if (!f.has(kTileRecordSize)) return;
      ReadTile(*board, f);
      board->sortTiles();
      return;
    case kTileList: {
      const uint16_t count = f.u16();
      if (!f.complete || !f.has(count * kTileRecordSize)) return;
      for (uint16_t i = 0; i < count; ++i) ReadTile(*board, f);
      board->sortTiles();
      return;
    }
    case kBoardState:
      if (!f.has(kBoardStateSize)) return;
      ReadBoardState(*board, f);
      StatusChanged(*board);
      return;
    default:
      return;
  }
}
