/*
 * Lays record bytes end to end in a data file and describes each record by a 12-byte index entry
 * at the place of its number. Both forms of WriteIndexedPair reduce their input to a list of
 * record pointers, which WriteListedRecords turns into entries and data. WriteIndexEntries then
 * packs the entries. The index is written first, and the data file is not attempted when that
 * fails.
 */
#include "datagen/index_data.h"

#include "datagen/dataset.h"

namespace datagen {

namespace {

// The pair from its entries in order, null where no record is listed (written absent).
bool WriteListedRecords(const std::string& folder, const std::string& indexName, const std::string& dataName,
                        const std::vector<const IndexedRecord*>& listed) {
  size_t dataSize = 0;
  for (const IndexedRecord* record : listed) dataSize += record && record->bytes ? record->bytes->size() : 0;
  // Entries start out absent, so a null pointer in the list needs no further work to give offset
  // -1 and length 0.
  std::vector<IndexEntry> entries(listed.size(), IndexEntry{-1, 0, 0});
  std::vector<uint8_t> data;
  data.reserve(dataSize);
  for (size_t i = 0; i < listed.size(); ++i) {
    const IndexedRecord* record = listed[i];
    if (!record) continue;
    if (!record->bytes) {
      // A listed record without bytes stays absent but still keeps its extra value.
      entries[i].extra = record->extra;
    } else {
      // The offset is the data size before the append, so this must come before the insert:
      // records of 7 and 5 bytes get offsets 0 and 7.
      entries[i] = {static_cast<int32_t>(data.size()), static_cast<uint32_t>(record->bytes->size()), record->extra};
      data.insert(data.end(), record->bytes->begin(), record->bytes->end());
    }
  }
  return WriteIndexEntries(folder, indexName, entries) && WriteFile(folder, dataName, data);
}

}  // namespace

bool WriteIndexedPair(const std::string& folder, const std::string& indexName, const std::string& dataName,
                      const std::vector<IndexedRecord>& records) {
  std::vector<const IndexedRecord*> listed;
  listed.reserve(records.size());
  for (const IndexedRecord& record : records) listed.push_back(&record);
  return WriteListedRecords(folder, indexName, dataName, listed);
}

bool WriteIndexedPair(const std::string& folder, const std::string& indexName, const std::string& dataName,
                      const std::map<uint32_t, IndexedRecord>& records) {
  // The map is sorted, so its last key sets the size: keys 2 and 5 give six slots, with 0, 1, 3
  // and 4 left null.
  std::vector<const IndexedRecord*> listed(records.empty() ? 0 : size_t{records.rbegin()->first} + 1, nullptr);
  for (const auto& [number, record] : records) listed[number] = &record;
  return WriteListedRecords(folder, indexName, dataName, listed);
}

bool WriteIndexEntries(const std::string& folder, const std::string& indexName, const std::vector<IndexEntry>& entries) {
  std::vector<uint8_t> bytes(12 * entries.size());
  uint8_t* at = bytes.data();
  for (const IndexEntry& entry : entries) {
    StoreU32(at, static_cast<uint32_t>(entry.offset));
    StoreU32(at + 4, entry.length);
    StoreU32(at + 8, entry.extra);
    at += 12;
  }
  return WriteFile(folder, indexName, bytes);
}

}  // namespace datagen
