/*
 * Files one single-colour frame of 20 x 90 under 175 consecutive indices of one body, then writes
 * them as an index and data pair.
 */
#include "datagen/deep_creature.h"

#include <vector>

namespace datagen {

// Body 300 gives (300 - 400) * 175 + 35000 = 17500, so the records fill 17500 to 17674.
std::map<int, AnimRecordArt> DeepCreatureRecords() {
  AnimRecordArt record;
  record.palette['c'] = DeepCreature::kColour;
  record.frames.push_back(AnimFrameArt{10, -DeepCreature::kDepth, std::vector<std::string>(90, std::string(20, 'c'))});
  std::map<int, AnimRecordArt> records;
  // People's layout: 35 actions of 5 facings from index (body - 400) * 175 + 35000.
  for (int index = 0; index < 175; ++index) records[(DeepCreature::kBody - 400) * 175 + 35000 + index] = record;
  return records;
}

bool WriteDeepCreature(const std::string& folder) {
  return WriteAnimFiles(folder, "anim.idx", "anim.mul", DeepCreatureRecords());
}

}  // namespace datagen
