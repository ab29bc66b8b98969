// "animdata.mul": 2048 groups of a 4-byte header and 8 records of 68 bytes (64 signed frame offsets,
// then the start frame, the frame count, the interval and the start delay), one record per item
// graphic 0..16383.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datagen {

struct AnimDataRecord {
  std::vector<int8_t> frames;  // at most 64; the rest are 0
  uint8_t start = 0;
  uint8_t frameCount = 0;
  uint8_t interval = 0;
  uint8_t startDelay = 0;
};

constexpr size_t kAnimDataFileBytes = 2048 * (4 + 8 * 68);

// The whole file with the listed graphics' records; every other record is zero (not animated).
std::vector<uint8_t> EncodeAnimData(const std::map<int, AnimDataRecord>& records);
bool WriteAnimDataFile(const std::string& folder);

}  // namespace datagen
