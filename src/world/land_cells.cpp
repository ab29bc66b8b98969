// Drawing the land cells: flat cells as diamonds of land art, sloped cells as two textured
// triangles whose corners are shaded by the slope of the land around them.
#include <algorithm>
#include <cmath>

#include "base/def_tables.h"
#include "graphics/land_tiles.h"
#include "settings/options.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_inputs.h"
#include "world/world_objects.h"

namespace {


struct Normal {
  int32_t a, b, c;
};

// The face normal of a cell from its corner heights: the slope along each screen axis, and a
// fixed upward part.
Normal CellNormal(int x, int y) {
  int h[4];
  GetLandCornerZ(x, y, h);
  return {88 * (h[3] - h[1]), -88 * (h[2] - h[0]), 968};
}

// The light level of a corner from the average normal of the four cells meeting there, lit from
// one fixed direction; flat land gets 5.
int32_t CornerLight(const Normal& n0, const Normal& n1, const Normal& n2, const Normal& n3) {
  int32_t a = (n0.a + n1.a + n2.a + n3.a) >> 2;
  int32_t b = (n0.b + n1.b + n2.b + n3.b) >> 2;
  int32_t c = (n0.c + n1.c + n2.c + n3.c) >> 2;
  const double length = std::sqrt(double(a) * a + double(b) * b + double(c) * c);
  if (length > 0) {
    a = static_cast<int32_t>(a * (256.0 / length));
    b = static_cast<int32_t>(b * (256.0 / length));
    c = static_cast<int32_t>(c * (256.0 / length));
  }
  return std::clamp((100 * a - 30 * b + 23 * c) / 1000, 0, 15);
}

// The grey forms serve the dead player and, with "ColorOutOfRange", cells out of the update range.
bool DrawsGrey(const WorldObject& land) {
  if (IsPlayerDead()) return true;
  return g_optColorOutOfRange && !land.inUpdateRange();
}

uint32_t Substitute(DefTable* table, uint32_t id) {
  if (table != nullptr && id <= 0xFFFF && table->contains(static_cast<uint16_t>(id))) {
    return static_cast<uint32_t>(table->translate(static_cast<uint16_t>(id), 0));
  }
  return id;
}

}  // namespace

void LandTile::computeScreenRect() {
  const int32_t left = columnKey * 22 - 22;
  const int32_t top = rowKey * 22 - z * 4;
  screenRect = {left, top, left + 44, top + 44};
}

void LandTile::draw(const Rect& clip) {
  const uint32_t id = Substitute(g_artDefs, graphic);
  if (id == kInvisibleLandGraphic) return;
  const int x = screenRect.left - g_viewOffset.x, y = screenRect.top - g_viewOffset.y;
  if (DrawsGrey(*this)) {
    BlitLandTileHued(id, x, y, clip);
  } else {
    BlitLandTile(id, x, y, clip);
  }
}

void StretchedLandTile::computeShading() {
  steep = corners[2] >= corners[0] + 11 ? 1 : 0;
  Normal n[3][3];
  for (int dy = 0; dy < 3; ++dy) {
    for (int dx = 0; dx < 3; ++dx) n[dy][dx] = CellNormal(x - 1 + dx, y - 1 + dy);
  }
  // n[row][column] of cell (x - 1 + column, y - 1 + row): each corner averages the four cells that
  // meet at it.
  cornerLight[0] = CornerLight(n[0][0], n[0][1], n[1][0], n[1][1]);
  cornerLight[1] = CornerLight(n[0][1], n[0][2], n[1][1], n[1][2]);
  cornerLight[2] = CornerLight(n[1][1], n[1][2], n[2][1], n[2][2]);
  cornerLight[3] = CornerLight(n[1][0], n[1][1], n[2][0], n[2][1]);

  auto higher = [this](int first, int second) { return corners[second] > corners[first] ? second : first; };
  if (ChooseLandTriangleSplit(corners[0], corners[1], corners[2], corners[3])) {
    const int8_t split[2][3] = {{0, 1, 2}, {2, 3, 0}};
    std::copy(&split[0][0], &split[0][0] + 6, &triangles[0][0]);
    highestCorner[0] = static_cast<int8_t>(higher(higher(0, 1), 2));
    highestCorner[1] = static_cast<int8_t>(higher(higher(2, 3), 0));
  } else {
    const int8_t split[2][3] = {{0, 1, 3}, {1, 2, 3}};
    std::copy(&split[0][0], &split[0][0] + 6, &triangles[0][0]);
    highestCorner[0] = static_cast<int8_t>(higher(higher(0, 1), 3));
    highestCorner[1] = static_cast<int8_t>(higher(higher(2, 3), 1));
  }
}

void StretchedLandTile::computeScreenRect() {
  const int32_t left = columnKey * 22 - 22;
  const int32_t row = rowKey * 22;
  const int32_t rows[4] = {row - 4 * corners[0], row - 4 * corners[1] + 22, row - 4 * corners[2] + 44,
                           row - 4 * corners[3] + 22};
  screenRect = {left, *std::min_element(rows, rows + 4), left + 44, *std::max_element(rows, rows + 4)};
}

void StretchedLandTile::draw(const Rect& clip) {
  const uint32_t id = Substitute(g_textureDefs, graphic);
  // A steep cell faces away from the viewer: its bottom vertex would not lie below its top one.
  if (steep || id == kInvisibleLandGraphic) return;
  const uint32_t textureId = GetLandTileData(static_cast<int>(id)).texture;
  if (textureId == 0 || textureId >= 0x4000) return;
  const Texture texture = FetchTexture(textureId);
  if (texture.texels == nullptr) return;

  const int32_t L = screenRect.left - g_viewOffset.x;
  const int32_t R = rowKey * 22 - g_viewOffset.y;
  TriangleVertex vertices[4] = {{L + 22, R - 4 * corners[0] - 1, 1},
                                {L + 46, R - 4 * corners[1] + 22, 2},
                                {L + 23, R - 4 * corners[2] + 45, 3},
                                {L, R - 4 * corners[3] + 22, 4}};
  const bool grey = DrawsGrey(*this);
  const BlitTarget& target = GetBlitTarget();
  auto rasterise = [&](int t) {
    const int8_t* c = triangles[t];
    auto raster = grey ? RasteriseTexturedTriangle : RasteriseTexturedTriangleColour;
    raster(target, texture, vertices[c[0]], vertices[c[1]], vertices[c[2]], cornerLight[c[0]], cornerLight[c[1]],
           cornerLight[c[2]], clip);
  };
  if (g_undergroundView) {
    if (corners[highestCorner[0]] <= g_undergroundCutZ) rasterise(0);
    if (corners[highestCorner[1]] <= g_undergroundCutZ) rasterise(1);
    return;
  }
  rasterise(0);
  // A cell whose left corner alone towers over the others would show a seam at its top vertex.
  if (corners[0] == corners[1] && corners[1] == corners[2] && corners[3] > corners[0] + 20) ++vertices[0].x;
  rasterise(1);
}
