// The one-bit Unicode glyph files "unifont.mul", "unifont1.mul" and "unifont2.mul" (fonts 0, 1, 2),
// mapped read-only on first use, and the glyph lookup in the current font. A file shorter than its
// offset table is absent; a glyph whose header or rows would pass the file's end, or whose size is
// negative, is no glyph.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kUnicodeFontCount = 3;
constexpr size_t kUnicodeOffsetTableBytes = 65536 * 4;

struct UnicodeGlyph {
  int xOffset;
  int yOffset;
  int width;
  int height;
  int stride;           // bytes per row: ceil(width / 8)
  const uint8_t* rows;  // height x stride bytes, most significant bit leftmost
};

// Maps the font files that exist and sets the loaded flag (whether or not any was found).
void LoadUnicodeFonts();
// Teardown: unmaps the files and clears the loaded flag.
void FreeUnicodeFonts();
bool AreUnicodeFontsLoaded();
// Loads on first use; false for a number outside 0..2 and for an absent file.
bool IsUnicodeFontPresent(int font);
// Uses caller-owned bytes (kept alive until FreeUnicodeFonts) as a font instead of its file; null
// makes it absent. Marks the fonts loaded. For tests and fuzzing.
void UseUnicodeFontBytes(int font, const uint8_t* bytes, size_t size);

// The glyph of a unit in the current font (loading on first use); false when there is none. The
// space is never looked up in the file: it has no glyph here.
bool FindUnicodeGlyph(char16_t unit, UnicodeGlyph& glyph);
// Pointer to the glyph's first row byte, or null with every output 0; for the space the width is
// the space width and the pointer null.
const uint8_t* GetUnicodeGlyph(char16_t unit, int* xOffset, int* yOffset, int* width, int* height);
// True for the space and for any unit with a glyph in the current font.
bool HasUnicodeGlyph(char16_t unit);
