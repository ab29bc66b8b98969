/*
 * Draws light shapes as grids of intensity bytes and writes them as an index and a data file.
 * WriteSampleLights builds the grids and hands them to WriteLightFiles, which numbers the entries
 * by map key and packs the rows without gaps.
 */
#include "datagen/lights.h"

#include <algorithm>
#include <cmath>

#include "datagen/dataset.h"
#include "datagen/index_data.h"

namespace datagen {

LightGrid RoundLight(int radius) {
  const int side = 2 * radius + 1;
  LightGrid grid(side, std::vector<uint8_t>(side, 0));
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double distance = std::hypot(x - radius, y - radius);
      // Dividing by radius + 1 keeps the rim faintly lit: with radius 6 the centre is 31, distance
      // 6 gives 4.4, cut to 4, and the corners fall below zero and are clamped.
      grid[y][x] = static_cast<uint8_t>(std::clamp(31.0 * (1.0 - distance / (radius + 1)), 0.0, 31.0));
    }
  }
  return grid;
}

bool WriteLightFiles(const std::string& folder, const std::map<uint32_t, LightGrid>& shapes) {
  const uint32_t count = shapes.empty() ? 0 : shapes.rbegin()->first + 1;
  std::vector<uint8_t> index, data;
  for (uint32_t number = 0; number < count; ++number) {
    auto found = shapes.find(number);
    if (found == shapes.end() || found->second.empty()) {
      PutU32(index, 0xFFFFFFFFu);
      PutU32(index, 0);
      PutU32(index, 0);
      continue;
    }
    const LightGrid& grid = found->second;
    // The first row sets the width for the whole shape; shorter rows are filled with 0 and longer
    // ones cut.
    const size_t width = grid[0].size();
    PutU32(index, static_cast<uint32_t>(data.size()));
    PutU32(index, static_cast<uint32_t>(width * grid.size()));
    PutU16(index, static_cast<uint16_t>(width));
    PutU16(index, static_cast<uint16_t>(grid.size()));
    for (const std::vector<uint8_t>& row : grid) {
      for (size_t x = 0; x < width; ++x) data.push_back(x < row.size() ? row[x] : 0);
    }
  }
  return WriteFile(folder, "lightidx.mul", index) && WriteFile(folder, "light.mul", data);
}

bool WriteSampleLights(const std::string& folder) {
  LightGrid glow(16, std::vector<uint8_t>(40, 0));
  for (int y = 0; y < 16; ++y) {
    // The peak is 20 at column 20, row 8, losing 1 per two columns and 2 per row, so column 0 of
    // row 8 gets 10.
    for (int x = 0; x < 40; ++x) glow[y][x] = static_cast<uint8_t>(std::max(0, 20 - std::abs(x - 20) / 2 - std::abs(y - 8) * 2));
  }
  return WriteLightFiles(folder, {{1, RoundLight(20)}, {2, RoundLight(6)}, {3, glow}});
}

}  // namespace datagen
