// Diff lists ("mapdifl%d.mul", "stadifl%d.mul"): 32-bit little-endian block numbers, one per diff
// block, in the order of the diff files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

bool WriteDiffList(const std::string& folder, const std::string& name, const std::vector<uint32_t>& blocks);

}  // namespace datagen
