// Every server message a test hands to the client is held to the client's budget: the dispatch tells
// this watch what each message cost the main thread, and a message over the budget (scaled for the
// build, net/message_budget.h) fails the test that fed it, naming the message. Any test that feeds
// messages thereby looks for the next message kind whose cost follows what the server claims or what
// the client holds rather than what the screen shows. Linked into every test program and demo road
// (tests/CMakeLists.txt), it installs the watch as the program loads.
#include "support/message_budget_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "net/message_budget.h"
#include "platform/clock.h"

namespace testsupport {
namespace {

// The one list of cases known to go over the budget and not yet mended, by the test (or its whole
// suite) that meets them and the message's id, each with its ceiling: the release build's
// milliseconds it may not pass (scaled for this build as the budget is), set just above what was
// measured. Between the budget a case is reported, not failed; past its ceiling it fails as any
// other. An entry goes when its case keeps within the budget; the list may be empty.
struct KnownCase {
  const char* test;
  uint8_t id;
  double ceilingMs;
  const char* what;
};
constexpr std::initializer_list<KnownCase> kKnownCases = {
    // Server windows' first arrivals on a loaded machine: the kernel zeroing (or compacting for) the
    // fresh pages of their pictures, masks and tables. 17-52 ms a 0xDD of 500-1,600 bytes in the
    // release build beside one busy process a core, 50-130 ms beside four; on 8 cores at a load of
    // 25, 22-85 ms (the twelve windows of a megabyte's layout, the stacked and the checkered windows;
    // the suite's other windows below 31 ms). Past 150 ms it is no longer that.
    {"GenericBoundsTest", 0xDD, 150, "a server window's first arrival on a loaded machine"},
};

// A probe's own case (ScopedKnownBudgetCase), for the test that set it.
struct ProbeCase {
  std::string test;
  uint8_t id;
  double ceilingMs;
};
std::optional<ProbeCase> g_probeCase;

std::string RunningTestName() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return test == nullptr ? std::string() : std::string(test->test_suite_name()) + "." + test->name();
}

// The ceiling of the running test's known case of this id (the build's milliseconds), or none.
std::optional<double> KnownCeiling(uint8_t id, const char*& what) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return std::nullopt;
  const std::string suite = test->test_suite_name(), name = suite + "." + test->name();
  if (g_probeCase && g_probeCase->id == id && g_probeCase->test == name) {
    what = "a probe's own case";
    return g_probeCase->ceilingMs * kBuildSlowdown;
  }
  for (const KnownCase& known : kKnownCases)
    if (known.id == id && (name == known.test || suite == known.test)) {
      what = known.what;
      return known.ceilingMs * kBuildSlowdown;
    }
  return std::nullopt;
}

std::string IdText(uint8_t id) {
  std::ostringstream text;
  text << "0x" << std::hex << std::uppercase << int{id};
  return text.str();
}

// Judges one piece of the client's work (`work` says what it was, for the report) against the
// budget of the message `id`.
void Judge(const std::string& work, uint8_t id, double cpuMs) {
  // Past a quarter of the budget the work is noted in the test's output (ctest's log keeps it): a
  // kind drifting towards the budget shows before it fails.
  if (cpuMs > kMessageBudgetScaledMs / 4)
    std::cout << "near the budget: " << work << " took " << cpuMs << " ms of the main thread's CPU (allowed "
              << kMessageBudgetScaledMs << " ms in this build)\n";
  if (cpuMs <= kMessageBudgetScaledMs) return;
  const char* what = nullptr;
  const std::optional<double> ceiling = KnownCeiling(id, what);
  if (ceiling && cpuMs <= *ceiling) {
    std::cout << "a known case, being mended: " << what << " (" << IdText(id) << ", " << cpuMs << " ms, its ceiling "
              << *ceiling << " ms in this build)\n";
    return;
  }
  std::string failure = "over budget: " + work + " took " + std::to_string(cpuMs) +
                        " ms of the main thread's CPU (allowed " + std::to_string(kMessageBudgetScaledMs) +
                        " ms in this build)";
  if (ceiling) failure += ", past the ceiling of its known case (" + std::string(what) + ", " + std::to_string(*ceiling) + " ms)";
  ADD_FAILURE() << failure;
}

void WatchMessageCost(uint8_t id, uint32_t length, double cpuMs) {
  Judge("server message " + IdText(id) + " of " + std::to_string(length) + " bytes", id, cpuMs);
}

[[maybe_unused]] const bool g_messageBudgetWatched = [] {
  g_messageCostWatch = WatchMessageCost;
  return true;
}();

}  // namespace

BudgetedWork::BudgetedWork(uint8_t messageId, const char* what)
    : m_id(messageId), m_what(what), m_start(platform::ThreadCpuMs()) {}

BudgetedWork::~BudgetedWork() {
  Judge(std::string(m_what) + " (the work of " + IdText(m_id) + ")", m_id, platform::ThreadCpuMs() - m_start);
}

ScopedKnownBudgetCase::ScopedKnownBudgetCase(uint8_t messageId, double ceilingMs) {
  g_probeCase = ProbeCase{RunningTestName(), messageId, ceilingMs};
}

ScopedKnownBudgetCase::~ScopedKnownBudgetCase() { g_probeCase.reset(); }

}  // namespace testsupport
