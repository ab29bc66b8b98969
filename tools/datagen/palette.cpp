/*
 * Writes 256 colour triples: red rises, green falls, and blue climbs by seven, wrapping at 256, so
 * entry 37 gets 3.
 */
#include "datagen/palette.h"

#include "datagen/dataset.h"

namespace datagen {

bool WritePaletteFile(const std::string& folder) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 256; ++i) {
    PutU8(bytes, static_cast<uint8_t>(i));
    PutU8(bytes, static_cast<uint8_t>(255 - i));
    PutU8(bytes, static_cast<uint8_t>(i * 7));
  }
  return WriteFile(folder, "palette.mul", bytes);
}

}  // namespace datagen
