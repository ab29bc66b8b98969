// What one input may cost: a server message, or a click or key in a window a server described, must be
// handled within 50 ms of one core and 64 MB of memory growth in the release build, whatever its bytes.
// A target opens an InputBudget around the handling of each input (after its one-time set-up); when
// the input is done the budget checks what it took and ends the run with a report naming the cost, so
// a change that brings back a path whose cost follows a server's claims instead of what it sent fails
// the fuzz run (and the seeds of the targets hold the known hostile inputs, replayed at every run).
//
// Time is the process's CPU time, not the wall clock: a busy machine delays the run but does not make
// an input look dearer. The sanitizer build with the fuzzer's coverage runs the same code many times
// slower than the release build, so there the time allowed is scaled by kSanitizerSlowdown. It was
// measured: the inputs of the window and server message targets (their 16 seeds and the 775 inputs
// two fuzz runs kept) replayed twice in one process, the second pass timed, each budgeted scope's CPU
// time in the sanitizer build against the release build's. Where the release build took 0.5 ms or more,
// the sanitizer build took 33 to 42 times as long at the median and 55 times at the 99th percentile
// for windows (allocation and small calls, which the sanitizers weigh most), 3 to 35 times for
// messages whose cost is mostly memory first touched. A factor above the 99th percentile keeps an
// input within the release budget within the scaled one; a cost that follows a claim (seconds or
// more in the release build) still goes far over it.
// Memory is the peak of the bytes the program holds from the heap above what it held when the input
// began, counted through the sanitizer allocator's hooks (so only in the AddressSanitizer build; the
// release build of a target checks time alone).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KZ_FUZZ_COUNTS_HEAP 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace fuzz {

inline constexpr double kInputBudgetMs = 50.0;
inline constexpr size_t kInputBudgetBytes = size_t{64} << 20;
#if defined(KZ_FUZZ_COUNTS_HEAP)
inline constexpr double kSanitizerSlowdown = 60.0;
#else
inline constexpr double kSanitizerSlowdown = 1.0;
#endif

#if defined(KZ_FUZZ_COUNTS_HEAP)
namespace heap {
inline std::atomic<size_t> held{0};
inline std::atomic<size_t> peak{0};
inline void OnMalloc(const volatile void*, size_t size) {
  const size_t now = held.fetch_add(size, std::memory_order_relaxed) + size;
  size_t top = peak.load(std::memory_order_relaxed);
  while (now > top && !peak.compare_exchange_weak(top, now, std::memory_order_relaxed)) {
  }
}
inline void OnFree(const volatile void* block) {
  if (block == nullptr) return;
  const size_t size = __sanitizer_get_allocated_size(const_cast<const void*>(block));
  size_t now = held.load(std::memory_order_relaxed);
  // Blocks allocated before the hooks were installed are freed too: never count below zero.
  while (!held.compare_exchange_weak(now, now > size ? now - size : 0, std::memory_order_relaxed)) {
  }
}
inline bool Installed() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return installed;
}
}  // namespace heap
#endif

class InputBudget {
 public:
  explicit InputBudget(const char* what = "an input") : what_(what), start_(std::clock()) {
#if defined(KZ_FUZZ_COUNTS_HEAP)
    counting_ = heap::Installed();
    base_ = heap::held.load(std::memory_order_relaxed);
    heap::peak.store(base_, std::memory_order_relaxed);
#endif
  }
  InputBudget(const InputBudget&) = delete;
  InputBudget& operator=(const InputBudget&) = delete;

  ~InputBudget() {
    const double ms = 1000.0 * double(std::clock() - start_) / CLOCKS_PER_SEC;
    const double allowed = kInputBudgetMs * kSanitizerSlowdown;
    if (ms > allowed) {
      std::fprintf(stderr, "over budget: %s took %.1f ms of CPU (allowed %.0f ms)\n", what_, ms, allowed);
      std::abort();
    }
#if defined(KZ_FUZZ_COUNTS_HEAP)
    const size_t peak = heap::peak.load(std::memory_order_relaxed);
    const size_t grew = peak > base_ ? peak - base_ : 0;
    if (counting_ && grew > kInputBudgetBytes) {
      std::fprintf(stderr, "over budget: %s grew the heap by %zu MB (allowed %zu MB)\n", what_, grew >> 20,
                   kInputBudgetBytes >> 20);
      std::abort();
    }
#endif
  }

 private:
  const char* what_;
  std::clock_t start_;
#if defined(KZ_FUZZ_COUNTS_HEAP)
  bool counting_ = false;
  size_t base_ = 0;
#endif
};

}  // namespace fuzz
