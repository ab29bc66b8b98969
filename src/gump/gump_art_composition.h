// Composition of gump-art sets into a gump's own bitmap: tiled fills, three-piece bars, nine-piece
// frames with scattered edge decorations, vertical strips, and lightened bars. A set given by its
// first art a uses a, a+1, a+2 and so on. A missing art (size 0) is never used as a tiling step:
// what it would tile is left out.
#pragma once

#include <cstdint>

#include "graphics/bitmap16.h"
#include "gump/gump.h"

void FillWithGumpArt(int art, Bitmap16& bitmap);
void TileGumpArt(int x, int y, int width, int height, int art, Bitmap16& bitmap, bool stippled);
void DrawThreePieceBar(int firstArt, Bitmap16& bitmap);
void DrawPieceFrame(int firstArt, Bitmap16& bitmap, bool noDecorations);
void DrawNinePieceBackground(int x, int y, int width, int height, int firstArt, Bitmap16& bitmap, bool noDecorations);
void DrawVerticalFrame(int firstArt, int middleCount, Bitmap16& bitmap, int top, int bottomMargin);
void DrawLightenedBar(int x, int y, int width, int firstArt, Bitmap16& bitmap);
// The draw of windows that render into their own bitmaps: layer 1 while minimized, else layer 0, then
// the children unless minimized.
void BlitOwnBitmap(Gump* gump, const Rect& clip);

// The art `k` places after `first` in a set: first + k, or -1 (no art) past the last art number, so
// that a set starting near it has its missing pieces rather than wrapping round.
int32_t GumpArtOfSet(int32_t first, int64_t k);

// Where a decoration of `size` may stand along an edge of `length` (10 .. length - size - 11), away
// from a placed piece: at least `gap` from `placedAt`. Answers how many places qualify and, with
// `pick` in range, the pick-th of them.
int CountDecorationPlaces(int length, int size, int placedAt, int gap);
int DecorationPlace(int length, int size, int placedAt, int gap, int pick);
