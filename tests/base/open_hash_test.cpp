// The open-addressing table behind the live-object registry and the serial index: it answers as a
// map does through any run of inserts and removals, and stops allocating once it has grown.
#include <gtest/gtest.h>

#include <unordered_map>

#include "base/open_hash.h"

namespace {

TEST(OpenHashTableTest, AnswersAsAMapThroughInsertsAndRemovals) {
  OpenHashTable<uint32_t, int> table;
  std::unordered_map<uint32_t, int> model;
  uint32_t x = 12345;
  for (int step = 0; step < 200000; ++step) {
    x = x * 214013 + 2531011;
    // Few distinct keys, many of them in the same probe runs.
    uint32_t key = (x >> 16) % 700 * 64;
    if ((x >> 8) % 3 == 0) {
      EXPECT_EQ(table.erase(key), model.erase(key) == 1);
    } else {
      table.insert(key) = step;
      model[key] = step;
    }
    if (step % 997 == 0) {
      ASSERT_EQ(table.size(), model.size());
      for (auto [k, v] : model) {
        const int* found = table.find(k);
        ASSERT_NE(found, nullptr) << k;
        EXPECT_EQ(*found, v);
      }
    }
  }
  EXPECT_EQ(table.find(1), nullptr);
}

// A table of a hundred thousand keys (its slots a mapped block past a megabyte) answers as a small one.
TEST(OpenHashTableTest, ALargeTableAnswersAsASmallOne) {
  OpenHashTable<uint32_t, uint64_t> table;
  constexpr uint32_t kKeys = 100000;
  for (uint32_t k = 1; k <= kKeys; ++k) table.insert(k * 7919) = uint64_t{k} << 32 | k;
  for (uint32_t k = 1; k <= kKeys; k += 2) ASSERT_TRUE(table.erase(k * 7919));
  ASSERT_EQ(table.size(), kKeys / 2);
  for (uint32_t k = 1; k <= kKeys; ++k) {
    const uint64_t* found = table.find(k * 7919);
    if (k % 2 == 1) {
      ASSERT_EQ(found, nullptr) << k;
    } else {
      ASSERT_NE(found, nullptr) << k;
      ASSERT_EQ(*found, uint64_t{k} << 32 | k);
    }
  }
  table.clear();
  EXPECT_EQ(table.find(2 * 7919), nullptr);
}

TEST(OpenHashTableTest, ASteadyNumberOfKeysNeedsNoGrowth) {
  OpenHashTable<uintptr_t, uint8_t> table;
  for (uintptr_t k = 0; k < 1000; ++k) table.insert(k * 8);
  size_t capacity = table.capacity();
  for (uintptr_t round = 0; round < 100; ++round) {
    for (uintptr_t k = 0; k < 1000; ++k) {
      table.erase(k * 8 + round * 8000);
      table.insert(k * 8 + (round + 1) * 8000);
    }
  }
  EXPECT_EQ(table.capacity(), capacity);
  EXPECT_EQ(table.size(), 1000u);
}

}  // namespace
