/*
 * Keeps the Unicode text settings in file-level variables, so a value set by one caller stays in
 * force for the next until it is changed or reset. Fonts asked for by number or by style pass
 * through PresentOrZero, and the style tests read the one current style word. Push and pop have to
 * alternate, as there is a single save slot.
 */
#include "graphics/unicode_text_style.h"

#include "platform/dialog.h"
#include "graphics/unicode_fonts.h"

uint8_t g_unicodeShading = 0;
int g_unicodeSpaceWidth = 8;
int g_unicodeColorCodes = 0;

namespace {

constexpr int kDefaultSpaceWidth = 8;

int g_currentFont = 0;
uint32_t g_style = 0;
int g_savedFont = 0;
uint32_t g_savedStyle = 0;

int PresentOrZero(int font) { return IsUnicodeFontPresent(font) ? font : 0; }

}  // namespace

int GetUnicodeFont() { return g_currentFont; }

void SetUnicodeFont(int font) { g_currentFont = PresentOrZero(font); }

int PushUnicodeTextStyle(uint32_t style) {
  g_savedFont = g_currentFont;
  g_savedStyle = g_style;
  g_style = style;
  int font = 1;
  // The small-font bit wins: style 0x102 gives font 2, 0x100 gives font 0 because one bit of the
  // 0x704 mask is enough, and 0 gives font 1.
  if (style & kUnicodeStyleSmallFont) {
    font = 2;
  } else if (style & kUnicodeStyleFontZero) {
    font = 0;
  }
  g_currentFont = PresentOrZero(font);
  return 0;
}

void PopUnicodeTextStyle() {
  // The save is not cleared, so popping twice restores the same pair again.
  g_currentFont = PresentOrZero(g_savedFont);
  g_style = g_savedStyle;
}

uint32_t GetUnicodeTextStyle() { return g_style; }
bool IsUnicodeTextItalic() { return (g_style & kUnicodeStyleItalic) != 0; }
bool IsUnicodeTextBold() { return (g_style & kUnicodeStyleBold) != 0; }
bool IsUnicodeTextUnderlined() { return (g_style & kUnicodeStyleUnderline) != 0; }
bool IsUnicodeTextAlignedRight() { return (g_style & kUnicodeStyleAlignRight) != 0; }
bool IsUnicodeTextCentred() { return (g_style & kUnicodeStyleCentred) != 0; }

int GetUnicodeSpaceWidth() { return g_unicodeSpaceWidth; }

void SetUnicodeSpaceWidth(int width) {
  if (width < 1 || width > 20) {
    platform::ShowMessageBox("Unreasonable width of space character.", "", platform::BoxIcon::None);
  }
  g_unicodeSpaceWidth = width;
}

uint8_t GetUnicodeShading() { return g_unicodeShading; }
void SetUnicodeShading(uint8_t shading) { g_unicodeShading = shading; }

void ResetUnicodeTextState() {
  g_currentFont = 0;
  g_style = 0;
  g_savedFont = 0;
  g_savedStyle = 0;
  g_unicodeShading = 0;
  g_unicodeSpaceWidth = kDefaultSpaceWidth;
  g_unicodeColorCodes = 0;
}
