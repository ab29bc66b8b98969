// Substitution tables from the ".def" files: an id the installed data lacks maps to ids that exist.
// Callers ask DefTable::translate with the id they want and get it back or a substitute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct DefEntry {
  std::vector<uint16_t> substitutes;  // may be empty
  int32_t number = 0;                 // parsed and kept; translation does not use it
};

class DefTable {
 public:
  virtual ~DefTable() = default;
  // Reads the file; a missing file leaves the table empty. The first definition of an id wins.
  virtual void load(const char* path);
  virtual bool contains(uint16_t id) const;
  virtual void add(uint16_t id, const DefEntry& entry);
  // The id itself, or one of its substitutes chosen by the shared generator reseeded with the seed.
  uint16_t translate(uint16_t id, unsigned seed) const;
  const DefEntry* find(uint16_t id) const;
  size_t size() const { return m_entries.size(); }

 protected:
  bool containsPlain(uint16_t id) const { return m_entries.count(id) != 0; }

 private:
  std::unordered_map<uint16_t, DefEntry> m_entries;
};

// Bodies below 2048 that an enabled expansion animation file provides are not substituted. The rule
// applies only once loading is over.
class BodyDefTable : public DefTable {
 public:
  bool contains(uint16_t id) const override;
  void activateRule() { m_ruleActive = true; }

 private:
  bool m_ruleActive = false;
};

// Art is substituted only when the art is missing; after loading, an item keeps tile flag 0x40000
// only when the item it translates to has it too.
class ArtDefTable : public DefTable {
 public:
  void load(const char* path) override;
  void add(uint16_t id, const DefEntry& entry) override;
};

// Sounds are substituted only when the sound is missing or too short to play (40 bytes or less).
class SoundDefTable : public DefTable {
 public:
  void add(uint16_t id, const DefEntry& entry) override;
};

// One ".def" line: false for comments and malformed lines.
bool ParseDefLine(const char* line, uint16_t* id, DefEntry* entry);

// What the tables ask of the subsystems that own animations, art and tile data. Each is null until
// that subsystem installs it; a null hook answers "not provided" / "no flag".
struct DefTableHooks {
  bool (*bodyFromExpansion)(uint16_t body) = nullptr;  // an enabled expansion file provides the body
  bool (*artExists)(uint16_t id) = nullptr;            // replaces the art index lookup when set
  bool (*itemHasFlag)(int item, uint32_t flag) = nullptr;
  void (*clearItemFlag)(int item, uint32_t flag) = nullptr;
};
extern DefTableHooks g_defTableHooks;

extern DefTable* g_soundDefs;
extern DefTable* g_gumpDefs;
extern DefTable* g_animDefs[4];
extern DefTable* g_artDefs;
extern DefTable* g_textureDefs;
extern DefTable* g_bodyDefs;
extern DefTable* g_corpseDefs;

bool LoadDefTables();
void FreeDefTables();
