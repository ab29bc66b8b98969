#include "datagen/anim_data.h"

#include "datagen/effect_art.h"

#include "datagen/dataset.h"

namespace datagen {

namespace {
constexpr size_t kRecordBytes = 68;
constexpr size_t kGroupBytes = 4 + 8 * kRecordBytes;
}  // namespace

std::vector<uint8_t> EncodeAnimData(const std::map<int, AnimDataRecord>& records) {
  std::vector<uint8_t> bytes(kAnimDataFileBytes, 0);
  for (const auto& [graphic, record] : records) {
    if (graphic < 0 || graphic >= 16384) continue;
    uint8_t* at = bytes.data() + static_cast<size_t>(graphic / 8) * kGroupBytes + 4 + (graphic % 8) * kRecordBytes;
    for (size_t i = 0; i < record.frames.size() && i < 64; ++i) at[i] = static_cast<uint8_t>(record.frames[i]);
    at[64] = record.start;
    at[65] = record.frameCount;
    at[66] = record.interval;
    at[67] = record.startDelay;
  }
  return bytes;
}

// The sample art's two item graphics: the rock flickers between itself and the tree, the tree
// cycles through four offsets.
bool WriteAnimDataFile(const std::string& folder) {
  std::map<int, AnimDataRecord> records;
  records[0] = AnimDataRecord{{0, 1}, 0, 2, 4, 0};
  records[1] = AnimDataRecord{{0, -1, 0, -1}, 0, 4, 2, 1};
  AddEffectAnimData(records);
  return WriteFile(folder, "animdata.mul", EncodeAnimData(records));
}

}  // namespace datagen
