#include "base/validity.h"

#include <gtest/gtest.h>

namespace {

struct Widget : TaggedObject {
  int value = 1;
};

TEST(IsValidObject, AcceptsOnlyLiveTaggedObjects) {
  CreateLiveObjectRegistry();
  Widget* live = new Widget();
  EXPECT_TRUE(IsValidObject(live, "", 1));
  EXPECT_TRUE(IsValidObject(live, "", 999));
  EXPECT_FALSE(IsValidObject(nullptr, "", __LINE__));
  EXPECT_FALSE(IsValidObject(reinterpret_cast<const TaggedObject*>(uintptr_t{0xDDDDDDDD}), "", __LINE__));

  const TaggedObject* stale = live;
  delete live;
  // Refused from the registry alone: the freed memory is never read (the sanitizer would see it).
  EXPECT_FALSE(IsValidObject(stale, "", __LINE__));
  ReleaseLiveObjectRegistry();
}

TEST(IsValidObject, DestroyedObjectLosesItsTag) {
  CreateLiveObjectRegistry();
  alignas(Widget) unsigned char storage[sizeof(Widget)];
  Widget* widget = new (storage) Widget();
  EXPECT_EQ(widget->validityTag(), kValidityTag);
  widget->~Widget();
  EXPECT_FALSE(IsValidObject(reinterpret_cast<const TaggedObject*>(storage), "", __LINE__));
  ReleaseLiveObjectRegistry();
}

// Memory taken again by a new object passes the registry's check, so a kept reference must tell the
// new object from the one it was given.
TEST(LiveRef, ForgetsAnObjectWhoseMemoryANewOneTook) {
  CreateLiveObjectRegistry();
  alignas(Widget) unsigned char storage[sizeof(Widget)];
  Widget* first = new (storage) Widget();
  LiveRef<Widget> kept = first;
  EXPECT_EQ(kept.get(), first);
  first->~Widget();
  EXPECT_EQ(kept.get(), nullptr);
  Widget* second = new (storage) Widget();
  EXPECT_TRUE(KZ_IS_VALID(second));
  EXPECT_EQ(kept.get(), nullptr);
  EXPECT_FALSE(KZ_IS_VALID(kept));
  kept = second;
  EXPECT_EQ(kept->value, 1);
  kept = nullptr;
  EXPECT_EQ(kept.get(), nullptr);
  second->~Widget();
  ReleaseLiveObjectRegistry();
}

TEST(IsLivePointer, RejectsNullAndTheFreedFill) {
  int x = 0;
  EXPECT_TRUE(IsLivePointer(&x));
  EXPECT_FALSE(IsLivePointer(nullptr));
  EXPECT_FALSE(IsLivePointer(reinterpret_cast<void*>(uintptr_t{0xDDDDDDDD})));
}

}  // namespace
