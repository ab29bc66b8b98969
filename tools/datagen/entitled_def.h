// Writer of "entitled.def", the cached client feature mask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// The bytes as they are (the mask is normally 2 bytes, little-endian).
bool WriteFeatureMaskFile(const std::string& folder, const std::vector<uint8_t>& bytes);

}  // namespace datagen
