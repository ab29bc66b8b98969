// "tiledata.mul": 512 land groups of a 4-byte header and 32 records {u32 flags, u16 texture,
// 20 name bytes}, then 512 item groups of a 4-byte header and 32 records {u32 flags, u8 weight,
// u8 quality, u32 quantity, u16 animation, u16 hue, u16 light, u8 height, 20 name bytes}
// (little-endian). Entries not set are zero; each group header is written as given.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datagen/scene_graphics.h"

namespace datagen {

class TileDataFile {
 public:
  void setItem(const TileDataItemEntry& entry) { m_items[entry.graphic] = entry; }
  void setLand(const TileDataLandEntry& entry) { m_land[entry.tile] = entry; }
  // Group headers: land groups 0..511, item groups 512..1023 (0 when not set).
  void setGroupHeader(int group, uint32_t header) { m_headers[group] = header; }
  std::vector<uint8_t> encode() const;

 private:
  std::map<uint16_t, TileDataItemEntry> m_items;
  std::map<uint16_t, TileDataLandEntry> m_land;
  std::map<int, uint32_t> m_headers;
};

// One item group (header and 32 records) as a patch carries it.
std::vector<uint8_t> EncodeItemGroup(uint32_t header, const std::vector<TileDataItemEntry>& records, int group);
std::vector<uint8_t> EncodeLandGroup(uint32_t header, const std::vector<TileDataLandEntry>& records, int group);

// Every item and land entry of the data set's "tiledata.mul": the scene's, the terrain area's, the
// multis' pieces and the house designer's pieces.
const std::vector<TileDataItemEntry>& DataSetItemTiles();
const std::vector<TileDataLandEntry>& DataSetLandTiles();

// The data set's "tiledata.mul": the entries above.
bool WriteTileDataFile(const std::string& folder);

}  // namespace datagen
