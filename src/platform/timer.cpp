#include "platform/timer.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
namespace {

struct Timer {
  std::mutex lock;
  std::condition_variable wake;
  bool stop = false;
  bool rest = false;
  bool woken = false;
  std::thread thread;
};

std::mutex g_timersLock;
std::map<uint32_t, std::unique_ptr<Timer>> g_timers;
uint32_t g_nextId = 1;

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

}  // namespace

uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback callback, uintptr_t userData) {
  if (!callback || periodMs == 0) return 0;
  auto timer = std::make_unique<Timer>();
  std::lock_guard<std::mutex> guard(g_timersLock);
  uint32_t id = g_nextId++;
  Timer* raw = timer.get();
  raw->thread = std::thread(Run, raw, id, periodMs, callback, userData);
  g_timers.emplace(id, std::move(timer));
  return id;
}

void StopPeriodicTimer(uint32_t timerId) {
  std::unique_ptr<Timer> timer;
  {
    std::lock_guard<std::mutex> guard(g_timersLock);
    auto found = g_timers.find(timerId);
    if (found == g_timers.end()) return;
    timer = std::move(found->second);
    g_timers.erase(found);
  }
  {
    std::lock_guard<std::mutex> hold(timer->lock);
    timer->stop = true;
  }
  timer->wake.notify_all();
  if (timer->thread.joinable()) timer->thread.join();
}

namespace {

// Sets a flag of a live timer under its lock, waking its thread.
void Signal(uint32_t timerId, bool Timer::*flag) {
  std::lock_guard<std::mutex> guard(g_timersLock);
  auto found = g_timers.find(timerId);
  if (found == g_timers.end()) return;
  Timer& timer = *found->second;
  {
    std::lock_guard<std::mutex> hold(timer.lock);
    timer.*flag = true;
  }
  timer.wake.notify_all();
}

}  // namespace

void RestPeriodicTimer(uint32_t timerId) { Signal(timerId, &Timer::rest); }

void WakePeriodicTimer(uint32_t timerId) { Signal(timerId, &Timer::woken); }

}  // namespace platform
