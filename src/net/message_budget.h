// What one server message may cost the client, and the watch kept on it. Whatever its bytes, a
// message must be handled within 50 ms of one core and 64 MB of memory in the release build, in the
// world a player has (containers open with their items, a crowd in view, server windows, the
// paperdoll, the journal), and so must the frame after it.
//
// The dispatch times every message it hands to a handler when a watch is installed: the test
// programs install one (tests/support), so that every test that feeds the client messages looks for
// the next message over the budget; the fuzz targets of what a server sends hold each input to the
// same figures (fuzz/input_budget.h). The client itself installs none.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr double kMessageBudgetMs = 50.0;
inline constexpr size_t kMessageBudgetBytes = size_t{64} << 20;

// How many times slower this build runs the client's code than the release build. The sanitizer
// build (with the fuzzer's coverage in its libraries) was measured: the inputs of the window and
// server message fuzz targets replayed, each budgeted scope's CPU time against the release build's,
// where the release build took 0.5 ms or more: 33 to 42 times as long at the median and 55 times at
// the 99th percentile for windows (allocation and small calls, which the sanitizers weigh most), 3 to
// 35 times for messages whose cost is mostly memory first touched. A factor above the 99th percentile
// keeps a message within the release budget within the scaled one; a cost that follows a server's
// claims (seconds or more in the release build) still goes far over it.
#if defined(__SANITIZE_ADDRESS__)
#define KZ_BUDGET_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KZ_BUDGET_SANITIZED 1
#endif
#endif
#if defined(KZ_BUDGET_SANITIZED)
inline constexpr double kBuildSlowdown = 60.0;
#else
inline constexpr double kBuildSlowdown = 1.0;
#endif
#undef KZ_BUDGET_SANITIZED

// The thread CPU time a message may take in this build.
inline constexpr double kMessageBudgetScaledMs = kMessageBudgetMs * kBuildSlowdown;

// Told after each message handled with its id, its length and the processor time the main thread
// spent on it (the handler, and the freeing of the windows it closed).
using MessageCostWatch = void (*)(uint8_t id, uint32_t length, double cpuMs);
extern MessageCostWatch g_messageCostWatch;

// Times one message's handling for the watch: made before the handler runs, it tells the watch when
// it goes. The dispatch makes one for every message; a test that hands a message to its handler
// itself makes one too. Nothing is measured while no watch is installed.
class MessageCostMeter {
 public:
  explicit MessageCostMeter(const uint8_t* message);
  ~MessageCostMeter();
  MessageCostMeter(const MessageCostMeter&) = delete;
  MessageCostMeter& operator=(const MessageCostMeter&) = delete;

 private:
  MessageCostWatch m_watch;
  uint8_t m_id = 0;
  uint32_t m_length = 0;
  double m_start = 0.0;
};
