// Serves art records from an "artidx.mul"/"art.mul" pair read from a folder, as the data-file table
// will: index entries of 12 bytes (offset, length, extra), offset -1 absent, records that do not lie
// inside the data missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/art_cache.h"
#include "view/view_fixture.h"

namespace viewtest {

class ArtFilesSource {
 public:
  explicit ArtFilesSource(const std::string& folder)
      : m_index(ReadBytes(folder + "/artidx.mul")), m_data(ReadBytes(folder + "/art.mul")) {
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) {
      return file == ArtFile::Art ? lookup(entry, length, extra) : nullptr;
    });
  }
  ~ArtFilesSource() { SetArtRecordSource(nullptr); }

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
  std::vector<uint8_t> m_index;
  std::vector<uint8_t> m_data;
};

}  // namespace viewtest
