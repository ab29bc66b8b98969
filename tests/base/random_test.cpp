/*
 * Pins the exact numbers KzRand gives after KzSrand, their range and the restart on reseeding.
 */
#include "base/random.h"

#include <gtest/gtest.h>

TEST(Random, FollowsTheClassicSequence) {
  KzSrand(1);
  // The classic srand(1) sequence.
  EXPECT_EQ(KzRand(), 41);
  EXPECT_EQ(KzRand(), 18467);
  EXPECT_EQ(KzRand(), 6334);
  // The table tests rely on this start: a lookup with seed 0 picks its substitute with the first
  // draw, 38.
  KzSrand(0);
  EXPECT_EQ(KzRand(), 38);
  EXPECT_EQ(KzRand(), 7719);
}

TEST(Random, ReseedingRestartsTheSequence) {
  KzSrand(12345);
  int first = KzRand(), second = KzRand();
  KzSrand(12345);
  EXPECT_EQ(KzRand(), first);
  EXPECT_EQ(KzRand(), second);
}

TEST(Random, StaysWithinFifteenBits) {
  KzSrand(0xFFFFFFFFu);
  for (int i = 0; i < 10000; ++i) {
    int value = KzRand();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 0x7FFF);
  }
}
