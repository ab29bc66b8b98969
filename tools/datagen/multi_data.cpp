#include "datagen/multi_data.h"

#include "datagen/dataset.h"
#include "datagen/house_tables.h"
#include "datagen/index_data.h"

namespace datagen {

namespace {

std::vector<uint8_t> EncodeMultiRecord(const std::vector<MultiRecordEntry>& records) {
  std::vector<uint8_t> bytes;
  for (const MultiRecordEntry& r : records) {
    PutU16(bytes, r.graphic);
    PutU16(bytes, static_cast<uint16_t>(r.x));
    PutU16(bytes, static_cast<uint16_t>(r.y));
    PutU16(bytes, static_cast<uint16_t>(r.z));
    PutU32(bytes, r.flags);
  }
  return bytes;
}

std::vector<MultiRecordEntry> Hut() {
  std::vector<MultiRecordEntry> r{{kMultiSign, 0, 0, 0, 0}};
  for (int x = -1; x <= 1; ++x) {
    for (int y = -1; y <= 1; ++y) r.push_back({kHutFloor, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 1});
  }
  for (int i = -1; i <= 1; ++i) {
    r.push_back({kHutWall, static_cast<int16_t>(i), -2, 0, 1});
    r.push_back({kHutWall, -2, static_cast<int16_t>(i), 0, 1});
    r.push_back({i == 0 ? kHutDoor : kHutWall, static_cast<int16_t>(i), 2, 0, 1});
    r.push_back({kHutWall, 2, static_cast<int16_t>(i), 0, 1});
  }
  for (int x = -2; x <= 2; ++x) {
    for (int y = -2; y <= 2; ++y) r.push_back({kHutRoof, static_cast<int16_t>(x), static_cast<int16_t>(y), 20, 1});
  }
  return r;
}

std::vector<MultiRecordEntry> Tower() {
  std::vector<MultiRecordEntry> r{{kMultiSign, 0, 0, 0, 0}};
  for (int16_t z = 0; z <= 40; z += 20) {
    for (int16_t x = -3; x <= 3; ++x) {
      r.push_back({kHutWall, x, -3, z, 1});
      r.push_back({kHutWall, x, 3, z, 1});
    }
    for (int16_t y = -2; y <= 2; ++y) {
      r.push_back({kHutWall, -3, y, z, 1});
      r.push_back({kHutWall, 3, y, z, 1});
    }
  }
  return r;
}

// A staircase of four cells climbing 5 a cell away from its foot: the directional piece on top of
// each cell, block pieces under it.
std::vector<MultiRecordEntry> Staircase(int dx, int dy, uint16_t piece) {
  std::vector<MultiRecordEntry> r;
  for (int i = 0; i < 4; ++i) {
    const auto x = static_cast<int16_t>(dx * i), y = static_cast<int16_t>(dy * i);
    for (int b = 0; b < i; ++b) r.push_back({HousePieces::kStairBlock, x, y, static_cast<int16_t>(5 * b), 1});
    r.push_back({piece, x, y, static_cast<int16_t>(5 * i), 1});
  }
  return r;
}

// The custom house's foundation, 8 x 8: the design's first entry (its mark), its far corner marking
// the extent (flags 0, not raised), and the ground floor's tiles over the cells inside the min-x and
// min-y edges, where the walls stand.
std::vector<MultiRecordEntry> HouseFoundation() {
  std::vector<MultiRecordEntry> r{{kFoundationMark, 0, 0, 0, 0}, {HousePieces::kFloor, -3, -3, 7, 0}};
  for (int16_t x = -2; x <= 4; ++x)
    for (int16_t y = -2; y <= 4; ++y) r.push_back({HousePieces::kFloor, x, y, 7, 1});
  return r;
}

}  // namespace

bool WriteMultiFiles(const std::string& folder, const std::vector<MultiEntry>& multis) {
  std::vector<IndexedRecord> records;
  for (const MultiEntry& m : multis) {
    records.push_back(m ? IndexedRecord{EncodeMultiRecord(*m), 0} : IndexedRecord{std::nullopt, 0});
  }
  return WriteIndexedPair(folder, "multi.idx", "multi.mul", records);
}

const std::vector<MultiEntry>& SampleMultis() {
  static const std::vector<MultiEntry> multis{
      Hut(),
      Tower(),
      std::vector<MultiRecordEntry>{{kHutDoor, 0, 0, 0, 0}, {kHutWall, 1, 0, 0, 0}, {kHutWall, 0, 1, 0, 0}},
      std::nullopt,
  };
  static const std::vector<MultiEntry> all = [] {
    std::vector<MultiEntry> m = multis;
    m.resize(kHouseStairMulti);
    // The stairs page's staircases, in its column order: north, east, south, west.
    const int steps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int i = 0; i < 4; ++i)
      m.push_back(Staircase(steps[i][0], steps[i][1], static_cast<uint16_t>(HousePieces::kStairNorth + i)));
    m.push_back(HouseFoundation());
    return m;
  }();
  return all;
}

bool WriteSampleMultiFiles(const std::string& folder) { return WriteMultiFiles(folder, SampleMultis()); }

}  // namespace datagen
