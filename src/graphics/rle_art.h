// Run-length static art: the record format of "art.mul" entries 0x4000 and up, its validation, the
// pixel test and the blitters that call a span function for each visible run.
//
// Record (little-endian u16 words): u32 flag, u16 width, u16 height, u16 lineStart[height] (word
// offsets of each row's run list from the start of the run data), then the run data. A row is a
// list of runs {u16 x offset from the end of the previous run, u16 count, count pixels}; a run with
// count 0 ends the row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/rect.h"
#include "graphics/spans.h"

// True when every row's run list lies inside the record's length, ends with its end marker and
// stays inside the image's width. Only records that pass are handed to the blitters.
bool IsValidRleArt(const uint8_t* data, size_t length);

inline uint16_t RleArtWidth(const uint16_t* record) { return record[2]; }
inline uint16_t RleArtHeight(const uint16_t* record) { return record[3]; }

// Colour of pixel (x, y); 0 for a null record, a point outside the image or a pixel of no run.
uint16_t GetRleImagePixel(const uint16_t* record, int x, int y);

// The destination of the blitters: pixel (x, y) is base[origin + y * pitch + x]. The origin lets a
// pass address the back buffer from its ring start while every index it forms stays in the array.
struct BlitTarget {
  uint16_t* base = nullptr;
  ptrdiff_t origin = 0;
  int32_t pitch = 0;

  uint16_t* pixelAt(int x, int y) const { return base + (origin + static_cast<ptrdiff_t>(y) * pitch + x); }
};
void SetBlitTarget(uint16_t* pixels, int32_t pitch);
void SetBlitTargetOrigin(uint16_t* base, ptrdiff_t origin, int32_t pitch);
const BlitTarget& GetBlitTarget();

// Visits every visible run of the image placed at (x, y) and clipped to the rectangle, in the
// order the clipped blit draws them: visit(column, row, first source pixel, count), the column and
// row being those of the run's first drawn pixel in the clip's frame.
template <typename Visit>
void ForEachClippedRun(const uint16_t* record, const Rect& clip, int x, int y, Visit&& visit) {
  if (!record) return;
  const int width = RleArtWidth(record), height = RleArtHeight(record);
  const int64_t left = clip.left - int64_t{x} > 0 ? clip.left - int64_t{x} : 0;
  const int64_t right = clip.right - int64_t{x} < width ? clip.right - int64_t{x} : width;
  const int64_t top = clip.top - int64_t{y} > 0 ? clip.top - int64_t{y} : 0;
  const int64_t bottom = clip.bottom - int64_t{y} < height ? clip.bottom - int64_t{y} : height;
  if (left >= right || top >= bottom) return;
  for (int64_t row = top; row < bottom; ++row) {
    const uint16_t* run = record + 4 + height + record[4 + row];
    int64_t column = 0;
    for (;;) {
      const int64_t count = run[1];
      if (count == 0) break;
      column += run[0];
      const int64_t start = column > left ? column : left;
      const int64_t end = column + count < right ? column + count : right;
      if (end > start) {
        visit(static_cast<int>(x + start), static_cast<int>(y + row), run + 2 + (start - column),
              static_cast<int32_t>(end - start));
      }
      column += count;
      if (column >= right) break;
      run += 2 + count;
    }
  }
}

// Draws the image with its top-left corner at (x, y) of the blit target, unclipped.
void BlitRleImage(SpanFunc span, const uint16_t* record, int x, int y);
// The same, clipped to the rectangle (in blit-target coordinates).
void BlitRleImageClipped(SpanFunc span, const uint16_t* record, const Rect& clip, int x, int y);
