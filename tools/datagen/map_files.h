// Map and statics files: the map as 196-byte blocks by block number (a 4-byte header, then 64 cells
// of a 16-bit land tile and a signed z), the statics as an index of 12-byte entries by block number
// with 7-byte records (graphic, x and y inside the block, z, hue), and the diff files that replace
// chosen blocks of either, with their block lists.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace datagen {

struct MapCell {
  uint16_t tile = 0;
  int8_t z = 0;
};
struct MapBlock {
  uint32_t header = 0;
  MapCell cells[64];  // cell n = (y mod 8) * 8 + (x mod 8)
};
struct StaticRecord {
  uint16_t graphic;
  int8_t x, y, z;  // x and y inside the block
  uint16_t hue = 0;
};

std::vector<uint8_t> MapBlockBytes(const MapBlock& block);
std::vector<uint8_t> StaticRecordBytes(const std::vector<StaticRecord>& records);

// Each block at its number; the file ends with the last one, so blocks past it read as missing and
// the blocks between written ones read as zeros. Written sparse: a block far into a facet costs no
// disk space for the blocks before it.
bool WriteMapFile(const std::string& folder, const std::string& name, const std::map<uint32_t, MapBlock>& blocks);
// An index entry for every block up to the last one given (absent for those not given).
bool WriteStaticsFiles(const std::string& folder, const std::string& indexName, const std::string& dataName,
                       const std::map<uint32_t, std::vector<StaticRecord>>& blocks);
// "mapdif%d.mul" and its list "mapdifl%d.mul", in the order given.
bool WriteMapDiff(const std::string& folder, int facet, const std::vector<std::pair<uint32_t, MapBlock>>& blocks);
// "stadifi%d.mul", "stadif%d.mul" and the list "stadifl%d.mul", in the order given.
bool WriteStaticsDiff(const std::string& folder, int facet,
                      const std::vector<std::pair<uint32_t, std::vector<StaticRecord>>>& blocks);

}  // namespace datagen
