// A bound on a step that must come back: while the watchdog stands, the step runs; when it has not
// returned within the bound, the watchdog writes what hung and ends the test program with status 1,
// so that a hang fails at once instead of holding the run until ctest's time-out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class HangWatchdog {
 public:
  explicit HangWatchdog(std::string step, std::chrono::milliseconds bound = std::chrono::seconds(10));
  ~HangWatchdog();
  HangWatchdog(const HangWatchdog&) = delete;
  HangWatchdog& operator=(const HangWatchdog&) = delete;

 private:
  std::mutex m_mutex;
  std::condition_variable m_returned;
  bool m_done = false;
  std::thread m_thread;
};

}  // namespace testsupport
