// The global state of the Unicode text renderer: the current font, the style word the HTML text
// engine sets (with one level of save), the shading switch, the width of the space character and the
// switch for "^" colour codes. Callers set it before drawing and restore what they changed.
#pragma once

#include <cstdint>

// Style bits the renderer tests.
constexpr uint32_t kUnicodeStyleSmallFont = 0x2;
constexpr uint32_t kUnicodeStyleFontZero = 0x704;
constexpr uint32_t kUnicodeStyleItalic = 0x1048;
constexpr uint32_t kUnicodeStyleBold = 0xB90;
constexpr uint32_t kUnicodeStyleUnderline = 0x10120;
constexpr uint32_t kUnicodeStyleAlignRight = 0x4000;
constexpr uint32_t kUnicodeStyleCentred = 0x8000;

extern uint8_t g_unicodeShading;
extern int g_unicodeSpaceWidth;
// Set by its user around a single draw and cleared afterwards.
extern int g_unicodeColorCodes;

int GetUnicodeFont();
// A font outside 0..2, or one whose file is absent, selects font 0.
void SetUnicodeFont(int font);

// Saves the current font and style (one level: a second push overwrites the save), sets the style
// and selects the font it asks for. Returns 0.
int PushUnicodeTextStyle(uint32_t style);
void PopUnicodeTextStyle();
uint32_t GetUnicodeTextStyle();
bool IsUnicodeTextItalic();
bool IsUnicodeTextBold();
bool IsUnicodeTextUnderlined();
bool IsUnicodeTextAlignedRight();
bool IsUnicodeTextCentred();

int GetUnicodeSpaceWidth();
// A width outside 1..20 is reported in a box and stored all the same.
void SetUnicodeSpaceWidth(int width);
uint8_t GetUnicodeShading();
void SetUnicodeShading(uint8_t shading);

// Back to the start values (font 0, style 0, no shading, space 8, codes off); for tests.
void ResetUnicodeTextState();
