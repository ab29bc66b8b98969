/*
 * Replaces ids the installed game data lacks with substitutes read from text files. LoadDefTables
 * builds one table per file: load parses each line and passes it through the virtual contains and
 * add, so the art and sound tables can refuse an id whose data exists. The sound test, and the art
 * test when no hook replaces it, read the mapped data files, so those must be open first or
 * existing ids would count as missing. Later lookups go through translate, which returns an id
 * unchanged when it has no usable entry.
 */
#include "base/def_tables.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/data_files.h"
#include "base/random.h"

// The art and item hooks are consulted while art.def loads, so they must be set before
// LoadDefTables; bodyFromExpansion is asked at lookup time and may come later.
DefTableHooks g_defTableHooks;
DefTable* g_soundDefs = nullptr;
DefTable* g_gumpDefs = nullptr;
DefTable* g_animDefs[4] = {};
DefTable* g_artDefs = nullptr;
DefTable* g_textureDefs = nullptr;
DefTable* g_bodyDefs = nullptr;
DefTable* g_corpseDefs = nullptr;

namespace {

constexpr int kSoundRow = 7;
constexpr int kSoundDataRow = 8;
constexpr uint32_t kMinPlayableSound = 40;
constexpr int kItemCount = 16384;
constexpr uint32_t kSubstitutedArtFlag = 0x40000;
constexpr uint16_t kFirstItemArt = 0x4000;
constexpr uint16_t kFirstHighBody = 2048;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal int at p; false when there is no digit. Wraps like an unsigned 32-bit value.
bool ParseInt(const char*& p, int32_t* value) {
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (!IsDigit(*p)) return false;
  uint32_t magnitude = 0;
  while (IsDigit(*p)) magnitude = magnitude * 10u + static_cast<uint32_t>(*p++ - '0');
  *value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
}

}  // namespace

// For example "100 {200, 201} 5 # note" gives id 100, substitutes 200 and 201 and number 5. A
// false return can leave id and entry partly filled, so the caller must discard both.
bool ParseDefLine(const char* line, uint16_t* id, DefEntry* entry) {
  const char* p = line;
  while (IsBlank(*p)) ++p;
  if (!*p || *p == '#') return false;
  int32_t value;
  if (!ParseInt(p, &value)) return false;
  *id = static_cast<uint16_t>(value);
  while (*p && *p != '{') ++p;
  if (*p != '{') return false;
  ++p;
  entry->substitutes.clear();
  if (*p == '}') {
    ++p;
  } else {
    // Blanks separate numbers as well as commas do, and a trailing comma as in {1,} is accepted; a
    // comma where a number is due, as in {,1} or {1,,2}, rejects the whole line.
    for (;;) {
      while (*p && !IsDigit(*p) && *p != '-' && *p != '}' && *p != ',') ++p;
      if (!ParseInt(p, &value)) return false;
      // Only the low 16 bits are kept: 65537 is stored as 1.
      entry->substitutes.push_back(static_cast<uint16_t>(value));
      if (*p == ',') ++p;
      while (IsBlank(*p)) ++p;
      if (*p == '}') {
        ++p;
        break;
      }
      if (!*p) return false;
    }
  }
  while (*p && !IsDigit(*p) && *p != '-') ++p;
  if (!ParseInt(p, &value)) return false;
  entry->number = value;
  while (IsBlank(*p)) ++p;
  return *p == '\0' || *p == '#';
}

void DefTable::load(const char* path) {
  FILE* file = path ? std::fopen(path, "r") : nullptr;
  if (!file) return;
  char line[255];
  while (std::fgets(line, sizeof line, file)) {
    uint16_t id;
    DefEntry entry;
    if (ParseDefLine(line, &id, &entry) && !contains(id)) add(id, entry);
  }
  std::fclose(file);
}

bool DefTable::contains(uint16_t id) const { return containsPlain(id); }

void DefTable::add(uint16_t id, const DefEntry& entry) { m_entries[id] = entry; }

const DefEntry* DefTable::find(uint16_t id) const {
  auto found = m_entries.find(id);
  return found == m_entries.end() ? nullptr : &found->second;
}

// The same seed and list give the same pick: a draw of 7 on three substitutes takes index 7 % 3 =
// 1. Reseeding also affects whatever draws from the shared generator next.
uint16_t DefTable::translate(uint16_t id, unsigned seed) const {
  if (!contains(id)) return id;
  const DefEntry* entry = find(id);
  // An entry with an empty list has nothing to offer: the id stays.
  if (!entry || entry->substitutes.empty()) return id;
  std::vector<uint16_t> list = entry->substitutes;
  KzSrand(seed);
  return list[static_cast<size_t>(KzRand()) % list.size()];
}

// Hiding the id here is enough to make translate return it unchanged; find skips this rule and
// still returns the stored entry.
bool BodyDefTable::contains(uint16_t id) const {
  if (m_ruleActive && id < kFirstHighBody && g_defTableHooks.bodyFromExpansion &&
      g_defTableHooks.bodyFromExpansion(id))
    return false;
  return containsPlain(id);
}

void ArtDefTable::add(uint16_t id, const DefEntry& entry) {
  bool exists = g_defTableHooks.artExists
                    ? g_defTableHooks.artExists(id)
                    : GetIndexedData(kArtIndexRow, kArtDataRow, id, nullptr, nullptr) != nullptr;
  if (!exists) DefTable::add(id, entry);
}

void ArtDefTable::load(const char* path) {
  DefTable::load(path);
  if (!g_defTableHooks.itemHasFlag || !g_defTableHooks.clearItemFlag) return;
  for (int item = 0; item < kItemCount; ++item) {
    if (!g_defTableHooks.itemHasFlag(item, kSubstitutedArtFlag)) continue;
    // Item 5 is art id 0x4005; if that maps to 0x4010, the target is item 16. Without an entry the
    // target is the item itself, so the flag stays, and a substitute below 0x4000 gives a negative
    // target, which clears it.
    int target = translate(static_cast<uint16_t>(kFirstItemArt + item), 0) - kFirstItemArt;
    if (target < 0 || target >= kItemCount || !g_defTableHooks.itemHasFlag(target, kSubstitutedArtFlag))
      g_defTableHooks.clearItemFlag(item, kSubstitutedArtFlag);
  }
}

void SoundDefTable::add(uint16_t id, const DefEntry& entry) {
  const uint8_t* record = GetFileRecord(kSoundRow, id);
  // The null test must come first, because the other two read from the record. A second word of 40
  // still counts as missing, 41 does not.
  bool missing = !record || static_cast<int32_t>(ReadFileU32(record)) == -1 || ReadFileU32(record + 4) <= kMinPlayableSound;
  (void)kSoundDataRow;
  if (missing) DefTable::add(id, entry);
}

namespace {

template <typename Table>
DefTable* LoadTable(const char* name) {
  DefTable* table = new Table();
  table->load(GetDataFilePath(name).c_str());
  return table;
}

BodyDefTable* LoadBodyTable(const char* name) {
  auto* table = new BodyDefTable();
  // Loaded as a plain table: the expansion rule must not keep entries out of it.
  table->load(GetDataFilePath(name).c_str());
  table->activateRule();
  return table;
}

}  // namespace

// Calling it again frees the old tables first, so table and entry pointers taken earlier become
// invalid. A missing file still yields a table, just an empty one.
bool LoadDefTables() {
  FreeDefTables();
  g_soundDefs = LoadTable<SoundDefTable>("sound.def");
  g_gumpDefs = LoadTable<DefTable>("gump.def");
  g_animDefs[0] = LoadTable<DefTable>("anim1.def");
  g_animDefs[1] = LoadTable<DefTable>("anim2.def");
  g_animDefs[2] = LoadTable<DefTable>("anim3.def");
  g_animDefs[3] = LoadTable<DefTable>("anim4.def");
  g_artDefs = LoadTable<ArtDefTable>("art.def");
  g_textureDefs = LoadTable<DefTable>("texterr.def");
  g_bodyDefs = LoadBodyTable("body.def");
  g_corpseDefs = LoadBodyTable("corpse.def");
  return true;
}

void FreeDefTables() {
  for (DefTable** table : {&g_soundDefs, &g_gumpDefs, &g_animDefs[0], &g_animDefs[1], &g_animDefs[2],
                           &g_animDefs[3], &g_artDefs, &g_textureDefs, &g_bodyDefs, &g_corpseDefs}) {
    delete *table;
    *table = nullptr;
  }
}
