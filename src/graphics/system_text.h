// System lines: text at the bottom-left of the view that also goes to the journal. The texts live in
// the game's text layer; the shell points the hook at it at start-up, and until then a line is
// dropped.
#pragma once

#include <string>

// The font of the client's own system lines.
constexpr int kSystemFont = 3;

extern void (*g_showSystemMessageHook)(int hue, int font, const char* text);
extern void (*g_showUnicodeSystemMessageHook)(int hue, int font, const std::u16string& text);

void ShowSystemMessage(int hue, int font, const char* text);
void ShowUnicodeSystemMessage(int hue, int font, const std::u16string& text);
