#include "support/house_scene.h"

#include <algorithm>

#include "datagen/house_tables.h"
#include "datagen/multi_data.h"
#include "support/message_writer.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

using S = WorldScene;

// The foundation's raised floor: the visible records of its multi, the design a house starts with
// and what Clear leaves.
std::vector<HouseScene::Piece> FoundationFloor() {
  std::vector<HouseScene::Piece> floor;
  const auto& entry = datagen::SampleMultis()[datagen::kHouseFoundationMulti];
  for (const datagen::MultiRecordEntry& r : *entry)
    if (r.flags != 0)
      floor.push_back({r.graphic, static_cast<int8_t>(r.x), static_cast<int8_t>(r.y), static_cast<int8_t>(r.z)});
  return floor;
}

struct PieceTile {
  int height = 0;
  bool roof = false;
};
PieceTile TileOf(uint16_t graphic) {
  for (const datagen::TileDataItemEntry& e : datagen::HousePieceTiles())
    if (e.graphic == graphic) return {e.height, (e.flags & 0x10000000u) != 0};
  return {};
}

// Floor 1's z above the house, where the player designs.
constexpr int kFloorOneZ = 7;

int32_t Argument(const Bytes& m, size_t index) {
  const size_t at = 9 + 5 * index;
  return static_cast<int32_t>(static_cast<uint32_t>(m[at + 1]) << 24 | static_cast<uint32_t>(m[at + 2]) << 16 |
                              static_cast<uint32_t>(m[at + 3]) << 8 | m[at + 4]);
}

int8_t Offset(int32_t v) { return static_cast<int8_t>(std::clamp(v, -128, 127)); }

}  // namespace

HouseScene::HouseScene() : m_design(FoundationFloor()), m_committed(m_design), m_backup(m_design) {}

std::vector<Bytes> HouseScene::afterEntry(std::string& log) {
  m_design = m_committed = m_backup = FoundationFloor();
  m_revision = kFirstRevision;
  std::vector<Bytes> out;
  out.push_back(WorldItemMessage({kHouse, static_cast<uint16_t>(kMultiGraphicFlag | datagen::kHouseFoundationMulti), {}, {},
                                  static_cast<uint16_t>(S::kX + kHouseDx), static_cast<uint16_t>(S::kY + kHouseDy), {},
                                  static_cast<int8_t>(S::kZ + kHouseDz), {}, {}}));
  out.push_back(GeneralInfoMessage(0x20, {uint8_t(kHouse >> 24), uint8_t(kHouse >> 16), uint8_t(kHouse >> 8),
                                          uint8_t(kHouse), 4, 0, 0, 0, 0, 0, 0, 0}));
  log += "house placed, designer opened\n";
  return out;
}

void HouseScene::place(const Piece& piece, int window) {
  // As the client does it: a tall piece takes the place of a tall one, a flat one of a flat one; a
  // roof piece and a surface never take each other's.
  const PieceTile tile = TileOf(piece.graphic);
  const bool tall = tile.height > 1 || tile.roof;
  const int low = piece.z - (tile.roof ? 3 : 0), high = piece.z + window - 1;
  std::erase_if(m_design, [&](const Piece& p) {
    if (p.x != piece.x || p.y != piece.y || p.z < low || p.z > high) return false;
    const PieceTile there = TileOf(p.graphic);
    return (there.height > 1 || there.roof) == tall;
  });
  m_design.push_back(piece);
}

void HouseScene::erase(const Piece& piece) {
  const auto it = std::find(m_design.begin(), m_design.end(), piece);
  if (it == m_design.end()) return;
  m_design.erase(it);
  // A flat piece taken off floor 1 leaves the blank floor tile, as the client shows it.
  const PieceTile tile = TileOf(piece.graphic);
  if (tile.height < 2 && !tile.roof && piece.z >= kFloorOneZ && piece.z < kFloorOneZ + 20)
    m_design.push_back({static_cast<uint16_t>(datagen::HousePieces::kFloorEraser), piece.x, piece.y, piece.z});
}

std::vector<Bytes> HouseScene::designMessages(std::string& log) const {
  std::vector<DesignRecord> records;
  for (const Piece& p : m_design) records.push_back({p.graphic, p.x, p.y, p.z});
  const Bytes revision{uint8_t(kHouse >> 24),     uint8_t(kHouse >> 16),     uint8_t(kHouse >> 8),     uint8_t(kHouse),
                       uint8_t(m_revision >> 24), uint8_t(m_revision >> 16), uint8_t(m_revision >> 8), uint8_t(m_revision)};
  log += "design revision " + std::to_string(m_revision) + " sent: " + std::to_string(records.size()) +
         " pieces (0xD8, 0xBF 0x1D)\n";
  return {HouseDesignMessage(0, 0, kHouse, m_revision, static_cast<uint16_t>(records.size()), DesignRecords(records)),
          GeneralInfoMessage(0x1D, revision)};
}

std::vector<Bytes> HouseScene::answer(const Bytes& m, std::string& log) {
  if (m.size() >= 9 && m[0] == 0xBF && Get16(m, 3) == 0x1E && Get32(m, 5) == kHouse) {
    log += "the client asked for the house's design (0xBF 0x1E)\n";
    return designMessages(log);
  }
  if (m.size() < 10 || m[0] != 0xD7) return {};
  const size_t length = static_cast<size_t>(m[1]) << 8 | m[2];
  if (length != m.size()) return {};
  const int command = m[7] << 8 | m[8];
  std::string line = "house command " + std::to_string(command);
  // Integer arguments: a type byte 0 and four bytes, big-endian; the message ends with 0x0A.
  size_t count = 0;
  for (size_t at = 9; at + 5 <= m.size() - 1 && m[at] == 0; at += 5, ++count) line += " " + std::to_string(Argument(m, count));
  log += line + " (" + std::to_string(m.size()) + " bytes: " + HexBytes(m) + ")\n";
  auto graphicOf = [&](size_t i) { return static_cast<uint16_t>(Argument(m, i)); };
  switch (command) {
    case 6:  // a piece placed on floor 1
      if (count >= 3) place({graphicOf(0), Offset(Argument(m, 1)), Offset(Argument(m, 2)), kFloorOneZ}, 20);
      return {};
    case 19:  // a roof piece, at its height over floor 1
      if (count >= 4)
        place({graphicOf(0), Offset(Argument(m, 1)), Offset(Argument(m, 2)), Offset(kFloorOneZ + Argument(m, 3))}, 20);
      return {};
    case 13:  // a staircase: each piece of its multi from its foot
      if (count >= 3 && Argument(m, 0) >= 0 && static_cast<size_t>(Argument(m, 0)) < datagen::SampleMultis().size()) {
        if (const auto& stairs = datagen::SampleMultis()[static_cast<size_t>(Argument(m, 0))]; stairs) {
          for (const datagen::MultiRecordEntry& r : *stairs)
            place({r.graphic, Offset(Argument(m, 1) + r.x), Offset(Argument(m, 2) + r.y), Offset(kFloorOneZ + r.z)}, 40);
        }
      }
      return {};
    case 5:
    case 20:  // a piece erased
      if (count >= 4) erase({graphicOf(0), Offset(Argument(m, 1)), Offset(Argument(m, 2)), Offset(Argument(m, 3))});
      return {};
    case 2:  // backup
      m_backup = m_design;
      return designMessages(log);
    case 4:  // commit
      m_committed = m_design;
      return designMessages(log);
    case 3:  // restore the backup
      m_design = m_backup;
      ++m_revision;
      return designMessages(log);
    case 26:  // revert to the committed design
      m_design = m_committed;
      ++m_revision;
      return designMessages(log);
    case 16:  // clear: the floor stays
      m_design = FoundationFloor();
      ++m_revision;
      return designMessages(log);
    case 14:  // synch
      return designMessages(log);
    default:
      return {};
  }
}

}  // namespace testsupport
