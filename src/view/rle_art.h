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

#include "view/rect.h"
#include "view/spans.h"

// True when every row's run list lies inside the record's length, ends with its end marker and
// stays inside the image's width. Only records that pass are handed to the blitters.
bool IsValidRleArt(const uint8_t* data, size_t length);

inline uint16_t RleArtWidth(const uint16_t* record) { return record[2]; }
inline uint16_t RleArtHeight(const uint16_t* record) { return record[3]; }

// Colour of pixel (x, y); 0 for a null record, a point outside the image or a pixel of no run.
uint16_t GetRleImagePixel(const uint16_t* record, int x, int y);

// The destination of the blitters: pixel (x, y) is base[origin + y * pitch + x]. The origin lets a
// pass address the back buffer from its ring start while every index it forms stays in the array.
void SetBlitTarget(uint16_t* pixels, int32_t pitch);
void SetBlitTargetOrigin(uint16_t* base, ptrdiff_t origin, int32_t pitch);

// Draws the image with its top-left corner at (x, y) of the blit target, unclipped.
void BlitRleImage(SpanFunc span, const uint16_t* record, int x, int y);
// The same, clipped to the rectangle (in blit-target coordinates).
void BlitRleImageClipped(SpanFunc span, const uint16_t* record, const Rect& clip, int x, int y);
