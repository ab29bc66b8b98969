// Every server message a test hands to the client is held to the client's budget: the dispatch tells
// this watch what each message cost the main thread, and a message over the budget (scaled for the
// build, net/message_budget.h) fails the test that fed it, naming the message. Any test that feeds
// messages thereby looks for the next message kind whose cost follows what the server claims or what
// the client holds rather than what the screen shows. Linked into every test program and demo road
// (tests/CMakeLists.txt), it installs the watch as the program loads.
#include <gtest/gtest.h>

#include <cstdint>

#include "net/message_budget.h"

namespace testsupport {
namespace {

void WatchMessageCost(uint8_t id, uint32_t length, double cpuMs) {
  if (cpuMs <= kMessageBudgetScaledMs) return;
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
