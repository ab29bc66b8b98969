// Arbitrary bytes as "hues.mul": loaded, then looked up and searched.
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/hues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadHuesFrom(std::span<const uint8_t>(data, size));
  for (int32_t index : {0, 1, 2999, 3000, -1, 0x7FFF, 0x8001}) LookupHue(index);
  if (size >= 2) FindNearestHue(data[0] | data[1] << 8);
  return 0;
}
