/*
 * A second thread waits on a condition variable for m_done or the bound. The destructor sets
 * m_done under the mutex, wakes the thread and joins it, so the thread never outlives the members
 * it uses.
 */
#include "support/hang_watchdog.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace testsupport {

HangWatchdog::HangWatchdog(std::string step, std::chrono::milliseconds bound) {
  m_thread = std::thread([this, step = std::move(step), bound] {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_returned.wait_for(lock, bound, [this] { return m_done; })) return;
    std::fprintf(stderr, "HANG: %s did not return within %lld ms\n", step.c_str(),
                 static_cast<long long>(bound.count()));
    std::fflush(stderr);
    // No destructors or exit handlers run here, so the stuck step cannot block the ending.
    std::_Exit(1);
  });
}

HangWatchdog::~HangWatchdog() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
  }
  m_returned.notify_one();
  m_thread.join();
}

}  // namespace testsupport
