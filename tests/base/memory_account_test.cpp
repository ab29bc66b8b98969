#include "base/memory_account.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

// Memory taken in a scope is charged to its account, and to the account above it, for as long as it
// is held: as a container grows, and wherever it grows later.
TEST(MemoryAccountTest, AContainerMadeInAScopeChargesItsAccountWhereverItGrows) {
  MemoryAccountRef all = MemoryAccount::make();
  MemoryAccountRef window = MemoryAccount::make(all.get());
  std::optional<AccountedVector<int>> kept;
  {
    const AccountScope making(window);
    AccountedVector<int> made;
    made.resize(1000);
    EXPECT_EQ(window->held(), made.capacity() * sizeof(int));
    kept.emplace(std::move(made));
    made.resize(10);  // the vector moved from keeps its account
  }
  EXPECT_EQ(all->held(), kept->capacity() * sizeof(int)) << "the blocks went along with the move";
  kept->resize(100000);  // outside any scope: still the window's
  *kept = AccountedVector<int>(5);  // another assigned to it: still the window's
  EXPECT_EQ(window->held(), kept->capacity() * sizeof(int));
  EXPECT_EQ(all->held(), window->held());
  kept.reset();
  EXPECT_EQ(window->held(), 0u);
  EXPECT_EQ(all->held(), 0u);
}

// Memory made outside a scope, or in a scope of no account inside one, is nobody's.
TEST(MemoryAccountTest, OnlyTheInnermostScopeCharges) {
  MemoryAccountRef window = MemoryAccount::make();
  AccountedVector<char> outside(5000);
  const AccountScope making(window);
  {
    const AccountScope none(nullptr);
    AccountedVector<char> shared(7000);
    EXPECT_EQ(window->held(), 0u);
  }
  AccountedHashMap<int, std::string> table;
  for (int i = 0; i < 100; ++i) table[i] = "x";
  EXPECT_GT(window->held(), 100 * sizeof(std::pair<const int, std::string>));
  table.clear();
  table.rehash(0);
  MemoryCharge measured;
  measured.settle(12345);
  EXPECT_GE(window->held(), 12345u);
  measured.settle(5);
  const size_t before = window->held();
  measured.settle(0);
  EXPECT_EQ(window->held(), before - 5);
}

// An account lives while memory charged to it does: what outlives the thing it was made for is
// refunded when it goes, also from the account above.
TEST(MemoryAccountTest, MemoryOutlivingItsOwnersAccountIsRefundedWhenItGoes) {
  MemoryAccountRef all = MemoryAccount::make();
  std::optional<AccountedVector<double>> outliving;
  {
    MemoryAccountRef window = MemoryAccount::make(all.get());
    const AccountScope making(window);
    AccountedVector<double> picture(4096);
    outliving.emplace(std::move(picture));
  }
  EXPECT_EQ(all->held(), 4096 * sizeof(double));
  outliving->clear();
  outliving->shrink_to_fit();
  EXPECT_EQ(all->held(), 0u);
}
