// Gump art and raw bitmaps: the picture records of "gumpart.mul" (sizes from the index's extra word,
// rows of 32-bit runs) and the primitives that draw them, and raw pixel rectangles, into a 16-bit
// destination through a span function: upright, clipped to a rectangle, or turned by quarter turns.
//
// Every record is checked when it is fetched: the row table and every row's runs must lie inside the
// record and the picture must fit the 1024-pixel row buffer; a record that fails is missing. Every
// drawing operation clips at all four edges of its destination, so no pixel is read or written
// outside either buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/rect.h"
#include "graphics/spans.h"

constexpr int kGumpRowBufferPixels = 1024;

// A destination: pixel (x, y) is base[origin + y * width + x]. The origin lets the gump layer address
// the ring of the back buffer from screen position (0, 0) while every pointer it forms lies inside.
struct GumpTarget {
  uint16_t* base;
  ptrdiff_t origin;
  int32_t width;
  int32_t height;
};

// A fetched, checked gump record.
struct GumpRecord {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  int32_t width = 0;
  int32_t height = 0;
};
// False (and an empty record) when the entry is missing, empty or bad.
bool FetchGumpRecord(uint32_t gumpId, GumpRecord& record);
// The check FetchGumpRecord makes, for a record of the given size.
bool IsValidGumpRecord(const uint8_t* data, uint32_t length, int32_t width, int32_t height);

void GetGumpSize(int32_t gumpId, int32_t& width, int32_t& height);
struct GumpSize {
  int32_t w = 0, h = 0;
};
// The same as a value: windows laid out from several arts' sizes read them in one line each.
GumpSize GumpArtSize(int32_t gumpId);
// The same where art 0 stands for none: it measures 0 x 0.
inline GumpSize GumpArtSizeOrNone(int32_t gumpId) { return gumpId > 0 ? GumpArtSize(gumpId) : GumpSize{}; }
// Whether an art covers all of its rectangle: it exists and no pixel of it is transparent (colour 0).
bool IsGumpArtOpaque(int32_t gumpId);
// The colour at (column, row), repacked to 565 when the back buffer holds 565; 0 when missing,
// outside or transparent.
uint16_t GetGumpPixel(int32_t gumpId, int32_t column, int32_t row);

void DrawGump(SpanFunc span, int32_t gumpId, int32_t x, int32_t y, uint16_t* dst, int32_t dstWidth, int32_t dstHeight);
void DrawGumpInRect(SpanFunc span, int32_t gumpId, const Rect& clip, int32_t x, int32_t y, uint16_t* dst,
                    int32_t dstWidth, int32_t dstHeight);
void DrawGumpInRect(SpanFunc span, int32_t gumpId, const Rect& clip, int32_t x, int32_t y, const GumpTarget& target);
// The same with a record fetched once for many draws (a tiling draws one art again and again).
void DrawGumpRecordInRect(SpanFunc span, const GumpRecord& record, const Rect& clip, int32_t x, int32_t y, uint16_t* dst,
                          int32_t dstWidth, int32_t dstHeight);
// The runs of colour of an art drawn with its corner at (x, y) of a target dstWidth x dstHeight, within
// a clip: `visit(context, y, left, right, colour)` for each part of a run of a non-zero colour that
// lands there (target points, the colour as stored), row by row from the top. Answers the runs read
// (0 when the art is missing): what drawing the art this way cost.
using GumpRunVisitor = void (*)(void* context, int32_t y, int32_t left, int32_t right, uint16_t colour);
int64_t VisitGumpRuns(int32_t gumpId, const Rect& clip, int32_t x, int32_t y, int32_t dstWidth, int32_t dstHeight,
                      GumpRunVisitor visit, void* context);
// Turn 0..3 counted in quarter turns counter-clockwise; gump 0 draws nothing. Never repacks.
void DrawGumpRotated(SpanFunc span, int32_t gumpId, const Rect& clip, int32_t x, int32_t y, uint16_t* dst,
                     int32_t dstWidth, int32_t dstHeight, int turn);

void BlitRaw(SpanFunc span, const uint16_t* src, int32_t srcWidth, int32_t srcHeight, int32_t x, int32_t y,
             uint16_t* dst, int32_t dstWidth, int32_t dstHeight);
void BlitRect(SpanFunc span, const uint16_t* src, const Rect& clip, int32_t srcWidth, int32_t srcHeight, int32_t x,
              int32_t y, uint16_t* dst, int32_t dstWidth, int32_t dstHeight);
void BlitRect(SpanFunc span, const uint16_t* src, const Rect& clip, int32_t srcWidth, int32_t srcHeight, int32_t x,
              int32_t y, const GumpTarget& target);
void BlitRawRotated(SpanFunc span, const uint16_t* src, const Rect& clip, int32_t srcWidth, int32_t srcHeight,
                    int32_t x, int32_t y, uint16_t* dst, int32_t dstWidth, int32_t dstHeight, int turn);
