// The budget watch every test program and demo road keeps on the client's work (see
// message_budget_watch.cpp): what a test does in the client's place is held to it too, and a probe of
// the watch may name a case of its own.
#pragma once

#include <cstdint>

namespace testsupport {

// Holds work a test does itself in the place of a server message to that message's budget: a test
// that builds a server window from its layout (new GenericGump) does what 0xB0 and 0xDD do on their
// arrival. Made before the work; the watch judges it as the scope ends, naming `what`.
class BudgetedWork {
 public:
  BudgetedWork(uint8_t messageId, const char* what);
  ~BudgetedWork();
  BudgetedWork(const BudgetedWork&) = delete;
  BudgetedWork& operator=(const BudgetedWork&) = delete;

 private:
  uint8_t m_id;
  const char* m_what;
  double m_start;
};

// A case known to go over the budget for the running test alone, as long as the object lives, with
// the ceiling it may not pass (milliseconds of the release build, scaled for this build as the
// budget is): for a probe of the watch itself.
class ScopedKnownBudgetCase {
 public:
  ScopedKnownBudgetCase(uint8_t messageId, double ceilingMs);
  ~ScopedKnownBudgetCase();
  ScopedKnownBudgetCase(const ScopedKnownBudgetCase&) = delete;
  ScopedKnownBudgetCase& operator=(const ScopedKnownBudgetCase&) = delete;
};

}  // namespace testsupport
