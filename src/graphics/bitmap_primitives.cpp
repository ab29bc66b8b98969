/*
 * Draws filled rectangles and lines into 16-bit images, clipped to the image. The three line
 * functions differ only in the small function they give to ChangeLine, which has WalkLine produce
 * the points and applies that function to those inside. Each drawing function returns 1 whether or
 * not it drew anything. The write counters that tell changed pictures apart are defined here too.
 */
#include "graphics/bitmap_primitives.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Width and height are plain fields that can disagree with the pixel vector, so drawing checks
// this before indexing.
bool HoldsItsPixels(const Bitmap16& b) { return b.pixels.size() >= size_t{b.width} * b.height; }

// Visits the pixels of the line: start first, end last, the minor axis following a 16.16 slope.
template <typename Plot>
void WalkLine(int x1, int y1, int x2, int y2, Plot plot) {
  if (x1 == x2) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) plot(x1, y);
    return;
  }
  if (y1 == y2) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) plot(x, y1);
    return;
  }
  const int64_t dx = std::llabs(int64_t{x2} - x1), dy = std::llabs(int64_t{y2} - y1);
  if (dy < dx) {
    // The division is safe because dx exceeds dy here. From (0, 0) to (4, 2) the slope is 32768,
    // half a pixel, and the rows are 0, 0, 1, 1, 2.
    const int64_t slope = (int64_t{y2 - y1} * 65536) / dx;
    const int step = x2 > x1 ? 1 : -1;
    int64_t value = int64_t{y1} * 65536;
    for (int x = x1;; x += step, value += slope) {
      plot(x, static_cast<int>(value >> 16));
      if (x == x2) break;
    }
  } else {
    const int64_t slope = (int64_t{x2 - x1} * 65536) / dy;
    const int step = y2 > y1 ? 1 : -1;
    int64_t value = int64_t{x1} * 65536;
    for (int y = y1;; y += step, value += slope) {
      plot(static_cast<int>(value >> 16), y);
      if (y == y2) break;
    }
  }
}

template <typename Change>
int ChangeLine(int x1, int y1, int x2, int y2, Bitmap16& bitmap, Change change) {
  if (!HoldsItsPixels(bitmap)) return 1;
  WalkLine(x1, y1, x2, y2, [&](int x, int y) {
    // Clipping each point leaves the slope untouched, and a line wholly outside never reaches the
    // writing access that would give the picture a new revision.
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return;
    uint16_t& p = bitmap.pixels[size_t(y) * bitmap.width + x];
    p = change(x, y, p);
  });
  return 1;
}

}  // namespace

int FillBitmapRect(int left, int top, int right, int bottom, uint16_t colour, Bitmap16& bitmap) {
  if (bottom < top || !HoldsItsPixels(bitmap)) return 1;
  // Columns are filled in pairs from an even start: left 3 and right 8 make three pairs, columns 2
  // to 7. A rectangle one column wide makes none and draws nothing.
  const int64_t pairs = (int64_t{right} - left + 1) / 2;
  if (pairs <= 0) return 1;
  const int64_t first = int64_t{left} - (((left % 2) + 2) % 2);  // left rounded down to even
  const int64_t from = std::max<int64_t>(first, 0);
  const int64_t to = std::min<int64_t>(first + 2 * pairs, bitmap.width);
  for (int64_t y = std::max(top, 0); y <= bottom && y < bitmap.height; ++y) {
    for (int64_t x = from; x < to; ++x) bitmap.pixels[size_t(y) * bitmap.width + size_t(x)] = colour;
  }
  return 1;
}

int DrawBitmapLine(int x1, int y1, int x2, int y2, uint16_t colour, Bitmap16& bitmap) {
  return ChangeLine(x1, y1, x2, y2, bitmap, [colour](int, int, uint16_t) { return colour; });
}

int DrawHighlightLine(int x1, int y1, int x2, int y2, Bitmap16& bitmap) {
  return ChangeLine(x1, y1, x2, y2, bitmap,
                    [](int, int, uint16_t p) { return static_cast<uint16_t>(((p >> 1) & 0x3DEF) + 0x3DEF); });
}

int CopyBitmapLine(int x1, int y1, int x2, int y2, Bitmap16& destination, const Bitmap16& source) {
  // Points are clipped against the destination only, so the source must be at least as large.
  if (source.width < destination.width || source.height < destination.height || !HoldsItsPixels(source)) return 1;
  return ChangeLine(x1, y1, x2, y2, destination, [&source](int x, int y, uint16_t) {
    return source.pixels[size_t(y) * source.width + x];
  });
}

BitmapWrites g_bitmapWrites;

void MarkBitmapWrites() {
  // After the mark, a picture's next write gets a fresh revision: with last at 7, a picture at 5
  // moves to 8 and keeps it on further writes.
  g_bitmapWrites.mark = g_bitmapWrites.last;
  g_bitmapWrites.pictures = 0;
}
