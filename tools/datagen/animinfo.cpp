/*
 * Builds a step table in body order, using each body's override or else the default pair, and
 * writes a sample in which bodies 400 and 401 differ.
 */
#include "datagen/animinfo.h"

#include "datagen/dataset.h"

namespace datagen {

std::vector<uint8_t> EncodeAnimInfo(const std::map<int, std::pair<int8_t, int8_t>>& overrides) {
  std::vector<uint8_t> bytes;
  for (int body = 0; body < 1000; ++body) {
    // Overrides outside 0..999 are never looked up, so the result stays 2000 bytes.
    auto found = overrides.find(body);
    int8_t walk = found == overrides.end() ? 4 : found->second.first;
    int8_t run = found == overrides.end() ? 2 : found->second.second;
    PutU8(bytes, static_cast<uint8_t>(walk));
    PutU8(bytes, static_cast<uint8_t>(run));
  }
  return bytes;
}

bool WriteAnimInfoFile(const std::string& folder) {
  return WriteFile(folder, "animinfo.mul", EncodeAnimInfo({{400, {5, 3}}, {401, {5, 3}}}));
}

}  // namespace datagen
