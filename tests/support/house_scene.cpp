#include "support/house_scene.h"

#include "datagen/multi_data.h"
#include "support/message_writer.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

using S = WorldScene;

}  // namespace

std::vector<Bytes> HouseScene::afterEntry(std::string& log) const {
  std::vector<Bytes> out;
  out.push_back(WorldItemMessage({kHouse, static_cast<uint16_t>(kMultiGraphicFlag | datagen::kHouseFoundationMulti), {}, {},
                                  static_cast<uint16_t>(S::kX + kHouseDx), static_cast<uint16_t>(S::kY + kHouseDy), {},
                                  static_cast<int8_t>(S::kZ + kHouseDz), {}, {}}));
  out.push_back(GeneralInfoMessage(0x20, {uint8_t(kHouse >> 24), uint8_t(kHouse >> 16), uint8_t(kHouse >> 8),
                                          uint8_t(kHouse), 4, 0, 0, 0, 0, 0, 0, 0}));
  log += "house placed, designer opened\n";
  return out;
}

void HouseScene::answer(const Bytes& m, std::string& log) const {
  if (m.size() < 10 || m[0] != 0xD7) return;
  const size_t length = static_cast<size_t>(m[1]) << 8 | m[2];
  if (length != m.size()) return;
  const int command = m[7] << 8 | m[8];
  std::string line = "house command " + std::to_string(command);
  // Integer arguments: a type byte 0 and four bytes, big-endian; the message ends with 0x0A.
  for (size_t at = 9; at + 5 <= m.size() - 1 && m[at] == 0; at += 5) {
    const auto value = static_cast<int32_t>(static_cast<uint32_t>(m[at + 1]) << 24 | static_cast<uint32_t>(m[at + 2]) << 16 |
                                            static_cast<uint32_t>(m[at + 3]) << 8 | m[at + 4]);
    line += " " + std::to_string(value);
  }
  log += line + " (" + std::to_string(m.size()) + " bytes: " + HexBytes(m) + ")\n";
}

}  // namespace testsupport
