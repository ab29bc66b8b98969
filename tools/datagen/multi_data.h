// "multi.idx" and "multi.mul": per multi id, 12-byte records {graphic u16, x s16, y s16, z s16,
// flags u32} little-endian; flags 1 marks a visible component, the first record is the multi itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datagen {

struct MultiRecordEntry {
  uint16_t graphic;
  int16_t x, y, z;
  uint32_t flags;
};

// A multi id's records; none: the id has no data (offset -1).
using MultiEntry = std::optional<std::vector<MultiRecordEntry>>;

bool WriteMultiFiles(const std::string& folder, const std::vector<MultiEntry>& multis);

// The sample set's ids.
constexpr int kHutMulti = 0;     // walls, floor, door and roof around a 3 x 3 room
constexpr int kTowerMulti = 1;   // a taller ring of walls
constexpr int kHiddenMulti = 2;  // the first record and later records all with flags 0
constexpr int kEmptyMulti = 3;   // an id without data
// Ids 16-19 are the stairs page's staircases (kHouseStairMulti, house_tables.h); then the custom
// house's 8 x 8 foundation.
constexpr int kHouseFoundationMulti = 20;
const std::vector<MultiEntry>& SampleMultis();
bool WriteSampleMultiFiles(const std::string& folder);

// The sample graphics.
constexpr uint16_t kHutWall = 0x0064;
constexpr uint16_t kHutFloor = 0x0495;
constexpr uint16_t kHutDoor = 0x06A5;
constexpr uint16_t kHutRoof = 0x05D7;
constexpr uint16_t kMultiSign = 0x0BD2;
constexpr uint16_t kFoundationMark = 0x0001;  // never drawn: the custom house's own first entry

}  // namespace datagen
