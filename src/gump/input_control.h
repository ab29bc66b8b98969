// The single-line (optionally word-wrapped) 8-bit text field: account and password entry, names,
// numbers, amounts and drop-down fields. It renders itself into its own bitmap when its content or
// look changes, takes the keyboard focus when clicked, edits its text from the focus keys, and
// reports to its parent through the parent's operations (see BasicInputControl).
#pragma once

#include <cstdint>
#include <string>

#include "gump/basic_input_control.h"

// The most characters the text holds.
constexpr int kInputTextCapacity = 183;
// Colour of the caret "_".
constexpr uint16_t kCaretColour = 902;

class InputControl : public BasicInputControl<char> {
 public:
  InputControl(int x, int y, int, int backgroundArt, int disabledArt, int mode, int maximum, int font,
               int colour, int editable, int centred, int barWidth)
      : BasicInputControl(x, y, backgroundArt, disabledArt, mode, maximum, font, colour, editable, centred, barWidth) {}
  InputControl(Sized, int x, int y, int, int width, int height, int mode, int maximum, int font, int colour,
               int editable, int centred, int barWidth)
      : BasicInputControl(Sized{}, x, y, width, height, mode, maximum, font, colour, editable, centred, barWidth) {}

  bool isInputControl() const override { return true; }

  int nameCharsOnly = 0;
  int pickPlayer = 0;

 protected:
  void onDestroy() override;
  // A double click on a player-pick field asks for the mobile with the target cursor.
  void onDoubleClicked() override;
  // Name fields take the characters a name may hold.
  bool accepts(int c) const override;
};

class NumberInputControl : public InputControl {
 public:
  NumberInputControl(int x, int y, int spare, int width, int height, int mode, int maximum, int font, int colour,
                     int editable, int centred, int barWidth);
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void redraw() override;

  int iconArt = -1;
  uint16_t hoverColour = 0;
  uint16_t highlightColour = 0;
};

// The control waiting for the mobile the player picks, or null.
extern LiveRef<InputControl> g_pickPlayerControl;
// The target cursor's answer for a control's player pick.
void FinishPlayerPick(WorldObject* picked);
