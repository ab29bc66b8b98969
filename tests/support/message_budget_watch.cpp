// Every server message a test hands to the client is held to the client's budget: the dispatch tells
// this watch what each message cost the main thread, and a message over the budget (scaled for the
// build, net/message_budget.h) fails the test that fed it, naming the message. Any test that feeds
// messages thereby looks for the next message kind whose cost follows what the server claims or what
// the client holds rather than what the screen shows. Linked into every test program and demo road
// (tests/CMakeLists.txt), it installs the watch as the program loads.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iostream>
#include <string>

#include "net/message_budget.h"

namespace testsupport {
namespace {

// The one list of cases known to go over the budget and not yet mended, by the test (or its whole
// suite) that meets them and the message's id: reported, not failed. An entry goes when its case keeps
// within the budget; the list may be empty.
struct KnownCase {
  const char* test;
  uint8_t id;
  const char* what;
};
constexpr std::initializer_list<KnownCase> kKnownCases = {
    // Server windows' first arrivals on a loaded machine: the kernel zeroing (or compacting for) the
    // fresh pages of their pictures, masks and tables. 17-52 ms a 0xDD of 500-1,600 bytes in the
    // release build beside one busy process a core, 50-130 ms beside four.
    {"GenericBoundsTest", 0xDD, "a server window's first arrival on a loaded machine"},
};

const KnownCase* Known(uint8_t id) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return nullptr;
  const std::string suite = test->test_suite_name(), name = suite + "." + test->name();
  for (const KnownCase& known : kKnownCases)
    if (known.id == id && (name == known.test || suite == known.test)) return &known;
  return nullptr;
}

void WatchMessageCost(uint8_t id, uint32_t length, double cpuMs) {
  // A message past a quarter of the budget is noted in the test's output (ctest's log keeps it): a
  // kind drifting towards the budget shows before it fails.
  if (cpuMs > kMessageBudgetScaledMs / 4)
    std::cout << "near the budget: server message 0x" << std::hex << std::uppercase << int{id} << std::dec << " of "
              << length << " bytes took " << cpuMs << " ms of the main thread's CPU (allowed " << kMessageBudgetScaledMs
              << " ms in this build)\n";
  if (cpuMs <= kMessageBudgetScaledMs) return;
  if (const KnownCase* known = Known(id)) {
    std::cout << "a known case, being mended: " << known->what << " (0x" << std::hex << std::uppercase << int{id}
              << std::dec << ", " << cpuMs << " ms)\n";
    return;
  }
  ADD_FAILURE() << "over budget: server message 0x" << std::hex << std::uppercase << int{id} << std::dec << " of "
                << length << " bytes took " << cpuMs << " ms of the main thread's CPU (allowed "
                << kMessageBudgetScaledMs << " ms in this build)";
}

[[maybe_unused]] const bool g_messageBudgetWatched = [] {
  g_messageCostWatch = WatchMessageCost;
  return true;
}();

}  // namespace
}  // namespace testsupport
