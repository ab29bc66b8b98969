// The texts over world objects as the world model asks for them (the world hooks), and the texts of
// a deleted object, kept for a few seconds in case an object of its serial comes back.
#pragma once

#include <cstdint>
#include <string>

class StaticItem;

// A text over the object in an ASCII font; `replace`: its texts not shown in a window go first,
// else its oldest go until two older ones are left.
void ShowObjectText(StaticItem* object, const std::string& text, uint16_t hue, uint16_t font, bool replace);
// A Unicode text; style 3 is a label ("You see: " in the journal).
void ShowObjectTextUnicode(StaticItem* object, const std::u16string& text, uint16_t hue, uint16_t font,
                           uint32_t style, const char* language);
// Fills the world hooks above (the shell does at start-up; tests that look at world texts too).
void InstallOverheadTextHooks();

// Before the object is released: each text over it is kept as a record (form, text, hue, font,
// language, start and life) and destroyed.
void KeepOverheadTexts(StaticItem* object);
// A new object takes the texts kept for its serial, in their order, with their start and life, and
// without a second journal line.
void RestorePendingOverheadTexts(StaticItem* object);
// Once a second: records older than four seconds go.
void AgePendingOverheadTexts();
int PendingOverheadTextCount();
void ClearPendingOverheadTexts();
