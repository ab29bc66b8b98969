/*
 * Holds one current style and one current font; PushUnicodeTextStyle overwrites the style and
 * keeps no stack.
 */
#include "view/unicode_text_style.h"

namespace {
int g_style = 0;
int g_font = 1;
}  // namespace

void PushUnicodeTextStyle(int style) { g_style = style; }
void SetUnicodeFont(int font) { g_font = font; }
int CurrentUnicodeTextStyle() { return g_style; }
int CurrentUnicodeFont() { return g_font; }
