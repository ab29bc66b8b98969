#include "support/mahjong_table.h"

#include "datagen/scene_graphics.h"
#include "support/demo_cast.h"
#include "support/message_writer.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

Bytes SeatRecord(uint32_t serial, uint8_t state, uint8_t seat, uint32_t score, const std::string& name) {
  Bytes out;
  Put32(out, serial);
  out.push_back(state);
  out.push_back(seat);
  Put32(out, score);
  Put32(out, 0);
  const Bytes text = Text(name, 30);
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  return out;
}

Bytes TileRecord(const MahjongTableTile& t) {
  Bytes out{t.number, t.face};
  Put16(out, t.x);
  Put16(out, t.y);
  out.push_back(t.level);
  out.push_back(t.orientation);
  out.push_back(t.flags);
  return out;
}

}  // namespace

MahjongTable::MahjongTable() {
  // Four walls of 17 stacks two high, laid out as the player sees them from his seat (server seat 2,
  // shown at the bottom) and turned into the server's frame. The text pane fills the middle of the
  // board (170..505 across, 170..499 down) and each seat's score chips and its strip of score and
  // name lie along the pane's edges, so each wall stands before its seat in the seat's side area,
  // clear of both: the bottom and top walls upright tiles side by side, the left and right walls tiles
  // lying across, one above the other, each 340 pixels long from 165. By the server's walls (its top,
  // right, bottom and left), in the view:
  struct ViewWall {
    int x, y, dx, dy;  // the first stack's corner and the step to the next
    uint8_t orientation;
    int width;
  };
  static constexpr ViewWall kWalls[4] = {
      {560, 165, 0, 20, 0, 30},  // the right wall
      {165, 570, 20, 0, 3, 20},  // the bottom wall, the player's own
      {80, 165, 0, 20, 0, 30},   // the left wall
      {165, 70, 20, 0, 3, 20},   // the top wall
  };
  for (int n = 0; n < 136; ++n) {
    const ViewWall& wall = kWalls[n / 34];
    const int stack = (n % 34) / 2;
    const int viewX = wall.x + wall.dx * stack, viewY = wall.y + wall.dy * stack;
    MahjongTableTile t{};
    t.number = static_cast<uint8_t>(n);
    t.face = static_cast<uint8_t>(n / 4 + 1);
    t.level = static_cast<uint8_t>(n % 2);
    // The view of server seat 2 turned back: x = y', y = 670 - x' - the view's width; the
    // orientation one quarter on.
    t.x = static_cast<uint16_t>(viewY);
    t.y = static_cast<uint16_t>(670 - viewX - wall.width);
    t.orientation = static_cast<uint8_t>((wall.orientation + 1) % 4);
    tiles.push_back(t);
  }
}

Bytes MahjongTable::itemMessage(uint16_t x, uint16_t y, int8_t z) const {
  return WorldItemMessage({kSerial, datagen::SceneGraphics::kMahjongTable, {}, {}, x, y, {}, z, {}, {}});
}

Bytes MahjongTable::message(uint16_t sub, const Bytes& payload) const {
  Bytes out{0xDA, 0, 0};
  Put32(out, kSerial);
  Put16(out, sub);
  out.insert(out.end(), payload.begin(), payload.end());
  out[1] = static_cast<uint8_t>(out.size() >> 8);
  out[2] = static_cast<uint8_t>(out.size());
  return out;
}

Bytes MahjongTable::seatsMessage(uint32_t player) const {
  Bytes payload;
  Put16(payload, 2);
  const Bytes own = SeatRecord(player, 1, kPlayerSeat, 250, DemoMobileName(WorldScene::kPlayer));
  const Bytes other = SeatRecord(0x00000100, 2, 0, 120, "Neighbour");
  payload.insert(payload.end(), own.begin(), own.end());
  payload.insert(payload.end(), other.begin(), other.end());
  return message(2, payload);
}

Bytes MahjongTable::tilesMessage() const {
  Bytes payload;
  Put16(payload, static_cast<uint32_t>(tiles.size()));
  for (const MahjongTableTile& t : tiles) {
    const Bytes record = TileRecord(t);
    payload.insert(payload.end(), record.begin(), record.end());
  }
  return message(4, payload);
}

Bytes MahjongTable::stateMessage() const {
  Bytes payload;
  Put32(payload, 0);
  payload.push_back(dice[0]);
  payload.push_back(dice[1]);
  payload.push_back(0);  // wind
  // The indicators stand beside the player's own wall, clear of the text pane (170..505 across,
  // 170..499 down in the view), the walls and the dice (515, 530): the dealer's left of the wall, at
  // (120, 560) in the view, the wall break's right of it, at (520, 575); turned back as the tiles are.
  Put16(payload, 560);  // dealer indicator: x = y', y = 670 - x' - its view width (20)
  Put16(payload, 530);
  payload.push_back(1);
  Put16(payload, 575);  // wall break: x = y', y = 670 - x' - 25
  Put16(payload, 125);
  return message(5, payload);
}

std::vector<Bytes> MahjongTable::answer(const Bytes& m, std::string& log) {
  if (m.size() >= 5 && m[0] == 0x06 && (Get32(m, 1) & 0x7FFFFFFF) == kSerial) {
    log += "mahjong table opened\n";
    return {message(25, {}), seatsMessage(WorldScene::kPlayer), tilesMessage(), stateMessage()};
  }
  if (m.empty() || m[0] != 0xDA) return {};
  std::string line = "mahjong 0xDA";
  if (m.size() >= 9) line += " sub " + std::to_string(m[7] << 8 | m[8]);
  log += line + ": " + HexBytes(m) + "\n";
  if (m.size() < 9 || Get32(m, 3) != kSerial) return {};
  const int sub = m[7] << 8 | m[8];
  if (sub == 11) {
    ++rolls;
    dice[0] = static_cast<uint8_t>(rolls * 5 % 6 + 1);
    dice[1] = static_cast<uint8_t>(rolls * 3 % 6 + 1);
    return {stateMessage()};
  }
  if (sub == 23 && m.size() == 24 && m[9] < tiles.size()) {
    MahjongTableTile& t = tiles[m[9]];
    t.orientation = m[11];
    t.flags = m[13] != 0 ? 0x10 : 0;
    t.x = static_cast<uint16_t>(m[19] << 8 | m[20]);
    t.y = static_cast<uint16_t>(m[21] << 8 | m[22]);
    t.level = m[23];
    return {message(3, TileRecord(t))};
  }
  return {};
}

}  // namespace testsupport
