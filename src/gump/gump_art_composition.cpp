/*
 * Composes fills, bars, frames and strips from sets of gump art, writing straight into a 16-bit
 * bitmap's pixels. Art numbers are derived from a set's first one, and the measured size of each
 * piece places its neighbours and tells whether it can be tiled. Fills and nine-piece frames share
 * one tiler, which works inside a clip already cut to the bitmap. The last function composes
 * nothing: it copies a gump's finished layer bitmap to the shared layer target, which must have
 * been set up for the pass.
 */
#include "gump/gump_art_composition.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "base/random.h"
#include "graphics/spans.h"

namespace {

uint16_t* Pixels(Bitmap16& b) { return b.pixels.data(); }

void Draw(SpanFunc span, int art, int x, int y, Bitmap16& b) { DrawGump(span, art, x, y, Pixels(b), b.width, b.height); }

void DrawClipped(SpanFunc span, int art, const Rect& clip, int x, int y, Bitmap16& b) {
  DrawGumpInRect(span, art, clip, x, y, Pixels(b), b.width, b.height);
}

Rect Whole(const Bitmap16& b) { return Rect{0, 0, b.width, b.height}; }

Rect Meet(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Tiles art over the clip from (x0, y0) in steps of its size.
void TileIn(int art, int x0, int y0, const Rect& clip, Bitmap16& b, SpanFunc span = CopySpanTransparent) {
  // The art is fetched once for all its tiles.
  GumpRecord record;
  // The sign is tested before the cast, since -1 (no art) would turn into a huge unsigned art
  // number.
  if (art <= 0 || clip.left >= clip.right || clip.top >= clip.bottom || !FetchGumpRecord(static_cast<uint32_t>(art), record)) {
    return;
  }
  const GumpSize s{record.width, record.height};
  // From the first tile that reaches into the clip: a start far outside costs nothing.
  auto first = [](int start, int edge, int step) {
    // Skips whole steps only, so the pattern stays anchored at the start: start -250, edge 0, step
    // 100 gives -50, the tile that straddles the edge. The difference is taken in 64 bits because
    // two distant ints could overflow.
    return edge > start ? static_cast<int>(start + (int64_t{edge} - start) / step * step) : start;
  };
  const int left = first(x0, clip.left, s.w);
  for (int y = first(y0, clip.top, s.h); y < clip.bottom; y += s.h) {
    for (int x = left; x < clip.right; x += s.w) DrawGumpRecordInRect(span, record, clip, x, y, Pixels(b), b.width, b.height);
  }
}

// A decoration pair along one edge: p somewhere, q at least s(p) + 10 away, or q left out when no
// place qualifies.
void PlacePair(int p, int q, bool horizontal, int length, int across, bool farSide, Bitmap16& b, const Rect& clip,
               int ox, int oy) {
  const GumpSize sp = GumpArtSizeOrNone(p), sq = GumpArtSizeOrNone(q);
  if (sp.w <= 0 || sq.w <= 0 || sp.h <= 0 || sq.h <= 0) return;
  const int lp = horizontal ? sp.w : sp.h, lq = horizontal ? sq.w : sq.h;
  // Beyond keeping short edges bare, this keeps the random range below positive: length - lp - 20
  // is then more than lq + 60.
  if (lp + lq + 80 >= length) return;
  const int at = RandomBelow(length - lp - 20) + 10;
  auto put = [&](int art, const GumpSize& s, int along) {
    int x, y;
    if (horizontal) {
      x = along;
      y = farSide ? across - s.h : 0;
    } else {
      x = farSide ? across - s.w : 0;
      y = along;
    }
    DrawClipped(CopySpan, art, clip, ox + x, oy + y, b);
  };
  put(p, sp, at);
  // The gap is measured from start to start. With length 200, lp 30, lq 20 and at 60, the gap is
  // 40, so starts 10..20 and 100..169 qualify: 81 places.
  const int count = CountDecorationPlaces(length, lq, at, lp + 10);
  if (count <= 0) return;
  put(q, sq, DecorationPlace(length, lq, at, lp + 10, RandomBelow(count)));
}

// Offsets 0 to 8 are the grid, row by row from the top left corner to the bottom right one, with 4
// as the centre; 11 to 18 are the decoration pairs.
void NinePiece(int ox, int oy, int width, int height, int a, Bitmap16& b, bool noDecorations) {
  const Rect clip = Meet(Rect{ox, oy, ox + width, oy + height}, Whole(b));
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  // The set's nineteen arts; a set that starts near the last art number has none past it.
  int32_t art[19];
  GumpSize s[19];
  for (int i = 0; i < 19; ++i) {
    art[i] = GumpArtOfSet(a, i);
    s[i] = GumpArtSizeOrNone(art[i]);
  }
  DrawClipped(CopySpanTransparent, art[0], clip, ox, oy, b);
  // Without a top edge the set counts as no frame, and only the top left corner has been drawn.
  if (s[1].w == 0) return;
  // Each edge fills just the span between its two corners: width 200 with corners 20 and 30 wide
  // tiles columns 20 to 169.
  TileIn(art[1], ox + s[0].w, oy, Meet(clip, Rect{ox + s[0].w, oy, ox + width - s[2].w, oy + s[1].h}), b);
  DrawClipped(CopySpanTransparent, art[2], clip, ox + width - s[2].w, oy, b);
  TileIn(art[3], ox, oy + s[0].h, Meet(clip, Rect{ox, oy + s[0].h, ox + s[3].w, oy + height - s[6].h}), b);
  DrawClipped(CopySpanTransparent, art[6], clip, ox, oy + height - s[6].h, b);
  const int rx = ox + width - s[5].w;
  TileIn(art[5], rx, oy + s[2].h, Meet(clip, Rect{rx, oy + s[2].h, rx + s[5].w, oy + height - s[8].h}), b);
  DrawClipped(CopySpanTransparent, art[8], clip, ox + width - s[8].w, oy + height - s[8].h, b);
  const int by = oy + height - s[7].h;
  TileIn(art[7], ox + s[6].w, by, Meet(clip, Rect{ox + s[6].w, by, ox + width - s[8].w, by + s[7].h}), b);
  TileIn(art[4], ox + s[3].w, oy + s[1].h,
         Meet(clip, Rect{ox + s[3].w, oy + s[1].h, ox + width - s[5].w, oy + height - s[7].h}), b);
  if (noDecorations) return;
  // Decorations come last, to lie over the edges. For the vertical sides height and width swap
  // roles, as length runs along the edge. Places are random, so composing the same frame again can
  // look different.
  PlacePair(art[11], art[12], true, width, height, false, b, clip, ox, oy);
  PlacePair(art[17], art[18], true, width, height, true, b, clip, ox, oy);
  PlacePair(art[13], art[14], false, height, width, false, b, clip, ox, oy);
  PlacePair(art[15], art[16], false, height, width, true, b, clip, ox, oy);
}

}  // namespace

int32_t GumpArtOfSet(int32_t first, int64_t k) {
  const int64_t art = int64_t{first} + k;
  return art <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(art) : -1;
}

int CountDecorationPlaces(int length, int size, int placedAt, int gap) {
  int count = 0;
  for (int at = 10; at < length - size - 10; ++at) {
    if (std::abs(at - placedAt) >= gap) ++count;
  }
  return count;
}

// Must walk the same range with the same test as CountDecorationPlaces, or a pick below the count
// could miss. The pick is used up only by qualifying places: in a range of 10..20 and 100..169,
// pick 11 gives 100.
int DecorationPlace(int length, int size, int placedAt, int gap, int pick) {
  for (int at = 10; at < length - size - 10; ++at) {
    if (std::abs(at - placedAt) >= gap && pick-- == 0) return at;
  }
  return -1;
}

void FillWithGumpArt(int art, Bitmap16& bitmap) {
  if (bitmap.height == 0) return;
  TileIn(art, 0, 0, Whole(bitmap), bitmap);
}

void TileGumpArt(int x, int y, int width, int height, int art, Bitmap16& bitmap, bool stippled) {
  const Rect clip = Meet(Rect{x, y, x + width, y + height}, Whole(bitmap));
  TileIn(art, x, y, clip, bitmap, stippled ? StippleSpan : CopySpanTransparent);
}

void DrawThreePieceBar(int a, Bitmap16& bitmap) {
  const int32_t middle = GumpArtOfSet(a, 1), right = GumpArtOfSet(a, 2);
  const GumpSize l = GumpArtSizeOrNone(a), m = GumpArtSizeOrNone(middle), r = GumpArtSizeOrNone(right);
  // A missing piece leaves the bitmap untouched; a middle of width 0 would also keep the loop
  // below from advancing.
  if (l.w == 0 || m.w == 0 || r.w == 0) return;
  const int W = bitmap.width;
  Draw(CopySpanTransparent, a, 0, 0, bitmap);
  for (int x = l.w; x < W - r.w; x += m.w) DrawClipped(CopySpanTransparent, middle, Whole(bitmap), x, 0, bitmap);
  // Drawn last because the final middle may run under it: with width 100, caps of 10 and middles
  // of 30, the middle at 70 reaches the end and this cap goes over it from 90.
  Draw(CopySpanTransparent, right, W - r.w, 0, bitmap);
}

void DrawPieceFrame(int a, Bitmap16& bitmap, bool noDecorations) {
  NinePiece(0, 0, bitmap.width, bitmap.height, a, bitmap, noDecorations);
}

void DrawNinePieceBackground(int x, int y, int width, int height, int a, Bitmap16& bitmap, bool noDecorations) {
  NinePiece(x, y, width, height, a, bitmap, noDecorations);
}

void DrawVerticalFrame(int a, int middleCount, Bitmap16& bitmap, int top, int bottomMargin) {
  // The set is the top, then middleCount middles, then the bottom.
  const int32_t b = GumpArtOfSet(a, int64_t{middleCount} + 1);
  const GumpSize t = GumpArtSizeOrNone(a), bottom = GumpArtSizeOrNone(b), first = GumpArtSizeOrNone(GumpArtOfSet(a, 1));
  const int limit = bitmap.height - bottom.h - bottomMargin;
  Draw(CopySpanTransparent, a, 0, top, bitmap);
  const int x = first.w < t.w ? (t.w - first.w) / 2 : 0;
  if (first.w == 0 || middleCount <= 0) return;
  const Rect band = Meet(Rect{0, t.h, bitmap.width, limit + 1}, Whole(bitmap));
  int idle = 0;  // middles in a row that had no height: a cycle of them would never advance
  // The middles are cycled in order, starting on the top piece's last row so that they overlap it
  // by one.
  for (int y = top + t.h - 1, i = 0; y < limit && idle < middleCount; i = (i + 1) % middleCount) {
    const int32_t middle = GumpArtOfSet(a, 1 + i);
    const GumpSize m = GumpArtSizeOrNone(middle);
    if (m.h <= 0) {
      ++idle;
      continue;
    }
    idle = 0;
    DrawClipped(CopySpanTransparent, middle, band, x, y, bitmap);
    y += m.h;
  }
  Draw(CopySpanTransparent, b, bottom.w == t.w ? 0 : x, limit - 1, bitmap);
}

void DrawLightenedBar(int x, int y, int width, int a, Bitmap16& bitmap) {
  const int32_t rightCap = GumpArtOfSet(a, 1);
  const GumpSize left = GumpArtSizeOrNone(a), right = GumpArtSizeOrNone(rightCap);
  for (int row = 0; row < left.h; ++row) {
    const int py = y + row;
    if (py < 0 || py >= bitmap.height) continue;
    for (int col = 0; col < width; ++col) {
      const int px = x + col;
      if (px < 0 || px >= bitmap.width) continue;
      // The caps act as masks: where a cap's pixel is 0 the bitmap keeps its own, which shapes the
      // bar's ends. Columns between the caps are all lightened.
      if (col < left.w && GetGumpPixel(a, col, row) == 0) continue;
      const int fromRight = col - (width - right.w);
      if (fromRight >= 0 && GetGumpPixel(rightCap, fromRight, row) == 0) continue;
      uint16_t& p = bitmap.pixels[static_cast<size_t>(py) * bitmap.width + static_cast<size_t>(px)];
      // Halves each 5-bit channel and adds 15, so 0 becomes 15 and 31 becomes 30. The mask drops
      // bits shifted in from the neighbouring channel, and no sum can carry into the next.
      p = static_cast<uint16_t>(((p >> 1) & 0x3DEF) + 0x3DEF);
    }
  }
}

void BlitOwnBitmap(Gump* gump, const Rect& clip) {
  if (!gump || !IsValidObject(gump, __FILE__, __LINE__) || !gump->active) return;
  const size_t layer = gump->minimized ? 1 : 0;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(gump, ax, ay);
  // A missing bitmap or target skips only the gump's own picture; its children are still drawn
  // below.
  if (layer < gump->layers.size() && gump->layers[layer].bitmap && g_gumpLayerTarget.base) {
    const Bitmap16& b = *gump->layers[layer].bitmap;
    if (RectsIntersect(Rect{ax, ay, ax + b.width, ay + b.height}, clip)) {
      BlitRect(CopySpanTransparent, b.pixels.data(), clip, b.width, b.height, ax, ay, g_gumpLayerTarget);
    }
  }
  if (gump->minimized) return;
  gump->drawChildren(clip);
}
