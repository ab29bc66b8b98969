// Writer of "mdeduzup.rle", the land overview of the map windows: 32-bit width and height
// (little-endian), then runs, each a byte whose low 7 bits are a length and bit 7 marks land.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// Rows of equal length, '#' for land; runs of at most 127 pixels, row ends not breaking a run.
std::vector<uint8_t> EncodeCourseOverview(const std::vector<std::string>& rows);
// A 512 x 256 overview (a tenth of the world across): land in its left half, denser towards the
// top (rows 0-63 all land, 64-127 every second pixel, 128-255 none) and no land in the right half.
std::vector<uint8_t> SampleCourseOverview();
bool WriteCourseOverviewFile(const std::string& folder);

}  // namespace datagen
