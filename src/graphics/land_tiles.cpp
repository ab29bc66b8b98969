/*
 * Draws land in two ways: as diamonds copied row by row from art records, and as triangles filled
 * with a square texture and darkened from corner to corner. The diamond path takes its spans from
 * a row table built at compile time and clips each one. The triangle path sorts the three corners,
 * walks one long edge against two short ones and hands each row's two ends to the span filler. Its
 * corner values become fixed point first, bounded so that the texel reads stay within the texture.
 */
#include "graphics/land_tiles.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/data_files.h"
#include "graphics/art_cache.h"
#include "graphics/light_tables.h"
#include "graphics/palette.h"
#include "graphics/spans.h"

namespace {

constexpr int kTextureIndexRow = 9;
constexpr int kTextureDataRow = 10;
constexpr int kDrawnRows = 43;  // the diamond's last row is left to the tile below
constexpr int kFixedShift = 12;
constexpr int64_t kOne = int64_t{1} << kFixedShift;

// Rows 0 to 21 store 2, 4 and so on up to 44 pixels, and rows 22 to 43 store 44 down to 2, 1012 in
// all. Row 22 is drawn from its second stored pixel, 42 wide, at columns 1 to 42.
constexpr std::array<LandRowLayout, kLandTileSize> BuildRowLayouts() {
  std::array<LandRowLayout, kLandTileSize> rows{};
  int32_t stored = 0;
  for (int r = 0; r < kLandTileSize; ++r) {
    const bool upper = r <= 21;
    const int32_t storedWidth = upper ? 2 * r + 2 : 88 - 2 * r;
    // The lower half loses its outermost pixel at each end: start at the second stored pixel.
    rows[r].sourceStart = stored + (upper ? 0 : 1);
    rows[r].firstColumn = upper ? 21 - r : r - 21;
    rows[r].width = upper ? storedWidth : 86 - 2 * r;
    rows[r].endColumn = rows[r].firstColumn + rows[r].width;
    stored += storedWidth;
  }
  return rows;
}

constexpr std::array<LandRowLayout, kLandTileSize> kRowLayouts = BuildRowLayouts();
static_assert(kRowLayouts[43].sourceStart + 1 == kLandArtPixels);  // the last row's one stored pixel ends the record

void GreySpan(uint16_t* d, const uint16_t* s, int32_t count) {
  for (int32_t i = 0; i < count; ++i) d[i] = g_greyTable[s[i] & 0x7FFF];
}

// A corner in fixed point: position, texel coordinate and darkness.
struct Corner {
  int64_t x, y, u, v, d;
};

// One edge of a triangle: its values at row startY and their steps per row.
struct Edge {
  int64_t startY;
  Corner start;
  int64_t dx, du, dv, dd;

  // Values at row y. Stepping row by row adds the same integer steps, so this is what stepping gives.
  Corner at(int64_t y) const {
    // Computed from the start row, so a triangle clipped at the top can begin at any row without
    // walking the ones above.
    const int64_t n = y - startY;
    return Corner{start.x + n * dx, y, start.u + n * du, start.v + n * dv, start.d + n * dd};
  }
};

// The left side starts one column further left: a left edge from x 10 to x 13 over two rows has a
// dx of 6144 (1.5) and passes 9, 10.5 and 12. An edge of no height keeps zero steps, which avoids
// dividing by zero.
Edge MakeEdge(const Corner& from, const Corner& to, bool leftSide) {
  Edge edge{from.y, from, 0, 0, 0, 0};
  edge.start.x = (from.x << kFixedShift) - (leftSide ? kOne : 0);
  const int64_t height = to.y - from.y;
  if (height > 0) {
    edge.dx = ((to.x - from.x) << kFixedShift) / height;
    edge.du = (to.u - from.u) / height;
    edge.dv = (to.v - from.v) / height;
    edge.dd = (to.d - from.d) / height;
  }
  return edge;
}

// Corner 2 takes the end of the texture's first row, 3 its last texel, 4 the start of its last
// row, and other numbers its first texel. The last coordinate is 63 for size class 0 and 127 for
// class 1.
Corner MakeCorner(const TriangleVertex& vertex, int darkness, int sizeClass) {
  const int64_t last = (int64_t{64} << sizeClass) - 1;
  int64_t u = 0, v = 0;
  switch (vertex.corner) {
    case 2: u = last; break;
    case 3: u = last; v = last; break;
    case 4: v = last; break;
    default: break;
  }
  const int64_t d = std::clamp(darkness, 0, kDarknessLevels - 1);
  return Corner{vertex.x, vertex.y, u << kFixedShift, v << kFixedShift, d << kFixedShift};
}

// The per-pixel step of one attribute across a row, kept so that the last drawn pixel stays inside
// [0, limit]: the plain step can overshoot by a unit per pixel when the two ends lie close together.
int64_t RowStep(int64_t left, int64_t right, int64_t s, int64_t lastOffset, int64_t limit) {
  int64_t step = ((right - left) * s) >> kFixedShift;
  const int64_t end = left + lastOffset * step;
  // With left 3, right 2 and s 409 (ten columns), the shift rounds the step down to -1, which
  // would end at -6 after nine pixels. The step becomes (0 - 3) / 9 = 0 and the row stays at 3.
  if (lastOffset > 0 && (end < 0 || end > limit)) step = (std::clamp<int64_t>(end, 0, limit) - left) / lastOffset;
  return step;
}

// The pixels of one row: each a texel, greyed or not, darkened by the interpolated darkness.
template <bool grey>
void TexelRun(uint16_t* out, int32_t count, const uint16_t* texels, int rowShift, int64_t u, int64_t v, int64_t d,
              int64_t du, int64_t dv, int64_t dd) {
  for (int32_t i = 0; i < count; ++i) {
    uint16_t texel = texels[((v >> kFixedShift) << rowShift) + (u >> kFixedShift)];
    if constexpr (grey) texel = g_greyTable[texel & 0x7FFF];
    out[i] = DarkenPixel(texel, static_cast<int>(d >> kFixedShift));
    u += du;
    v += dv;
    d += dd;
  }
}

struct RowContext {
  const BlitTarget* destination;
  const uint16_t* texels;
  int sizeClass;
  int64_t texelLimit;  // largest fixed-point texel coordinate
  bool grey;
  const Rect* clip;
};

// Fills one row between two edge points, with both end columns counted in the span. The clip is
// the only bound on the columns written, so it has to lie within the destination.
void DrawRow(const RowContext& ctx, int64_t y, const Corner& left, const Corner& right, bool includeRight) {
  const int64_t lx = left.x >> kFixedShift;
  const int64_t rx = right.x >> kFixedShift;
  const int64_t span = rx - lx + 1;
  if (span <= 0) return;  // the edges crossed: nothing lies between them
  const int64_t last = includeRight ? rx : rx - 1;
  const int64_t first = std::max<int64_t>(lx, ctx.clip->left);
  const int64_t lastDrawn = std::min<int64_t>(last, int64_t{ctx.clip->right} - 1);
  if (first > lastDrawn) return;
  const int64_t s = kOne / span;
  // Measured from the unclipped left end, where the attributes start; columns clipped on the left
  // are then skipped with the same step.
  const int64_t lastOffset = lastDrawn - lx;
  const int64_t du = RowStep(left.u, right.u, s, lastOffset, ctx.texelLimit);
  const int64_t dv = RowStep(left.v, right.v, s, lastOffset, ctx.texelLimit);
  const int64_t dd = RowStep(left.d, right.d, s, lastOffset, (int64_t{kDarknessLevels} << kFixedShift) - 1);
  const int64_t skip = first - lx;
  int64_t u = left.u + skip * du, v = left.v + skip * dv, d = left.d + skip * dd;
  uint16_t* out = ctx.destination->pixelAt(static_cast<int>(first), static_cast<int>(y));
  const int32_t count = static_cast<int32_t>(lastDrawn - first + 1);
  if (ctx.grey) {
    TexelRun<true>(out, count, ctx.texels, 6 + ctx.sizeClass, u, v, d, du, dv, dd);
  } else {
    TexelRun<false>(out, count, ctx.texels, 6 + ctx.sizeClass, u, v, d, du, dv, dd);
  }
}

void Rasterise(const BlitTarget& destination, const Texture& texture, const TriangleVertex& a, const TriangleVertex& b,
               const TriangleVertex& c, int da, int db, int dc, const Rect& clip, bool grey) {
  if (!texture.texels || !destination.base || texture.sizeClass < 0 || texture.sizeClass > 1) return;
  const Corner corners[3] = {MakeCorner(a, da, texture.sizeClass), MakeCorner(b, db, texture.sizeClass),
                             MakeCorner(c, dc, texture.sizeClass)};
  // Bottom: the largest y, the earliest on ties. Top: the smaller of the other two, the earlier on ties.
  int bottom = 0;
  for (int i = 1; i < 3; ++i) {
    if (corners[i].y > corners[bottom].y) bottom = i;
  }
  const int r0 = bottom == 0 ? 1 : 0;
  const int r1 = bottom == 2 ? 1 : 2;
  const int top = corners[r1].y < corners[r0].y ? r1 : r0;
  const int middle = top == r0 ? r1 : r0;
  const Corner& t = corners[top];
  const Corner& m = corners[middle];
  const Corner& btm = corners[bottom];
  // The corners all share one row, so there is no height to divide by.
  if (t.y == btm.y) return;

  // The long edge runs from top to bottom, and the two short ones meet at the middle corner on its
  // other side. With the top at (10, 0), the middle at (0, 10) and the bottom at (10, 20), the
  // slopes are 0 and -4096, so the long edge is on the right.
  bool longIsLeft = false;
  if (m.y == t.y) {
    longIsLeft = m.x > t.x;
  } else {
    const int64_t slopeBottom = ((btm.x - t.x) << kFixedShift) / (btm.y - t.y);
    const int64_t slopeMiddle = ((m.x - t.x) << kFixedShift) / (m.y - t.y);
    longIsLeft = slopeBottom < slopeMiddle;
  }
  const Edge longEdge = MakeEdge(t, btm, longIsLeft);
  // A flat top has an upper edge of no height: its one row runs from the top corner to the middle one.
  const Edge upperEdge = m.y == t.y ? MakeEdge(m, m, !longIsLeft) : MakeEdge(t, m, !longIsLeft);
  // With a flat bottom this edge has no height and is never used, since rows up to the middle
  // corner's take the upper edge.
  const Edge lowerEdge = MakeEdge(m, btm, !longIsLeft);

  const RowContext ctx{&destination, texture.texels, texture.sizeClass,
                       (int64_t{texture.side()} << kFixedShift) - 1, grey, &clip};
  const int64_t firstRow = std::max<int64_t>(t.y, clip.top);
  const int64_t lastRow = std::min<int64_t>(btm.y, int64_t{clip.bottom} - 1);
  for (int64_t y = firstRow; y <= lastRow; ++y) {
    const bool upper = y <= m.y;
    const Corner onLong = longEdge.at(y);
    const Corner onShort = upper ? upperEdge.at(y) : lowerEdge.at(y);
    // The right end's column is drawn only in grey, and only down to the middle corner's row.
    DrawRow(ctx, y, longIsLeft ? onLong : onShort, longIsLeft ? onShort : onLong, grey && upper);
  }
}

}  // namespace

const LandRowLayout& GetLandRowLayout(int row) { return kRowLayouts[std::clamp(row, 0, kLandTileSize - 1)]; }

void BlitLandArt(const uint16_t* record, int x, int y, const Rect& clip, bool grey) {
  const BlitTarget& target = GetBlitTarget();
  if (!record || !target.base) return;
  const int64_t left = std::max<int64_t>(0, int64_t{clip.left} - x);
  const int64_t right = std::min<int64_t>(kLandTileSize, int64_t{clip.right} - x);
  const int64_t top = std::max<int64_t>(0, int64_t{clip.top} - y);
  const int64_t bottom = std::min<int64_t>(kDrawnRows, int64_t{clip.bottom} - y);
  if (left >= right || top >= bottom) return;
  for (int64_t r = top; r < bottom; ++r) {
    const LandRowLayout& row = kRowLayouts[r];
    // Columns here are the tile's own. With x 80 and a clip starting at 100, left is 20; row 5
    // covers columns 16 to 27 from pixel 30 of the record, so copying starts at pixel 34 and at
    // most 8 pixels remain.
    const int64_t column = std::max<int64_t>(row.firstColumn, left);
    const int64_t count = std::min<int64_t>(row.endColumn, right) - column;
    if (count <= 0) continue;
    const uint16_t* source = record + row.sourceStart + (column - row.firstColumn);
    uint16_t* out = target.pixelAt(static_cast<int>(x + column), static_cast<int>(y + r));
    if (grey) {
      GreySpan(out, source, static_cast<int32_t>(count));
    } else {
      CopySpan(out, source, static_cast<int32_t>(count));
    }
  }
}

void BlitLandTile(uint32_t landId, int x, int y, const Rect& clip) {
  BlitLandArt(FetchLandArtOrFallback(landId), x, y, clip, false);
}

void BlitLandTileHued(uint32_t landId, int x, int y, const Rect& clip) {
  BlitLandArt(FetchLandArtOrFallback(landId), x, y, clip, true);
}

// The operands widen to int, so a difference as large as 255 is exact. Equal differences answer
// true.
bool ChooseLandTriangleSplit(int8_t z0, int8_t z1, int8_t z2, int8_t z3) {
  return std::abs(z1 - z3) >= std::abs(z0 - z2);
}

// The texture points into the record without copying, so the bytes have to outlive it. An extra of
// 0 needs 64 x 64 x 2 = 8192 bytes and 1 needs 32768; a shorter or misaligned record gives an
// empty texture, which the rasteriser skips.
Texture TextureFromRecord(const uint8_t* data, uint32_t length, uint32_t extra) {
  if (!data || extra > 1) return {};
  if (reinterpret_cast<uintptr_t>(data) % alignof(uint16_t) != 0) return {};
  const uint64_t side = uint64_t{64} << extra;
  if (length < side * side * 2) return {};
  return Texture{reinterpret_cast<const uint16_t*>(data), static_cast<int>(extra)};
}

Texture FetchTexture(uint32_t textureId) {
  // A larger id would turn negative in the cast to int below.
  if (textureId > 0x7FFFFFFFu) return {};
  uint32_t length = 0, extra = 0;
  const uint8_t* data = GetIndexedData(kTextureIndexRow, kTextureDataRow, static_cast<int>(textureId), &length, &extra);
  return TextureFromRecord(data, length, extra);
}

void RasteriseTexturedTriangle(const BlitTarget& destination, const Texture& texture, const TriangleVertex& a,
                               const TriangleVertex& b, const TriangleVertex& c, int da, int db, int dc,
                               const Rect& clip) {
  Rasterise(destination, texture, a, b, c, da, db, dc, clip, true);
}

// Texels keep their own colours here and are only darkened.
void RasteriseTexturedTriangleColour(const BlitTarget& destination, const Texture& texture, const TriangleVertex& a,
                                     const TriangleVertex& b, const TriangleVertex& c, int da, int db, int dc,
                                     const Rect& clip) {
  Rasterise(destination, texture, a, b, c, da, db, dc, clip, false);
}
