// A mahjong table on the loopback game server: the table item beside the player, and the server's
// side of the table's 0xDA messages. A use (0x06) of the table opens it with the seats (the player at
// server seat 2 as the table's controller, another player at seat 0), the 136 tiles in four walls
// and the board state; a dice request is answered with new dice, a tile move with the tile where it
// went. Every 0xDA the client sends is logged with its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

struct MahjongTableTile {
  uint8_t number, face;
  uint16_t x, y;
  uint8_t level, orientation, flags;
};

class MahjongTable {
 public:
  static constexpr uint32_t kSerial = 0x40000300;
  static constexpr uint8_t kPlayerSeat = 2;

  MahjongTable();
  // The table item in the world at a cell.
  Bytes itemMessage(uint16_t x, uint16_t y, int8_t z) const;
  // The messages that answer a client message (none for anything else), and the log lines.
  std::vector<Bytes> answer(const Bytes& request, std::string& log);

  // Server state, server frame.
  std::vector<MahjongTableTile> tiles;
  uint8_t dice[2] = {1, 1};
  int rolls = 0;

 private:
  Bytes message(uint16_t sub, const Bytes& payload) const;
  Bytes seatsMessage(uint32_t player) const;
  Bytes tilesMessage() const;
  Bytes stateMessage() const;
};

}  // namespace testsupport
