// Skill names and the skill windows: the process-wide skill table and its listing order.
#pragma once

#include <cstdint>

constexpr int kSkillCount = 55;
constexpr int kSkillNameSize = 80;  // 79 characters and the terminator

struct SkillEntry {
  uint8_t flags = 0;  // 0x01 usable, 0x02 wider clickable row
  char name[kSkillNameSize] = {};
  uint16_t value = 0;
  uint16_t realValue = 0;
  uint16_t cap = 0;
  uint8_t lock = 0;
  int32_t group = 0;
  int32_t changeAccumulator = 0;
};

struct SkillTable {
  int32_t count = 0;
  SkillEntry skills[kSkillCount];
  // Skill indices sorted by name; every listing of skills walks this order.
  uint8_t nameOrder[kSkillCount] = {};
};

extern SkillTable g_skillTable;
// The skill used last from a skill icon or the skill window (-1 for none).
extern int g_lastSkillUsed;

// Rebuilds names, flags, count and name order from the skills data file pair. Missing records are
// skipped, so the later ones move up one entry.
void LoadSkillNames();

// Whether the skill window asked the server for the skills (cleared at world entry).
extern int g_skillGumpRequested;
void SetSkillGumpRequested(int requested);
