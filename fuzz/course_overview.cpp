// Arbitrary bytes as the land overview file of a map window, over bounds and sizes the input chooses
// (the world's range and past it), then pin edits of every kind at any index: the density grid keeps
// its size and its cells inside it, the colours cover every density, and the pin list stays as long
// as its count says. The sanitizers trap any read past the input and any write outside the grid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "base/validity.h"
#include "graphics/hues.h"
#include "windows/course_overview.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

uint16_t Take16(const uint8_t*& data, size_t& size) {
  if (size < 2) return 0;
  const uint16_t v = static_cast<uint16_t>(data[0] | (data[1] << 8));
  data += 2;
  size -= 2;
  return v;
}

void CheckPins(const MapItem& map) {
  int length = 0;
  for (const MapPin* p = map.pins.get(); p != nullptr; p = p->next.get()) ++length;
  if (length != map.pinCount) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    CreateLiveObjectRegistry();
    InitObjectManager();
    return true;
  }();
  (void)ready;
  const CourseBounds bounds{Take16(data, size), Take16(data, size), Take16(data, size), Take16(data, size)};
  const int width = Take16(data, size) % 700, height = Take16(data, size) % 500;
  const size_t edits = size > 0 ? data[0] % 64 : 0;
  const size_t editBytes = std::min(size, edits * 6);
  const std::span<const uint8_t> file(data + editBytes, size - editBytes);
  const std::vector<uint8_t> densities = CountCourseDensities(file, bounds, width, height);
  if (width > 0 && height > 0 && densities.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) std::abort();
  const std::vector<uint16_t> colours = CourseDensityColours(densities, (size & 1) != 0);
  for (uint8_t d : densities) {
    if (d >= colours.size()) std::abort();
  }
  MapItem map(0x40000001, 0x14EB, 0, 0);
  for (size_t i = 0; i + 6 <= editBytes; i += 6) {
    map.editPins(data[i] % 8, static_cast<int8_t>(data[i + 1]), data[i + 2] | (data[i + 3] << 8),
                 data[i + 4] | (data[i + 5] << 8));
    CheckPins(map);
  }
  return 0;
}
