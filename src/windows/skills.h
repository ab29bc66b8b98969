// Skill names and the skill windows: the process-wide skill table and its listing order.
#pragma once

#include <cstdint>
#include <span>
#include <string>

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
// Asks the server to use the skill (text command 0x24, "<skill> 0") and remembers it as the last used.
void SendSkillUse(int skill);

// Rebuilds names, flags, count and name order from the skills data file pair. Missing records are
// skipped, so the later ones move up one entry.
void LoadSkillNames();

// Whether the skill window asked the server for the skills (cleared at world entry).
extern int g_skillGumpRequested;
void SetSkillGumpRequested(int requested);

// The player's groups of skills, kept per character in "skillgrp.mul".
constexpr int kMaxSkillGroups = 12;
constexpr int kSkillGroupNameSize = 17;  // 16 characters and the terminator
inline constexpr const char* kSkillGroupsFile = "skillgrp.mul";
inline constexpr const char* kDefaultSkillGroupName = "Miscellaneous";
inline constexpr const char* kNewSkillGroupName = "New Group";
struct SkillGroups {
  int32_t count = 1;
  char names[kMaxSkillGroups][kSkillGroupNameSize] = {};
};
extern SkillGroups g_skillGroups;

// One group "Miscellaneous"; the skills' group numbers are left as they are.
void ResetSkillGroups();
// Reads the file's bytes (either form) into the groups and the skills' group numbers. A count outside
// 1..12 or a file cut short leaves the defaults and the group numbers as they were (false); a group
// number outside the groups reads as group 0; a name without its terminator is cut to 16 characters.
bool ReadSkillGroups(std::span<const uint8_t> bytes);
// The file's bytes in the narrow form: count, the names of groups 1..n-1, 55 group numbers.
std::string WriteSkillGroups();
// The file's name: the character's settings folder (as the window layout's), else the plain name.
std::string SkillGroupsFileName();
// Defaults, then the file; the skill table's names are left alone. Skills whose group no longer
// exists fall back to group 0.
void InitSkillGroups();
// Writes the file through a temporary one renamed over the old, so a failed write keeps the old
// groups; false when it could not be written.
bool SaveSkillGroups();

// The system line for a changed skill value, against the value the table holds.
void ShowSkillChangeMessage(int skill, uint16_t newValue);

// What 0x3A's handler hands over after reading the message.
struct SkillListEntry {
  uint16_t number = 0;  // 1-based
  uint16_t value = 0, realValue = 0;
  uint8_t lock = 0;
  uint16_t cap = 1000;
};
// 0xFF and 0xDF: one skill (0-based index; outside the table ignored).
void ApplySkillUpdate(int index, uint16_t value, uint16_t realValue, uint8_t lock, uint16_t cap);
// Every other list type: the skill window raised or opened when asked for, then the entries stored
// (types 0 and 2 into the table after clearing it, 1 and 3 into a snapshot window of their own).
void ApplySkillList(uint8_t type, std::span<const SkillListEntry> entries);
bool IsSkillGumpRequested();
