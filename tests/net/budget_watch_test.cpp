// The test programs' budget watch (tests/support/message_budget_watch.h) excuses a known case only up
// to its ceiling: a message over the budget that a known case names is reported while it stays under
// the ceiling, and fails the test past it, as any other message over the budget does. Probed with
// messages whose handling spins the main thread for a set time of its processor, and the same for the
// work a test does in a message's place.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "net/message_budget.h"
#include "platform/clock.h"
#include "support/message_budget_watch.h"

namespace {

// A server window (0xDD) whose handling takes `ms` of the main thread's processor time, measured as
// the dispatch measures every message.
void ServerWindowTaking(double ms) {
  const uint8_t header[] = {0xDD, 0x03, 0x00};  // the handler's form: its length in the client's order
  const MessageCostMeter meter(header);
  const double start = platform::ThreadCpuMs();
  while (platform::ThreadCpuMs() - start < ms) {
  }
}

TEST(BudgetWatchTest, AKnownCaseFailsPastItsCeiling) {
  // The budget and the ceiling as this build scales them.
  const double budget = kMessageBudgetMs * kBuildSlowdown;
  const testsupport::ScopedKnownBudgetCase known(0xDD, 1.2 * kMessageBudgetMs);
  // Over the budget, under the ceiling: reported in the output, not failed.
  ServerWindowTaking(1.1 * budget);
  EXPECT_FALSE(HasFailure());
  // Past the ceiling: the test fails, naming the message and the ceiling.
  EXPECT_NONFATAL_FAILURE(ServerWindowTaking(1.4 * budget), "past the ceiling of its known case");
}

// A piece of the client's work a test runs itself in a message's place (a server window built from
// its layout) is held to that message's budget: past it, the test fails, naming the work.
TEST(BudgetWatchTest, WorkATestDoesInAMessagesPlaceFailsPastTheBudget) {
  const double budget = kMessageBudgetMs * kBuildSlowdown;
  EXPECT_NONFATAL_FAILURE(
      {
        const testsupport::BudgetedWork work(0xB0, "a server window built from its layout");
        const double start = platform::ThreadCpuMs();
        while (platform::ThreadCpuMs() - start < 1.05 * budget) {
        }
      },
      "over budget: a server window built from its layout (the work of 0xB0)");
}

}  // namespace
