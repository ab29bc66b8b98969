#include "graphics/system_text.h"

void (*g_showSystemMessageHook)(int hue, int font, const char* text) = nullptr;

void ShowSystemMessage(int hue, int font, const char* text) {
  if (g_showSystemMessageHook) g_showSystemMessageHook(hue, font, text);
}
