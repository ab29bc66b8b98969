#include "platform/timer.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace platform {
namespace {

// How long a stop waits for a callback while the process ends.
constexpr std::chrono::milliseconds kEndingStopWait{2000};

struct Timer {
  std::mutex lock;
  std::condition_variable wake;
  bool stop = false;
  bool rest = false;
  bool woken = false;
  bool finished = false;  // the thread has left its loop
  std::thread thread;
};

void Run(Timer* timer, uint32_t id, uint32_t periodMs, TimerCallback callback, uintptr_t userData) {
  auto next = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> hold(timer->lock);
  for (;;) {
    next += std::chrono::milliseconds(periodMs);
    if (timer->wake.wait_until(hold, next, [timer] { return timer->stop; })) return;
    hold.unlock();
    callback(id, userData);
    hold.lock();
    if (timer->rest && !timer->woken) {
      timer->wake.wait(hold, [timer] { return timer->stop || timer->woken; });
      if (timer->stop) return;
      // Woken: the next tick comes at once.
      next = std::chrono::steady_clock::now() - std::chrono::milliseconds(periodMs);
    }
    timer->rest = false;
    timer->woken = false;
  }
}

void RunThenFinish(Timer* timer, uint32_t id, uint32_t periodMs, TimerCallback callback, uintptr_t userData) {
  Run(timer, id, periodMs, callback, userData);
  {
    std::lock_guard<std::mutex> hold(timer->lock);
    timer->finished = true;
  }
  timer->wake.notify_all();
}

// Stops the timer's thread and waits for it (see StopPeriodicTimer).
void Halt(std::unique_ptr<Timer> timer) {
  {
    std::lock_guard<std::mutex> hold(timer->lock);
    timer->stop = true;
  }
  timer->wake.notify_all();
  if (!timer->thread.joinable()) return;
  if (ProcessEnding()) {
    std::unique_lock<std::mutex> hold(timer->lock);
    if (!timer->wake.wait_for(hold, kEndingStopWait, [&timer] { return timer->finished; })) {
      hold.unlock();
      timer->thread.detach();
      // The thread may still wake into its timer: both are left to the end of the process.
      static_cast<void>(timer.release());
      return;
    }
  }
  timer->thread.join();
}

// The running timers. Destroyed with the other statics of a process that ends without stopping
// them (a test program's, say), it stops them first: a joinable thread is never destroyed.
class TimerTable {
 public:
  ~TimerTable() { stopAll(); }

  uint32_t start(uint32_t periodMs, TimerCallback callback, uintptr_t userData) {
    auto timer = std::make_unique<Timer>();
    std::lock_guard<std::mutex> guard(lock_);
    const uint32_t id = nextId_++;
    Timer* raw = timer.get();
    raw->thread = std::thread(RunThenFinish, raw, id, periodMs, callback, userData);
    timers_.emplace(id, std::move(timer));
    return id;
  }

  std::unique_ptr<Timer> take(uint32_t timerId) {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = timers_.find(timerId);
    if (found == timers_.end()) return nullptr;
    std::unique_ptr<Timer> timer = std::move(found->second);
    timers_.erase(found);
    return timer;
  }

  void stopAll() {
    std::vector<std::unique_ptr<Timer>> all;
    {
      std::lock_guard<std::mutex> guard(lock_);
      for (auto& [id, timer] : timers_) all.push_back(std::move(timer));
      timers_.clear();
    }
    for (auto& timer : all) Halt(std::move(timer));
  }

  // Sets a flag of a live timer under its lock, waking its thread.
  void signal(uint32_t timerId, bool Timer::*flag) {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = timers_.find(timerId);
    if (found == timers_.end()) return;
    Timer& timer = *found->second;
    {
      std::lock_guard<std::mutex> hold(timer.lock);
      timer.*flag = true;
    }
    timer.wake.notify_all();
  }

 private:
  std::mutex lock_;
  std::map<uint32_t, std::unique_ptr<Timer>> timers_;
  uint32_t nextId_ = 1;
};

TimerTable& Timers() {
  static TimerTable table;
  return table;
}

}  // namespace

uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback callback, uintptr_t userData) {
  if (!callback || periodMs == 0) return 0;
  return Timers().start(periodMs, callback, userData);
}

void StopPeriodicTimer(uint32_t timerId) {
  if (std::unique_ptr<Timer> timer = Timers().take(timerId)) Halt(std::move(timer));
}

void StopAllPeriodicTimers() { Timers().stopAll(); }

void RestPeriodicTimer(uint32_t timerId) { Timers().signal(timerId, &Timer::rest); }

void WakePeriodicTimer(uint32_t timerId) { Timers().signal(timerId, &Timer::woken); }

}  // namespace platform
