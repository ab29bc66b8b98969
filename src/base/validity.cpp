/*
 * Tags, numbers and registers objects as they are constructed or leave a pool, and undoes the tag
 * and entry when they retire or die. The validity check consults the registry before the tag,
 * because reading the tag dereferences the pointer. Without a registry, the tag alone decides.
 */
#include "base/validity.h"

#include <atomic>

LiveObjectRegistry* g_liveObjectRegistry = nullptr;

namespace {
std::atomic<uint64_t> g_lastLiveId{0};
}

// fetch_add returns the old value, so ids start at 1 and 0 stays free for an empty LiveRef.
TaggedObject::TaggedObject() : m_validityTag(kValidityTag), m_liveId(g_lastLiveId.fetch_add(1, std::memory_order_relaxed) + 1) {
  if (g_liveObjectRegistry) g_liveObjectRegistry->add(this);
}

// A copy is a separate object, so it takes its own id and entry.
TaggedObject::TaggedObject(const TaggedObject&) : TaggedObject() {}

TaggedObject::~TaggedObject() {
  m_validityTag = 0;
  if (g_liveObjectRegistry) g_liveObjectRegistry->remove(this);
}

void TaggedObject::retire() {
  m_validityTag = 0;
  if (g_liveObjectRegistry) g_liveObjectRegistry->remove(this);
}

void TaggedObject::leaveLiveRegistry() { retire(); }

void TaggedObject::rejoinLiveRegistry() {
  m_validityTag = kValidityTag;
  // The new id makes a LiveRef from before the pooling return null, though the address is
  // unchanged.
  m_liveId = g_lastLiveId.fetch_add(1, std::memory_order_relaxed) + 1;
  if (g_liveObjectRegistry) g_liveObjectRegistry->add(this);
}

void CreateLiveObjectRegistry() {
  if (!g_liveObjectRegistry) g_liveObjectRegistry = new LiveObjectRegistry();
}

void ReleaseLiveObjectRegistry() {
  delete g_liveObjectRegistry;
  g_liveObjectRegistry = nullptr;
}

bool IsLivePointer(const void* pointer) {
  return pointer != nullptr && reinterpret_cast<uintptr_t>(pointer) != kFreedFill;
}

bool IsValidObject(const TaggedObject* object, const char* /*sourceFile*/, int /*sourceLine*/) {
  if (!IsLivePointer(object)) return false;
  // Objects made before the registry existed are not in it; they are read as the tag says only while
  // no registry exists.
  if (g_liveObjectRegistry && !g_liveObjectRegistry->contains(object)) return false;
  return object->validityTag() == kValidityTag;
}
