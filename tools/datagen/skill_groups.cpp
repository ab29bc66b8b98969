/*
 * Serialises skill groups in file order without checking them: the count is written as given, not
 * taken from the number of names.
 */
#include "datagen/skill_groups.h"

#include "datagen/dataset.h"

namespace datagen {

std::vector<uint8_t> EncodeSkillGroups(const SkillGroupsFile& file) {
  std::vector<uint8_t> out;
  if (file.wide) PutU32(out, 0xFFFFFFFFu);
  PutU32(out, static_cast<uint32_t>(file.count));
  for (const std::string& name : file.names) {
    // A name of 17 or more characters fills its slot and leaves no terminating zero.
    for (size_t i = 0; i < 17; ++i) {
      const uint8_t c = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
      if (file.wide) {
        PutU16(out, c);
      } else {
        PutU8(out, c);
      }
    }
  }
  for (int32_t group : file.groups) PutU32(out, static_cast<uint32_t>(group));
  return out;
}

}  // namespace datagen
