// Serves gump records from a "gumpidx.mul"/"gumpart.mul" pair written by the generator into a
// temporary folder, as the data-file table will: 12-byte entries, offset -1 absent, records that do
// not lie inside the data missing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datagen/gump_art.h"
#include "support/temp_dir.h"
#include "graphics/art_cache.h"
#include "view/view_fixture.h"

namespace viewtest {

class GumpFilesSource {
 public:
  explicit GumpFilesSource(const std::map<uint32_t, datagen::IndexedRecord>& records) {
    datagen::WriteGumpFiles(m_dir.path(), records);
    m_index = ReadBytes(m_dir.file("gumpidx.mul"));
    m_data = ReadBytes(m_dir.file("gumpart.mul"));
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) {
      return file == ArtFile::Gump ? lookup(entry, length, extra) : nullptr;
    });
  }
  ~GumpFilesSource() { SetArtRecordSource(nullptr); }
  GumpFilesSource(const GumpFilesSource&) = delete;
  GumpFilesSource& operator=(const GumpFilesSource&) = delete;

 private:
  static uint32_t U32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) |
           static_cast<uint32_t>(bytes[at + 3]) << 24;
  }
  const uint8_t* lookup(uint32_t entry, uint32_t& length, uint32_t& extra) const {
    uint64_t at = uint64_t{entry} * 12;
    if (at + 12 > m_index.size()) return nullptr;
    uint32_t offset = U32(m_index, at);
    if (offset == 0xFFFFFFFFu) return nullptr;
    length = U32(m_index, at + 4);
    extra = U32(m_index, at + 8);
    if (uint64_t{offset} + length > m_data.size()) return nullptr;
    return m_data.data() + offset;
  }
  testsupport::TempDir m_dir;
  std::vector<uint8_t> m_index;
  std::vector<uint8_t> m_data;
};

}  // namespace viewtest
