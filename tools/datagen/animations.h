// "anim.idx"/"anim.mul" (and the expansion pairs): per body, action and stored direction a record of
// a 256-colour palette (555), a frame count, the frames' offsets (counted from the count field, 0 for
// an absent frame) and the frames: centre x, centre y, width, height, then run records (u32 header:
// count in bits 0-11, signed 10-bit y in 12-21 and x in 22-31, relative to the anchor; count palette
// bytes) ended by 0x7FFF7FFF. Frames are drawn as ASCII art: a character is its own palette index,
// '.' is transparent.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "datagen/index_data.h"

namespace datagen {

struct AnimFrameArt {
  int16_t centreX = 0;  // the frame's left edge lies this far left of the anchor
  int16_t centreY = 0;  // its bottom edge lies this far above the anchor
  std::vector<std::string> rows;
};

struct AnimRecordArt {
  std::array<uint16_t, 256> palette{};
  std::vector<std::optional<AnimFrameArt>> frames;  // none: an absent frame (offset 0)
};

std::vector<uint8_t> EncodeAnimRecord(const AnimRecordArt& record);
// Each record encoded at its index in "anim.idx", for WriteIndexedPair.
std::map<uint32_t, IndexedRecord> EncodeAnimRecords(const std::map<int, AnimRecordArt>& records);
// A sparse index: every entry not given is absent.
bool WriteAnimFiles(const std::string& folder, const std::string& indexName, const std::string& dataName,
                    const std::map<int, AnimRecordArt>& records);

}  // namespace datagen
