/*
 * Keeps the process-wide skill table and the player's skill groups, and carries skill messages
 * into both and into the open skill windows. Names and flags come from indexed data records, while
 * group numbers come from a settings file and values from the server. The group file is parsed
 * completely before the shared state takes its contents, so a bad file leaves the defaults. Server
 * updates go to the table and, when one is open, to the live skill window, which keeps its own
 * copies. Snapshot lists bypass the table and fill only a window opened for them.
 */
#include "windows/skills.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/data_files.h"
#include "graphics/system_text.h"
#include "settings/config_file.h"
#include "settings/options.h"
#include "settings/settings_files.h"
#include "windows/desktop.h"
#include "windows/skill_gump.h"

SkillTable g_skillTable;

namespace {

constexpr int kSkillsIndexRow = 15;
constexpr int kSkillsDataRow = 16;

// Byte-wise over unsigned bytes; a name that begins another sorts first.
bool NameGreater(const char* a, const char* b) {
  return std::strcmp(a, b) > 0;  // strcmp compares as unsigned char
}

}  // namespace

// The write position is the count of records found so far, not the record number. If record 3 is
// missing, record 4 is stored in entry 3. The count never passes the record number, so the index
// stays inside the table.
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
    // The first byte holds the flags and the rest is the name, which needs no terminator in the
    // data. The length is at least 1 here, so the subtraction cannot wrap; a one-byte record gives
    // an empty name.
    size_t nameLength = length - 1;
    if (nameLength > kSkillNameSize - 1) nameLength = kSkillNameSize - 1;
    std::memcpy(entry.name, bytes + 1, nameLength);
    entry.name[nameLength] = '\0';
    ++g_skillTable.count;
  }
  // The order covers all 55 entries, not just those loaded, so it is always a full permutation.
  // Empty names sort first.
  for (int i = 0; i < kSkillCount; ++i) g_skillTable.nameOrder[i] = static_cast<uint8_t>(i);
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int i = 0; i + 1 < kSkillCount; ++i) {
      uint8_t& a = g_skillTable.nameOrder[i];
      uint8_t& b = g_skillTable.nameOrder[i + 1];
      // Only a strictly greater name is swapped. Equal names keep their index order, and the loop
      // is sure to end.
      if (NameGreater(g_skillTable.skills[a].name, g_skillTable.skills[b].name)) {
        std::swap(a, b);
        swapped = true;
      }
    }
  }
}

int g_skillGumpRequested = 0;
void SetSkillGumpRequested(int requested) { g_skillGumpRequested = requested; }
bool IsSkillGumpRequested() { return g_skillGumpRequested != 0; }

SkillGroups g_skillGroups;

namespace {

constexpr int32_t kWideNames = -1;

// Reads little-endian values from a byte span. The position advances only after a length check, so
// it never passes the end and the unsigned subtraction cannot wrap.
class LittleReader {
 public:
  explicit LittleReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  bool i32(int32_t& v) {
    if (m_bytes.size() - m_at < 4 || m_at > m_bytes.size()) return false;
    v = static_cast<int32_t>(uint32_t(m_bytes[m_at]) | uint32_t(m_bytes[m_at + 1]) << 8 |
                             uint32_t(m_bytes[m_at + 2]) << 16 | uint32_t(m_bytes[m_at + 3]) << 24);
    m_at += 4;
    return true;
  }
  // The pointer returned points into the caller's bytes and is valid only as long as they are.
  const uint8_t* take(size_t n) {
    if (m_bytes.size() - m_at < n) return nullptr;
    const uint8_t* p = m_bytes.data() + m_at;
    m_at += n;
    return p;
  }

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_at = 0;
};

// Writes the lowest byte first, the order the reader expects: 12 becomes 0C 00 00 00.
void PutI32(std::string& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(u >> (8 * i)));
}

// Groups the skills no longer fit in (fewer groups than before) fall back to group 0.
void KeepSkillsInGroups() {
  for (SkillEntry& skill : g_skillTable.skills) {
    if (skill.group < 0 || skill.group >= g_skillGroups.count) skill.group = 0;
  }
}

}  // namespace

void ResetSkillGroups() {
  g_skillGroups = SkillGroups{};
  std::snprintf(g_skillGroups.names[0], kSkillGroupNameSize, "%s", kDefaultSkillGroupName);
}

bool ReadSkillGroups(std::span<const uint8_t> bytes) {
  ResetSkillGroups();
  LittleReader r(bytes);
  int32_t count = 0;
  if (!r.i32(count)) return false;
  // A leading -1 marks the wide form, with the real count following it and two bytes per name
  // character. With 3 groups the narrow form takes 4 + 2 * 17 + 55 * 4 = 258 bytes, the wide one 8
  // + 2 * 34 + 220 = 296.
  const bool wide = count == kWideNames;
  if (wide && !r.i32(count)) return false;
  if (count < 1 || count > kMaxSkillGroups) return false;
  // Starts from the defaults, so group 0, whose name is not in the file, keeps its default name.
  SkillGroups read = g_skillGroups;
  read.count = count;
  for (int g = 1; g < count; ++g) {
    const size_t unit = wide ? 2 : 1;
    const uint8_t* slot = r.take(unit * kSkillGroupNameSize);
    if (slot == nullptr) return false;
    char* name = read.names[g];
    std::memset(name, 0, kSkillGroupNameSize);
    // Only the first 16 characters are kept: a name without its terminator is cut there.
    for (int c = 0; c < kSkillGroupNameSize - 1; ++c) {
      const uint8_t ch = slot[c * unit];  // the low byte of a UTF-16 unit
      if (ch == 0) break;
      name[c] = static_cast<char>(ch);
    }
  }
  // Collected locally first, so a file that ends among the numbers changes no skill.
  int32_t groups[kSkillCount];
  for (int32_t& group : groups) {
    if (!r.i32(group)) return false;
  }
  g_skillGroups = read;
  for (int i = 0; i < kSkillCount; ++i) {
    g_skillTable.skills[i].group = groups[i] >= 0 && groups[i] < count ? groups[i] : 0;
  }
  return true;
}

std::string WriteSkillGroups() {
  std::string out;
  PutI32(out, g_skillGroups.count);
  for (int g = 1; g < g_skillGroups.count && g < kMaxSkillGroups; ++g) {
    // Appends the whole fixed-size slot, zeros included, because the reader steps through names by
    // slot size.
    out.append(g_skillGroups.names[g], kSkillGroupNameSize);
  }
  for (const SkillEntry& skill : g_skillTable.skills) PutI32(out, skill.group);
  return out;
}

std::string SkillGroupsFileName() {
  std::string name = CharacterSettingsName(kSkillGroupsFile);
  return name.empty() ? std::string(kSkillGroupsFile) : name;
}

void InitSkillGroups() {
  ResetSkillGroups();
  std::string path = FindSettingsFile(SkillGroupsFileName());
  // Without a character file the shared plain one is used, which is also where saving falls back.
  if (path.empty()) path = FindSettingsFile(kSkillGroupsFile);
  std::string bytes;
  if (!path.empty() && ReadSettingsFile(path, bytes)) {
    ReadSkillGroups(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  // Needed even after a failed read, which resets to one group but leaves the skills' old group
  // numbers.
  KeepSkillsInGroups();
}

bool SaveSkillGroups() {
  const std::string bytes = WriteSkillGroups();
  if (ReplaceSettingsFile(SettingsPathForSaving(SkillGroupsFileName()), bytes)) return true;
  return ReplaceSettingsFile(SettingsPathForSaving(kSkillGroupsFile), bytes);
}

void ShowSkillChangeMessage(int skill, uint16_t newValue) {
  if (skill < 0 || skill >= kSkillCount) return;
  SkillEntry& entry = g_skillTable.skills[skill];
  const int change = int(newValue) - int(entry.value);
  if (change == 0) return;
  // Small changes add up until they reach the reporting threshold, and opposite ones cancel. With
  // a threshold of 5, +3 shows nothing and a further +2 shows the line and restarts the sum.
  entry.changeAccumulator += change;
  if (std::abs(entry.changeAccumulator) < g_optSkillReportDiff) return;
  entry.changeAccumulator = 0;
  char line[256];
  // Values are in tenths of a percent, so 505 prints as 50.5%.
  std::snprintf(line, sizeof line, "Your skill in %s has %s by %.1f%%.  It is now %.1f%%.", entry.name,
                change > 0 ? "increased" : "decreased", std::abs(change) / 10.0, newValue / 10.0);
  ShowSystemMessage(88, 3, line);
}

namespace {
void StoreSkill(int index, uint16_t value, uint16_t realValue, uint8_t lock, uint16_t cap) {
  SkillEntry& skill = g_skillTable.skills[index];
  skill.value = value;
  skill.realValue = realValue;
  skill.lock = lock;
  skill.cap = cap;
}
}  // namespace

void ApplySkillUpdate(int index, uint16_t value, uint16_t realValue, uint8_t lock, uint16_t cap) {
  if (index < 0 || index >= kSkillCount) return;
  // Must run before the store, since it compares the new value with the one still in the table.
  ShowSkillChangeMessage(index, value);
  StoreSkill(index, value, realValue, lock, cap);
  if (SkillGump* gump = LiveSkillGump()) {
    gump->setSkill(index, value, realValue, lock, cap);
    gump->redraw();
  }
}

void ApplySkillList(uint8_t type, std::span<const SkillListEntry> entries) {
  // Opening the window before the entries are stored lets it receive them below. Clearing the
  // request keeps later lists from raising the window again.
  if (IsSkillGumpRequested()) {
    RaiseOrOpenSkillGump();
    SetSkillGumpRequested(0);
  }
  const bool global = type == 0 || type == 2;
  const bool snapshot = type == 1 || type == 3;
  if (global) {
    // Skills absent from a full list therefore read as zero in the table. Groups and the sums of
    // unreported changes are kept.
    for (SkillEntry& skill : g_skillTable.skills) {
      skill.value = skill.realValue = skill.cap = 0;
      skill.lock = 0;
    }
  }
  SkillGump* snapshotGump = snapshot ? OpenSnapshotSkillGump() : nullptr;
  SkillGump* gump = LiveSkillGump();
  for (const SkillListEntry& e : entries) {
    // Numbers are 1-based, so 1 goes to index 0 and 55 to index 54; 0 and anything above 55 are
    // skipped.
    if (e.number == 0 || e.number > kSkillCount) continue;
    const int index = e.number - 1;
    if (global) {
      StoreSkill(index, e.value, e.realValue, e.lock, e.cap);
      if (gump) gump->setSkill(index, e.value, e.realValue, e.lock, e.cap);
    } else if (snapshotGump) {
      snapshotGump->setSkill(index, e.value, e.realValue, e.lock, e.cap);
    }
  }
  if ((gump = LiveSkillGump()) != nullptr) gump->redraw();
  if (snapshotGump) snapshotGump->redraw();
}
