/*
 * Draws and hit-tests animation frames by walking their runs, each a row offset, a column offset
 * and a strip of palette indices. Place turns a run into screen columns, mirrored or not, and
 * Shade settles each pixel from its palette colour, the hue and what is already on the target. All
 * three walks stop at the first row past their limit, so they rely on runs stored from top to
 * bottom.
 */
#include "world/anim_blitters.h"

#include "graphics/hues.h"
#include "graphics/light_tables.h"
#include "graphics/rle_art.h"
#include "world/anim_records.h"
#include "world/terrain.h"

namespace {

uint64_t g_pixelsDrawn = 0;

uint16_t Darken(uint16_t destination, uint16_t colour) {
  // Bits 10 to 14 of the colour set the level, and darker colours give a higher one: 0x0000 gives
  // 23, 0x2000 gives 15, 0x5C00 and everything above gives 0.
  const int level = colour < 0x6000 ? 23 - (colour >> 10) : 0;
  return DarkenPixel(destination, level);
}

// The colour a palette colour gives at a destination pixel under the hue flags; entry is the hue's
// ramp or null (unhued).
uint16_t Shade(uint16_t colour, uint16_t destination, uint32_t flags, const HueEntry* entry) {
  // Hue number 0 copies the colour even when the partial or darken bit is set.
  if ((flags & 0x3FFF) == 0) return colour;
  switch (flags & (kAnimHuePartial | kAnimHueDarken)) {
    // The top five colour bits pick the ramp step: 0x4210 takes entry 16.
    case 0: return entry ? entry->colors[(colour >> 10) & 31] : colour;
    case kAnimHuePartial: return entry && IsGreyPixel(colour) ? entry->colors[(colour >> 10) & 31] : colour;
    case kAnimHueDarken: return Darken(destination, colour);
    default: return IsGreyPixel(colour) ? Darken(destination, colour) : colour;
  }
}

// The column of pixel i of a run and the palette index it takes.
struct RunPlacement {
  int first;  // column of pixel 0
  bool mirrored;
  int count;
  const uint8_t* pixels;
  int column(int i) const { return first + i; }
  uint8_t index(int i) const { return mirrored ? pixels[count - 1 - i] : pixels[i]; }
};

RunPlacement Place(const AnimRun& run, bool mirrored, int x) {
  // With x 100, run.x 5 and count 3, the columns are 105 to 107, or 92 to 94 when mirrored.
  // Columns still ascend then, and index reverses the pixels instead, so column 94 takes pixel 0.
  return {mirrored ? x - run.x - run.count : x + run.x, mirrored, run.count, run.pixels};
}

}  // namespace

void DrawAnimFrame(bool mirrored, uint32_t flags, int x, int y, const Rect& clip, const AnimFrameHolder& frame) {
  if (frame.runs == nullptr) return;
  const BlitTarget& target = GetBlitTarget();
  if (target.base == nullptr) return;
  // Every pick of a hue goes through the table's look-up: a number outside it draws unhued.
  const HueEntry* entry = LookupHueNumber(static_cast<int32_t>(flags & 0x3FFF));
  const int gx = x - g_viewOffset.x, gy = y - g_viewOffset.y;
  const uint8_t* cursor = frame.runs;
  AnimRun run;
  while (NextAnimRun(cursor, frame.end, run)) {
    const int row = gy + run.y;
    if (row >= clip.bottom) break;
    if (row < clip.top) continue;
    const RunPlacement p = Place(run, mirrored, gx);
    for (int i = 0; i < run.count; ++i) {
      const int column = p.column(i);
      if (column < clip.left) continue;
      // Columns ascend in both directions of drawing, so nothing after this one can be inside the
      // clip.
      if (column >= clip.right) break;
      uint16_t* d = target.pixelAt(column, row);
      *d = Shade(frame.palette[p.index(i)], *d, flags, entry);
      ++g_pixelsDrawn;
    }
  }
}

void DrawAnimFrameShadow(bool mirrored, int x, int y, const Rect& clip, const AnimFrameHolder& frame) {
  if (frame.runs == nullptr) return;
  const BlitTarget& target = GetBlitTarget();
  if (target.base == nullptr) return;
  const int gx = x - g_viewOffset.x, gy = y - g_viewOffset.y;
  const uint8_t* cursor = frame.runs;
  AnimRun run;
  while (NextAnimRun(cursor, frame.end, run)) {
    // Skipping odd rows makes the halving below exact, for rows above the anchor too: run.y -40
    // lands 20 rows up and 20 columns to the right.
    if (run.y % 2 != 0) continue;
    const int row = gy + run.y / 2;
    if (row >= clip.bottom) break;
    if (row < clip.top) continue;
    const RunPlacement p = Place(run, mirrored, gx - run.y / 2);
    for (int i = 0; i < run.count; ++i) {
      const int column = p.column(i);
      if (column < clip.left) continue;
      if (column >= clip.right) break;
      // The mask removes bits that the shift pushes into the neighbouring channel: 0x7FFF becomes
      // 0x3DEF, 15 in each channel.
      uint16_t* d = target.pixelAt(column, row);
      *d = static_cast<uint16_t>((*d >> 1) & 0x3DEF);
    }
  }
}

// Every pixel inside a run counts as opaque, so the column range decides and no palette is read.
// Both points are world pixels, so no view offset is applied.
bool HitTestAnimFrame(int px, int py, bool mirrored, int x, int y, const AnimFrameHolder& frame) {
  if (frame.runs == nullptr) return false;
  const uint8_t* cursor = frame.runs;
  AnimRun run;
  while (NextAnimRun(cursor, frame.end, run)) {
    const int row = y + run.y;
    if (row > py) break;
    if (row != py) continue;
    const int left = mirrored ? x - run.x - run.count : x + run.x;
    if (px >= left && px < left + run.count) return true;
  }
  return false;
}

uint64_t AnimPixelsDrawn() { return g_pixelsDrawn; }
