// The land overview of a map window: the whole world's land as runs in the file "mdeduzup.rle"
// (32-bit width and height, then bytes whose low 7 bits are a run length and bit 7 marks land),
// counted into a density grid over the map's world bounds and coloured from hue 349, densest darkest.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct CourseBounds {
  int x1, y1, x2, y2;  // world tiles
};

// The land pixels of the file falling into each cell of a width x height grid over the bounds,
// saturating at 255. The file is read within its length; a width or height of 0 or less, or runs
// that end early, give what was read (nothing for a bad header).
std::vector<uint8_t> CountCourseDensities(std::span<const uint8_t> file, const CourseBounds& bounds, int width,
                                          int height);

// The colour of each density (index 0 unused): colour 31 * (m - d) / m of hue entry 348, m the
// highest density present; on a 565 display all but the densest are repacked to 565.
std::vector<uint16_t> CourseDensityColours(const std::vector<uint8_t>& densities, bool display565);
