// "animinfo.mul": per body 0..999 two signed bytes, the walking and the running step.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace datagen {

// 1000 records of 4, 2 with the listed bodies replaced.
std::vector<uint8_t> EncodeAnimInfo(const std::map<int, std::pair<int8_t, int8_t>>& overrides = {});
bool WriteAnimInfoFile(const std::string& folder);

}  // namespace datagen
