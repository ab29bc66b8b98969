// A cold case's run finds the caches as a step or a sound period does after the machine's other work:
// 16 MB of other memory is touched first, outside the timing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace benchcold {

class CacheEmptier {
 public:
  explicit CacheEmptier(bool cold) : other_(cold ? 16u << 20 : 0) {}
  // Empties the caches when the case is cold; does nothing otherwise.
  void empty(benchmark::State& state) {
    if (other_.empty()) return;
    state.PauseTiming();
    for (size_t i = 0; i < other_.size(); i += 64) other_[i] = static_cast<char>(other_[i] + 1);
    benchmark::ClobberMemory();
    state.ResumeTiming();
  }

 private:
  std::vector<char> other_;
};

}  // namespace benchcold
