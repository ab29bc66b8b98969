// System lines: text at the bottom-left of the view that also goes to the journal.
#pragma once

void ShowSystemMessage(int hue, int font, const char* text);
