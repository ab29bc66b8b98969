// Index and data pairs: the index holds one 12-byte entry per record (offset, length, extra, all
// little-endian; offset -1 for an absent record), the data file the records' bytes back to back.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace datagen {

struct IndexedRecord {
  std::optional<std::vector<uint8_t>> bytes;  // none: an absent record (offset -1)
  uint32_t extra = 0;
};

// Raw entries, for files whose entries must say something the records cannot (bad offsets).
struct IndexEntry {
  int32_t offset;
  uint32_t length;
  uint32_t extra;
};

bool WriteIndexedPair(const std::string& folder, const std::string& indexName, const std::string& dataName,
                      const std::vector<IndexedRecord>& records);
// Entries 0 .. the highest listed, absent where none is listed.
bool WriteIndexedPair(const std::string& folder, const std::string& indexName, const std::string& dataName,
                      const std::map<uint32_t, IndexedRecord>& records);
bool WriteIndexEntries(const std::string& folder, const std::string& indexName, const std::vector<IndexEntry>& entries);

}  // namespace datagen
