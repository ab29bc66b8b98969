// The UTF-16 text field: the twin of InputControl (caret, horizontal scrolling, number, drop-down and
// password modes, word wrap; see BasicInputControl) holding UTF-16 text drawn in the Unicode fonts.
// Bulletin messages, books, macro commands, server-list captions and the lines of the word list use it.
#pragma once

#include <cstdint>
#include <string>

#include "gump/basic_input_control.h"

// The most UTF-16 units the text holds.
constexpr int kUnicodeInputCapacity = 181;

struct UnicodeEditLine;

class UnicodeInputControl : public BasicInputControl<char16_t> {
 public:
  // The text colour is colour 1 of the hue entry.
  UnicodeInputControl(int x, int y, int, int backgroundArt, int disabledArt, int mode, int maximum, int font, int hue,
                      int editable, int centred, int barWidth)
      : BasicInputControl(x, y, backgroundArt, disabledArt, mode, maximum, font, hue, editable, centred, barWidth) {}
  UnicodeInputControl(Sized, int x, int y, int, int width, int height, int mode, int maximum, int font, int hue,
                      int editable, int centred, int barWidth)
      : BasicInputControl(Sized{}, x, y, width, height, mode, maximum, font, hue, editable, centred, barWidth) {}

  bool isUnicodeInputControl() const override { return true; }

  UnicodeEditLine* row = nullptr;
};

// Colour 1 of a hue entry in the back buffer's layout (white without the entry).
uint16_t HueTextColour(int hueEntry);
