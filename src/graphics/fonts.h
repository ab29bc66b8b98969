// The ASCII bitmap fonts of "fonts.mul" and the 8-bit text primitives every window uses: one line,
// a line cut with three dots, a word-wrapped block, and the measures that lay text out exactly as it
// is drawn. Each primitive draws into any 16-bit buffer given by a pixel pointer, a pitch in pixels
// and a clip rectangle; the clip is trusted to lie inside the buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/rect.h"

constexpr int kAsciiFontCount = 25;
constexpr int kAsciiFirstCode = 32;
constexpr int kAsciiGlyphCount = 224;  // codes 32..255

struct AsciiGlyph {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint16_t> pixels;  // width x height, rows from the top, 555, 0 transparent
};

struct AsciiFont {
  uint32_t partialHue = 0;  // non-zero: only the grey pixels take a hue
  std::unique_ptr<AsciiGlyph> glyphs[kAsciiGlyphCount];
  int32_t descent[kAsciiGlyphCount] = {};
};

extern std::unique_ptr<AsciiFont> g_asciiFonts[kAsciiFontCount];

// Start-up: clears the slots, loads "fonts.mul" (its absence is fatal) and marks the fonts whose
// grey pixels alone take a hue.
void InitFonts();
void FreeFonts();
// 1 when "fonts.mul" was read; ends the process with "Cannot open" when it cannot be opened.
int LoadFonts();
// The loader over the file's bytes: a font cut short by the end of the bytes stays absent.
void LoadFontsFrom(std::span<const uint8_t> file);

bool IsFontLoaded(int font);
bool FontHasGlyph(int font, int code);
int AsciiGlyphWidth(int font, int code);

// Draws one glyph with its reference row at y; returns its width, 0 when nothing could be drawn
// (no glyph, or the glyph not wholly inside the clip horizontally).
int DrawAsciiGlyph(const AsciiFont* font, int x, int y, int hue, int code, uint16_t* dest, int pitch, const Rect& clip);

// One-line draws at the reference row y: 1, or 0 with the "Missing Font!" box for an absent font.
int DrawAsciiText(int x, int y, int font, int hue, const char* text, uint16_t* dest, int pitch, const Rect& clip);
int DrawAsciiTextEllipsis(int x, int y, int font, int hue, const char* text, uint16_t* dest, int pitch,
                          const Rect& clip);
int DrawAsciiTextFromWide(int x, int y, int font, int hue, const char16_t* text, uint16_t* dest, int pitch,
                          const Rect& clip);
// Word-wrapped block with its top at y; returns the height used.
int DrawAsciiTextWrapped(int x, int y, int font, int hue, const char* text, int wrapWidth, uint16_t* dest,
                         int pitch, const Rect& clip, int indent, int lineHeight, uint8_t centre);

// The lines of the word wrap, each with its indent spaces, as the wrapped draw lays them out.
std::vector<std::string> WrapAsciiText(int font, const char* text, int wrapWidth, int indent);

int MeasureAsciiText(int font, const char* text, int* width, int* height, int* baseline);
// The width of one line of the font, as MeasureAsciiText gives it.
int AsciiTextWidth(int font, const char* text);
// The reference row of a line of the font whose top is row 0 (the baseline of "Aq"): texts that
// stand on one row, such as a list row's columns, are drawn at their top plus this.
int AsciiFontBaseline(int font);
int MeasureAsciiTextWrapped(int font, const char* text, int wrapWidth, int* width, int* height, int* baseline,
                            int indent);
// Position of a character index in the wrapped layout (both 0 for an index on a dropped space).
void MeasureAsciiTextLines(int font, int index, const char* text, int wrapWidth, int* x, int* y);
// Width of the first count characters, stopping at the end of the text.
int MeasureAsciiPrefix(int font, int count, const char* text);
int CountAsciiCharsFitting(int font, const char* text, int width);
int LastAsciiWordBreak(int font, const char* text, int width);
int FitAsciiTextInBox(int font, const char* text, int wrapWidth, int boxWidth, int boxHeight);
