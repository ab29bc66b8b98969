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

TEST(IsLivePointer, RejectsNullAndTheFreedFill) {
  int x = 0;
  EXPECT_TRUE(IsLivePointer(&x));
  EXPECT_FALSE(IsLivePointer(nullptr));
  EXPECT_FALSE(IsLivePointer(reinterpret_cast<void*>(uintptr_t{0xDDDDDDDD})));
}

}  // namespace
