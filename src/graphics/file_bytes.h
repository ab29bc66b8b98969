// Whole small data files read through the file layer at start-up ("hues.mul", "palette.mul",
// "animinfo.mul").
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The file's bytes, or nothing when it cannot be opened (an empty file reads as no bytes).
std::optional<std::vector<uint8_t>> ReadFileBytes(const char* name);
