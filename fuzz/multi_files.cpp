// Arbitrary bytes as a saved design cache ("Multicache.dat"): read, written and read again; the second
// reading must give the same designs as the first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "world/multi_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 200000) return 0;
  MultiCache cache;
  cache.load(std::string_view(reinterpret_cast<const char*>(data), size));
  const size_t designs = cache.designs().size();
  MultiCache again;
  again.load(cache.save());
  if (again.designs().size() != designs) std::abort();
  return 0;
}
