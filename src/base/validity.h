// The validity tag and the live-object registry. Gumps and world objects delete themselves and each
// other from inside their own handlers, so stored pointers are checked before use. The registry knows
// every live tagged object, which lets IsValidObject refuse a stale pointer without reading through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/open_hash.h"

constexpr uint32_t kValidityTag = 0xFEEDBEEF;
constexpr uintptr_t kFreedFill = 0xDDDDDDDD;

// Base of every long-lived object whose pointer is stored elsewhere (gumps, world objects). The tag
// is the first word after the virtual-table pointer; the destructor clears it.
class TaggedObject {
 public:
  TaggedObject();
  TaggedObject(const TaggedObject&);
  TaggedObject& operator=(const TaggedObject&) { return *this; }
  virtual ~TaggedObject();
  uint32_t validityTag() const { return m_validityTag; }

 protected:
  // Makes the object invalid before its memory is freed: the tag is cleared and the registry
  // forgets it, so IsValidObject refuses it from now on.
  void retire();
  // A pooled object that goes back to its pool stops being valid without being destroyed, and
  // becomes valid again when the pool hands it out.
  void leaveLiveRegistry();
  void rejoinLiveRegistry();

 private:
  uint32_t m_validityTag;
};

// Allocates only when it grows: objects that come and go in a steady number cost no allocation.
class LiveObjectRegistry {
 public:
  void add(const TaggedObject* object) { m_live.insert(reinterpret_cast<uintptr_t>(object)); }
  void remove(const TaggedObject* object) { m_live.erase(reinterpret_cast<uintptr_t>(object)); }
  bool contains(const TaggedObject* object) const {
    return m_live.find(reinterpret_cast<uintptr_t>(object)) != nullptr;
  }
  size_t size() const { return m_live.size(); }

 private:
  OpenHashTable<uintptr_t, uint8_t> m_live;
};

// Exists from the fourth start-up step until its exit-list release.
extern LiveObjectRegistry* g_liveObjectRegistry;
void CreateLiveObjectRegistry();
void ReleaseLiveObjectRegistry();

// True when the pointer is not null, not the freed fill, known to the registry (when it exists) and
// tagged. Reports nothing; the caller decides what an invalid pointer means.
bool IsValidObject(const TaggedObject* object, const char* sourceFile, int sourceLine);
// The check as a call site writes it, with that site's file and line (a null pointer is not valid).
#define KZ_IS_VALID(object) IsValidObject((object), __FILE__, __LINE__)

// True when the pointer is neither null nor the freed fill.
bool IsLivePointer(const void* pointer);
