// Arbitrary bytes as "skillgrp.mul": read, written back, read again; what was accepted must read back
// equal (count, names, every skill's group), and nothing points past the groups.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "windows/skills.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (SkillEntry& skill : g_skillTable.skills) skill.group = 0;
  const bool accepted = ReadSkillGroups(std::span(data, size));
  if (g_skillGroups.count < 1 || g_skillGroups.count > kMaxSkillGroups) std::abort();
  for (const SkillEntry& skill : g_skillTable.skills) {
    if (skill.group < 0 || skill.group >= g_skillGroups.count) std::abort();
  }
  if (!accepted) return 0;
  const SkillGroups before = g_skillGroups;
  int32_t groups[kSkillCount];
  for (int i = 0; i < kSkillCount; ++i) groups[i] = g_skillTable.skills[i].group;
  const std::string written = WriteSkillGroups();
  if (!ReadSkillGroups(std::span(reinterpret_cast<const uint8_t*>(written.data()), written.size()))) std::abort();
  if (g_skillGroups.count != before.count) std::abort();
  for (int g = 1; g < before.count; ++g) {
    if (std::strcmp(g_skillGroups.names[g], before.names[g]) != 0) std::abort();
  }
  for (int i = 0; i < kSkillCount; ++i) {
    if (g_skillTable.skills[i].group != groups[i]) std::abort();
  }
  return 0;
}
