// The ground: flat land cells as 44x44 diamonds of land art, and sloped cells as two textured,
// corner-shaded triangles from "texmaps.mul".
//
// A land art record holds only the diamond's pixels, row after row: rows 0..21 hold 2r + 2 pixels
// from column 21 - r, rows 22..43 hold 88 - 2r from column r - 22. The blit leaves out row 43 and
// the outermost pixel at each end of rows 22..42, so tiles 22 pixels apart never overdraw.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/rect.h"
#include "graphics/rle_art.h"

constexpr int kLandTileSize = 44;
constexpr int kLandArtPixels = 1012;

struct LandRowLayout {
  int32_t sourceStart;  // pixels from the record's start to the row's first drawn pixel
  int32_t firstColumn;
  int32_t width;        // drawn pixels
  int32_t endColumn;    // firstColumn + width
};
const LandRowLayout& GetLandRowLayout(int row);

// Draw the diamond of land art id (low 15 bits; land art 0 when absent or not a land tile) with its
// top-left corner at (x, y) of the blit target, clipped to the rectangle: as it is, or through the
// grey table.
void BlitLandTile(uint32_t landId, int x, int y, const Rect& clip);
void BlitLandTileHued(uint32_t landId, int x, int y, const Rect& clip);
// The same from a record of at least kLandArtPixels pixels (no lookup).
void BlitLandArt(const uint16_t* record, int x, int y, const Rect& clip, bool grey);

// Corner heights top, right, bottom, left -> true to split the quad along its top-bottom diagonal.
bool ChooseLandTriangleSplit(int8_t z0, int8_t z1, int8_t z2, int8_t z3);

// A texture: its texels, row by row, 64 << sizeClass of them per row and per column.
struct Texture {
  const uint16_t* texels = nullptr;
  int sizeClass = 0;

  int side() const { return 64 << sizeClass; }
};
// A "texmaps.mul" record as its index entry describes it: null texels unless the size class
// (the entry's extra) is 0 or 1 and the record holds every texel.
Texture TextureFromRecord(const uint8_t* data, uint32_t length, uint32_t extra);
// The texture of a texture number through the data-file table; null texels when missing.
Texture FetchTexture(uint32_t textureId);

// A corner of a textured triangle: its place in blit-target pixels and the texture corner it
// shows (1 top, 2 right, 3 bottom, 4 left).
struct TriangleVertex {
  int32_t x;
  int32_t y;
  int32_t corner;
};

// Rasterise one triangle into the destination, clipped, each pixel a texel darkened by the
// darkness (0..31) interpolated between the corners. The grey form takes the texel's grey and
// draws the right-hand pixel of its upper rows too.
void RasteriseTexturedTriangle(const BlitTarget& destination, const Texture& texture, const TriangleVertex& a,
                               const TriangleVertex& b, const TriangleVertex& c, int da, int db, int dc,
                               const Rect& clip);
void RasteriseTexturedTriangleColour(const BlitTarget& destination, const Texture& texture, const TriangleVertex& a,
                                     const TriangleVertex& b, const TriangleVertex& c, int da, int db, int dc,
                                     const Rect& clip);
