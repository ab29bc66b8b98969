// Fill and line primitives on a window's own 16-bit picture (check boxes, skill and map windows,
// resize frames). Colours are 555. Every pixel outside the bitmap is left out, so a caller's stray
// coordinate never reaches memory the bitmap does not own.
#pragma once

#include <cstdint>

#include "graphics/bitmap16.h"

// Fills aligned pixel pairs: each row from top to bottom (inclusive) gets (right - left + 1) / 2
// pairs starting with the pair that holds pixel left. Pairs never spill into the next row.
int FillBitmapRect(int left, int top, int right, int bottom, uint16_t colour, Bitmap16& bitmap);
// Both ends inclusive.
int DrawBitmapLine(int x1, int y1, int x2, int y2, uint16_t colour, Bitmap16& bitmap);
// Each pixel on the line goes halfway to white.
int DrawHighlightLine(int x1, int y1, int x2, int y2, Bitmap16& bitmap);
// Copies the source's pixels along the line; a source smaller than the destination copies nothing.
int CopyBitmapLine(int x1, int y1, int x2, int y2, Bitmap16& destination, const Bitmap16& source);
