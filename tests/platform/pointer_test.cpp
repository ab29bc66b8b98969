/*
 * Checks the latest pointer position, which is shared by the whole process: an override hides
 * recorded motion, and concurrent reads get whole pairs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/mouse.h"

namespace {

TEST(LatestPointer, FollowsMotionAndYieldsToATestOverride) {
  platform::RecordPointerMotion(-7, 4000);
  int x = 0, y = 0;
  ASSERT_TRUE(platform::GetLatestPointerPosition(x, y));
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, 4000);
  const int xy[2] = {12, 34};
  platform::OverrideMouseClientPosition(xy);
  ASSERT_TRUE(platform::GetLatestPointerPosition(x, y));
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  // Null lifts the override, and the motion recorded before it shows again.
  platform::OverrideMouseClientPosition(nullptr);
  ASSERT_TRUE(platform::GetLatestPointerPosition(x, y));
  EXPECT_EQ(x, -7);
}

// A reader on another thread always sees a position that was recorded whole.
TEST(LatestPointer, AReaderNeverSeesHalfAMove) {
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  // Replaces any position left by an earlier test, such as (-7, 4000), which would count as torn.
  platform::RecordPointerMotion(0, 0);
  std::thread reader([&] {
    while (!stop) {
      int x = 0, y = 0;
      // Every recorded pair has y = 2x, so x = 5 read with y = 8 mixes two moves.
      if (platform::GetLatestPointerPosition(x, y) && y != x * 2) ++torn;
    }
  });
  for (int i = 0; i < 200000; ++i) platform::RecordPointerMotion(i, i * 2);
  stop = true;
  reader.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
