/*
 * Turns frames drawn as text into animation records and writes them as an index and data pair.
 * EncodeAnimRecords encodes each record through EncodeAnimRecord. EncodeFrame appends to that
 * record's growing buffer, so a frame's offset comes from the buffer's size just before the frame
 * is added.
 */
#include "datagen/animations.h"

#include <algorithm>

#include "datagen/dataset.h"
#include "datagen/index_data.h"

namespace datagen {

namespace {

void EncodeFrame(std::vector<uint8_t>& out, const AnimFrameArt& frame) {
  const int height = static_cast<int>(frame.rows.size());
  int width = 0;
  for (const std::string& row : frame.rows) width = std::max(width, static_cast<int>(row.size()));
  PutU16(out, static_cast<uint16_t>(frame.centreX));
  PutU16(out, static_cast<uint16_t>(frame.centreY));
  PutU16(out, static_cast<uint16_t>(width));
  PutU16(out, static_cast<uint16_t>(height));
  for (int r = 0; r < height; ++r) {
    const std::string& row = frame.rows[r];
    // The bottom row lands just above the anchor: three rows with centreY 0 get y -3, -2 and -1.
    const int y = r - height - frame.centreY;
    for (size_t c = 0; c < row.size();) {
      if (row[c] == '.') {
        ++c;
        continue;
      }
      size_t end = c;
      while (end < row.size() && row[end] != '.') ++end;
      // The mask keeps the low ten bits of a negative x: column 0 with centreX 2 is -2, stored as
      // 0x3FE.
      const uint32_t x = static_cast<uint32_t>(static_cast<int>(c) - frame.centreX) & 0x3FF;
      // The length is not masked: a run of 4096 pixels would spill into y's bits.
      PutU32(out, (x << 22) | ((static_cast<uint32_t>(y) & 0x3FF) << 12) | static_cast<uint32_t>(end - c));
      out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(c), row.begin() + static_cast<std::ptrdiff_t>(end));
      c = end;
    }
  }
  PutU32(out, 0x7FFF7FFF);
}

}  // namespace

std::vector<uint8_t> EncodeAnimRecord(const AnimRecordArt& record) {
  std::vector<uint8_t> out;
  for (uint16_t colour : record.palette) PutU16(out, colour);
  const size_t countAt = out.size();
  PutU32(out, static_cast<uint32_t>(record.frames.size()));
  const size_t offsetsAt = out.size();
  for (size_t i = 0; i < record.frames.size(); ++i) PutU32(out, 0);
  for (size_t i = 0; i < record.frames.size(); ++i) {
    if (!record.frames[i]) continue;
    // With two frames the first one present gets 4 + 2 * 4 = 12. out.data() is fetched anew
    // because appending may move the buffer.
    StoreU32(out.data() + offsetsAt + 4 * i, static_cast<uint32_t>(out.size() - countAt));
    EncodeFrame(out, *record.frames[i]);
  }
  return out;
}

std::map<uint32_t, IndexedRecord> EncodeAnimRecords(const std::map<int, AnimRecordArt>& records) {
  std::map<uint32_t, IndexedRecord> encoded;
  // Indexes must not be negative: the cast would turn -1 into 4294967295.
  for (const auto& [index, record] : records) encoded[static_cast<uint32_t>(index)].bytes = EncodeAnimRecord(record);
  return encoded;
}

bool WriteAnimFiles(const std::string& folder, const std::string& indexName, const std::string& dataName,
                    const std::map<int, AnimRecordArt>& records) {
  return WriteIndexedPair(folder, indexName, dataName, EncodeAnimRecords(records));
}

}  // namespace datagen
