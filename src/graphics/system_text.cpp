/*
 * Passes system lines to whichever functions the two hooks hold; the null tests let callers report
 * a line before the hooks are set.
 */
#include "graphics/system_text.h"

void (*g_showSystemMessageHook)(int hue, int font, const char* text) = nullptr;

void ShowSystemMessage(int hue, int font, const char* text) {
  if (g_showSystemMessageHook) g_showSystemMessageHook(hue, font, text);
}

void (*g_showUnicodeSystemMessageHook)(int hue, int font, const std::u16string& text) = nullptr;

void ShowUnicodeSystemMessage(int hue, int font, const std::u16string& text) {
  if (g_showUnicodeSystemMessageHook) g_showUnicodeSystemMessageHook(hue, font, text);
}
