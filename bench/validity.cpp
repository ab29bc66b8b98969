// The check every step makes many times over: the gumps' walks, the hover, the timed closes and the
// world's updates ask the live-object registry whether a stored pointer still names a live object.
// A menu holds some hundreds of tagged objects, a town some tens of thousands; the pointers asked
// about are scattered over the heap, as the objects are. Between two steps the machine does other
// work: the "cold" cases ask with the caches emptied first, as a step finds them.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "base/validity.h"
#include "cold_caches.h"

namespace {

class Probe : public TaggedObject {};

void BM_IsValidObject(benchmark::State& state) {
  CreateLiveObjectRegistry();
  std::vector<std::unique_ptr<Probe>> objects;
  for (int64_t i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<Probe>());
  std::vector<const TaggedObject*> asked;
  std::mt19937 random(7);
  for (int i = 0; i < 4096; ++i) asked.push_back(objects[random() % objects.size()].get());
  benchcold::CacheEmptier caches(state.range(1) != 0);
  size_t valid = 0;
  for (auto _ : state) {
    caches.empty(state);
    for (const TaggedObject* object : asked) valid += KZ_IS_VALID(object);
  }
  benchmark::DoNotOptimize(valid);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(asked.size()));
  objects.clear();
  ReleaseLiveObjectRegistry();
}
BENCHMARK(BM_IsValidObject)->ArgNames({"objects", "cold"})->ArgsProduct({{256, 20000, 200000}, {0, 1}});

}  // namespace
