/*
 * Draws art turned about its centre by walking the destination pixels and looking up the source
 * pixel for each, so the turned picture gets no holes. The public blitters share one walk,
 * BlitRotated, and differ only in the function that combines destination and source. Angles go
 * through the two fixed-point tables, and the destination is the blit target set in the run-length
 * art code; without one nothing is drawn.
 */
#include "graphics/rotated_sprites.h"

#include <algorithm>
#include <cmath>

#include "graphics/blend_tables.h"
#include "graphics/hues.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"

int32_t g_sinTable[256] = {};
int32_t g_cosTable[256] = {};

namespace {

constexpr double kStep = 0.024543692606171875;  // one 256th of a turn

// Exists for its initialiser, which fills both tables during static initialisation, so no caller
// has to build them.
const bool g_anglesBuilt = (BuildSinCosTables(), true);

// The destination channel picks the table row and the source channel the column: 3 under 5 reads
// entry 3 * 32 + 5 = 101.
uint16_t BlendPixel(uint16_t d, uint16_t s) {
  const uint16_t* t = g_blendTable;
  const int r = t[((d >> 10) & 31) * 32 + ((s >> 10) & 31)];
  const int g = t[((d >> 5) & 31) * 32 + ((s >> 5) & 31)];
  const int b = t[(d & 31) * 32 + (s & 31)];
  return static_cast<uint16_t>((r & 31) << 10 | (g & 31) << 5 | (b & 31));
}

// The shared walk: pixel(destination, source) writes one visible source pixel.
template <typename Pixel>
int BlitRotated(const uint16_t* art, const Rect& area, int x, int y, int angle, const Rect& clip, Pixel pixel) {
  if (art == nullptr) return 0;
  const BlitTarget& target = GetBlitTarget();
  if (target.base == nullptr) return 0;
  const int w = RleArtWidth(art), h = RleArtHeight(art);
  // The mask wraps any angle into the table, so -1 reads entry 255.
  const int64_t sn = g_sinTable[angle & 255], cs = g_cosTable[angle & 255];
  const int areaW = area.right - area.left, areaH = area.bottom - area.top;
  // k and j count from the area's top-left corner. An area 40 wide at x = -10 with a clip from 0
  // to 20 runs k from 10 up to 30.
  const int kFirst = std::max(0, clip.left - x), kEnd = std::min(areaW, clip.right - x);
  const int jFirst = std::max(0, clip.top - y), jEnd = std::min(areaH, clip.bottom - y);
  int j = jFirst;
  for (; j < jEnd; ++j) {
    const int64_t bigX = area.left + kFirst - w / 2;
    const int64_t bigY = h / 2 - (area.top + j);
    // Turns the offset from the centre, with bigY pointing up, back into the image. At angle 64
    // (sin 65536, cos 0) a pixel 5 to the right of the centre gives column 0 and row 5 * 65536, so
    // it shows the source pixel 5 above the centre.
    int64_t column = bigX * cs - bigY * sn;  // carried along the row
    int64_t row = bigX * sn + bigY * cs;
    // One step right adds 1 to bigX, so the two products grow by cs and sn and need no new
    // multiplication.
    for (int k = kFirst; k < kEnd; ++k, column += cs, row += sn) {
      const int64_t u = w / 2 + (column >> 16);
      const int64_t v = h / 2 - (row >> 16);
      if (u < 0 || v < 0 || u >= w || v >= h) continue;
      const uint16_t source = GetRleImagePixel(art, static_cast<int>(u), static_cast<int>(v));
      if (source == 0) continue;
      uint16_t* d = target.pixelAt(x + k, y + j);
      *d = pixel(*d, source);
    }
  }
  return j;
}

}  // namespace

void BuildSinCosTables() {
  for (int k = 0; k < 256; ++k) {
    // The cast drops the fraction: k = 32 gives 46340, from about 46340.95.
    g_sinTable[k] = static_cast<int32_t>(std::sin(k * kStep) * 65536.0);
    g_cosTable[k] = static_cast<int32_t>(std::cos(k * kStep) * 65536.0);
  }
}

int BlitRotatedSprite(const uint16_t* art, const Rect& area, int x, int y, int angle, const Rect& clip) {
  return BlitRotated(art, area, x, y, angle, clip, [](uint16_t, uint16_t s) { return s; });
}

int BlitRotatedSpriteBlended(const uint16_t* art, const Rect& area, int x, int y, int angle, const Rect& clip) {
  return BlitRotated(art, area, x, y, angle, clip, BlendPixel);
}

int BlitRotatedSpriteHueBlended(const uint16_t* art, const Rect& area, int x, int y, int angle, const Rect& clip,
                                int hueIndex) {
  const HueEntry* hue = LookupHue(hueIndex);
  return BlitRotated(art, area, x, y, angle, clip, [hue](uint16_t d, uint16_t s) {
    // The colour index is the source's green channel, and the hue is applied before the blend.
    return BlendPixel(d, hue != nullptr ? hue->colors[(s >> 5) & 31] : s);
  });
}

int BlitRotatedSpriteHued(const uint16_t* art, const Rect& area, int x, int y, int angle, const Rect& clip,
                          int hueIndex) {
  const HueEntry* hue = LookupHue(hueIndex);
  // Here the colour index comes from g_greyLevel, looked up by the whole pixel, not from the green
  // channel as in the blended form.
  return BlitRotated(art, area, x, y, angle, clip,
                     [hue](uint16_t, uint16_t s) { return hue != nullptr ? hue->colors[g_greyLevel[s]] : s; });
}

void RotateRect(int angle, Rect& rect) {
  const int64_t sn = g_sinTable[angle & 255], cs = g_cosTable[angle & 255];
  const int64_t cx = rect.left + ((rect.right - rect.left) >> 1);
  const int64_t cy = rect.top + ((rect.bottom - rect.top) >> 1);
  // Start values for the minimum and maximum, which holds for turned corners between -9999 and
  // 9999.
  int64_t left = 9999, top = 9999, right = -9999, bottom = -9999;
  for (const int64_t px : {int64_t{rect.left}, int64_t{rect.right}}) {
    for (const int64_t py : {int64_t{rect.top}, int64_t{rect.bottom}}) {
      const int64_t bx = px - cx, by = py - cy;
      // A rectangle {0, 0, 10, 4} at angle 64 has its centre at (5, 2) and becomes {3, -3, 7, 7}.
      const int64_t tx = cx + ((bx * cs - by * sn) >> 16);
      const int64_t ty = cy - ((by * cs + bx * sn) >> 16);
      left = std::min(left, tx);
      right = std::max(right, tx);
      top = std::min(top, ty);
      bottom = std::max(bottom, ty);
    }
  }
  rect = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
          static_cast<int32_t>(bottom)};
}
