// The house designer in the world a player has (fuzz/full_world.h): a custom house beside the player,
// its designer opened by the server (0xBF 0x20 kind 4), and the largest design one message carries (64
// planes of 1,023 pieces each, compression type 3) to it. The benchmarks that measure a message in that
// world open it the same way.
#pragma once

#include <cstdint>
#include <vector>

#include "../fuzz/full_world.h"
#include "datagen/house_tables.h"
#include "datagen/multi_data.h"

namespace houseindesign {

using fullworld::Bytes;

constexpr uint32_t kHouse = 0x40000050;

inline Bytes General(uint16_t sub) {
  Bytes m = fullworld::Begin(0xBF);
  fullworld::Put16(m, sub);
  return m;
}

inline Bytes DesignerNotice(uint8_t kind, uint16_t graphic, uint8_t x, uint8_t y, uint8_t z) {
  Bytes m = General(0x20);
  fullworld::Put32(m, kHouse);
  fullworld::Put8(m, kind);
  fullworld::Put16(m, graphic);
  fullworld::Put16(m, x);
  fullworld::Put16(m, y);
  fullworld::Put8(m, z);
  return fullworld::Finish(m);
}

inline std::vector<Bytes> HouseInDesign() {
  return {fullworld::WorldItem(kHouse, static_cast<uint16_t>(0x4000 | datagen::kHouseFoundationMulti), fullworld::kX - 2,
                               fullworld::kY, fullworld::kZ - 7),
          DesignerNotice(4, 0, 0, 0, 0)};
}

inline Bytes LargestDesign() {
  Bytes records;
  for (int i = 0; i < 1023; ++i)
    records.insert(records.end(), {uint8_t(datagen::HousePieces::kWall >> 8), uint8_t(datagen::HousePieces::kWall), 1, 1});
  const Bytes packed = fullworld::Compressed(records);
  Bytes data = {64};
  for (int plane = 0; plane < 64; ++plane) {
    const size_t u = records.size(), c = packed.size();
    data.insert(data.end(), {0x11, uint8_t(u), uint8_t(c), uint8_t(((u >> 8) << 4) | (c >> 8))});
    data.insert(data.end(), packed.begin(), packed.end());
  }
  Bytes m = fullworld::Begin(0xD8);
  fullworld::Put8(m, 3);
  fullworld::Put8(m, 0);
  fullworld::Put32(m, kHouse);
  fullworld::Put32(m, 1);
  fullworld::Put16(m, 0xFFFF);
  fullworld::Put16(m, static_cast<uint16_t>(data.size()));
  m.insert(m.end(), data.begin(), data.end());
  return fullworld::Finish(m);
}

inline std::vector<Bytes> LargestHouseInDesign() {
  std::vector<Bytes> messages = HouseInDesign();
  messages.push_back(LargestDesign());
  return messages;
}

}  // namespace houseindesign
