#include "graphics/gump_art.h"
#include "graphics/gump_art_watch.h"

#include <algorithm>
#include <cstring>

#include "base/data_files.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/checked_records.h"

namespace {

// The visible part of a w x h picture placed at (x, y): columns [left, right), rows [top, bottom) of
// the picture, cut by the clip rectangle and by all four edges of the destination.
struct Visible {
  int32_t left, top, right, bottom;
  bool empty() const { return left >= right || top >= bottom; }
};

Visible VisiblePart(int32_t w, int32_t h, int32_t x, int32_t y, const Rect& clip, int32_t dstWidth,
                    int32_t dstHeight) {
  const int64_t lx = x, ly = y;
  Visible v;
  v.left = static_cast<int32_t>(std::max<int64_t>({0, clip.left - lx, -lx}));
  v.right = static_cast<int32_t>(std::min<int64_t>({w, clip.right - lx, dstWidth - lx}));
  v.top = static_cast<int32_t>(std::max<int64_t>({0, clip.top - ly, -ly}));
  v.bottom = static_cast<int32_t>(std::min<int64_t>({h, clip.bottom - ly, dstHeight - ly}));
  return v;
}

Rect WholeOf(int32_t width, int32_t height) { return Rect{0, 0, width, height}; }

// Most runs are short, some (frames, backgrounds) a row long: eight pixels per 16-byte store, then
// two per 32-bit store, then the odd last one.
inline void FillPixels(uint16_t* out, int32_t count, uint16_t colour) {
  using Eight = uint16_t __attribute__((vector_size(16)));
  const Eight eight = Eight{} + colour;
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) std::memcpy(out + i, &eight, sizeof eight);
  const uint32_t pair = uint32_t{colour} << 16 | colour;
  for (; i + 2 <= count; i += 2) std::memcpy(out + i, &pair, sizeof pair);
  if (i < count) out[i] = colour;
}

// The columns of a row from its first to past its last drawn (non-zero) pixel; empty when none.
struct Opaque {
  int32_t first = 0, end = 0;
};

// Expands the runs of one row into the buffer up to `limit` pixels (the record was checked, so the
// runs lie inside it and reach the width).
Opaque ExpandRow(const GumpRecord& r, int32_t row, uint16_t* buffer, int32_t limit, uint16_t opaqueBit) {
  size_t pos = size_t{ReadFileU32(r.data + size_t(row) * 4)} * 4;
  int32_t column = 0;
  Opaque opaque{limit, 0};
  while (column < limit) {
    const uint32_t run = ReadFileU32(r.data + pos);
    pos += 4;
    const int32_t length = static_cast<int32_t>(run >> 16);
    uint16_t colour = static_cast<uint16_t>(run & 0xFFFF);
    const int32_t n = std::min(length, limit - column);
    if (colour) {
      colour |= opaqueBit;
      opaque.first = std::min(opaque.first, column);
      opaque.end = column + n;
    }
    FillPixels(buffer + column, n, colour);
    column += n;
  }
  return opaque;
}

// The span functions that leave the target alone under colour 0: for them only a row's drawn part
// needs the call.
bool SkipsColourZero(SpanFunc span) {
  return span == CopySpanTransparent || span == HueSpanTransparent || span == PartialHueSpanTransparent ||
         span == TranslucentSpanTransparent || span == HueTranslucentSpanTransparent ||
         span == PartialHueTranslucentSpanTransparent;
}

void Repack565Under(uint16_t* dst, const uint16_t* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (src[i]) dst[i] = Repack565(dst[i]);
  }
}

// The commonest draws, plain copies (with colour 0 transparent or not): each run's visible part is
// filled straight into the target (with colour 0 transparent, a run of it is passed over), without
// expanding the row first. The same pixels as the span over the expanded row, repacked where 565 is
// on.
void CopyRecordRows(const GumpRecord& r, const Visible& v, int32_t x, int32_t y, const GumpTarget& t, bool transparent) {
  for (int32_t row = v.top; row < v.bottom; ++row) {
    size_t pos = size_t{ReadFileU32(r.data + size_t(row) * 4)} * 4;
    uint16_t* out = t.base + (t.origin + ptrdiff_t(y + row) * t.width + x);
    for (int32_t column = 0; column < v.right;) {
      const uint32_t run = ReadFileU32(r.data + pos);
      pos += 4;
      const int32_t end = std::min(column + static_cast<int32_t>(run >> 16), v.right);
      const uint16_t colour = static_cast<uint16_t>(run & 0xFFFF);
      const int32_t from = std::max(column, v.left);
      if ((colour != 0 || !transparent) && from < end) {
        FillPixels(out + from, end - from, g_use565 && colour != 0 ? Repack565(colour) : colour);
      }
      column = end;
    }
  }
}

void DrawRecordRows(SpanFunc span, const GumpRecord& r, const Visible& v, int32_t x, int32_t y, const GumpTarget& t) {
  if (span == CopySpanTransparent || span == CopySpan) {
    CopyRecordRows(r, v, x, y, t, span == CopySpanTransparent);
    return;
  }
  uint16_t buffer[kGumpRowBufferPixels];
  const bool trim = SkipsColourZero(span);
  for (int32_t row = v.top; row < v.bottom; ++row) {
    const Opaque opaque = ExpandRow(r, row, buffer, v.right, 0);
    int32_t left = v.left, right = v.right;
    if (trim) {
      left = std::max(left, opaque.first);
      right = std::min(right, opaque.end);
      if (left >= right) continue;
    }
    uint16_t* out = t.base + (t.origin + ptrdiff_t(y + row) * t.width + x + left);
    span(out, buffer + left, right - left);
    if (g_use565) Repack565Under(out, buffer + left, right - left);
  }
}

void DrawRecord(SpanFunc span, const GumpRecord& r, const Rect& clip, int32_t x, int32_t y, const GumpTarget& t) {
  const Visible v = VisiblePart(r.width, r.height, x, y, clip, t.width, t.height);
  if (!v.empty()) DrawRecordRows(span, r, v, x, y, t);
}

void DrawUpright(SpanFunc span, int32_t gumpId, const Rect& clip, int32_t x, int32_t y, const GumpTarget& t) {
  GumpRecord r;
  if (!t.base || gumpId < 0 || !FetchGumpRecord(static_cast<uint32_t>(gumpId), r)) return;
  DrawRecord(span, r, clip, x, y, t);
  if (g_gumpArtWatch) g_gumpArtWatch(DrawnGumpArt{gumpId, t.base, t.origin, t.width, t.height, x, y, r.width, r.height});
}

// Where source pixel (i, k) of a W x H picture lands in the turned picture.
inline void Turn(int turn, int32_t w, int32_t h, int32_t i, int32_t k, int32_t& dx, int32_t& dy) {
  switch (turn) {
    case 1: dx = k; dy = w - 1 - i; break;
    case 2: dx = w - 1 - i; dy = h - 1 - k; break;
    case 3: dx = h - 1 - k; dy = i; break;
    default: dx = i; dy = k; break;
  }
}

// Places one source row of a turned picture: every source pixel whose displayed place is visible
// goes through the span function on its own.
void PlaceTurnedRow(SpanFunc span, const uint16_t* row, int32_t k, int32_t w, int32_t h, int turn, const Visible& v,
                    int32_t x, int32_t y, uint16_t* dst, int32_t dstWidth) {
  for (int32_t i = 0; i < w; ++i) {
    int32_t dx, dy;
    Turn(turn, w, h, i, k, dx, dy);
    if (dx < v.left || dx >= v.right || dy < v.top || dy >= v.bottom) continue;
    span(dst + (ptrdiff_t(y + dy) * dstWidth + x + dx), row + i, 1);
  }
}

bool RowOfRecordIsValid(const uint8_t* data, uint32_t length, int32_t width, int32_t row) {
  const uint32_t offset = ReadFileU32(data + size_t(row) * 4);
  uint64_t pos = uint64_t{offset} * 4;
  int64_t column = 0;
  while (column < width) {
    if (pos + 4 > length) return false;
    column += ReadFileU32(data + pos) >> 16;
    pos += 4;
  }
  return true;
}

// What the check found about a gump's record, and (once asked) whether it has no transparent pixel.
struct GumpRecordFacts {
  bool valid = false;
  int8_t opaque = -1;  // not asked yet
};
CheckedRecords<GumpRecordFacts, 1024> g_checkedGumps;

bool RecordHasNoTransparentPixel(const GumpRecord& r) {
  for (int32_t row = 0; row < r.height; ++row) {
    size_t pos = size_t{ReadFileU32(r.data + size_t(row) * 4)} * 4;
    for (int32_t column = 0; column < r.width;) {
      const uint32_t run = ReadFileU32(r.data + pos);
      pos += 4;
      if ((run >> 16) != 0 && (run & 0xFFFF) == 0) return false;
      column += static_cast<int32_t>(run >> 16);
    }
  }
  return true;
}

}  // namespace

bool IsValidGumpRecord(const uint8_t* data, uint32_t length, int32_t width, int32_t height) {
  if (!data || width <= 0 || height <= 0 || width > kGumpRowBufferPixels) return false;
  if (uint64_t{uint32_t(height)} * 4 > length) return false;
  for (int32_t row = 0; row < height; ++row) {
    if (!RowOfRecordIsValid(data, length, width, row)) return false;
  }
  return true;
}

namespace {

// The gump's record and what the check found about it; null when it is missing or bad.
GumpRecordFacts* FetchCheckedGumpRecord(uint32_t gumpId, GumpRecord& record) {
  record = GumpRecord{};
  const ArtRecordHolder* holder = GetArtCache().fetchGump(gumpId);
  if (!holder || !holder->data || holder->length == 0) return nullptr;
  const int32_t width = static_cast<int32_t>(holder->extra >> 16);
  const int32_t height = static_cast<int32_t>(holder->extra & 0xFFFF);
  GumpRecordFacts& facts = g_checkedGumps.of(gumpId, *holder, [&] {
    return GumpRecordFacts{IsValidGumpRecord(holder->data, holder->length, width, height)};
  });
  if (!facts.valid) return nullptr;
  record = GumpRecord{holder->data, holder->length, width, height};
  return &facts;
}

}  // namespace

bool FetchGumpRecord(uint32_t gumpId, GumpRecord& record) { return FetchCheckedGumpRecord(gumpId, record) != nullptr; }

void GetGumpSize(int32_t gumpId, int32_t& width, int32_t& height) {
  GumpRecord r;
  if (gumpId >= 0) FetchGumpRecord(static_cast<uint32_t>(gumpId), r);
  width = r.width;
  height = r.height;
}

GumpSize GumpArtSize(int32_t gumpId) {
  GumpSize size;
  GetGumpSize(gumpId, size.w, size.h);
  return size;
}

bool IsGumpArtOpaque(int32_t gumpId) {
  GumpRecord r;
  GumpRecordFacts* facts = gumpId >= 0 ? FetchCheckedGumpRecord(static_cast<uint32_t>(gumpId), r) : nullptr;
  if (facts == nullptr) return false;
  // The answer is kept beside the check.
  if (facts->opaque < 0) facts->opaque = RecordHasNoTransparentPixel(r) ? 1 : 0;
  return facts->opaque == 1;
}

uint16_t GetGumpPixel(int32_t gumpId, int32_t column, int32_t row) {
  GumpRecord r;
  if (gumpId < 0 || column < 0 || row < 0 || !FetchGumpRecord(static_cast<uint32_t>(gumpId), r)) return 0;
  if (row >= r.height || column >= r.width) return 0;
  size_t pos = size_t{ReadFileU32(r.data + size_t(row) * 4)} * 4;
  int64_t start = 0;
  for (;;) {
    const uint32_t run = ReadFileU32(r.data + pos);
    pos += 4;
    const int64_t end = start + (run >> 16);
    if (column < end) {
      const uint16_t colour = static_cast<uint16_t>(run & 0xFFFF);
      return g_use565 && colour ? Repack565(colour) : colour;
    }
    start = end;
  }
}

void DrawGump(SpanFunc span, int32_t gumpId, int32_t x, int32_t y, uint16_t* dst, int32_t dstWidth, int32_t dstHeight) {
  DrawUpright(span, gumpId, WholeOf(dstWidth, dstHeight), x, y, GumpTarget{dst, 0, dstWidth, dstHeight});
}

void DrawGumpInRect(SpanFunc span, int32_t gumpId, const Rect& clip, int32_t x, int32_t y, uint16_t* dst,
                    int32_t dstWidth, int32_t dstHeight) {
  DrawUpright(span, gumpId, clip, x, y, GumpTarget{dst, 0, dstWidth, dstHeight});
}

void DrawGumpInRect(SpanFunc span, int32_t gumpId, const Rect& clip, int32_t x, int32_t y, const GumpTarget& target) {
  DrawUpright(span, gumpId, clip, x, y, target);
}

void DrawGumpRecordInRect(SpanFunc span, const GumpRecord& record, const Rect& clip, int32_t x, int32_t y, uint16_t* dst,
                          int32_t dstWidth, int32_t dstHeight) {
  if (!dst || !record.data) return;
  DrawRecord(span, record, clip, x, y, GumpTarget{dst, 0, dstWidth, dstHeight});
}

int64_t VisitGumpRuns(int32_t gumpId, const Rect& clip, int32_t x, int32_t y, int32_t dstWidth, int32_t dstHeight,
                      GumpRunVisitor visit, void* context) {
  GumpRecord r;
  if (gumpId < 0 || !FetchGumpRecord(static_cast<uint32_t>(gumpId), r)) return 0;
  const Visible v = VisiblePart(r.width, r.height, x, y, clip, dstWidth, dstHeight);
  if (v.empty()) return 0;
  int64_t runs = 0;
  for (int32_t row = v.top; row < v.bottom; ++row) {
    size_t pos = size_t{ReadFileU32(r.data + size_t(row) * 4)} * 4;
    for (int32_t column = 0; column < v.right;) {
      const uint32_t run = ReadFileU32(r.data + pos);
      pos += 4;
      ++runs;
      const int32_t end = std::min(column + static_cast<int32_t>(run >> 16), v.right);
      const auto colour = static_cast<uint16_t>(run & 0xFFFF);
      const int32_t from = std::max(column, v.left);
      if (colour != 0 && from < end) visit(context, y + row, x + from, x + end, colour);
      column = end;
    }
  }
  return runs;
}

void DrawGumpRotated(SpanFunc span, int32_t gumpId, const Rect& clip, int32_t x, int32_t y, uint16_t* dst,
                     int32_t dstWidth, int32_t dstHeight, int turn) {
  if (gumpId <= 0 || !dst) return;
  // Read through the index directly: the gump holder of the art cache stays as it was.
  uint32_t length = 0, extra = 0;
  const uint8_t* data = LookupArtRecord(ArtFile::Gump, static_cast<uint32_t>(gumpId), length, extra);
  const int32_t w = static_cast<int32_t>(extra >> 16), h = static_cast<int32_t>(extra & 0xFFFF);
  if (!IsValidGumpRecord(data, length, w, h)) return;
  const GumpRecord r{data, length, w, h};
  turn &= 3;
  const bool swap = turn == 1 || turn == 3;
  const Visible v = VisiblePart(swap ? h : w, swap ? w : h, x, y, clip, dstWidth, dstHeight);
  if (v.empty()) return;
  uint16_t buffer[kGumpRowBufferPixels];
  if (turn == 0) {
    for (int32_t k = v.top; k < v.bottom; ++k) {
      ExpandRow(r, k, buffer, v.right, 0x8000);
      span(dst + (ptrdiff_t(y + k) * dstWidth + x + v.left), buffer + v.left, v.right - v.left);
    }
    return;
  }
  for (int32_t k = 0; k < h; ++k) {
    ExpandRow(r, k, buffer, w, 0x8000);
    PlaceTurnedRow(span, buffer, k, w, h, turn, v, x, y, dst, dstWidth);
  }
}

void BlitRect(SpanFunc span, const uint16_t* src, const Rect& clip, int32_t srcWidth, int32_t srcHeight, int32_t x,
              int32_t y, const GumpTarget& t) {
  if (!src || !t.base || srcWidth <= 0 || srcHeight <= 0) return;
  const Visible v = VisiblePart(srcWidth, srcHeight, x, y, clip, t.width, t.height);
  if (v.empty()) return;
  for (int32_t row = v.top; row < v.bottom; ++row) {
    span(t.base + (t.origin + ptrdiff_t(y + row) * t.width + x + v.left), src + (ptrdiff_t(row) * srcWidth + v.left),
         v.right - v.left);
  }
}

void BlitRect(SpanFunc span, const uint16_t* src, const Rect& clip, int32_t srcWidth, int32_t srcHeight, int32_t x,
              int32_t y, uint16_t* dst, int32_t dstWidth, int32_t dstHeight) {
  BlitRect(span, src, clip, srcWidth, srcHeight, x, y, GumpTarget{dst, 0, dstWidth, dstHeight});
}

void BlitRaw(SpanFunc span, const uint16_t* src, int32_t srcWidth, int32_t srcHeight, int32_t x, int32_t y,
             uint16_t* dst, int32_t dstWidth, int32_t dstHeight) {
  BlitRect(span, src, WholeOf(dstWidth, dstHeight), srcWidth, srcHeight, x, y, GumpTarget{dst, 0, dstWidth, dstHeight});
}

void BlitRawRotated(SpanFunc span, const uint16_t* src, const Rect& clip, int32_t srcWidth, int32_t srcHeight,
                    int32_t x, int32_t y, uint16_t* dst, int32_t dstWidth, int32_t dstHeight, int turn) {
  if (!src || !dst || srcWidth <= 0 || srcHeight <= 0) return;
  turn &= 3;
  const bool swap = turn == 1 || turn == 3;
  const Visible v =
      VisiblePart(swap ? srcHeight : srcWidth, swap ? srcWidth : srcHeight, x, y, clip, dstWidth, dstHeight);
  if (v.empty()) return;
  if (turn == 0) {
    BlitRect(span, src, clip, srcWidth, srcHeight, x, y, dst, dstWidth, dstHeight);
    return;
  }
  for (int32_t k = 0; k < srcHeight; ++k) {
    PlaceTurnedRow(span, src + ptrdiff_t(k) * srcWidth, k, srcWidth, srcHeight, turn, v, x, y, dst, dstWidth);
  }
}
