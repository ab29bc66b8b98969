// "skillgrp.mul", the player's skill groups (little-endian): the group count (or -1 and the count when
// the names are UTF-16), the names of groups 1..n-1 in 17-unit slots, the 55 skills' group numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct SkillGroupsFile {
  int32_t count = 1;                // written as is, even outside 1..12
  std::vector<std::string> names;   // groups 1..; each cut or padded to its 17-unit slot as is
  std::vector<int32_t> groups;      // the skills' group numbers, written as given
  bool wide = false;                // UTF-16 names after a -1
};

std::vector<uint8_t> EncodeSkillGroups(const SkillGroupsFile& file);

}  // namespace datagen
