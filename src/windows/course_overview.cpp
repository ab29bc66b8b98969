/*
 * Turns a run-length land map into a small grid of land counts and then into colours.
 * CountCourseDensities walks the runs row by row and hands each land pixel to Grid, which scales
 * it into a cell; CourseDensityColours then maps each count to a shade relative to the highest
 * one.
 */
#include "windows/course_overview.h"

#include <algorithm>

#include "graphics/back_buffer.h"
#include "graphics/hues.h"

namespace {

constexpr int64_t kWorldWidth = 5120, kWorldHeight = 4096;

int32_t ReadLE32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// The bounds are in file pixels, and sx and sy are cells per pixel times 256. With 256 cells over
// 2560 pixels sx is 25, so pixel 1000 falls into cell 25000 >> 8 = 97.
struct Grid {
  std::vector<uint8_t>& cells;
  int width, height;
  int64_t x1, x2, y1, y2, sx, sy;

  void add(int64_t c, int64_t r) const {
    if (c < x1 || c >= x2 || r < y1 || r >= y2) return;
    const int64_t cx = ((c - x1) * sx) >> 8, cy = ((r - y1) * sy) >> 8;
    // Cells past the grid (a scale rounded up) are not counted.
    if (cx < 0 || cy < 0 || cx >= width || cy >= height) return;
    uint8_t& d = cells[static_cast<size_t>(cy) * static_cast<size_t>(width) + static_cast<size_t>(cx)];
    if (d < 255) ++d;
  }
};

}  // namespace

std::vector<uint8_t> CountCourseDensities(std::span<const uint8_t> file, const CourseBounds& bounds, int width,
                                          int height) {
  if (width <= 0 || height <= 0) return {};
  std::vector<uint8_t> cells(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  if (file.size() < 8) return cells;
  const int64_t w = ReadLE32(file.data()), h = ReadLE32(file.data() + 4);
  if (w <= 0 || h <= 0) return cells;
  Grid grid{cells, width, height, w * bounds.x1 / kWorldWidth, w * bounds.x2 / kWorldWidth,
            h * bounds.y1 / kWorldHeight, h * bounds.y2 / kWorldHeight, 0, 0};
  grid.sx = int64_t{width} * 256 / std::max<int64_t>(grid.x2 - grid.x1, 1);
  grid.sy = int64_t{height} * 256 / std::max<int64_t>(grid.y2 - grid.y1, 1);
  const int64_t total = w * h;
  int64_t filled = 0, c = 0, r = 0;
  // Stops once width times height pixels are covered, so bytes after the last row are ignored.
  for (size_t i = 8; i < file.size() && filled < total; ++i) {
    const int64_t run = file[i] & 0x7F;
    // A run without land moves the position in one step; a land run is counted pixel by pixel and
    // may continue on the next row.
    if ((file[i] & 0x80) == 0) {
      c += run;
      if (c >= w) {
        c -= w;
        ++r;
      }
    } else {
      for (int64_t k = 0; k < run; ++k) {
        grid.add(c, r);
        if (++c >= w) {
          c = 0;
          ++r;
        }
      }
    }
    filled += run;
  }
  return cells;
}

std::vector<uint16_t> CourseDensityColours(const std::vector<uint8_t>& densities, bool display565) {
  int most = 1;
  for (uint8_t d : densities) most = std::max<int>(most, d);
  std::vector<uint16_t> colours(static_cast<size_t>(most) + 1, 0);
  const HueEntry* hue = LookupHue(348);
  for (int d = 1; d <= most; ++d) {
    // With a highest density of 4, density 4 takes colour 0 and density 1 takes colour 31 * 3 / 4
    // = 23.
    const uint16_t colour = hue != nullptr ? hue->colors[31 * (most - d) / most] : 0;
    colours[static_cast<size_t>(d)] = display565 && d != most ? Repack565(colour) : colour;
  }
  return colours;
}
