#include "windows/skills.h"

#include <cstring>

#include "base/data_files.h"

SkillTable g_skillTable;

namespace {

constexpr int kSkillsIndexRow = 15;
constexpr int kSkillsDataRow = 16;

// Byte-wise over unsigned bytes; a name that begins another sorts first.
bool NameGreater(const char* a, const char* b) {
  return std::strcmp(a, b) > 0;  // strcmp compares as unsigned char
}

}  // namespace

void LoadSkillNames() {
  g_skillTable.count = 0;
  for (int record = 0; record < kSkillCount; ++record) {
    SkillEntry& entry = g_skillTable.skills[g_skillTable.count];
    uint32_t length = 0;
    const uint8_t* bytes = GetIndexedData(kSkillsIndexRow, kSkillsDataRow, record, &length, nullptr);
    if (bytes == nullptr || length == 0) {
      entry.flags = 0;
      entry.name[0] = '\0';
      continue;
    }
    entry.flags = bytes[0];
    size_t nameLength = length - 1;
    if (nameLength > kSkillNameSize - 1) nameLength = kSkillNameSize - 1;
    std::memcpy(entry.name, bytes + 1, nameLength);
    entry.name[nameLength] = '\0';
    ++g_skillTable.count;
  }
  for (int i = 0; i < kSkillCount; ++i) g_skillTable.nameOrder[i] = static_cast<uint8_t>(i);
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int i = 0; i + 1 < kSkillCount; ++i) {
      uint8_t& a = g_skillTable.nameOrder[i];
      uint8_t& b = g_skillTable.nameOrder[i + 1];
      if (NameGreater(g_skillTable.skills[a].name, g_skillTable.skills[b].name)) {
        std::swap(a, b);
        swapped = true;
      }
    }
  }
}

int g_skillGumpRequested = 0;
void SetSkillGumpRequested(int requested) { g_skillGumpRequested = requested; }
