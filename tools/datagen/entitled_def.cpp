// "entitled.def": the client feature mask the last server sent, little-endian.
#include "datagen/dataset.h"
#include "datagen/entitled_def.h"

namespace datagen {

bool WriteFeatureMaskFile(const std::string& folder, const std::vector<uint8_t>& bytes) {
  return WriteFile(folder, "entitled.def", bytes);
}

}  // namespace datagen
