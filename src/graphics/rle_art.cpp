/*
 * Tests and draws run-length art records in place, without unpacking them. IsValidRleArt has to
 * accept a record first, because the pixel test and both blitters follow row offsets and run
 * counts with no length to check against. The blitters turn each run into a destination address
 * through the shared g_target, which must be set before any drawing, and leave the pixels to the
 * span function.
 */
#include "graphics/rle_art.h"

#include <algorithm>
#include <bit>

static_assert(std::endian::native == std::endian::little, "art pixels are read in place as little-endian words");

namespace {

constexpr size_t kHeaderWords = 4;

BlitTarget g_target;

inline uint16_t WordAt(const uint8_t* data, size_t word) {
  return static_cast<uint16_t>(data[word * 2] | data[word * 2 + 1] << 8);
}

// Walks one row's run list inside words [runData, totalWords); false when it leaves them or
// passes the image's right edge.
bool IsValidRow(const uint8_t* data, size_t totalWords, size_t at, uint32_t width) {
  uint32_t column = 0;
  for (;;) {
    if (at + 2 > totalWords) return false;
    uint32_t offset = WordAt(data, at);
    uint32_t count = WordAt(data, at + 1);
    if (count == 0) return true;
    // The sum cannot wrap: column is at most 65535 here and one run adds at most 131070.
    column += offset + count;
    if (column > width) return false;
    at += 2 + count;
    if (at > totalWords) return false;
  }
}

// Row offsets count from the end of the offset table: with height 2 and an offset of 7, the row
// starts at word 4 + 2 + 7 = 13.
const uint16_t* RowRuns(const uint16_t* record, int row) {
  return record + kHeaderWords + RleArtHeight(record) + record[kHeaderWords + row];
}

ptrdiff_t TargetIndex(int x, int y) { return g_target.origin + static_cast<ptrdiff_t>(y) * g_target.pitch + x; }

}  // namespace

bool IsValidRleArt(const uint8_t* data, size_t length) {
  if (!data || length < kHeaderWords * 2) return false;
  // The blitters read the record through uint16_t pointers, so an odd address is refused.
  if (reinterpret_cast<uintptr_t>(data) % alignof(uint16_t) != 0) return false;
  size_t totalWords = length / 2;
  uint32_t width = WordAt(data, 2);
  size_t height = WordAt(data, 3);
  size_t runData = kHeaderWords + height;
  if (runData > totalWords) return false;
  for (size_t row = 0; row < height; ++row) {
    if (!IsValidRow(data, totalWords, runData + WordAt(data, kHeaderWords + row), width)) return false;
  }
  return true;
}

uint16_t GetRleImagePixel(const uint16_t* record, int x, int y) {
  if (!record || x < 0 || y < 0 || x >= RleArtWidth(record) || y >= RleArtHeight(record)) return 0;
  const uint16_t* run = RowRuns(record, y);
  int relative = x;
  for (;;) {
    uint16_t count = run[1];
    if (count == 0) return 0;
    // From here relative counts from the run's first pixel: x = 4 with offset 3 gives 1, the
    // second pixel. A negative value means the point lies in the gap before the run.
    relative -= run[0];
    if (relative < 0) return 0;
    if (relative < count) return run[2 + relative];
    relative -= count;
    run += 2 + count;
  }
}

void SetBlitTarget(uint16_t* pixels, int32_t pitch) { g_target = BlitTarget{pixels, 0, pitch}; }

void SetBlitTargetOrigin(uint16_t* base, ptrdiff_t origin, int32_t pitch) { g_target = BlitTarget{base, origin, pitch}; }

const BlitTarget& GetBlitTarget() { return g_target; }

void BlitRleImage(SpanFunc span, const uint16_t* record, int x, int y) {
  if (!record) return;
  int height = RleArtHeight(record);
  for (int row = 0; row < height; ++row) {
    const uint16_t* run = RowRuns(record, row);
    int column = 0;
    for (;;) {
      uint16_t count = run[1];
      if (count == 0) break;
      column += run[0];
      // Nothing is cut here, so the whole image has to fit the target.
      span(g_target.base + TargetIndex(x + column, y + row), run + 2, count);
      column += count;
      run += 2 + count;
    }
  }
}

void BlitRleImageClipped(SpanFunc span, const uint16_t* record, const Rect& clip, int x, int y) {
  // The clip is the only limit on the addresses formed, so it must itself lie inside the target.
  ForEachClippedRun(record, clip, x, y, [span](int column, int row, const uint16_t* pixels, int32_t count) {
    span(g_target.base + TargetIndex(column, row), pixels, count);
  });
}
