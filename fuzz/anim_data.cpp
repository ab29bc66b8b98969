// Arbitrary bytes as "animdata.mul": loaded (whole records only), then every entry the bytes reached
// stepped through more frames than any cycle holds.
#include <cstddef>
#include <cstdint>

#include "world/anim_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadAnimDataFrom(data, size);
  const uint32_t reached = static_cast<uint32_t>(size / 68 + 1);
  for (int32_t tick = 1; tick <= 70; ++tick) {
    for (uint32_t graphic = 0; graphic < reached && graphic < 16384; ++graphic) {
      if (IsTileAnimationDue(graphic, tick) || tick % 3 == 0) AdvanceTileAnimation(graphic, tick);
    }
  }
  AdvanceTileAnimation(16384, 1);
  FreeAnimData();
  return 0;
}
