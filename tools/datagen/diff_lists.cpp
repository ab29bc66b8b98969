/*
 * Writes four bytes per block number with no header or count, so an empty list gives an empty
 * file.
 */
#include "datagen/diff_lists.h"

#include "datagen/dataset.h"

namespace datagen {

bool WriteDiffList(const std::string& folder, const std::string& name, const std::vector<uint32_t>& blocks) {
  std::vector<uint8_t> bytes;
  for (uint32_t block : blocks) PutU32(bytes, block);
  return WriteFile(folder, name, bytes);
}

}  // namespace datagen
