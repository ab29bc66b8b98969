// What one input may cost: a server message, or a click or key in a window a server described, must be
// handled within 50 ms of one core and 64 MB of memory growth in the release build, whatever its bytes
// (net/message_budget.h holds the figures and the slowdown of the sanitizer build, which the test
// programs' watch over the dispatch uses too). A target opens an InputBudget around the handling of
// each input (after its one-time set-up); when the input is done the budget checks what it took and
// ends the run with a report naming the cost, so a change that brings back a path whose cost follows
// a server's claims instead of what it sent fails the fuzz run (and the seeds of the targets hold the
// known hostile inputs, replayed at every run).
//
// Time is the process's CPU time, not the wall clock: a busy machine delays the run but does not make
// an input look dearer. The sanitizer build with the fuzzer's coverage runs the same code many times
// slower than the release build, so there the time allowed is scaled by kBuildSlowdown.
// Memory is the peak of the bytes the program holds from the heap above what it held when the input
// began, counted through the sanitizer allocator's hooks in the AddressSanitizer build; in the release
// build it is how much the process's resident memory grew over the input (the address checker keeps
// freed memory a while, so there the heap's count tells, not the resident memory).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "net/message_budget.h"
#include "platform/memory_map.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KZ_FUZZ_COUNTS_HEAP 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace fuzz {

inline constexpr double kInputBudgetMs = kMessageBudgetMs;
inline constexpr size_t kInputBudgetBytes = kMessageBudgetBytes;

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
#else
    resident_ = platform::ResidentMemoryBytes();
#endif
  }
  InputBudget(const InputBudget&) = delete;
  InputBudget& operator=(const InputBudget&) = delete;

  ~InputBudget() {
    const double ms = 1000.0 * double(std::clock() - start_) / CLOCKS_PER_SEC;
    const double allowed = kInputBudgetMs * kBuildSlowdown;
    if (ms > allowed) {
      std::fprintf(stderr, "over budget: %s took %.1f ms of CPU (allowed %.0f ms)\n", what_, ms, allowed);
      over();
    }
#if defined(KZ_FUZZ_COUNTS_HEAP)
    const size_t peak = heap::peak.load(std::memory_order_relaxed);
    const size_t grew = peak > base_ ? peak - base_ : 0;
    if (Measuring()) std::fprintf(stderr, "cost: %s: %.2f ms of CPU, %.1f MB\n", what_, ms, double(grew) / (1 << 20));
    if (counting_ && grew > kInputBudgetBytes) {
      std::fprintf(stderr, "over budget: %s grew the heap by %zu MB (allowed %zu MB)\n", what_, grew >> 20,
                   kInputBudgetBytes >> 20);
      over();
    }
#else
    const size_t resident = platform::ResidentMemoryBytes();
    const size_t grew = resident > resident_ ? resident - resident_ : 0;
    if (Measuring()) std::fprintf(stderr, "cost: %s: %.2f ms of CPU, %.1f MB\n", what_, ms, double(grew) / (1 << 20));
    if (resident_ != 0 && grew > kInputBudgetBytes) {
      std::fprintf(stderr, "over budget: %s grew the resident memory by %zu MB (allowed %zu MB)\n", what_, grew >> 20,
                   kInputBudgetBytes >> 20);
      over();
    }
#endif
  }

 private:
  // With KZ_FUZZ_COSTS set, every input's figures are printed and the run goes on past an input over
  // the budget: to measure cases by their inputs, never in a fuzz run that is to find them.
  static bool Measuring() {
    static const bool measuring = std::getenv("KZ_FUZZ_COSTS") != nullptr;
    return measuring;
  }
  static void over() {
    if (!Measuring()) std::abort();
  }

  const char* what_;
  std::clock_t start_;
#if defined(KZ_FUZZ_COUNTS_HEAP)
  bool counting_ = false;
  size_t base_ = 0;
#else
  size_t resident_ = 0;
#endif
};

// What a target's inputs together leave the process holding: at most `bound` above what it held at
// MarkHeldStart (after the target's set-up), and a margin for the allocator's own keeping (the heap's
// count in the AddressSanitizer build, the resident memory in the release build).
inline size_t HeldNow() {
#if defined(KZ_FUZZ_COUNTS_HEAP)
  return heap::Installed() ? heap::held.load(std::memory_order_relaxed) : 0;
#else
  return platform::ResidentMemoryBytes();
#endif
}
inline size_t& HeldStart() {
  static size_t start = 0;
  return start;
}
inline void MarkHeldStart() { HeldStart() = HeldNow(); }
inline void CheckHeldWithin(const char* what, size_t bound, size_t margin) {
  const size_t start = HeldStart(), now = HeldNow();
  const size_t grew = now > start ? now - start : 0;
  if (start != 0 && grew > bound + margin) {
    std::fprintf(stderr, "over its bound: %s hold %zu MB more than at the start (allowed %zu MB)\n", what, grew >> 20,
                 (bound + margin) >> 20);
    std::abort();
  }
}

}  // namespace fuzz
