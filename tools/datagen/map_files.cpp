/*
 * Turns map blocks and lists of statics into bytes and writes them either as full files or as
 * diffs. Both ways share the two byte encoders, so a block is laid out the same in a full file and
 * in a diff. Full files are keyed by block number, while diffs pack the given blocks in order and
 * name them in a separate list file.
 */
#include "datagen/map_files.h"

#include <cstdio>
#include <filesystem>

#include "datagen/dataset.h"
#include "datagen/diff_lists.h"
#include "datagen/index_data.h"

namespace datagen {

namespace {
// 4 header bytes plus 64 cells of 3; WriteMapFile seeks by it, so it must match what MapBlockBytes
// emits.
constexpr long kBlockBytes = 196;
}

std::vector<uint8_t> MapBlockBytes(const MapBlock& block) {
  std::vector<uint8_t> bytes;
  PutU32(bytes, block.header);
  for (const MapCell& cell : block.cells) {
    PutU16(bytes, cell.tile);
    PutU8(bytes, static_cast<uint8_t>(cell.z));
  }
  return bytes;
}

std::vector<uint8_t> StaticRecordBytes(const std::vector<StaticRecord>& records) {
  std::vector<uint8_t> bytes;
  for (const StaticRecord& r : records) {
    PutU16(bytes, r.graphic);
    PutU8(bytes, static_cast<uint8_t>(r.x));
    PutU8(bytes, static_cast<uint8_t>(r.y));
    PutU8(bytes, static_cast<uint8_t>(r.z));
    PutU16(bytes, r.hue);
  }
  return bytes;
}

bool WriteMapFile(const std::string& folder, const std::string& name, const std::map<uint32_t, MapBlock>& blocks) {
  const std::filesystem::path path = std::filesystem::path(folder) / name;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = true;
  for (const auto& [number, block] : blocks) {
    const std::vector<uint8_t> bytes = MapBlockBytes(block);
    ok &= std::fseek(file, static_cast<long>(number) * kBlockBytes, SEEK_SET) == 0 &&
          std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  // fclose stands first so that it runs even after a failed write; it also reports buffered bytes
  // that could not be flushed.
  return (std::fclose(file) == 0) && ok;
}

bool WriteStaticsFiles(const std::string& folder, const std::string& indexName, const std::string& dataName,
                       const std::map<uint32_t, std::vector<StaticRecord>>& blocks) {
  std::map<uint32_t, IndexedRecord> records;
  // A block given with an empty list still gets a record, of zero bytes, unlike a block not given.
  for (const auto& [number, statics] : blocks) records[number].bytes = StaticRecordBytes(statics);
  return WriteIndexedPair(folder, indexName, dataName, records);
}

bool WriteMapDiff(const std::string& folder, int facet, const std::vector<std::pair<uint32_t, MapBlock>>& blocks) {
  std::vector<uint8_t> data;
  std::vector<uint32_t> list;
  for (const auto& [number, block] : blocks) {
    const std::vector<uint8_t> bytes = MapBlockBytes(block);
    data.insert(data.end(), bytes.begin(), bytes.end());
    // Entry n of the list names the block whose bytes start at n * 196 in the data.
    list.push_back(number);
  }
  const std::string n = std::to_string(facet);
  return WriteFile(folder, "mapdif" + n + ".mul", data) && WriteDiffList(folder, "mapdifl" + n + ".mul", list);
}

bool WriteStaticsDiff(const std::string& folder, int facet,
                      const std::vector<std::pair<uint32_t, std::vector<StaticRecord>>>& blocks) {
  std::vector<IndexedRecord> records;
  std::vector<uint32_t> list;
  for (const auto& [number, statics] : blocks) {
    // Pushed in step with the list: a record's position, not its block number, ties the two.
    records.push_back({StaticRecordBytes(statics), 0});
    list.push_back(number);
  }
  const std::string n = std::to_string(facet);
  return WriteIndexedPair(folder, "stadifi" + n + ".mul", "stadif" + n + ".mul", records) &&
         WriteDiffList(folder, "stadifl" + n + ".mul", list);
}

}  // namespace datagen
