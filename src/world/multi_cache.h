// The cache of custom house designs: the designs the server sent (0xD8), kept most recently used
// first up to "HouseCacheSize", saved per character as "Multicache.dat" so that an unchanged house
// is not asked for again at the next login.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "world/multi_components.h"

struct CustomHouseDesign {
  int32_t useCount = 1;
  uint32_t serial = 0;
  int32_t revision = 0;
  int32_t x = 0, y = 0, z = 0;  // where the house stood when the design was stored
  std::vector<DesignComponent> components;  // entry 0 is the multi item itself
};

class MultiCache {
 public:
  // Any serial: remove() then evicts one design.
  static constexpr uint32_t kEvictOne = 0xFFFFFFFF;
  static constexpr int32_t kMostUses = 50;

  // The design of the house standing where it was stored, moved to the front; none otherwise.
  CustomHouseDesign* find(uint32_t serial);
  // At the front, then trimmed.
  void insert(CustomHouseDesign design);
  // The design of that house at its current position, or (kEvictOne) the least used past the
  // protected front tenth.
  void remove(uint32_t serial);
  void trim();
  void trimTo(int32_t limit);
  void applyToMulti(uint32_t serial);
  void addComponent(uint32_t serial, const DesignComponent& component);
  void removeComponent(uint32_t serial, const DesignComponent& component);
  // The same as removeComponent for each record in turn, in one pass over the design.
  void removeComponents(uint32_t serial, const std::vector<DesignComponent>& components);
  void clear() { m_designs.clear(); }

  const std::list<CustomHouseDesign>& designs() const { return m_designs; }
  std::list<CustomHouseDesign>& designs() { return m_designs; }

  // The file's text, use counts lowered by one first; and the reading of such a text.
  std::string save();
  void load(std::string_view text);

 private:
  void evictOne(int32_t limit);
  std::list<CustomHouseDesign> m_designs;
};

extern MultiCache g_multiCache;

// Joins the desktop's load and save: the per-character "Multicache.dat" (else the bare name).
void LoadMultiCache();
void SaveMultiCache();
// Drops designs until at most limit (at least 1) remain.
void TrimMultiCache(int32_t limit);
// 0xBF 0x1D: the cached design of that revision is applied, else the design is asked for (0xBF 0x1E).
void HandleHouseRevision(uint32_t serial, int32_t revision);
