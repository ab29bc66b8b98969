// What the terrain sets on the land objects it makes, and the heights the walk reads from land and
// statics.
#include <algorithm>

#include "graphics/land_tiles.h"
#include "world/world_objects.h"

void LandTile::init(uint16_t tile, int cellX, int cellY, int height) {
  graphic = tile;
  x = static_cast<int16_t>(cellX);
  y = static_cast<int16_t>(cellY);
  z = static_cast<int16_t>(height);
}

// Corners and position must be set before computeShading, which reads both. The shift rounds the
// average down: heights 0, 0, 0, -1 give z -1.
void StretchedLandTile::initStretched(uint16_t tile, int cellX, int cellY, const int8_t heights[4]) {
  std::copy(heights, heights + 4, corners);
  init(tile, cellX, cellY, (heights[0] + heights[1] + heights[2] + heights[3]) >> 2);
  computeShading();
}

// Takes the midpoint of the diagonal the cell is split along, using the same chooser as
// computeShading, so the height matches the drawn triangles.
int StretchedLandTile::getSurfaceZ() const {
  if (ChooseLandTriangleSplit(corners[0], corners[1], corners[2], corners[3])) return (corners[0] + corners[2]) >> 1;
  return (corners[1] + corners[3]) >> 1;
}

int StretchedLandTile::getLowestZ() const {
  return std::min({static_cast<int>(corners[0]), static_cast<int>(corners[1]), static_cast<int>(corners[2]),
                   static_cast<int>(corners[3])});
}

// Even directions give the middle of an edge, odd ones a corner: 2 averages corners 1 and 2, 3
// reads corner 2, and 7 wraps to corner 0.
int StretchedLandTile::getEdgeZ(int direction) const {
  const int d = direction & 7;
  if (d % 2 == 0) return (corners[d / 2] + corners[(d / 2 + 1) % 4]) >> 1;
  return corners[(d / 2 + 1) % 4];
}

// A bridge is stood on at half its height, rounded down: z 10 and height 5 give 12, not 15.
int StaticItem::getSurfaceZ() const {
  const int height = getHeight();
  if (getTileFlags() & kTileBridge) return z + (height >> 1);
  return z + height;
}
