#include "datagen/index_data.h"

#include "datagen/dataset.h"

namespace datagen {

bool WriteIndexedPair(const std::string& folder, const std::string& indexName, const std::string& dataName,
                      const std::vector<IndexedRecord>& records) {
  std::vector<IndexEntry> entries;
  std::vector<uint8_t> data;
  for (const IndexedRecord& record : records) {
    if (!record.bytes) {
      entries.push_back({-1, 0, record.extra});
      continue;
    }
    entries.push_back({static_cast<int32_t>(data.size()), static_cast<uint32_t>(record.bytes->size()), record.extra});
    data.insert(data.end(), record.bytes->begin(), record.bytes->end());
  }
  return WriteIndexEntries(folder, indexName, entries) && WriteFile(folder, dataName, data);
}

bool WriteIndexEntries(const std::string& folder, const std::string& indexName, const std::vector<IndexEntry>& entries) {
  std::vector<uint8_t> bytes;
  for (const IndexEntry& entry : entries) {
    PutU32(bytes, static_cast<uint32_t>(entry.offset));
    PutU32(bytes, entry.length);
    PutU32(bytes, entry.extra);
  }
  return WriteFile(folder, indexName, bytes);
}

}  // namespace datagen
