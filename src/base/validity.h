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
  // A number no other object has had in this process: memory freed and taken again by a new
  // object (or a pooled object handed out again) gets a new one, so a stored reference can tell.
  uint64_t liveId() const { return m_liveId; }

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
  uint64_t m_liveId;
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

// A pointer kept across messages or steps to an object that may be destroyed meanwhile (a window a
// message fills again, a window another one works with). It keeps the object's live id with the
// pointer and hands out null once that object is gone, even when a new object has since taken the
// same memory: the registry alone could not tell the two apart. Assigning needs the complete type;
// reading does not.
template <class T>
class LiveRef {
 public:
  LiveRef() = default;
  LiveRef(std::nullptr_t) {}
  LiveRef(T* object) { *this = object; }
  LiveRef& operator=(std::nullptr_t) {
    m_object = nullptr;
    m_tagged = nullptr;
    m_id = 0;
    return *this;
  }
  LiveRef& operator=(T* object) {
    m_object = object;
    m_tagged = object;
    m_id = IsValidObject(m_tagged, __FILE__, __LINE__) ? m_tagged->liveId() : 0;
    return *this;
  }
  // The object while it lives, else null.
  T* get() const {
    if (!IsValidObject(m_tagged, __FILE__, __LINE__) || m_tagged->liveId() != m_id) return nullptr;
    return m_object;
  }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }

 private:
  T* m_object = nullptr;
  const TaggedObject* m_tagged = nullptr;
  uint64_t m_id = 0;
};

// True when the pointer is neither null nor the freed fill.
bool IsLivePointer(const void* pointer);
