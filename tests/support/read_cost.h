// What a read of many server messages costs the client, for a check of the read and the frame after
// it against the budget of one message: while it lives, the processor time the dispatch measured for
// each message handled (the budget watch sees each one as before) is summed. The test's own work
// between the messages (and the watch's clock readings) is left out of the sum.
#pragma once

#include "net/message_budget.h"

namespace testsupport {

class ReadCost {
 public:
  ReadCost() : m_previous(g_messageCostWatch) {
    Sum() = 0.0;
    Previous() = m_previous;
    g_messageCostWatch = [](uint8_t id, uint32_t length, double cpuMs) {
      Sum() += cpuMs;
      if (Previous() != nullptr) Previous()(id, length, cpuMs);
    };
  }
  ~ReadCost() { g_messageCostWatch = m_previous; }
  ReadCost(const ReadCost&) = delete;
  ReadCost& operator=(const ReadCost&) = delete;

  // The messages' processor time so far, in milliseconds.
  double ms() const { return Sum(); }

 private:
  static double& Sum() {
    static double sum = 0.0;
    return sum;
  }
  static MessageCostWatch& Previous() {
    static MessageCostWatch previous = nullptr;
    return previous;
  }
  MessageCostWatch m_previous;
};

}  // namespace testsupport
