// UTF-16 text in the Unicode fonts: advances, one-line drawing (plain with "^" colour codes, with a
// highlighted range, cut with dots), word-wrapped drawing at an 18-pixel line pitch, and the measures
// that lay text out exactly as the wrapped draws do. Every pixel is written in the caller's colour,
// already in the destination's layout; the clip is trusted to lie inside the buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/rect.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text_style.h"

constexpr int kUnicodeLineHeight = 18;
// Longest wrapped line: a line that would be longer is broken here, in the measures as in the draws.
constexpr int kUnicodeLineUnitsMax = 199;

// x offset + width + 1 (0 for a unit without a glyph), minus 1 with shading, plus 1 each for italic
// and bold; the space advances by the space width.
int UnicodeCharAdvance(char16_t unit);
int MeasureUnicodeText(const char16_t* text);
// Width over drawn advances (units without a glyph add nothing), height 18, extra 0.
void MeasureUnicodeTextLine(const char16_t* text, int* width, int* height, int* extra);
// Nominal advances of the first count units, stopping at the text's end.
int MeasureUnicodePrefix(int count, const char16_t* text);
int CountUnicodeCharsFitting(const char16_t* text, int width);
// Index of the last unit of the first line, -1 for a text that starts with a line break, -2 when the
// whole text fits (or its first unit alone is wider than the width).
int FindUnicodeLineBreak(const char16_t* text, int width);
struct UnicodeLineSpan {
  int start;   // index of the line's first unit in the whole text
  int length;  // units on the line (the dropped separator after it not counted)
};
// The lines every wrapped operation uses (one empty line for an empty text; none for null).
std::vector<UnicodeLineSpan> WrapUnicodeText(const char16_t* text, int wrapWidth);
// A null text leaves the outputs as they were.
void MeasureUnicodeTextWrapped(const char16_t* text, int wrapWidth, int* width, int* height, int* extra);
// Caret position of a unit index in the wrapped layout (both 0 for an index on a dropped separator).
void MeasureUnicodePrefixWrapped(int index, const char16_t* text, int wrapWidth, int* x, int* y);
int FitUnicodeTextInBox(const char16_t* text, int wrapWidth, int boxWidth, int boxHeight);

// y is the top of the line.
void DrawUnicodeText(uint16_t* dest, int pitch, const char16_t* text, int x, int y, uint16_t colour,
                     const Rect& clip);
// Units first..last (counted from 0 over every unit of the line) in the selection colour.
void DrawUnicodeTextSelected(uint16_t* dest, int pitch, const char16_t* text, int x, int y, uint16_t colour,
                             const Rect& clip, uint16_t selectionColour, int first, int last);
void DrawUnicodeTextEllipsis(uint16_t* dest, int pitch, const char16_t* text, int x, int y, uint16_t colour,
                             const Rect& clip);
void DrawUnicodeTextWrapped(uint16_t* dest, int wrapWidth, int pitch, const char16_t* text, int x, int y,
                            uint16_t colour, const Rect& clip, uint8_t centre);
// Where DrawUnicodeText would write in that colour (the colour codes it leaves alone depend on it)
// with its pen at (0, 0): a box holding every pixel it can write (empty when it writes none), so that
// a text can be drawn into a picture of its own extent.
Rect UnicodeTextInk(const char16_t* text, uint16_t colour);
// The same for DrawUnicodeTextWrapped (not centred) at (0, 0), for the lines that can write above the
// row `bottom`: those lower draw nothing above it, and the draw passes them over.
Rect UnicodeTextWrappedInk(const char16_t* text, int wrapWidth, uint16_t colour, int bottom);
// The pixels DrawUnicodeTextWrapped (not centred) would write, as bits set in `rows` (pixel x of row
// y is bit x % 64 of word x / 64 of the row, rows `words` words apart), when it would write every one
// of them in the colour given. False, with whatever bits were set, when it would write another colour
// (a colour code, shading) or none (colour 0), or when the glyphs drawn are watched.
bool DrawUnicodeTextWrappedBits(uint64_t* rows, int words, int wrapWidth, const char16_t* text, int x, int y,
                                uint16_t colour, const Rect& clip);
// first and last count over the whole text, dropped separators included.
void DrawUnicodeTextWrappedSelected(uint16_t* dest, int wrapWidth, int pitch, const char16_t* text, int x, int y,
                                    uint16_t colour, const Rect& clip, uint16_t selectionColour, int first,
                                    int last);
